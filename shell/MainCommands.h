#pragma once

#include <QString>

#include <functional>
#include <vector>

// The one table the main window's menu items, tool buttons and shortcut icons come from.
// A tool button or shortcut has no action of its own: it names the menu item it runs.

// A top-level menu item and the items under it, in order; "-" is a separator.
struct TMainMenuGroup {
    QString Item;
    QString Caption;
    bool Visible = true;
    QStringList Entries;
};

// Who may run a command.
enum class TCommandAccess {
    Everyone,
    BrowseRight,   // the browse right of Program in Group
    Administrator, // the working state's administrator flag
};

// One menu item. Module commands name the window they open; the group and program name
// the browse right checked, or the program the refusal message names. The program name is
// read when the command runs, since renamed module titles change it.
struct TMainCommand {
    QString Item;
    std::function<QString()> Caption;
    QString WindowName; // a window of the module road; empty: not a module command
    QString Group;
    std::function<QString()> Program;
    QString Shortcut; // key sequence text, empty for none
    bool Hidden = false; // an item the menu never shows; its command still runs
    TCommandAccess Access = TCommandAccess::Everyone;
    // For administrator commands: the hint others get; empty gives them the refusal
    // message for Program.
    QString AdminRefusal;
    // Refused with "请先关闭其它的窗口" while a module window is open: before the access
    // check, or after it for `AloneAfterAccess`.
    bool AloneOnly = false;
    bool AloneAfterAccess = false;
    // A modal window registered under this name in the window registry, shown and freed.
    QString ModalWindow;
    bool OwnedByApplication = false; // the modal window's owner: the application, not the main window
    bool NotTopShow = false;         // set on the modal window's controller before it is shown
    // A command registered under this name in the window registry.
    QString Action;
};

struct TToolCommand {
    QString Button;
    QString Hint;
    QString Caption; // text shown without a picture
    QString Runs;    // menu item, or empty for "close the main window"
};

// A shortcut on a group panel: a picture with its caption (opened by a double click, or a
// single one for `SingleClick`) or a label of the lower rows (double click).
struct TShortcut {
    QString Name;
    std::function<QString()> Caption;
    QString Runs;
    bool Picture = true;
    bool SingleClick = false;
};

struct TGroupPanel {
    int Group; // 1 to 4, as SelectGroup numbers them
    QString Panel;
    QString Button;
    QString Caption;
    std::vector<TShortcut> Shortcuts;
};

const std::vector<TMainMenuGroup>& MainMenuGroups();
const std::vector<TMainCommand>& MainCommandTable();
const TMainCommand* FindMainCommand(const QString& item);
const std::vector<TToolCommand>& MainToolButtons();
// In the order the group buttons stand, top to bottom.
const std::vector<TGroupPanel>& MainGroupPanels();
