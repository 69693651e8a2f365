#pragma once

#include <QString>

class TRowPicker;
class TTreePicker;

// Answers to the find dialog's PopupWindow event for the columns of the charge and
// payment windows that are not free text. Each shows its picker modally; on OK it sets
// `value` (the text of the value box) and `id` (the value, or the ready condition, the
// column's find kind uses). Without OK both stay as they were. The pickers are the
// owning modules' windows (see WindowRegistry.h), created and kept by the caller.

// The region picker: `value` the region's name, `id` its subtree condition on
// [alias.]ROOM_TYPE_ID. True when the picker was closed without OK.
bool PickTreeNodeCondition(TTreePicker& regionPicker, QString& value, QString& id, const QString& alias);
// The charge-category picker: the same on [alias.]CHARGE_TYPE_ID.
bool PickChargeTypeCondition(TTreePicker& chargeTypePicker, QString& value, QString& id, const QString& alias);
// The charge-item picker: `value` and `id` the chosen CHARGE_ITEM_NAME. The alias is
// not used.
void PickChargeItemName(TRowPicker& chargeItemPicker, QString& value, QString& id, const QString& alias);
// The employee picker: `value` and `id` the chosen EMPLOYEE_NAME.
void PickEmployeeName(TRowPicker& employeePicker, QString& value, QString& id);

// Whether a charge line is linked to a charge due, picked as "是" or "否": `id` is the
// condition on C.CHARGE_OUGHT_ID (linked: not null and not empty; not linked: the
// negation, null or empty).
void PickOughtLinkStatus(QString& value, QString& id);

// The two conditions of PickOughtLinkStatus.
extern const QString OughtLinkedCondition;
extern const QString OughtNotLinkedCondition;
