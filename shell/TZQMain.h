#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <list>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class SingleInstance;

// One registered module window.
struct TOpenWindowEntry {
    QPointer<QWidget> Handle; // null once the window is gone
    QWidget* Key = nullptr;   // the window as registered: the key of its messages
    bool Shown = true;
    QString Name;           // window name; its class is "T" + Name
    QAction* MenuEntry = nullptr; // owned by the open-windows menu
};

// The shell on the main window: the list of open module windows and the "打开的窗口" menu,
// the browse-right check, the window messages of the module windows, the close guard, the
// single running copy and the background picture's registry value. Main thread only.
class TZQMain : public QObject {
    Q_OBJECT
public:
    // Throws std::logic_error("TZQMain") when the owner already has a shell.
    explicit TZQMain(QMainWindow* owner);
    ~TZQMain() override;

    bool HideToolBar = false;
    QString DataBaseName;
    bool IsHidePanel = true;
    QMenuBar* MainMenu = nullptr;
    int MainMenuIndex = 0;
    QString ImageFile;
    // Set while the backup and restore window is open; module commands refuse then.
    bool BackupWindowOpen = false;

    // Registers the three window messages and takes the single-instance lock. False when
    // another copy runs: "程序已经运行" has been shown, that copy was asked to come
    // forward, and this one must end (SecondCopy() stays true).
    bool Start();
    bool SecondCopy() const { return secondCopy_; }

    // True when the user has the browse right of the program in the group. An unknown
    // group or program shows its message; a missing rights row is false without one.
    // Database errors throw.
    bool HasBrowseRight(const QString& groupName, const QString& programName, const QString& userId);
    // True when a registered window of that name still exists; it is then restored and
    // brought forward. A stale entry is dropped and false returned.
    bool ActivateChild(const QString& name);
    // Records a newly shown module window at the head of the list and appends its entry,
    // which runs `command`, to the open-windows menu.
    void RegisterChild(const QString& name, QWidget* handle, std::function<void()> command, const QString& caption);

    // The background picture's path in the registry value named by ImageFile.
    bool ChooseBackgroundPicture(QString& path);
    void ClearBackgroundPicture();
    bool GetBackgroundPicture(QString& path);

    const std::list<TOpenWindowEntry>& Entries() const { return entries_; }
    bool HasOpenWindows() const { return !entries_.empty(); }
    // The item of MainMenu at MainMenuIndex, or null.
    QAction* OpenWindowsItem() const;

    int HideFormMessage() const { return hideMessage_; }
    int ShowFormMessage() const { return showMessage_; }
    int CloseFormMessage() const { return closeMessage_; }

    // The shell of the application's main window, or null.
    static TZQMain* ApplicationShell();

signals:
    // A later copy of the program asked this one to come forward.
    void RaiseRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool MainWindowProc(QEvent* event);
    bool CloseHook(); // true when the close is refused
    void removeEntry(std::list<TOpenWindowEntry>::iterator it);
    void tidyOpenWindowsItem();
    bool anyShown() const;
    void setBarsHidden(bool hidden);
    bool CheckSingleInstance(const QString& title);

    QMainWindow* owner_;
    std::list<TOpenWindowEntry> entries_;
    int hideMessage_ = 0;
    int showMessage_ = 0;
    int closeMessage_ = 0;
    SingleInstance* instance_ = nullptr;
    bool secondCopy_ = false;
};

// Holds the shell's backup-window flag while it lives and puts back what it was: the
// backup, the restore, the repair and the deletion of outdated data hold it, so that no
// module window opens while they work on the tables.
class TBackupWindowFlag {
public:
    explicit TBackupWindowFlag(TZQMain* shell);
    ~TBackupWindowFlag();
    TBackupWindowFlag(const TBackupWindowFlag&) = delete;
    TBackupWindowFlag& operator=(const TBackupWindowFlag&) = delete;

private:
    QPointer<TZQMain> shell_;
    bool before_ = false;
};
