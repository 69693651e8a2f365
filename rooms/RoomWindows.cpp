// The rooms' windows in the registry of cross-module windows: the register and the status
// window for the main menu, the pickers for the windows of the other modules.

#include "core/TZQQuery.h"
#include "framework/windows/WindowRegistry.h"
#include "rooms/TEditRoomForm.h"
#include "rooms/TEditRoomStatusForm.h"
#include "rooms/TRegionPickerForm.h"
#include "rooms/TRoomForm.h"
#include "rooms/TSelectRegionRoomForm.h"
#include "rooms/TShowRoomForm.h"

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

// The room card of the register's add and edit (its Owner the register, DataSet its room
// query, RecordId the selected node, the kept region picker, Mode 1 to add on showing).
const ModuleRegistrar editRoomForm(
    RoomCardWindow, TModalWindow{[](const TWindowContext& c) -> QDialog* {
                                     auto* room = qobject_cast<TRoomForm*>(c.Owner);
                                     auto* query = dynamic_cast<TZQQuery*>(c.DataSet);
                                     if (!room || !query) return nullptr;
                                     // Created without owner, as the register has always done.
                                     auto* form = CreateForm<TEditRoomForm>(nullptr);
                                     form->CardQuery = query;
                                     form->Rights = c.Rights;
                                     form->FieldQuery = &room->QyFieldName;
                                     form->StatusQuery = &room->QyStatusColor;
                                     form->RoomTypeId = c.RecordId.isEmpty() ? QStringLiteral("G001") : c.RecordId;
                                     form->CheckData = room->RoomCheckData;
                                     form->RegionPicker = c.TreePicker(QStringLiteral("SelectRoomTypeForm"));
                                     form->AddOnShow = c.Mode == 1;
                                     return form;
                                 },
                                 {}});
// The read-only room card of the current row of the context's DataSet (else RoomDataSet),
// which must hold ROOM_RECORD_ID; its moves move that dataset.
const ModuleRegistrar showRoomForm(QStringLiteral("ShowRoomForm"),
                                   TModalWindow{[](const TWindowContext& c) -> QDialog* {
                                                    zq::Dataset* source = c.DataSet ? c.DataSet : c.RoomDataSet;
                                                    if (!source) return nullptr;
                                                    auto* form = CreateForm<TShowRoomForm>(c.Owner);
                                                    form->SourceDataSet = source;
                                                    return form;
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
