/*
 * Ties the module windows to the main window through one list, entries_. RegisterChild puts a
 * window at its head, an event filter on the owner turns the hide, show and close messages into
 * changes of that list, and the open-windows menu, the bars and the close guard all follow from
 * it. Start must run before those messages can be recognised, since it fetches their numbers. The
 * rights check and the background picture stand apart from the list: one reads the database, the
 * other a registry value.
 */
#include "shell/TZQMain.h"

#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/WindowMessages.h"
#include "platform/db/Database.h"
#include "platform/os/RegistryStore.h"
#include "shell/ShellState.h"
#include "shell/SingleInstance.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <stdexcept>

TZQMain::TZQMain(QMainWindow* owner) : QObject(owner), owner_(owner)
{
    // The base constructor has already made this object a child of the owner. An earlier shell
    // stands before it among the children, so findChild returns that one and the comparison fails.
    if (owner->findChild<TZQMain*>(QString(), Qt::FindDirectChildrenOnly) != this) throw std::logic_error("TZQMain");
    setObjectName(QStringLiteral("ZQMain"));
    owner_->installEventFilter(this);
    IsHidePanel = true;
}

TZQMain::~TZQMain()
{
    if (owner_) owner_->removeEventFilter(this);
}

bool TZQMain::Start()
{
    // Until these calls the three numbers are 0, which MainWindowProc never accepts as a message.
    hideMessage_ = RegisterWindowMessage(QStringLiteral("TZQHideFormMessage"));
    showMessage_ = RegisterWindowMessage(QStringLiteral("TZQShowFormMessage"));
    closeMessage_ = RegisterWindowMessage(QStringLiteral("TZQCloseFormMessage"));
    return CheckSingleInstance(ProductTitle);
}

bool TZQMain::CheckSingleInstance(const QString& title)
{
    // A repeated call takes no second lock and shows no second box; it gives the first answer
    // again.
    if (instance_) return !secondCopy_;
    instance_ = new SingleInstance(title, this);
    if (!instance_->Acquire()) {
        secondCopy_ = true;
        // The running copy comes forward once the message has been answered.
        ShowHintBoxFor(nullptr, QStringLiteral("程序已经运行"));
        instance_->AskRunningCopy();
        return false;
    }
    connect(instance_, &SingleInstance::RaiseRequested, this, &TZQMain::RaiseRequested);
    return true;
}

bool TZQMain::HasBrowseRight(const QString& groupName, const QString& programName, const QString& userId)
{
    zq::Database& db = zq::Database::ByName(DataBaseName);
    // The group's number comes first because the program is looked up inside that group: the same
    // program name may stand in two groups with separate rights.
    const zq::Value group = db.SelectValue(
        QStringLiteral("SELECT COMPOSE_ID FROM SYS_COMPOSE_TABLE WHERE COMPOSE_NAME = :COMPOSE_NAME"),
        {{QStringLiteral("COMPOSE_NAME"), groupName}});
    // Only a missing row is "not found": number 0 is an ordinary group or program.
    if (group.isNull()) {
        ShowHintBoxFor(nullptr, groupName + QStringLiteral("程序组找不到"));
        return false;
    }
    const zq::Value program = db.SelectValue(
        QStringLiteral("SELECT PROGRAM_ID FROM SYS_PROGRAM_TABLE WHERE PROGRAM_NAME = :PROGRAM_NAME AND COMPOSE_ID = :COMPOSE_ID"),
        {{QStringLiteral("PROGRAM_NAME"), programName}, {QStringLiteral("COMPOSE_ID"), group.toInt()}});
    if (program.isNull()) {
        ShowHintBoxFor(nullptr, programName + QStringLiteral("程序找不到"));
        return false;
    }
    const zq::ResultRows right = db.Select(
        QStringLiteral("SELECT BROWSE_RIGHT FROM SYS_RIGHT_TABLE "
                       "WHERE COMPOSE_ID = :COMPOSE_ID AND PROGRAM_ID = :PROGRAM_ID AND USE_ID = :USE_ID"),
        {{QStringLiteral("COMPOSE_ID"), group.toInt()},
         {QStringLiteral("PROGRAM_ID"), program.toInt()},
         {QStringLiteral("USE_ID"), userId}});
    if (right.isEmpty()) return false;
    // Only the exact text "是" grants the right; another value denies it without a message. With
    // several rows the first one decides.
    return right.rows.front().front().toString() == QStringLiteral("是");
}

