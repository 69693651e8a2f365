/*
 * Lets the user choose a folder from an indented list or by typing a path. SetDirectory leads to
 * fill, which rebuilds the list around the open folder and remembers it in open_; selecting an
 * entry then copies its path to Edit1. Edit1 holds the answer: confirmTyped checks its text,
 * creates the folder if agreed, and writes the full path back before accepting. Paths are kept
 * with forward slashes inside and turned into native separators only for display.
 */
#include "framework/dialogs/TDirOpenForm.h"

#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "framework/dialogs/BackupFolder.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// Each list entry keeps its full path under this role, since its visible text is only an indented
// name.
constexpr int PathRole = Qt::UserRole;

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// The drive (root) a folder lies on.
QString driveOf(const QString& folder)
{
    // cdUp fails at the root, which ends the climb: "C:/data/backup" gives "C:/".
    QDir d(folder);
    while (d.cdUp()) {
    }
    return d.absolutePath();
}

} // namespace

TDirOpenForm::TDirOpenForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("TDirOpenForm");
    setWindowTitle(QStringLiteral("选择要保存的目录"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFixedSize(430, 222);
    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName("DriveComboBox1");
    DriveComboBox1->setGeometry(8, 8, 200, 22);
    for (const QFileInfo& drive : QDir::drives()) DriveComboBox1->addItem(native(drive.absoluteFilePath()), drive.absoluteFilePath());
    DirectoryListBox1 = new QListWidget(this);
    DirectoryListBox1->setObjectName("DirectoryListBox1");
    DirectoryListBox1->setGeometry(8, 36, 200, 178);
    auto* search = new QLabel(QStringLiteral("目录搜寻"), this);
    search->setGeometry(220, 12, 60, 18);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText(QStringLiteral("↑"));
    SpeedButton1->setGeometry(284, 8, 24, 22);
    auto* name = new QLabel(QStringLiteral("目录名称"), this);
    name->setGeometry(220, 46, 60, 18);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(220, 68, 202, 22);
    button_ok = new QPushButton(QStringLiteral("确定"), this);
    button_ok->setObjectName("button_ok");
    button_ok->setGeometry(250, 180, 75, 25);
    button_ok->setDefault(true);
    button_close = new QPushButton(QStringLiteral("取消"), this);
    button_close->setObjectName("button_close");
    button_close->setGeometry(340, 180, 75, 25);

    // activated comes only from the user's choice, so the setCurrentIndex call in fill does not
    // lead back here.
    connect(DriveComboBox1, &QComboBox::activated, this, [this](int i) {
        Guarded(this, [&] { SetDirectory(DriveComboBox1->itemData(i).toString()); });
    });
    // showSelected depends on both the current row and its selected state, and the two can change
    // one after the other, so both signals refresh Edit1. itemClicked adds the case where neither
    // changes: clicking the selected entry again replaces text typed by hand.
    connect(DirectoryListBox1, &QListWidget::currentRowChanged, this, [this] { showSelected(); });
    connect(DirectoryListBox1, &QListWidget::itemSelectionChanged, this, [this] { showSelected(); });
    connect(DirectoryListBox1, &QListWidget::itemClicked, this, [this] { showSelected(); });
    // A double click opens the folder: its subfolders come into the list.
    connect(DirectoryListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // The path is taken out as a string of its own first, because fill clears the list and
        // deletes this item.
        Guarded(this, [&] { SetDirectory(item->data(PathRole).toString()); });
    });
    // Moves the selection up one row without opening anything. From the open folder that is its
    // parent; from a second subfolder it is the subfolder listed before it. The top row stays
    // where it is.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        const int row = DirectoryListBox1->currentRow();
        if (row > 0) DirectoryListBox1->setCurrentRow(row - 1);
        showSelected();
    });
    connect(button_ok, &QPushButton::clicked, this, [this] { Guarded(this, [&] { confirmTyped(); }); });
    connect(button_close, &QPushButton::clicked, this, &QDialog::reject);
    SetDirectory(DefaultBackupFolder());
}

