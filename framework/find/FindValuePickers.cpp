/*
 * Answers for the value box of a find dialog that come from a picker window. Tree pickers turn the
 * chosen node's code and level into a subtree condition, row pickers return one column's text as
 * both value and ID, and the link status maps a choice of two to one of two fixed conditions. The
 * outputs are written only after the modal window was accepted, so a cancelled pick leaves them
 * unchanged.
 */
#include "framework/find/FindValuePickers.h"

#include "core/ForceFocus.h"
#include "core/MessageHooks.h"
#include "core/TreeCodes.h"
#include "framework/windows/WindowRegistry.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQComboBox.h"

#include <QDialog>

// The alias C is fixed in the text, so the query it goes into must have a C with this column.
const QString OughtLinkedCondition = QStringLiteral("((NOT(C.CHARGE_OUGHT_ID IS NULL)) AND (C.CHARGE_OUGHT_ID <> ''))");
// The outer parentheses hold the OR together when the text is joined to other conditions with AND,
// which binds tighter.
const QString OughtNotLinkedCondition = QStringLiteral("((C.CHARGE_OUGHT_ID IS NULL) OR (C.CHARGE_OUGHT_ID = ''))");

namespace {

bool Confirmed(TModulePicker& picker)
{
    QDialog& window = picker.Window();
    ForceFocus(&window);
    return ExecModal(window) == QDialog::Accepted;
}

using ChildCondition = QString (*)(const QString& code, int level, const QString& alias);

// The result reads inverted: true is a pick closed without OK, false one that has set both
// outputs.
bool PickTree(TTreePicker& picker, ChildCondition condition, QString& value, QString& id, const QString& alias)
{
    if (!Confirmed(picker)) return true;
    value = picker.SelectedName();
    id = condition(picker.SelectedCode(), picker.SelectedLevel(), alias);
    return false;
}

void PickRow(TRowPicker& picker, const QString& column, QString& value, QString& id)
{
    if (!Confirmed(picker)) return;
    value = picker.ChosenText(column);
    id = value;
}

} // namespace

bool PickTreeNodeCondition(TTreePicker& regionPicker, QString& value, QString& id, const QString& alias)
{
    return PickTree(regionPicker, RoomTypeChildCondition, value, id, alias);
}

bool PickChargeTypeCondition(TTreePicker& chargeTypePicker, QString& value, QString& id, const QString& alias)
{
    return PickTree(chargeTypePicker, ChargeTypeChildCondition, value, id, alias);
}

void PickChargeItemName(TRowPicker& chargeItemPicker, QString& value, QString& id, const QString&)
{
    PickRow(chargeItemPicker, QStringLiteral("CHARGE_ITEM_NAME"), value, id);
}

void PickEmployeeName(TRowPicker& employeePicker, QString& value, QString& id)
{
    PickRow(employeePicker, QStringLiteral("EMPLOYEE_NAME"), value, id);
}

void PickOughtLinkStatus(QString& value, QString& id)
{
    TSetStatusForm form;
    form.ComboBox1->addItems({QStringLiteral("是"), QStringLiteral("否")});
    ForceFocus(&form);
    if (ExecModal(form) != QDialog::Accepted) return;
    if (form.Chosen() == QStringLiteral("是")) {
        value = QStringLiteral("是");
        id = OughtLinkedCondition;
    } else {
        value = QStringLiteral("否");
        id = OughtNotLinkedCondition;
    }
}
