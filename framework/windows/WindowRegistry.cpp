/*
 * Keeps a table from window names to the factories that build them, so that a caller can open a
 * window knowing its name alone. Registrar objects or the Register functions fill the table, and
 * the first registration of a name stays. The functions that create, show or run something look
 * the name up, check that its kind fits, and answer with null, false or an empty result when it
 * does not. A registration can also be moved to a second table and brought back later.
 */
#include "framework/windows/WindowRegistry.h"

#include "core/MessageHooks.h"

#include <QDialog>
#include <QtGlobal>

#include <map>

namespace {

// One registration. The kind tells which of the four factories is filled; the others stay empty,
// so check the kind before calling one.
struct Entry {
    TWindowKind kind = TWindowKind::Module;
    ModuleWindowFactory module = {};
    TModalWindow modal = {};
    WindowCommand command = {};
    ModulePickerFactory picker = {};
};

// Function-local so that the static registrars of the module libraries find it built,
// whatever order the libraries' initialisers run in.
std::map<QString, Entry>& Entries()
{
    static std::map<QString, Entry> entries;
    return entries;
}

// Registrations taken out of use for a while. Find does not look here, so their names count as
// unregistered.
std::map<QString, Entry>& Aside()
{
    static std::map<QString, Entry> aside;
    return aside;
}

// The pointer leads into the map: it survives the adding of other names, but not the removal of
// this one.
const Entry* Find(const QString& name)
{
    const auto it = Entries().find(name);
    return it == Entries().end() ? nullptr : &it->second;
}

bool Add(const QString& name, Entry entry)
{
    // Refusing a taken name is what makes the first registration stay; an empty name is never
    // stored.
    if (name.isEmpty() || Entries().count(name)) return false;
    Entries().emplace(name, std::move(entry));
    return true;
}

template <class Picker>
std::unique_ptr<Picker> CreatePicker(const QString& name, QWidget* owner)
{
    const Entry* entry = Find(name);
    if (!entry || entry->kind != TWindowKind::Picker) return nullptr;
    TWindowContext context;
    context.Owner = owner;
    std::unique_ptr<TModulePicker> picker = entry->picker(context);
    // A picker of the other type, or none from the factory, gives null here; a mismatched picker
    // is then freed by its unique_ptr.
    auto* typed = dynamic_cast<Picker*>(picker.get());
    if (!typed) return nullptr;
    // Ownership moves to the typed pointer returned below; without the release both would delete
    // the picker.
    picker.release();
    return std::unique_ptr<Picker>(typed);
}

void LogRefused(const QString& name)
{
    qCritical("window registry: \"%s\" is registered twice; the first registration stays", qPrintable(name));
}

} // namespace

TTreePicker* TWindowContext::TreePicker(const QString& windowName) const
{
    // A name without a picker and a picker of another type both give null.
    return dynamic_cast<TTreePicker*>(Pickers.value(windowName));
}

TRowPicker* TWindowContext::RowPicker(const QString& windowName) const
{
    return dynamic_cast<TRowPicker*>(Pickers.value(windowName));
}

bool RegisterModuleWindow(const QString& name, ModuleWindowFactory factory)
{
    // The factory is tested before it is moved into the entry, so an empty one never takes up a
    // name and CreateModuleWindow can call what it finds untested.
    return factory && Add(name, {.kind = TWindowKind::Module, .module = std::move(factory)});
}

bool RegisterModalWindow(const QString& name, TModalWindow window)
{
    // Create is required, while Result may be empty; ShowModalWindow tests it before use.
    return window.Create && Add(name, {.kind = TWindowKind::Modal, .modal = std::move(window)});
}

bool RegisterWindowCommand(const QString& name, WindowCommand command)
{
    return command && Add(name, {.kind = TWindowKind::Command, .command = std::move(command)});
}

bool RegisterModulePicker(const QString& name, ModulePickerFactory factory)
{
    return factory && Add(name, {.kind = TWindowKind::Picker, .picker = std::move(factory)});
}

