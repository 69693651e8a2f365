#pragma once

#include "core/ColumnRules.h"
#include "core/Settings.h"
#include "framework/windows/TZQChild.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace zq {
class Dataset;
}

// The one registry through which a folder opens a window of a later folder: the shell's
// commands open the module windows, a register opens another module's per-room windows,
// a card borrows the room picker. A window registers under its class name without the
// leading T ("TShowRoomForm" registers as "ShowRoomForm"); a caller asks whether a name is
// registered and disables its command while it is not. One name holds one window: a
// second registration of it is refused. Main thread only.

// The pickers of the modules that own the data (regions and charge categories as trees;
// charge items and employees as rows). A caller creates one by window name, keeps it as
// long as it picks ("SelectRegionForm", "SelectChargeTypeForm", "SelectChargeItemEditForm",
// "SelectEmployeeForm", ...) and hands it on in the contexts of the windows it opens.
class TModulePicker {
public:
    virtual ~TModulePicker() = default;
    // The modal window. It refuses an OK without a valid choice itself (with its hint)
    // and stays open.
    virtual QDialog& Window() = 0;
};

// A tree picker after OK: its tree view's selected node.
class TTreePicker : public TModulePicker {
public:
    // The node's code ("G001" for the root) and name.
    virtual QString SelectedCode() const = 0;
    virtual QString SelectedName() const = 0;
    // The number of the node's ancestors: 0 for the root.
    virtual int SelectedLevel() const = 0;
};

// A row picker after OK: the current row of its query.
class TRowPicker : public TModulePicker {
public:
    // The named column of the chosen row, as text.
    virtual QString ChosenText(const QString& column) const = 0;
};

// What the opener hands to the window. Every item is optional; a window reads the ones
// its module documents. Datasets and pickers stay the opener's: they must outlive the
// window (a modal window lives only while it is shown).
struct TWindowContext {
    QWidget* Owner = nullptr; // null: the application
    // The room the window is about, as ROOM_RECORD_ID and ROOM_ID.
    QString RoomRecordId;
    QString RoomId;
    // A record of the window's own table (its …_RECORD_ID).
    QString RecordId;
    // The dataset whose current row the window edits or shows.
    zq::Dataset* DataSet = nullptr;
    // The opener's list of rooms, current row on the room; a window that steps from room
    // to room moves it. Often the same dataset as DataSet.
    zq::Dataset* RoomDataSet = nullptr;
    QString Condition; // a filter or condition text, ready for "WHERE"/"AND"
    QString Caption;
    TUserRights Rights; // the opener's, or those it loaded for the window's program
    // Pickers the opener keeps, by their window names.
    QHash<QString, TModulePicker*> Pickers;
    TPrintFieldsArray PrintFields;
    DecimalRule Decimals; // decimals and rounding rule of the amounts the window shows
    int Mode = 0;         // a window's own switch (opener kind, add on show, …)

    // The kept picker of that name, or null (also when it is not of the asked kind).
    TTreePicker* TreePicker(const QString& windowName) const;
    TRowPicker* RowPicker(const QString& windowName) const;
};

// What a modal window hands back once it is closed.
struct TWindowResult {
    int ModalResult = 0; // QDialog::Accepted (1) or another result; 0 also when nothing opened
    // The chosen row's values by column name, or other named results.
    QHash<QString, QString> Values;
    // A single text result (a period chosen in "SelectMonthForm", …).
    QString Text;
    bool Accepted() const { return ModalResult == 1; }
};

enum class TWindowKind {
    Module,  // a module window: created, shown without being modal, freed when closed
    Modal,   // created, shown modally through ExecModal and freed by the registry
    Command, // no window of its own: the command runs with the context
    Picker,  // created for the caller, who keeps it
};

// Factories. Each receives the context (its Owner is the new window's owner); a window
// it returns belongs to the caller. A factory that throws, or returns null, opens nothing.
using ModuleWindowFactory = std::function<QWidget*(const TWindowContext&)>;
using ModalWindowFactory = std::function<QDialog*(const TWindowContext&)>;
// Fills the result of an accepted modal window from it, before it is freed.
using ModalResultReader = std::function<void(QDialog& window, TWindowResult& result)>;
using WindowCommand = std::function<void(const TWindowContext&)>;
using ModulePickerFactory = std::function<std::unique_ptr<TModulePicker>(const TWindowContext&)>;

// A modal window's registration: its factory and, where it hands anything back, the
// reader of its result.
struct TModalWindow {
    ModalWindowFactory Create;
    ModalResultReader Result;
};

// Registration. False, and nothing changed, when the name is empty, the factory empty or
// the name already registered (of any kind).
bool RegisterModuleWindow(const QString& name, ModuleWindowFactory factory);
bool RegisterModalWindow(const QString& name, TModalWindow window);
bool RegisterWindowCommand(const QString& name, WindowCommand command);
bool RegisterModulePicker(const QString& name, ModulePickerFactory factory);
// Forgets a registration (stand-ins of tests); an unknown name is ignored.
void UnregisterWindow(const QString& name);
// For tests that put a stand-in in the place of a window linked into them: moves the
// registration of the name aside (false when there is none, or one is already aside) and
// puts it back, replacing whatever the name holds then.
bool SetRegistrationAside(const QString& name);
void RestoreRegistration(const QString& name);

bool IsWindowRegistered(const QString& name);
// The kind registered under the name; false when none is.
bool RegisteredKind(const QString& name, TWindowKind& kind);
bool IsModalWindow(const QString& name);

// A new module window, or null when no module window of that name is registered.
QWidget* CreateModuleWindow(const QString& name, const TWindowContext& context);
// Creates the modal window of that name, lets `beforeShow` set it up, shows it through
// ExecModal and frees it. Not registered as a modal window: nothing opens and the result
// is 0. The reader runs only for an accepted window.
TWindowResult ShowModalWindow(const QString& name, const TWindowContext& context,
                              const std::function<void(QDialog&)>& beforeShow = {});
// Runs the command of that name; false when none is registered.
bool RunWindowCommand(const QString& name, const TWindowContext& context);
// A new picker of that name owned by `owner`, or null when no module registered one (or
// it is not of the asked kind).
std::unique_ptr<TTreePicker> CreateTreePicker(const QString& name, QWidget* owner);
std::unique_ptr<TRowPicker> CreateRowPicker(const QString& name, QWidget* owner);

// The static registrars of a module library, run before main:
//   static const ModuleRegistrar room("RoomForm", [](const TWindowContext& c) -> QWidget* { … });
//   static const ModuleRegistrar month("SelectMonthForm", TModalWindow{create, readResult});
// A refused registration (a name registered twice) is logged, and the first one stays.
struct ModuleRegistrar {
    ModuleRegistrar(const QString& name, ModuleWindowFactory factory);
    ModuleRegistrar(const QString& name, TModalWindow window);
    bool Registered = false;
};

struct ModulePickerRegistrar {
    ModulePickerRegistrar(const QString& name, ModulePickerFactory factory);
    bool Registered = false;
};
