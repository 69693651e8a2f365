#pragma once

#include <QHash>
#include <QMainWindow>

#include <functional>

class QAction;
class QLabel;
class QTimer;
class QToolBar;
class TZQButton;
class TZQMain;
struct TMainCommand;

// The application's main window. Created before anyone logs on: its creation connects the
// database, cleans the program folder, starts the shell and loads the working state. Shown
// once a logon or enrolment was confirmed; every real showing (not a restore by the window
// system) offers the automatic backup and shows the date reminders.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    TZQMain* ZQMain = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QWidget* Panel3 = nullptr;
    QWidget* PanelMain = nullptr;
    QWidget* PanelShow = nullptr;
    QWidget* PanelPay = nullptr;
    QWidget* PanelOught = nullptr;
    QWidget* PanelBase = nullptr;
    QWidget* PanelServer = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;
    QTimer* Timer = nullptr;

    // The backup of the automatic offer; while none is installed the offer is not made.
    std::function<void()> AutoBackup;

    // False when this is a second copy of the program: the creation stopped before the
    // database was opened and start-up must end.
    bool CreatedAsRunningCopy() const;

    // The menu item of that name (N27, SYSMENU, ...), or null.
    QAction* MenuItem(const QString& name) const;
    // Module commands, and commands of a modal window or command of a later subsystem, are
    // enabled exactly when their window or command is registered; the shell's own
    // commands always are.
    void RefreshCommandStates();
    // Runs a menu item's click as the menu would.
    void RunCommand(const QString& item);
    // True when module commands are refused now (after saying why).
    bool CanOpenChild();
    void SelectGroup(int group);
    void LayoutShortcutPanels();
    int SelectedGroup() const { return selectedGroup_; }
    // How many real showings ran their steps.
    int ShowingCount() const { return showings_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateControls();
    void CreateMenu();
    void CreateToolBar();
    void CreatePanels();
    void FormCreate();
    void FormShow();
    void TimerTimer();
    void ApplyCaptions();
    void OfferAutoBackup();
    void ShowReminders();
    void RunModuleCommand(const TMainCommand& command, QAction* sender);
    void RunOtherCommand(const TMainCommand& command);
    bool Available(const TMainCommand& command) const;
    bool Permitted(const TMainCommand& command);
    QWidget* ShowModuleWindow(QWidget* window);
    void BringForward();

    // The shell's own commands.
    void EXITMENUClick();
    void N2Click();
    void N35Click();
    void N5Click();
    void N44Click();
    void N19Click();
    void F11Click();
    using Handler = void (TMainForm::*)();
    static Handler OwnHandler(const QString& item);

    QHash<QString, QAction*> items_;
    QHash<QString, QLabel*> shortcutCaptions_;
    QHash<int, TZQButton*> groupButtons_;
    QHash<int, QWidget*> groupPanels_;
    int selectedGroup_ = 0;
    int showings_ = 0;
    bool backFromMinimised_ = false;
};
