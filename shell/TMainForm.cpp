/*
 * Builds the main window and runs the commands offered in it. The menu, the tool buttons and the
 * shortcut panels are made from tables, and a command chosen there goes by item name to
 * RunCommand, which hands it to RunModuleCommand or RunOtherCommand once it is known to be
 * available. The constructor creates the controls before FormCreate opens the database and loads
 * the working state; RefreshCommandStates then enables what can run. A real showing goes through
 * FormShow, which lays out the panels, offers a backup and gives reminders. ZQMain keeps track of
 * the open module windows.
 */
#include "shell/TMainForm.h"

#include "core/Colors.h"
#include "core/DbHelpers.h"
#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/MoneyText.h"
#include "core/ProgramTitles.h"
#include "core/Registry.h"
#include "core/Settings.h"
#include "core/ShellFiles.h"
#include "core/TextHelpers.h"
#include "core/TSetAutoIDForm.h"
#include "core/WindowMessages.h"
#include "framework/inputs/TSelectImesForm.h"
#include "framework/dialogs/DateFormat.h"
#include "framework/print/TSelectReportForm.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQButton.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Database.h"
#include "shell/BackupCommands.h"
#include "shell/HelpWindow.h"
#include "shell/MainCommands.h"
#include "shell/ShellState.h"
#include "shell/TAboutForm.h"
#include "shell/TPasswordChangeForm.h"
#include "shell/TUserForm.h"
#include "shell/TDM.h"
#include "shell/TZQMain.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <memory>

namespace {

// Read as 0x00BBGGRR this is blue 192, green 128, red 0. It colours Panel1 and the group buttons;
// a colour chosen in N44Click replaces it on Panel1 only.
const QColor kMainColour = ColorFromBgr(0x00C08000);

// A picture or label on a group panel: it runs its menu item on a double click, or on a
// single one where the panel wants that.
class ShortcutControl : public QLabel {
public:
    ShortcutControl(QWidget* parent, bool singleClick, std::function<void()> run)
        : QLabel(parent), singleClick_(singleClick), run_(std::move(run))
    {
        setCursor(Qt::PointingHandCursor);
    }

    // A text shortcut is underlined while its command is there.
    void showAsLink(bool link)
    {
        QFont f = font();
        f.setUnderline(link);
        setFont(f);
    }

protected:
    // A command that is not there looks and feels like plain text, not like a link.
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        // Setting the font in showAsLink sends a font change back to this method, which ends here
        // instead of going round again.
        if (event->type() != QEvent::EnabledChange) return;
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // A picture shortcut has no text of its own, since its caption is a separate label, so
        // nothing is underlined there.
        if (!text().isEmpty()) showAsLink(isEnabled());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (singleClick_ && event->button() == Qt::LeftButton && isEnabled()) run_();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QLabel::mouseDoubleClickEvent(event);
        if (!singleClick_ && event->button() == Qt::LeftButton && isEnabled()) run_();
    }

private:
    bool singleClick_;
    std::function<void()> run_;
};

// The shell's own module windows go the module road like those of the modules.
const ModuleRegistrar userFormRegistrar(QStringLiteral("UserForm"), [](const TWindowContext& c) -> QWidget* {
    return CreateForm<TUserForm>(c.Owner);
});
// An object at namespace scope, constructed before the main window exists, so the name is already
// known when RefreshCommandStates asks for it.
const ModuleRegistrar passwordFormRegistrar(QStringLiteral("PasswordChangeForm"), [](const TWindowContext& c) -> QWidget* {
    return CreateForm<TPasswordChangeForm>(c.Owner);
});

// The quoted characters are taken literally and month and day have two digits: month 3, day 5 ends
// in 03月05日. An invalid date gives an empty text.
QString longDate(const QDate& d) { return d.toString(QStringLiteral("yyyy'年'MM'月'dd'日'")); }

// Rounding to the nearest integer, halves to even, as the layout is specified.
int roundEven(double v) { return int(std::nearbyint(v)); }

QWidget* whitePanel(QWidget* parent, const QString& name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    // A child widget does not paint its palette's window colour by itself; without this the white
    // set below would not show.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::white);
    w->setPalette(pal);
    return w;
}

QString queryFieldCaption(const QString& table, const QString& field, const QString& fallback)
{
    // The field tables belong to the room and staff modules; a database without them
    // keeps the default captions.
    if (!zq::Database::ByName(zq::kMainDatabase).HasTable(table)) return fallback;
    // A table name cannot be bound as a parameter, so it is put into the statement and must come
    // from the program, as the fixed names in FormCreate do. The field name is a value and is
    // bound. A missing or empty caption falls back as a missing table does.
    const QString caption = QueryStringFmt(
        zq::kMainDatabase, QStringLiteral("SELECT FIELD_DISPLAY_NAME FROM %1 WHERE FIELD_NAME = :FIELD_NAME").arg(table),
        {{QStringLiteral("FIELD_NAME"), field}});
    return caption.isEmpty() ? fallback : caption;
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setMinimumSize(600, 460);
    ZQMain = new TZQMain(this);
    CreateControls();
    // These values are in place before FormCreate calls Start(). The menu bar handed over here has
    // been filled by CreateControls.
    ZQMain->HideToolBar = false;
    ZQMain->IsHidePanel = false;
    ZQMain->MainMenu = menuBar();
    ZQMain->MainMenuIndex = 7;
    ZQMain->ImageFile = QStringLiteral("ZQCharge");
    connect(ZQMain, &TZQMain::RaiseRequested, this, &TMainForm::BringForward);
    // A module title renamed anywhere: the titles, the program names the commands check
    // rights by, and every caption built from them follow at once.
    connect(&TProgramTitles::Instance(), &TProgramTitles::Changed, this, [this] {
        Guarded(this, [this] {
            LoadModuleTitles();
            ApplyCaptions();
        });
    });
    SetApplicationMainWindow(this);
    // An error ends the creation at the failing step; start-up goes on without the rest.
    Guarded(this, [this] { FormCreate(); });
    // Stands outside the guarded step, so the states are set even when FormCreate ended early.
    RefreshCommandStates();
}

