/*
 * Checks how file sizes are put into words and how a QFileDialog in detail view lists a folder and
 * files in Chinese. Each dialog test fills a temporary folder, shows the dialog without running it
 * modally, finds the tree view inside it and waits until the model holds the expected entries. The
 * cells are then read from the model by column number: 0 name, 1 size, 2 type, 3 modification
 * date.
 */
#include "framework/dialogs/FileDialogLook.h"
#include "framework/windows/WindowKeeper.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

TEST(FileDialogLook, SizesReadAsTheOfficeWritesThem)
{
    // The unit changes at exactly 1024, so 1023 stays in whole bytes while 83456 / 1024 gives 81.5
    // KB. TB is the largest unit, so 3 << 50 bytes reads as 3072.0 TB. The qint64 casts are needed
    // because those shifts do not fit an int.
    struct Case {
        qint64 bytes;
        const char* text;
    } const cases[] = {
        {0, "0 字节"},          {1023, "1023 字节"},          {1024, "1.0 KB"},
        {83456, "81.5 KB"},     {2411724, "2.3 MB"},          {1181116006, "1.1 GB"},
        {qint64(5) << 40, "5.0 TB"}, {qint64(3) << 50, "3072.0 TB"},
    };
    for (const Case& c : cases) EXPECT_EQ(FileSizeText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

// A file dialog the program shows lists a folder and a sheet in Chinese, each value whole.
TEST(FileDialogLook, AShownFileDialogListsTypesSizesAndDatesInChinese)
{
    KeepWindowsInPlace();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("备份")));
    QFile sheet(dir.filePath(QStringLiteral("rooms.xlsx")));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write(QByteArray(83456, 'x'));
    sheet.close();
    const QDateTime stamp(QDate(2026, 12, 27), QTime(13, 35, 51));
    // Reopened with ReadWrite because WriteOnly would truncate the file and lose the bytes behind
    // the expected 81.5 KB. The time is set after the content is written and closed, so that
    // writing cannot move it again.
    ASSERT_TRUE(sheet.open(QIODevice::ReadWrite));
    ASSERT_TRUE(sheet.setFileTime(stamp, QFileDevice::FileModificationTime));
    sheet.close();

    QFileDialog dialog(nullptr, QStringLiteral("选择Excel文件"), dir.path());
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    // Qt gives this object name to the detail view of its own widget dialog; a native dialog has
    // no such child, and the assertion would end the test here.
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(list);
    QAbstractItemModel* model = list->model();
    const QModelIndex root = list->rootIndex();
    // The file system model reads the folder in the background, so rows arrive only while events
    // are processed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == 2; }));

    // Finds a row by name, so the test does not depend on the sort order. A missing name gives -1,
    // which is why both results are asserted before text() uses them.
    auto row = [&](const QString& name) {
        for (int r = 0; r < model->rowCount(root); ++r)
            if (model->index(r, 0, root).data().toString() == name) return r;
        return -1;
    };
    auto text = [&](int r, int column) { return model->index(r, column, root).data().toString(); };
    const int folder = row(QStringLiteral("备份"));
    const int file = row(QStringLiteral("rooms.xlsx"));
    ASSERT_GE(folder, 0);
    ASSERT_GE(file, 0);
    EXPECT_EQ(text(folder, 2), QStringLiteral("文件夹"));
    // A folder's size cell is empty, not "0 字节".
    EXPECT_EQ(text(folder, 1), QString());
    EXPECT_EQ(text(file, 1), QStringLiteral("81.5 KB"));
    EXPECT_EQ(text(file, 2), QStringLiteral("XLSX 文件"));
    EXPECT_EQ(text(file, 3), QStringLiteral("2026-12-27 13:35:51"));
    QStringList headers;
    for (int c = 0; c < 4; ++c) headers << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("名称"), QStringLiteral("大小"), QStringLiteral("类型"), QStringLiteral("修改日期")}));

    // Whole: each of those columns is as wide as its longest value.
    const QFontMetrics fm(list->font());
    // The name column is left out, and the widths are measured on the file's row in the list's own
    // font.
    for (int c = 1; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_GE(list->header()->sectionSize(c), fm.horizontalAdvance(text(file, c)));
    }
    dialog.close();
}

// A dialog that names some of its types itself (a backup, whose name has no extension but
// reads as one after its time stamp's dot) shows those names; every other file keeps the
// list's own type.
TEST(FileDialogLook, ADialogsOwnTypeNamesComeBeforeTheExtension)
{
    // An empty result leaves the type to the list. That covers rooms.xlsx and also the folder 备份,
    // whose name lacks the full ending 备份文件. The instance is declared before the dialog, which is
    // handed only its address, so it outlives the dialog.
    class BackupTypes : public TFileTypeNames {
    public:
        QString TypeName(const QFileInfo& info) const override
        {
            return info.fileName().endsWith(QStringLiteral("备份文件")) ? QStringLiteral("备份文件") : QString();
        }
    } types;
    KeepWindowsInPlace();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"物业2026-12-28 17.06备份文件", "rooms.xlsx"}) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("备份")));

    QFileDialog dialog(nullptr, QStringLiteral("打开"), dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&types);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(list);
    QAbstractItemModel* model = list->model();
    const QModelIndex root = list->rootIndex();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == 3; }));
    // Keyed by name, so row order does not matter; a missing name reads as an empty type and fails
    // the comparison.
    QMap<QString, QString> typeOf;
    for (int r = 0; r < model->rowCount(root); ++r)
        typeOf[model->index(r, 0, root).data().toString()] = model->index(r, 2, root).data().toString();
    EXPECT_EQ(typeOf.value(QStringLiteral("物业2026-12-28 17.06备份文件")).toStdString(), "备份文件")
        << "not \"06备份文件 文件\"";
    EXPECT_EQ(typeOf.value(QStringLiteral("rooms.xlsx")), QStringLiteral("XLSX 文件"));
    EXPECT_EQ(typeOf.value(QStringLiteral("备份")), QStringLiteral("文件夹"));
    dialog.close();
}

} // namespace
