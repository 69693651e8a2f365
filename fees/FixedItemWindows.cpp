// The windows over the rooms' fixed charge items that other folders open through the
// window registry: the meter register for the shell's menu, one room's items for the room
// register and the board's room card.
#include "fees/TRoomChargeItemNameForm.h"
#include "fees/TSelectRoomChargeItemEditForm.h"
#include "framework/windows/WindowRegistry.h"

namespace {

// The opener's room list (current row on the room), its kept pickers, print fields,
// decimal rule and rights.
QDialog* CreateRoomItems(const TWindowContext& c)
{
    auto* form = CreateForm<TSelectRoomChargeItemEditForm>(c.Owner);
    form->RoomQuery = c.RoomDataSet ? c.RoomDataSet : c.DataSet;
    form->ChargeTypePicker = c.TreePicker(QStringLiteral("SelectChargeTypeForm"));
    form->ChargeItemPicker = c.RowPicker(QStringLiteral("SelectChargeItemEditForm"));
    form->RoomPrintFields = c.PrintFields;
    form->Money = c.Decimals;
    form->Rights = c.Rights;
    return form;
}

// N13 "物业固定收费抄录修改".
const ModuleRegistrar meterRegister(QStringLiteral("RoomChargeItemNameForm"), [](const TWindowContext& c) -> QWidget* {
    return CreateForm<TRoomChargeItemNameForm>(c.Owner);
});

const ModuleRegistrar roomItems(QStringLiteral("SelectRoomChargeItemEditForm"), TModalWindow{CreateRoomItems, {}});

} // namespace