TMainForm::~TMainForm()
{
    // Clears the registration only if it still names this window; one made since by another main
    // window stays.
    if (ApplicationMainWindow() == this) SetApplicationMainWindow(nullptr);
}

bool TMainForm::CreatedAsRunningCopy() const { return !ZQMain->SecondCopy(); }

void TMainForm::CreateControls()
{
    CreateMenu();
    CreateToolBar();
    CreatePanels();

    StatusPanel0 = new QLabel(this);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel0->setAlignment(Qt::AlignCenter);
    StatusPanel1 = new QLabel(this);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setAlignment(Qt::AlignCenter);
    statusBar()->setObjectName(QStringLiteral("ZQStatusBar"));
    statusBar()->addWidget(StatusPanel0);
    statusBar()->addWidget(StatusPanel1, 1);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // In milliseconds, so 100 seconds. The tick rewrites the date, which after midnight is
    // therefore behind for about that long at most. FormShow starts the timer.
    Timer->setInterval(100000);
    connect(Timer, &QTimer::timeout, this, [this] { Guarded(Timer, [this] { TimerTimer(); }); });
}

// Turns the menu groups into menus and files each action in items_ under its item name. MenuItem
// looks there, so tool buttons, shortcuts and captions reach an action by name alone.
void TMainForm::CreateMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    for (const TMainMenuGroup& group : MainMenuGroups()) {
        QMenu* menu = bar->addMenu(group.Caption);
        menu->setObjectName(group.Item);
        menu->menuAction()->setObjectName(group.Item);
        menu->menuAction()->setVisible(group.Visible);
        items_.insert(group.Item, menu->menuAction());
        for (const QString& entry : group.Entries) {
            if (entry == QLatin1String("-")) {
                menu->addSeparator();
                continue;
            }
            const TMainCommand* command = FindMainCommand(entry);
            // An entry without a command in the table is left out, and MenuItem then gives null
            // for it.
            if (!command) continue;
            QAction* action = menu->addAction(command->Caption());
            action->setObjectName(entry);
            // A hidden command still gets its action, because a tool button or shortcut may run it
            // through MenuItem.
            action->setVisible(!command->Hidden);
            if (!command->Shortcut.isEmpty()) action->setShortcut(QKeySequence(command->Shortcut));
            // The name is captured by value and the command looked up again at each run, so the
            // connection holds no pointer into the table.
            connect(action, &QAction::triggered, this, [this, entry] { RunCommand(entry); });
            items_.insert(entry, action);
        }
    }
}