void UnregisterWindow(const QString& name) { Entries().erase(name); }

bool SetRegistrationAside(const QString& name)
{
    const auto it = Entries().find(name);
    // With one registration already aside under this name, a second is refused: emplace would not
    // store it and the erase below would lose it.
    if (it == Entries().end() || Aside().count(name)) return false;
    Aside().emplace(name, std::move(it->second));
    Entries().erase(it);
    return true;
}

void RestoreRegistration(const QString& name)
{
    const auto it = Aside().find(name);
    if (it == Aside().end()) return;
    Entries().erase(name);
    Entries().emplace(name, std::move(it->second));
    Aside().erase(it);
}

bool IsWindowRegistered(const QString& name) { return Find(name) != nullptr; }

bool RegisteredKind(const QString& name, TWindowKind& kind)
{
    // For an unknown name the caller's kind is left untouched.
    const Entry* entry = Find(name);
    if (!entry) return false;
    kind = entry->kind;
    return true;
}

bool IsModalWindow(const QString& name)
{
    const Entry* entry = Find(name);
    return entry && entry->kind == TWindowKind::Modal;
}

QWidget* CreateModuleWindow(const QString& name, const TWindowContext& context)
{
    const Entry* entry = Find(name);
    if (!entry || entry->kind != TWindowKind::Module) return nullptr;
    // A copy: the factory may register or forget windows while it runs.
    const ModuleWindowFactory factory = entry->module;
    return factory(context);
}

TWindowResult ShowModalWindow(const QString& name, const TWindowContext& context,
                              const std::function<void(QDialog&)>& beforeShow)
{
    TWindowResult result;
    const Entry* entry = Find(name);
    if (!entry || entry->kind != TWindowKind::Modal) return result;
    // Copied, as in CreateModuleWindow: the dialog may run for long, and its registration may be
    // gone by the time Result is needed.
    const TModalWindow modal = entry->modal;
    std::unique_ptr<QDialog> window(modal.Create(context));
    if (!window) return result;
    // The caller's chance to prepare the finished dialog before it takes over input.
    if (beforeShow) beforeShow(*window);
    result.ModalResult = ExecModal(*window);
    // Result reads from the dialog, so it runs before the unique_ptr deletes it on return, and not
    // at all unless the dialog was accepted.
    if (result.Accepted() && modal.Result) modal.Result(*window, result);
    return result;
}

bool RunWindowCommand(const QString& name, const TWindowContext& context)
{
    const Entry* entry = Find(name);
    if (!entry || entry->kind != TWindowKind::Command) return false;
    const WindowCommand command = entry->command;
    command(context);
    // True means that the command was found and run; it says nothing of its outcome.
    return true;
}

std::unique_ptr<TTreePicker> CreateTreePicker(const QString& name, QWidget* owner)
{
    return CreatePicker<TTreePicker>(name, owner);
}

std::unique_ptr<TRowPicker> CreateRowPicker(const QString& name, QWidget* owner)
{
    return CreatePicker<TRowPicker>(name, owner);
}

// Registers as a side effect of construction, so a static object in a module's library is enough
// to announce its window. A refusal is logged and kept in Registered, not thrown.
ModuleRegistrar::ModuleRegistrar(const QString& name, ModuleWindowFactory factory)
    : Registered(RegisterModuleWindow(name, std::move(factory)))
{
    if (!Registered) LogRefused(name);
}

ModuleRegistrar::ModuleRegistrar(const QString& name, TModalWindow window)
    : Registered(RegisterModalWindow(name, std::move(window)))
{
    if (!Registered) LogRefused(name);
}

ModulePickerRegistrar::ModulePickerRegistrar(const QString& name, ModulePickerFactory factory)
    : Registered(RegisterModulePicker(name, std::move(factory)))
{
    if (!Registered) LogRefused(name);
}
