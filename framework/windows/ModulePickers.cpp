/*
 * Maps window names to picker factories and builds pickers from that map. Modules register first;
 * a later request looks the name up, calls the factory and checks that the result is of the kind
 * asked for.
 */
#include "framework/windows/ModulePickers.h"

#include <QHash>

namespace {

// Function-local so that static registrars of the module libraries find it built.
QHash<QString, ModulePickerFactory>& Factories()
{
    static QHash<QString, ModulePickerFactory> factories;
    return factories;
}

template <class Picker>
std::unique_ptr<Picker> Create(const QString& windowName, QWidget* owner)
{
    const auto it = Factories().constFind(windowName);
    if (it == Factories().constEnd()) return nullptr;
    std::unique_ptr<TModulePicker> picker = it.value()(owner);
    // The first pointer owns the picker until the cast succeeds, so one of the wrong kind is
    // destroyed on return; release then keeps it from being deleted twice.
    auto* typed = dynamic_cast<Picker*>(picker.get());
    if (!typed) return nullptr;
    picker.release();
    return std::unique_ptr<Picker>(typed);
}

} // namespace

void RegisterModulePicker(const QString& windowName, ModulePickerFactory factory)
{
    if (factory)
        Factories().insert(windowName, std::move(factory));
    else
        Factories().remove(windowName);
}

std::unique_ptr<TTreePicker> CreateTreePicker(const QString& windowName, QWidget* owner)
{
    return Create<TTreePicker>(windowName, owner);
}

std::unique_ptr<TRowPicker> CreateRowPicker(const QString& windowName, QWidget* owner)
{
    return Create<TRowPicker>(windowName, owner);
}