bool TZQMain::ActivateChild(const QString& name)
{
    // The search runs from the head, so of two entries with the same name the window registered
    // last is found.
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const TOpenWindowEntry& e) { return e.Name == name; });
    if (it == entries_.end()) return false;
    if (QWidget* w = it->Handle.data()) {
        // A minimized window needs showNormal, as raising alone would leave it minimized. The
        // entry's Shown mark is not touched here; it follows the window's own messages.
        if (w->isMinimized()) w->showNormal();
        else if (!w->isVisible()) w->show();
        w->raise();
        w->activateWindow();
        return true;
    }
    // The window vanished without its close message.
    removeEntry(it);
    return false;
}

void TZQMain::RegisterChild(const QString& name, QWidget* handle, std::function<void()> command, const QString& caption)
{
    // The second test inside setBarsHidden still applies: with HideToolBar false, IsHidePanel
    // alone hides nothing.
    if (IsHidePanel || HideToolBar) setBarsHidden(true);
    TOpenWindowEntry entry;
    entry.Handle = handle;
    // Kept only to be compared with a message's window and never dereferenced, so it may outlive
    // the widget.
    entry.Key = handle;
    entry.Shown = true;
    entry.Name = name;
    // Without a menu item the window is still recorded, with a null MenuEntry, so that
    // ActivateChild and the close guard work for it all the same.
    if (QAction* item = OpenWindowsItem()) {
        item->setText(QStringLiteral("打开的窗口"));
        item->setVisible(true);
        if (QMenu* menu = item->menu()) {
            entry.MenuEntry = menu->addAction(caption);
            // The lambda keeps its own copy of the command; the connection ends when removeEntry
            // deletes the action.
            if (command) connect(entry.MenuEntry, &QAction::triggered, this, [command] { command(); });
        }
    }
    entries_.push_front(entry);
}

QAction* TZQMain::OpenWindowsItem() const
{
    if (!MainMenu) return nullptr;
    const QList<QAction*> items = MainMenu->actions();
    // The index is set from outside, so a value beyond the menu gives null and callers go on
    // without the item.
    if (MainMenuIndex < 0 || MainMenuIndex >= items.size()) return nullptr;
    return items[MainMenuIndex];
}

void TZQMain::removeEntry(std::list<TOpenWindowEntry>::iterator it)
{
    // Deleting the action also takes it out of its menu, so it has to happen before
    // tidyOpenWindowsItem looks whether the menu is empty. A null entry is harmless here. The
    // iterator is invalid after this call.
    delete it->MenuEntry;
    entries_.erase(it);
    tidyOpenWindowsItem();
}

void TZQMain::tidyOpenWindowsItem()
{
    QAction* item = OpenWindowsItem();
    // The item stays visible while its menu holds any action at all; RegisterChild gives it its
    // text back with the next window.
    if (!item || !item->menu() || !item->menu()->actions().isEmpty()) return;
    item->setText(QString());
    item->setVisible(false);
}

bool TZQMain::anyShown() const
{
    // False for an empty list, which brings the bars back after the last window.
    return std::any_of(entries_.begin(), entries_.end(), [](const TOpenWindowEntry& e) { return e.Shown; });
}

void TZQMain::setBarsHidden(bool hidden)
{
    // Off in this system (HideToolBar and IsHidePanel false): kept for a shell that wants
    // the bars out of the way while a module window is shown.
    if (!HideToolBar) return;
    for (QToolBar* bar : owner_->findChildren<QToolBar*>()) bar->setVisible(!hidden);
    if (QWidget* panel = owner_->findChild<QWidget*>(QStringLiteral("MainPanel"))) panel->setVisible(!hidden);
}

bool TZQMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == owner_) {
        if (event->type() == QEvent::Close) {
            if (CloseHook()) {
                // A close event starts out accepted, so swallowing it without ignore() would still
                // close the main window.
                event->ignore();
                return true;
            }
            return false;
        }
        if (MainWindowProc(event)) return true;
    }
    return QObject::eventFilter(watched, event);
}

