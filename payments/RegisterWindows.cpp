// The bill lists in the registry of cross-module windows: the bill lines of a charge due
// for the charges' windows, the bill lines of a room for the fee catalogue's windows and
// the room windows, one room's bills for the room windows, and the bill register for the
// main menu.
#include "framework/windows/WindowRegistry.h"
#include "payments/BillLists.h"
#include "payments/TClientPayMoneyForm.h"
#include "payments/TSelectClientPayMoneyBillForm.h"
#include "payments/TSelectClientPayMoneyForm.h"

namespace {

// The lines paid against a charge due. Context: RoomDataSet the room (its place and
// number), DataSet the opener's charges due positioned on the charge due (CLIENT_NAME,
// CHARGE_ITEM_NAME, ROOM_RECORD_ID, CHARGE_OUGHT_ID), walked by the moving buttons;
// Rights the opener's.
const ModuleRegistrar oughtLines(OughtBillLinesWindowName,
                                 TModalWindow{[](const TWindowContext& c) -> QDialog* {
                                                  auto* w = CreateForm<TSelectClientPayMoneyOughtForm>(c.Owner);
                                                  w->RoomDataSet = c.RoomDataSet ? c.RoomDataSet : c.DataSet;
                                                  w->SelectionDataSet = c.DataSet ? c.DataSet : c.RoomDataSet;
                                                  w->Rights = c.Rights;
                                                  return w;
                                              },
                                              {}});

// The lines of a room. Context: Mode 1 for every item of the room (the room windows: then
// DataSet the opener's rooms, Rights theirs, PrintFields the room fields a template may
// print, Pickers "SelectChargeItemEditForm" and "SelectChargeTypeForm" for the find);
// otherwise the lines of one fixed item, DataSet the opener's fixed items positioned on it
// (ROOM_RECORD_ID, CHARGE_ITEM_NAME), RoomDataSet the room.
const ModuleRegistrar roomLines(RoomBillLinesWindow,
                                TModalWindow{[](const TWindowContext& c) -> QDialog* {
                                                 auto* w = CreateForm<TSelectClientPayMoneyForm>(c.Owner);
                                                 w->WholeRoom = c.Mode == 1;
                                                 w->RoomDataSet = c.RoomDataSet ? c.RoomDataSet : c.DataSet;
                                                 w->SelectionDataSet = c.DataSet ? c.DataSet : c.RoomDataSet;
                                                 w->Rights = c.Rights;
                                                 if (w->WholeRoom) {
                                                     w->RoomPrintFields = c.PrintFields;
                                                     w->ChargeItemPicker = c.RowPicker(QStringLiteral("SelectChargeItemEditForm"));
                                                     w->ChargeTypePicker = c.TreePicker(QStringLiteral("SelectChargeTypeForm"));
                                                 }
                                                 return w;
                                             },
                                             {}});

// One room's bills. Context: RoomDataSet (or DataSet) the opener's rooms positioned on the
// room, walked by the room buttons; Rights those of "物业收费单据录入编辑"; Decimals the rule
// of "物业收费管理"; PrintFields the room fields a template may print; Pickers
// "SelectEmployeeForm" and "SelectChargeItemEditForm", kept by the opener.
const ModuleRegistrar roomBills(RoomBillsWindow,
                                TModalWindow{[](const TWindowContext& c) -> QDialog* {
                                                 auto* w = CreateForm<TSelectClientPayMoneyBillForm>(c.Owner);
                                                 w->RoomDataSet = c.RoomDataSet ? c.RoomDataSet : c.DataSet;
                                                 w->Rights = c.Rights;
                                                 w->Money = c.Decimals;
                                                 w->RoomPrintFields = c.PrintFields;
                                                 w->EmployeePicker = c.RowPicker(QStringLiteral("SelectEmployeeForm"));
                                                 w->ChargeItemPicker = c.RowPicker(QStringLiteral("SelectChargeItemEditForm"));
                                                 return w;
                                             },
                                             {}});

// N17 "物业收费单据录入编辑".
const ModuleRegistrar registerForm(QStringLiteral("ClientPayMoneyForm"), [](const TWindowContext& c) -> QWidget* {
    return CreateForm<TClientPayMoneyForm>(c.Owner);
});

} // namespace
