#pragma once

#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QWidget;

// The picker windows of the modules that own the data (regions and charge categories as
// trees; charge items and employees as rows). A register of another module creates them
// by window name through the factories the owning module registers, keeps the picker and
// passes it to the find-value pickers; it never includes the module's windows.
//
// Window names: "SelectRegionForm" and "SelectChargeTypeForm" (tree pickers),
// "SelectChargeItemEditForm" and "SelectEmployeeForm" (row pickers).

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

using ModulePickerFactory = std::function<std::unique_ptr<TModulePicker>(QWidget* owner)>;

// Registers (or replaces) the factory of a picker window; an empty factory removes it.
void RegisterModulePicker(const QString& windowName, ModulePickerFactory factory);

// A new picker of that name owned by `owner`, or null when no module registered one (or
// it is not of the asked kind).
std::unique_ptr<TTreePicker> CreateTreePicker(const QString& windowName, QWidget* owner);
std::unique_ptr<TRowPicker> CreateRowPicker(const QString& windowName, QWidget* owner);

// A static registrar for a module library: `static ModulePickerRegistrar r("…", …);`
struct ModulePickerRegistrar {
    ModulePickerRegistrar(const QString& windowName, ModulePickerFactory factory)
    {
        RegisterModulePicker(windowName, std::move(factory));
    }
};