void TMainForm::CreateToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const QStyle::StandardPixmap pictures[] = {QStyle::SP_DirHomeIcon, QStyle::SP_FileDialogDetailedView,
                                               QStyle::SP_FileDialogInfoView, QStyle::SP_FileDialogListView,
                                               QStyle::SP_DriveHDIcon, QStyle::SP_DialogCloseButton};
    int n = 0;
    for (const TToolCommand& tool : MainToolButtons()) {
        auto* button = new QToolButton(ToolBar1);
        button->setObjectName(tool.Button);
        button->setAutoRaise(true);
        // Every picture at one size, so none sits smaller or out of line, and the button as
        // wide as its caption in the CJK font.
        const QSize iconSize(24, 24);
        // A seventh button would start again with the first picture.
        const QPixmap picture = style()->standardIcon(pictures[n++ % 6]).pixmap(iconSize);
        button->setIconSize(iconSize);
        button->setIcon(QIcon(picture.scaled(iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setText(tool.Caption);
        // At least 92 wide: a caption of 60 pixels keeps that width, while one of 100 makes the
        // button 116. The height is fixed at 51.
        button->setFixedSize(std::max(62 + 30, button->fontMetrics().horizontalAdvance(tool.Caption) + 16), 37 + 14);
        button->setToolTip(tool.Hint);
        const QString runs = tool.Runs;
        connect(button, &QToolButton::clicked, this, [this, runs] {
            // A tool without an item to run is the one that closes the main window.
            if (runs.isEmpty()) {
                close();
                return;
            }
            // A tool button runs its item directly: a disabled item does nothing.
            if (QAction* item = MenuItem(runs); item && item->isEnabled()) RunCommand(runs);
        });
        ToolBar1->addWidget(button);
    }
}

// Builds one button and one white panel for each group, both filed under the group number that
// SelectGroup takes. The panels are children of PanelShow and lie over each other; positions that
// depend on the window size are left to LayoutShortcutPanels.
void TMainForm::CreatePanels()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, kMainColour);
    Panel1->setPalette(pal);
    setCentralWidget(Panel1);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->hide();

    Panel3 = new QWidget(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    // Room for four buttons of 49 and the three gaps of 8 between them, 220 in all. A fifth group
    // would need more height.
    Panel3->setFixedSize(141, 4 * 49 + 3 * 8);

    PanelMain = whitePanel(Panel1, QStringLiteral("PanelMain"));
    PanelShow = new QWidget(PanelMain);
    PanelShow->setObjectName(QStringLiteral("PanelShow"));

    int row = 0;
    for (const TGroupPanel& group : MainGroupPanels()) {
        auto* button = new TZQButton(Panel3);
        button->setObjectName(group.Button);
        button->SetCaption(group.Caption);
        button->SetColor(kMainColour);
        QFont buttonFont = button->font();
        buttonFont.setPixelSize(15);
        buttonFont.setBold(true);
        button->setFont(buttonFont);
        // The buttons start 57 apart, at 0, 57, 114 and 171, so the fourth ends at 220, the height
        // of Panel3.
        button->setGeometry(0, row++ * (49 + 8), 141, 49);
        const int number = group.Group;
        connect(button, &TZQButton::clicked, this, [this, number] { SelectGroup(number); });
        groupButtons_.insert(number, button);

        QWidget* panel = whitePanel(PanelShow, group.Panel);
        panel->setFixedSize(730, 580);
        groupPanels_.insert(number, panel);
        // These four members must all be set by the table's panel names, because
        // LayoutShortcutPanels uses them without a null check.
        if (group.Panel == QLatin1String("PanelPay")) PanelPay = panel;
        if (group.Panel == QLatin1String("PanelOught")) PanelOught = panel;
        if (group.Panel == QLatin1String("PanelBase")) PanelBase = panel;
        if (group.Panel == QLatin1String("PanelServer")) PanelServer = panel;

        auto* heading = new TZQ3DLabel(panel);
        heading->setObjectName(group.Panel + QStringLiteral("Heading"));
        QFont headingFont = heading->font();
        headingFont.setPixelSize(22);
        headingFont.setBold(true);
        heading->setFont(headingFont);
        QPalette headingColours = heading->palette();
        headingColours.setColor(QPalette::WindowText, ColorFromBgr(0x00A06000));
        heading->setPalette(headingColours);
        heading->SetTransparent(true);
        heading->SetDrawType(dtShadow);
        heading->SetDarkColor(ColorFromBgr(0x00C0C0C0));
        heading->SetShadowIndent(2);
        heading->SetCaption(group.Caption);
        heading->move(30, 20);

        int pictures = 0;
        int labels = 0;
        for (const TShortcut& shortcut : group.Shortcuts) {
            const QString runs = shortcut.Runs;
            auto run = [this, runs] {
                QAction* item = MenuItem(runs);
                if (!item) return;
                // The state is read at the click: an item disabled since the last
                // RefreshCommandStates, while its shortcut stayed enabled, gives this hint instead
                // of silence.
                if (!item->isEnabled()) {
                    ShowHintBox(QStringLiteral("请先关闭打开的其它窗口"));
                    return;
                }
                RunCommand(runs);
            };
            auto* control = new ShortcutControl(panel, shortcut.SingleClick, run);
            control->setObjectName(shortcut.Name);
            if (shortcut.Picture) {
                const int column = pictures % 4;
                const int line = pictures / 4;
                ++pictures;
                const int x = 40 + column * 170;
                const int y = 80 + line * 150;
                control->setPixmap(style()->standardIcon(QStyle::SP_DirIcon).pixmap(64, 64));
                control->setAlignment(Qt::AlignCenter);
                control->setGeometry(x, y, 150, 80);
                auto* caption = new QLabel(shortcut.Caption(), panel);
                caption->setObjectName(shortcut.Name + QStringLiteral("Caption"));
                caption->setAlignment(Qt::AlignCenter);
                caption->setGeometry(x - 10, y + 84, 170, 24);
                shortcutCaptions_.insert(shortcut.Name, caption);
            } else {
                // Text shortcuts are counted apart from the pictures and fill rows of three
                // starting at y 400. The fifth has index 4, so it stands at x 270 and y 434.
                const int column = labels % 3;
                const int line = labels / 3;
                ++labels;
                control->setText(shortcut.Caption());
                control->setStyleSheet(QStringLiteral("QLabel:enabled { color: #0000C0; } QLabel:disabled { color: #A0A0A0; }"));
                control->setGeometry(40 + column * 230, 400 + line * 34, 220, 28);
                // changeEvent answers only a change of state, so the first underline has to be set
                // here.
                control->showAsLink(control->isEnabled());
            }
        }
    }
}

// Gives null for an unknown name, so callers test the result.
QAction* TMainForm::MenuItem(const QString& name) const { return items_.value(name); }

// Maps the items this window carries out itself to its methods. The table is built once, at the
// first call, and an item not in it gives null, which Available reads as a command that cannot
// run.
TMainForm::Handler TMainForm::OwnHandler(const QString& item)
{
    static const QHash<QString, Handler> handlers = {
        {QStringLiteral("EXITMENU"), &TMainForm::EXITMENUClick},
        {QStringLiteral("N2"), &TMainForm::N2Click},
        {QStringLiteral("N35"), &TMainForm::N35Click},
        {QStringLiteral("N5"), &TMainForm::N5Click},
        {QStringLiteral("N44"), &TMainForm::N44Click},
        {QStringLiteral("N19"), &TMainForm::N19Click},
        {QStringLiteral("F11"), &TMainForm::F11Click},
    };
    return handlers.value(item, nullptr);
}

bool TMainForm::Available(const TMainCommand& command) const
{
    // A command of a later subsystem stays disabled until that subsystem registers its
    // window or command under the name, as what the command expects.
    TWindowKind kind;
    // The first name that is filled in decides, and it must be registered under the matching kind:
    // a module window's name found as a modal window leaves the command unavailable. kind has no
    // starting value, so it is read only after RegisteredKind returned true.
    if (!command.WindowName.isEmpty()) return RegisteredKind(command.WindowName, kind) && kind == TWindowKind::Module;
    if (!command.ModalWindow.isEmpty()) return RegisteredKind(command.ModalWindow, kind) && kind == TWindowKind::Modal;
    if (!command.Action.isEmpty()) return RegisteredKind(command.Action, kind) && kind == TWindowKind::Command;
    return OwnHandler(command.Item) != nullptr;
}

void TMainForm::RefreshCommandStates()
{
    // The menu items come first, since the tool buttons further down copy their state from them.
    for (const TMainCommand& command : MainCommandTable())
        if (QAction* item = MenuItem(command.Item)) item->setEnabled(Available(command));
    // A shortcut whose command does not exist yet is greyed out rather than answering
    // with a message about other windows.
    for (const TGroupPanel& group : MainGroupPanels())
        for (const TShortcut& shortcut : group.Shortcuts) {
            const TMainCommand* command = FindMainCommand(shortcut.Runs);
            QWidget* control = groupPanels_.value(group.Group)->findChild<QWidget*>(shortcut.Name);
            if (!control || !command) continue;
            const bool built = Available(*command);
            // Disabling the control also reaches its changeEvent, which takes away the underline
            // and the hand cursor. The caption of a picture is another label and has to be
            // switched separately.
            control->setEnabled(built);
            if (QLabel* caption = shortcutCaptions_.value(shortcut.Name)) caption->setEnabled(built);
        }
    for (const TToolCommand& tool : MainToolButtons()) {
        auto* button = ToolBar1->findChild<QToolButton*>(tool.Button);
        // The closing button runs no item and stays enabled.
        if (!button || tool.Runs.isEmpty()) continue;
        QAction* item = MenuItem(tool.Runs);
        button->setEnabled(item && item->isEnabled());
    }
}

void TMainForm::RunCommand(const QString& item)
{
    Guarded(this, [&] {
        const TMainCommand* command = FindMainCommand(item);
        // Availability is checked again at the run, so a call by name that does not come from an
        // enabled item cannot start an unregistered command. Errors of the command end in the
        // guard around it.
        if (!command || !Available(*command)) return;
        if (!command->WindowName.isEmpty())
            RunModuleCommand(*command, MenuItem(item));
        else
            RunOtherCommand(*command);
    });
}

// The answer runs against the name: true means that the backup window is open and nothing else may
// be opened. The hint has then been shown, so callers simply return on true.
bool TMainForm::CanOpenChild()
{
    if (!ZQMain->BackupWindowOpen) return false;
    ShowHintBoxFor(nullptr, QStringLiteral("当数据备份与恢复窗口打开时,不能打开其它的窗口"));
    return true;
}

namespace {

void refuseProgram(const QString& program)
{
    ShowHintBoxFor(nullptr, QStringLiteral("您没有在程序\"") + program + QStringLiteral("\"中的权限"));
}

TZQChild* controllerOf(QWidget* window)
{
    // Only direct children are searched, so the controller of a window nested deeper is not
    // mistaken for this one. A null window gives null, which lets callers pass on a lookup that
    // found nothing.
    return window ? window->findChild<TZQChild*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// Gives the handle kept for an open window of that name, or null. Its caller hands the result to
// controllerOf, which accepts null.
QWidget* registeredWindow(const TZQMain& shell, const QString& name)
{
    for (const TOpenWindowEntry& e : shell.Entries())
        if (e.Name == name) return e.Handle.data();
    return nullptr;
}

} // namespace

// Decides by the command's access kind and tells the user about a refusal itself, so callers
// return on false without a message of their own.
bool TMainForm::Permitted(const TMainCommand& command)
{
    switch (command.Access) {
    case TCommandAccess::Everyone:
        return true;
    case TCommandAccess::BrowseRight: {
        // Rights are looked up by the program name, which follows a renamed module title, and not
        // by the menu item.
        const QString program = command.Program();
        if (ZQMain->HasBrowseRight(command.Group, program, CurrentUserId)) return true;
        refuseProgram(program);
        return false;
    }
    case TCommandAccess::Administrator:
        if (CurrentUserIsAdmin) return true;
        if (command.AdminRefusal.isEmpty()) refuseProgram(command.Program());
        else ShowHintBox(command.AdminRefusal);
        return false;
    }
    // An access value outside the cases refuses.
    return false;
}

// Keeps to one window for each name: an open one is brought forward, otherwise the rights are
// checked and a new window is created, shown and registered. The registration comes last because
// it needs the handle that the showing returns.
void TMainForm::RunModuleCommand(const TMainCommand& command, QAction* sender)
{
    if (!IsWindowRegistered(command.WindowName)) return;
    if (CanOpenChild()) return;
    if (ZQMain->ActivateChild(command.WindowName)) {
        // Activating alone does not place the window; its controller, where it has one, shows it
        // centred again in the current mode.
        if (TZQChild* child = controllerOf(registeredWindow(*ZQMain, command.WindowName))) child->ShowCentred(ChildShowMode);
        return;
    }
    if (!Permitted(command)) return;
    TWindowContext context;
    context.Owner = this;
    context.Caption = command.Caption();
    QWidget* window = CreateModuleWindow(command.WindowName, context);
    if (!window) return;
    // A window that set its own object name keeps it.
    if (window->objectName().isEmpty()) window->setObjectName(command.WindowName);
    QWidget* handle = ShowModuleWindow(window);
    // A failed showing has posted the window's close message: nothing to register.
    if (!handle) return;
    // The callback outlives this call, so it holds a copy of the item name and no reference to the
    // command. It goes through RunCommand and with it through the same checks.
    const QString item = command.Item;
    ZQMain->RegisterChild(command.WindowName, handle, [this, item] { RunCommand(item); },
                          sender ? sender->text() : command.Caption());
}

// Returns the handle to register, which for a window with a controller is whatever ShowCentred
// gives back, null included.
QWidget* TMainForm::ShowModuleWindow(QWidget* window)
{
    if (TZQChild* child = controllerOf(window)) {
        child->NotTopShow = true;
        return child->ShowCentred(ChildShowMode);
    }
    // A window without a controller is centred on the main window's client area.
    const QRect area = centralWidget()->geometry();
    // The area is in main window coordinates, hence mapToGlobal before half the window's size is
    // taken off. With the centre at (600, 400) on the screen, a window of 300 x 200 goes to (450,
    // 300).
    window->move(mapToGlobal(area.center()) - QPoint(window->width() / 2, window->height() / 2));
    window->show();
    return window;
}

// Runs modal windows, registered commands and this window's own handlers, in that order of
// preference. The tests for rights and for other open windows both come before anything is
// created.
void TMainForm::RunOtherCommand(const TMainCommand& command)
{
    auto alone = [this, &command] {
        if (!command.AloneOnly || !ZQMain->HasOpenWindows()) return true;
        ShowHintBoxFor(nullptr, QStringLiteral("请先关闭其它的窗口"));
        return false;
    };
    // The flag decides which refusal comes first. With AloneAfterAccess set, a user without the
    // right is told so and is not asked to close windows first; without it, the open windows are
    // reported first.
    if (!command.AloneAfterAccess && !alone()) return;
    if (!Permitted(command)) return;
    if (command.AloneAfterAccess && !alone()) return;
    TWindowContext context;
    context.Owner = this;
    context.Caption = command.Caption();
    if (!command.ModalWindow.isEmpty()) {
        if (command.OwnedByApplication) context.Owner = nullptr;
        const bool notTop = command.NotTopShow;
        // The flag is only ever raised here; for other commands the window's controller keeps its
        // own setting. A window without a controller is shown as it is.
        ShowModalWindow(command.ModalWindow, context, [notTop](QDialog& window) {
            if (TZQChild* child = controllerOf(&window); child && notTop) child->NotTopShow = true;
        });
        return;
    }
    if (!command.Action.isEmpty()) {
        RunWindowCommand(command.Action, context);
        return;
    }
    if (const Handler handler = OwnHandler(command.Item)) (this->*handler)();
}

void TMainForm::EXITMENUClick() { close(); }

void TMainForm::N2Click()
{
    TAboutForm about(this);
    ExecModal(about);
}

// The chosen input method takes effect at once through CurrentImeName and is stored under the name
// that the logon dialog reads at the next logon.
void TMainForm::N35Click()
{
    TSelectImesForm form(this);
    if (ExecModal(form) != QDialog::Accepted) return;
    CurrentImeName = form.ZQComboBox1->currentText();
    WriteRegString(QStringLiteral("ZQRoomImes"), CurrentImeName);
}

// Borrows the report selection dialog for a choice between two actions, so its title and both
// radio texts are replaced before it is shown.
void TMainForm::N5Click()
{
    TSelectReportForm form(this);
    form.setWindowTitle(QStringLiteral("操作选择窗口"));
    form.RadioButton1->setText(QStringLiteral("设置新的窗口背景图像"));
    form.RadioButton2->setText(QStringLiteral("清除窗口背景图像"));
    if (ExecModal(form) != 1) return;
    if (form.RadioButton2->isChecked()) {
        ZQMain->ClearBackgroundPicture();
        Image1->hide();
        return;
    }
    if (!form.RadioButton1->isChecked()) return;
    QString path;
    // Giving up the choice of a file leaves the present picture as it is.
    if (!ZQMain->ChooseBackgroundPicture(path)) return;
    Image1->setPixmap(QPixmap(path));
    Image1->show();
    // Shown again so that the picture is painted; this is a real showing, with its
    // backup offer and reminders.
    hide();
    show();
}

void TMainForm::N44Click()
{
    // The dialog starts with the colour the panel has now, so accepting it unchanged keeps that
    // colour.
    QColorDialog ColorDialog1(Panel1->palette().color(QPalette::Window), this);
    ColorDialog1.setObjectName(QStringLiteral("ColorDialog1"));
    if (ExecModal(ColorDialog1) != QDialog::Accepted) return;
    // In the stored form red is the lowest byte: pure red becomes the text 255 and pure blue
    // 16711680.
    const QColor colour = ColorDialog1.currentColor();
    ShowHintBox(QStringLiteral("如果有主窗口图像，只有在\"改变主窗口图像\"菜单里清除窗口背景图像，才能看到主窗口颜色"));
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, colour);
    Panel1->setPalette(pal);
    // Stored as a decimal colour text, 0x00BBGGRR, which the creation reads back.
    WriteRegStringB(QStringLiteral("ZQRoomColor"), WriteColorText(ColorToBgr(colour), ColorTextForm::Decimal));
}

void TMainForm::N19Click()
{
    TSetAutoIDForm form(this);
    ExecModal(form);
}

void TMainForm::F11Click() { ShowHelpWindow(this, HelpFilePath); }

// Loads the working state in dependent steps: the database is opened before the company data and
// parameters are read, and the module titles are loaded before the captions built from them. An
// error skips the steps after it, so a step placed earlier has the better chance to run.
void TMainForm::FormCreate()
{
    // A second copy stops here, before the database is opened or any file touched.
    if (!ZQMain->Start()) return;

    // The fixed size stands in when there is no primary screen. The width is used again at the end
    // for the status bar.
    QRect screen(0, 0, 1280, 800);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->geometry();
    setGeometry(-4, -4, screen.width() + 9, screen.height() - 35);
    setWindowState(windowState() | Qt::WindowMaximized);

    ApplySystemDateFormat();
    TempFolder = GetTempFolder();
    ZQMain->DataBaseName = zq::kMainDatabase;
    HelpFilePath = GetPathFolder(QCoreApplication::applicationFilePath()) + HelpFileName;

    zq::Database& db = DM->MainDatabase();
    DatabaseFolder = GetAliasPath(DM->AliasName);
    // What a backup or restore killed midway left behind.
    RemoveStaleBackupRuns(db.Folder());
    // The program folder holds the database folder, with or without a trailing separator.
    QString folder = QDir::cleanPath(DatabaseFolder);
    // The cleaned path has no trailing separator, so its parent is the folder above: D:/Prog/Data/
    // is cleaned to D:/Prog/Data and gives D:/Prog. Uncleaned, it would give the database folder
    // itself.
    const QFileInfo info(folder);
    DataRootFolder = info.dir().absolutePath();
    // An unknown database folder, or one that is its own parent such as a drive's root, skips the
    // deletion, so the call does not get the database folder itself.
    if (!folder.isEmpty() && QDir(DataRootFolder) != QDir(folder)) DeleteTableFiles(DataRootFolder);

    CompanyName = QueryString(zq::kMainDatabase,
                              QStringLiteral("SELECT COMPANY_NAME FROM  SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'"));
    const std::vector<zq::Value> company = QueryRowArray(
        zq::kMainDatabase, QStringLiteral("SELECT COMPANY_PHONE,COMPANY_FAX,COMPANY_ADDRESS FROM  SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'"));
    // Without a company row the array is shorter, so each element is tested before it is read and
    // the text stays empty.
    CompanyPhone = company.size() > 0 ? company[0].toString() : QString();
    CompanyFax = company.size() > 1 ? company[1].toString() : QString();
    CompanyAddress = company.size() > 2 ? company[2].toString() : QString();

    const int source = int(MoneyTextToNumber(GetParameter(QStringLiteral("物业收费项目选择"))).rounded(0).toDouble());
    // A parameter that comes to 0 means source 1; other numbers are taken as they are, so 2 stays
    // 2.
    BillLineSource = source == 0 ? 1 : source;
    // The stored parameter names the opposite, a non-financial format, hence the negation.
    FinanceFormat = !IsParameterOn(QStringLiteral("非财务格式"));
    // The captions for employees and rooms can be renamed in the field tables; the last argument
    // is used where no other name is stored.
    EmployeeIdCaption = queryFieldCaption(QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE"), QStringLiteral("EMPLOYEE_ID"), QStringLiteral("员工编号"));
    EmployeeNameCaption = queryFieldCaption(QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE"), QStringLiteral("EMPLOYEE_NAME"), QStringLiteral("员工姓名"));
    RoomIdCaption = queryFieldCaption(QStringLiteral("SYS_ROOM_FIELD_TABLE"), QStringLiteral("ROOM_ID"), QStringLiteral("房号"));
    ClientNameCaption = queryFieldCaption(QStringLiteral("SYS_ROOM_FIELD_TABLE"), QStringLiteral("CLIENT_NAME"), QStringLiteral("住户名称"));
    AutoLateFee = IsParameterOn(QStringLiteral("自动计算滞纳金"));
    CarryForwardJiao = IsParameterOn(QStringLiteral("角零钱自动结转"));
    CarryForwardFen = IsParameterOn(QStringLiteral("分零钱自动结转"));
    LateFeeRate = MoneyTextToNumber(GetParameter(QStringLiteral("滞纳率"))).toDouble();

    // The titles must be loaded first, since the command captions are made from them.
    LoadModuleTitles();
    ApplyCaptions();

    QString picture;
    if (ZQMain->GetBackgroundPicture(picture)) {
        Image1->setPixmap(QPixmap(picture));
        Image1->show();
    }

    // A stored value that is no colour keeps the panel's own colour rather than black.
    const QString colour = ReadRegNumber(QStringLiteral("ZQRoomColor"));
    if (const ColorTextResult stored = ReadColorText(colour); !colour.isEmpty() && stored.Ok) {
        QPalette pal = Panel1->palette();
        pal.setColor(QPalette::Window, stored.Colour.Color);
        Panel1->setPalette(pal);
    }

    // Three fifths of the screen width, so 768 on a screen of 1280. Dividing by 5.0 keeps the
    // fraction for roundEven.
    StatusPanel0->setFixedWidth(roundEven(screen.width() / 5.0 * 3));
    StatusPanel0->setText(CreditText);
    StatusPanel1->setText(longDate(QDate::currentDate()));
}

// Writes the present command captions into the menu, the tool hints and the shortcuts. Called
// again on each showing and after a renamed title, so it only sets texts and creates nothing.
void TMainForm::ApplyCaptions()
{
    for (const TMainCommand& command : MainCommandTable())
        if (QAction* item = MenuItem(command.Item)) item->setText(command.Caption());
    // A tool button's hint names the item it runs.
    for (const TToolCommand& tool : MainToolButtons()) {
        // The text under the button stays as the table gives it. The menu items were renamed just
        // above, so their new text can serve as the hint.
        auto* button = ToolBar1->findChild<QToolButton*>(tool.Button);
        QAction* item = MenuItem(tool.Runs);
        if (button && item && !tool.Hint.isEmpty()) button->setToolTip(item->text());
    }
    for (const TGroupPanel& group : MainGroupPanels())
        for (const TShortcut& shortcut : group.Shortcuts) {
            // For a picture shortcut the text belongs in the separate caption label; setting it on
            // the control would replace the picture.
            if (QLabel* caption = shortcutCaptions_.value(shortcut.Name)) caption->setText(shortcut.Caption());
            else if (auto* control = groupPanels_.value(group.Group)->findChild<QLabel*>(shortcut.Name)) control->setText(shortcut.Caption());
        }
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The window system sends spontaneous show events when a minimised window comes back;
    // only a real showing (hidden to visible) runs the steps, so the backup offer and the
    // reminders come once per showing.
    // Some platforms hide a minimised window and show it again on restore without marking
    // the show spontaneous; that is no real showing either.
    const bool restored = backFromMinimised_;
    // Cleared by each show event, so one minimising holds back one showing at most and a later
    // real one runs its steps.
    backFromMinimised_ = false;
    if (event->spontaneous() || restored) return;
    Guarded(this, [this] { FormShow(); });
}

void TMainForm::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    // A window hidden by a plain hide(), as in N5Click, is not minimised, so its next showing
    // counts as real.
    if (isMinimized()) backFromMinimised_ = true;
}

void TMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Covers the state leaving minimised while the window is still hidden: the show event that
    // follows is then known to be a restore.
    if ((change->oldState() & Qt::WindowMinimized) && !isVisible()) backFromMinimised_ = true;
}

// Runs once for each real showing. The panels are laid out and a group is chosen before the backup
// offer and the reminders, because those may put up boxes that wait for the user over the finished
// window.
void TMainForm::FormShow()
{
    ++showings_;
    setWindowTitle(CompanyName + QStringLiteral("物业管理系统"));
    Timer->start();
    ApplyCaptions();
    LayoutShortcutPanels();
    SelectGroup(3);
    OfferAutoBackup();
    ShowReminders();
}

void TMainForm::OfferAutoBackup()
{
    // AutoBackup is a replaceable function; while none is set there is nothing to offer.
    if (!AutoBackup) return;
    // Both tests come before the question, so a user who turned the offer off, or is on the first
    // run after enrolment, is not asked.
    if (IsParameterOn(QStringLiteral("不自动数据备份")) || FirstRunAfterEnrolment) return;
    if (!AskYesNo(QStringLiteral("是否备份数据"))) return;
    AutoBackup();
}

// Tells the user how many dates have come due. The two reminders are independent, and both are
// dropped while the backup window is open or when the user may not browse the room program.
void TMainForm::ShowReminders()
{
    if (CanOpenChild()) return;
    if (!ZQMain->HasBrowseRight(QStringLiteral("物业收费管理"), RoomEditCaption, CurrentUserId)) return;
    zq::Database& db = zq::Database::ByName(zq::kMainDatabase);
    // The splash sets the working date; a main window made without one still needs it.
    if (WorkDate.isEmpty()) ServerToday();
    // WorkDate is text in ISO form. The date read from it serves the messages and, as one bound
    // parameter, both counts.
    const QDate today = QDate::fromString(WorkDate, Qt::ISODate);
    const QString dateText = longDate(today);
    zq::Params byDate;
    byDate.ParamByName(QStringLiteral("WORKDATE")).SetAsDate(today);

    if (IsParameterOn(QStringLiteral("物业日期提醒"))) {
        // The column comes from a stored setting: it enters the statement only when it
        // is a date column of the room table.
        ReminderDateField = CheckedReminderDateField(GetParameter(QStringLiteral("物业日期提醒字段")).trimmed());
        // An empty name means that the setting was missing or not accepted, and this reminder is
        // then left out.
        if (!ReminderDateField.isEmpty()) {
            // The day itself counts as due because of <=, while a room with no date in that column
            // is not counted, since a comparison with NULL is not true.
            const qint64 n = db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_TABLE WHERE %1 <= :WORKDATE").arg(ReminderDateField), byDate).toInt();
            if (n > 0) {
                // The message names the column by its stored caption and falls back to the column
                // name where the table or the caption is missing.
                QString display = ReminderDateField;
                if (db.HasTable(QStringLiteral("SYS_ROOM_FIELD_TABLE"))) {
                    const QString stored = QueryStringFmt(
                        zq::kMainDatabase, QStringLiteral("SELECT FIELD_DISPLAY_NAME FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_NAME = :FIELD_NAME"),
                        {{QStringLiteral("FIELD_NAME"), ReminderDateField}});
                    if (!stored.isEmpty()) display = stored;
                }
                ShowHintBox(QStringLiteral("今天日期：") + dateText + QStringLiteral("\n有 ") + QString::number(n) +
                            QStringLiteral(" 个物业的 ") + display + QStringLiteral(" 到期或超期"));
            }
        }
    }
    // The charge items have a table of their own, which a database may lack; without this test the
    // count would fail there.
    if (db.HasTable(QStringLiteral("ZQ_ROOM_CHARGE_ITEM_TABLE"))) {
        const qint64 m = db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_CHARGE_ITEM_TABLE WHERE CHARGE_AWAKE_DATE <= :WORKDATE"), byDate).toInt();
        if (m > 0)
            ShowHintBox(QStringLiteral("今天日期：") + dateText + QStringLiteral("\n有 ") + QString::number(m) +
                        QStringLiteral(" 个物业收费项目的 收费提醒日期 到期或超期"));
    }
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    LayoutShortcutPanels();
}

// Places everything that depends on the size of Panel1, from the outside in, since each step reads
// sizes set before it. Called on each resize and on showing.
void TMainForm::LayoutShortcutPanels()
{
    const QRect client = Panel1->rect();
    Image1->setGeometry(client);
    const int left = 170;
    // The left 170 pixels stay free for the group buttons; qMax keeps the width from going below
    // zero in a narrow window.
    PanelMain->setGeometry(left, 0, qMax(0, client.width() - left), client.height());
    // A fifth of the free height goes above the buttons: with Panel1 at 720 and Panel3 at 220 they
    // start at y 100.
    Panel3->move(15, roundEven((Panel1->height() - Panel3->height()) / 5.0));
    PanelShow->setGeometry(0, 20, PanelMain->width() - 20, PanelMain->height() - 40);
    // A client area of 1280 x 720 leaves PanelShow 1090 x 680, so a panel of 730 x 580 goes to x
    // 180 and y 50.
    const int x = roundEven((PanelShow->width() - PanelBase->width()) / 2.0);
    const int y = roundEven((PanelShow->height() - PanelBase->height()) / 2.0);
    // The four panels share one place and one size, so the raised one covers the others.
    for (QWidget* panel : {PanelPay, PanelOught, PanelBase, PanelServer}) panel->move(x, y);
}

void TMainForm::SelectGroup(int group)
{
    // Each button is set anew, so no earlier choice has to be remembered: the chosen one is
    // lowered with yellow text, the rest are raised with white text.
    for (auto it = groupButtons_.begin(); it != groupButtons_.end(); ++it) {
        const bool chosen = it.key() == group;
        TZQButton* button = it.value();
        button->SetBevelStyle(chosen ? bbLowered : bbRaised);
        QPalette pal = button->palette();
        pal.setColor(QPalette::ButtonText, ColorFromBgr(chosen ? 0x0000FFFF : 0x00FFFFFF));
        button->setPalette(pal);
    }
    // A number without a panel leaves the panel on top and selectedGroup_ as they were, though no
    // button is then lowered.
    if (QWidget* panel = groupPanels_.value(group)) {
        panel->raise();
        selectedGroup_ = group;
    }
}

// Takes the computer's date at each tick, not WorkDate, which the reminders use.
void TMainForm::TimerTimer() { StatusPanel1->setText(longDate(QDate::currentDate())); }

void TMainForm::BringForward()
{
    // While the main window is hidden, a modal dialog may be the only thing on the screen, so that
    // is brought forward instead. With neither there is nothing to do.
    QWidget* target = isVisible() ? static_cast<QWidget*>(this) : QApplication::activeModalWidget();
    if (!target) return;
    // A minimised window has to be restored first, as raising it alone would not show it.
    if (target->isMinimized()) target->showNormal();
    target->raise();
    target->activateWindow();
}