bool TZQMain::MainWindowProc(QEvent* event)
{
    const int type = event->type();
    // This test also makes the cast below valid: only events with one of the three registered
    // numbers are read as TWindowMessageEvent.
    if (type <= 0 || (type != hideMessage_ && type != showMessage_ && type != closeMessage_)) return false;
    auto* message = static_cast<TWindowMessageEvent*>(event);
    QWidget* window = message->LParam.data();
    // A null window matches no entry; the last branch deals with that case.
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const TOpenWindowEntry& e) { return window && e.Key == window; });
    if (type == hideMessage_) {
        // A hidden window keeps its entry and its menu action, and still holds back the program's
        // end.
        if (it != entries_.end()) it->Shown = false;
        if (!anyShown()) setBarsHidden(false);
    } else if (type == showMessage_) {
        if (it != entries_.end()) {
            // Asked before the mark is set: afterwards anyShown() would be true in every case and
            // the bars would never be hidden for the first window.
            if (!anyShown()) setBarsHidden(true);
            it->Shown = true;
        }
    } else if (window) {
        if (it != entries_.end()) {
            BackupWindowOpen = false;
            // The entry is still in the list when anyShown() runs, so its mark must be cleared
            // first.
            it->Shown = false;
            if (!anyShown()) setBarsHidden(false);
            removeEntry(it);
        }
    } else {
        // The window was freed before its close message got here: drop every entry whose
        // window is gone, since the message can no longer say which one it was.
        BackupWindowOpen = false;
        for (auto e = entries_.begin(); e != entries_.end();) {
            // Taken before removeEntry erases the current element and invalidates its iterator.
            auto next = std::next(e);
            if (!e->Handle) removeEntry(e);
            e = next;
        }
        if (!anyShown()) setBarsHidden(false);
    }
    // A message for a window that was never registered is consumed too, without any change.
    return true;
}

// A hidden window refuses the close as well; an entry whose window is already gone does not.
bool TZQMain::CloseHook()
{
    // Every registered window counts, not only the most recent: closing the newest of two
    // must not let the program end under the other.
    const bool open = std::any_of(entries_.begin(), entries_.end(), [](const TOpenWindowEntry& e) { return !e.Handle.isNull(); });
    if (!open) return false;
    ShowHintBoxFor(nullptr, QStringLiteral("请先关闭打开的全部子程序后,才能退出系统"));
    return true;
}

namespace {

bool openKey(zq::RegistryStore& key)
{
    if (key.open()) return true;
    ShowHintBoxFor(nullptr, QStringLiteral("ZQSOFTWARE键打开或建立错误"));
    return false;
}

} // namespace

bool TZQMain::ChooseBackgroundPicture(QString& path)
{
    path.clear();
    if (ImageFile.isEmpty()) return false;
    // Opened before the dialog, so that the user is not asked for a file whose path could not be
    // stored.
    zq::RegistryStore key;
    if (!openKey(key)) return false;
    // Through ExecModal like every modal window, so that a test can pick the file.
    QFileDialog dialog(owner_, QString(), QString(), QStringLiteral("BMP,JPG,JPEG (*.Bmp *.bmp *.jpg *.JPG *.Jpeg *.jpeg)"));
    dialog.setObjectName(QStringLiteral("OpenPictureDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (ExecModal(dialog) != QDialog::Accepted) return false;
    const QString file = dialog.selectedFiles().value(0);
    if (file.isEmpty()) return false;
    if (!QFileInfo::exists(file)) {
        ShowHintBox(QStringLiteral("图像文件不存在"));
        return false;
    }
    // Stored as an absolute path, so that it does not depend on the current folder of a later run.
    const QString full = QFileInfo(file).absoluteFilePath();
    key.write(ImageFile, full);
    path = full;
    return true;
}

void TZQMain::ClearBackgroundPicture()
{
    if (ImageFile.isEmpty()) return;
    zq::RegistryStore key;
    if (!openKey(key)) return;
    // An empty value stands for no picture: GetBackgroundPicture returns false for it.
    key.write(ImageFile, QString());
}

bool TZQMain::GetBackgroundPicture(QString& path)
{
    path.clear();
    if (ImageFile.isEmpty()) return false;
    zq::RegistryStore key;
    if (!openKey(key)) return false;
    const QString stored = key.read(ImageFile);
    // A picture deleted since it was chosen counts as none, but the stored path stays, so it is
    // used again if the file returns.
    if (stored.isEmpty() || !QFileInfo::exists(stored)) return false;
    path = stored;
    return true;
}

TZQMain* TZQMain::ApplicationShell()
{
    QObject* main = ApplicationMainWindow();
    // The constructor admits one shell per owner, so the first direct child of this type is the
    // one.
    return main ? main->findChild<TZQMain*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// Remembering the old value lets holders nest: the outer one saves false, the inner one saves
// true, so the flag stays set until the outer one ends.
TBackupWindowFlag::TBackupWindowFlag(TZQMain* shell) : shell_(shell), before_(shell && shell->BackupWindowOpen)
{
    if (shell_) shell_->BackupWindowOpen = true;
}

TBackupWindowFlag::~TBackupWindowFlag()
{
    // The shell may be destroyed while the flag is held; the QPointer is null then and nothing is
    // put back.
    if (shell_) shell_->BackupWindowOpen = before_;
}
