// The rooms' windows in the registry of cross-module windows: the register and the status
// window for the main menu, the pickers for the windows of the other modules.

#include "framework/windows/WindowRegistry.h"
#include "rooms/TEditRoomStatusForm.h"
#include "rooms/TRegionPickerForm.h"
#include "rooms/TRoomForm.h"
#include "rooms/TSelectRegionRoomForm.h"

namespace {

template <class Picker>
ModulePickerFactory pickerOf()
{
    return [](const TWindowContext& c) -> std::unique_ptr<TModulePicker> {
        return std::unique_ptr<TModulePicker>(CreateForm<Picker>(c.Owner));
    };
}

// N27 "物业资料录入编辑".
const ModuleRegistrar roomForm(QStringLiteral("RoomForm"),
                               [](const TWindowContext& c) -> QWidget* { return CreateForm<TRoomForm>(c.Owner); });
// N29 "物业状态颜色录入编辑", shown modally by the main window.
const ModuleRegistrar roomStatusForm(QStringLiteral("EditRoomStatusForm"),
                                     TModalWindow{[](const TWindowContext& c) -> QDialog* {
                                                      return CreateForm<TEditRoomStatusForm>(c.Owner);
                                                  },
                                                  {}});

// A room: ChosenText of "ROOM_RECORD_ID", "ROOM_TYPE_ID", "ROOM_ADD", "ROOM_ID", "CLIENT_NAME".
const ModulePickerRegistrar roomPicker(QStringLiteral("SelectRegionRoomForm"), pickerOf<TSelectRegionRoomForm>());
// A node below the root.
const ModulePickerRegistrar regionPicker(QStringLiteral("SelectRegionForm"), pickerOf<TSelectRegionForm>());
// Any node, the root "G001" included.
const ModulePickerRegistrar roomTypePicker(QStringLiteral("SelectRoomTypeForm"), pickerOf<TSelectRoomTypeForm>());
// An estate.
const ModulePickerRegistrar estatePicker(QStringLiteral("SelectRegionRootForm"), pickerOf<TSelectRegionRootForm>());

} // namespace
