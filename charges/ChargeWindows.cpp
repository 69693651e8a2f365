// The charges' windows in the registry of cross-module windows: the register, the
// statistics and the ledger for the main menu, the ledgers' switches, one room's charges due for the room register and the board's room card, and the
// period dialog for the windows of the fee catalogue.
#include "charges/TClientMoneyAccountForm.h"
#include "charges/TClientOughtMoneyForm.h"
#include "charges/TSetAccountForm.h"
#include "charges/TSumClientOughtMoneyForm.h"
#include "charges/TSelectClientOughtChargeItemEditForm.h"
#include "charges/TSelectMonthForm.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/windows/WindowRegistry.h"

namespace {

// N31 "物业应收费用录入编辑".
const ModuleRegistrar registerForm(QStringLiteral("ClientOughtMoneyForm"), [](const TWindowContext& c) -> QWidget* {
    return CreateForm<TClientOughtMoneyForm>(c.Owner);
});

// N43 "物业应收费用统计查询".
const ModuleRegistrar sumForm(QStringLiteral("SumClientOughtMoneyForm"), [](const TWindowContext& c) -> QWidget* {
    return CreateForm<TSumClientOughtMoneyForm>(c.Owner);
});

// N37 "物业应收费用台帐管理".
const ModuleRegistrar ledgerForm(QStringLiteral("ClientMoneyAccountForm"), [](const TWindowContext& c) -> QWidget* {
    return CreateForm<TClientMoneyAccountForm>(c.Owner);
});

// The ledgers' switches, for the other ledger window. Result: accepted when a switch was
// changed, rejected when none was.
const ModuleRegistrar setAccount(QStringLiteral("SetAccountForm"),
                                 TModalWindow{[](const TWindowContext& c) -> QDialog* { return new TSetAccountForm(c.Owner); },
                                              {}});

// One room's charges due. Context: RoomDataSet (or DataSet) the opener's rooms, positioned
// on the room; Rights those of "物业应收费用录入编辑"; Decimals the rule of "物业收费管理";
// PrintFields the room fields a template may print; Pickers "SelectChargeTypeForm" and
// "SelectChargeItemEditForm", kept by the opener.
const ModuleRegistrar roomCharges(
    QStringLiteral("SelectClientOughtChargeItemEditForm"),
    TModalWindow{[](const TWindowContext& c) -> QDialog* {
                     auto* w = CreateForm<TSelectClientOughtChargeItemEditForm>(c.Owner);
                     w->RoomQuery = c.RoomDataSet ? c.RoomDataSet : c.DataSet;
                     w->Rights = c.Rights;
                     w->Money = c.Decimals;
                     w->RoomPrintFields = c.PrintFields;
                     w->ChargeTypePicker = c.TreePicker(QStringLiteral("SelectChargeTypeForm"));
                     w->ChargeItemPicker = c.RowPicker(QStringLiteral("SelectChargeItemEditForm"));
                     return w;
                 },
                 {}});

// The charging period. Context: Caption the window's caption (empty: its own), RecordId the
// period the caller holds now. Result: Text (and Values "CHARGE_MONTH") the period chosen,
// trimmed.
const ModuleRegistrar monthForm(QStringLiteral("SelectMonthForm"),
                                TModalWindow{[](const TWindowContext& c) -> QDialog* {
                                                 auto* w = CreateForm<TSelectMonthForm>(c.Owner);
                                                 if (!c.Caption.isEmpty()) w->setWindowTitle(c.Caption);
                                                 w->ZQComboBox1->setEditText(c.RecordId);
                                                 return w;
                                             },
                                             [](QDialog& d, TWindowResult& r) {
                                                 r.Text = static_cast<TSelectMonthForm&>(d).MonthText;
                                                 r.Values.insert(QStringLiteral("CHARGE_MONTH"), r.Text);
                                             }});

} // namespace
