// The building windows other folders reach by name.
#include "records/buildings/TSelectEdifictForm.h"

#include "framework/windows/TZQWindow.h"

namespace {

// Constructing this namespace-scope object at program start registers the factory under its name.
// Each call builds a new picker and passes its ownership to the caller as the base type.
const ModulePickerRegistrar buildingPicker(QStringLiteral("SelectEdifictForm"),
                                           [](const TWindowContext& c) -> std::unique_ptr<TModulePicker> {
                                               std::unique_ptr<TSelectEdifictForm> picker(
                                                   CreateForm<TSelectEdifictForm>(c.Owner));
                                               return picker;
                                           });

} // namespace
