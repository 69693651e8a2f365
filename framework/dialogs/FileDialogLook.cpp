/*
 * Makes Qt's own file dialog show its detail list in Chinese. A proxy model is put over the
 * dialog's file system model and replaces the headings and the shown text of the size, type and
 * date columns, passing the rest through. Type names come from the dialog's icon provider when it
 * supplies them, otherwise from the file extension. A property on the dialog records that the
 * set-up is done.
 */
#include "framework/dialogs/FileDialogLook.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>

namespace {

const char* const kSetUp = "ZQFilesInChinese";

// The columns of the toolkit's file list: name, size, type, date modified.
enum Column { NameColumn, SizeColumn, TypeColumn, DateColumn };

// The list's own type of a file: its extension, in capitals, and "文件".
QString listType(const QFileInfo& info)
{
    if (info.isDir()) return QStringLiteral("文件夹");
    return info.suffix().isEmpty() ? QStringLiteral("文件") : info.suffix().toUpper() + QStringLiteral(" 文件");
}

// Changes only what is displayed: rows, indexes and other roles stay those of the source model, so
// the dialog can go on working with them.
class ChineseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // The name column passes through untouched, as does everything while the source is not a
        // QFileSystemModel.
        if (!files || role != Qt::DisplayRole || index.column() == NameColumn) return QIdentityProxyModel::data(index, role);
        // The index belongs to this proxy; the file model understands only its own, hence the
        // mapping.
        const QFileInfo info = files->fileInfo(mapToSource(index));
        switch (index.column()) {
        case SizeColumn:
            return info.isDir() ? QString() : FileSizeText(info.size());
        case TypeColumn:
            // A dialog that names its own types keeps them.
            if (const auto* own = dynamic_cast<const TFileTypeNames*>(files->iconProvider())) {
                const QString name = own->TypeName(info);
                if (!name.isEmpty()) return name;
            }
            return listType(info);
        case DateColumn:
            return info.lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            switch (section) {
            case NameColumn: return QStringLiteral("名称");
            case SizeColumn: return QStringLiteral("大小");
            case TypeColumn: return QStringLiteral("类型");
            case DateColumn: return QStringLiteral("修改日期");
            default: break;
            }
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

} // namespace

// Uses the same fallback as the type column, so a file gets the same type text in both places.
QString TFileTypeNames::type(const QFileInfo& info) const
{
    const QString name = TypeName(info);
    return name.isEmpty() ? listType(info) : name;
}

QString FileSizeText(qint64 bytes)
{
    // Below 1024 the count is exact: 1023 stays in bytes, 1024 becomes "1.0 KB" and 1536 "1.5 KB".
    // The loop stops at TB, so larger sizes show as a growing number of TB.
    if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" 字节");
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    double size = double(bytes) / 1024;
    int unit = 0;
    while (size >= 1024 && unit < 3) {
        size /= 1024;
        ++unit;
    }
    return QString::number(size, 'f', 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

void ShowFilesInChinese(QFileDialog& dialog)
{
    // A second call would otherwise stack up another proxy. The mark is set only once the list is
    // found, so a call that returned early can be repeated.
    if (dialog.property(kSetUp).toBool()) return;
    // The desktop's own dialog would speak the desktop's language.
    if (!dialog.isVisible()) dialog.setOption(QFileDialog::DontUseNativeDialog);
    // "treeView" is the object name Qt gives the detail list in its own dialog. If the lookup
    // fails, the dialog keeps its usual columns.
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list) return;
    dialog.setProperty(kSetUp, true);
    // The dialog is the proxy's parent and deletes it with itself.
    dialog.setProxyModel(new ChineseFileColumns(&dialog));
    // The sizes, types and dates are shown whole; the names take the room that is left.
    QHeaderView* header = list->header();
    for (int c : {SizeColumn, TypeColumn, DateColumn}) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
}