void TDirOpenForm::SetDirectory(const QString& folder)
{
    QDir d(QDir::fromNativeSeparators(folder.trimmed()));
    while (!d.exists() && d.cdUp()) {
    }
    fill(d.absolutePath());
}

// Expects an existing folder. For "C:/data/backup" the chain is "C:/", "C:/data" and
// "C:/data/backup", indented by 0, 2 and 4 blanks; the subfolders follow with 6, and row 2 is
// selected.
void TDirOpenForm::fill(const QString& folder)
{
    open_ = folder;
    // Signals stay blocked until the method returns, so Edit1 does not follow a half-built list;
    // the showSelected call at the end makes up for them.
    const QSignalBlocker block(DirectoryListBox1);
    DirectoryListBox1->clear();
    QStringList chain;
    for (QDir d(folder);; ) {
        chain.prepend(d.absolutePath());
        if (!d.cdUp()) break;
    }
    int level = 0;
    for (const QString& path : chain) {
        // A root has no file name, so its path is shown instead.
        const QString name = QDir(path).isRoot() ? native(path) : QFileInfo(path).fileName();
        auto* item = new QListWidgetItem(QString(2 * level++, QLatin1Char(' ')) + name, DirectoryListBox1);
        item->setData(PathRole, path);
    }
    // Taken before the subfolders are added, while the open folder is still the last row.
    const int openRow = DirectoryListBox1->count() - 1;
    const QDir open(folder);
    for (const QString& sub : open.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        auto* item = new QListWidgetItem(QString(2 * level, QLatin1Char(' ')) + sub, DirectoryListBox1);
        item->setData(PathRole, open.absoluteFilePath(sub));
    }
    DirectoryListBox1->setCurrentRow(openRow);
    // The match is on the stored path, not the shown text; without one the drive list keeps its
    // current entry.
    const int drive = DriveComboBox1->findData(driveOf(folder));
    if (drive >= 0) DriveComboBox1->setCurrentIndex(drive);
    showSelected();
}

// Brings the folder into the stored form, absolute and with forward slashes, then compares
// exactly, including upper and lower case. Only the chain and the open folder's direct subfolders
// can be found.
int TDirOpenForm::EntryOf(const QString& folder) const
{
    const QString path = QDir(QDir::fromNativeSeparators(folder)).absolutePath();
    for (int i = 0; i < DirectoryListBox1->count(); ++i)
        if (DirectoryListBox1->item(i)->data(PathRole).toString() == path) return i;
    return -1;
}

void TDirOpenForm::confirmTyped()
{
    const QString typed = Edit1->text().trimmed();
    if (typed.isEmpty()) {
        ShowHintBox(QStringLiteral("必须选择一个目录"));
        return;
    }
    // A folder typed by hand counts from the open one when it is not absolute.
    const QString folder = QDir::cleanPath(QDir(open_).absoluteFilePath(QDir::fromNativeSeparators(typed)));
    // isDir is false both for a missing path and for a plain file, so the next check tells them
    // apart. Only a missing path is offered for creation; the early returns leave the window open
    // for another try.
    if (!QFileInfo(folder).isDir()) {
        if (QFileInfo::exists(folder)) {
            ShowHintBox(QStringLiteral("不是一个目录:") + native(folder));
            return;
        }
        if (!AskYesNo(QStringLiteral("目录不存在,是否建立目录:") + native(folder))) return;
        // mkpath also makes any missing folders above this one.
        if (!QDir().mkpath(folder)) {
            ShowErrorBox(QStringLiteral("不能建立目录:") + native(folder));
            return;
        }
    }
    // TOpenDirDialog reads its result from Edit1, so the full path must replace what was typed:
    // "backup" under an open "C:/data" becomes the native form of "C:/data/backup".
    Edit1->setText(native(folder));
    accept();
}

// With no selected entry the field is emptied, and OK then asks for a folder.
void TDirOpenForm::showSelected()
{
    const QListWidgetItem* item = DirectoryListBox1->currentItem();
    Edit1->setText(item && item->isSelected() ? native(item->data(PathRole).toString()) : QString());
}

// The window can be shown more than once, so each showing replaces text left in Edit1 with the
// selected entry's path.
void TDirOpenForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    showSelected();
}
