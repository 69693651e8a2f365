#pragma once

#include "core/ColumnRules.h"

#include <QString>

// The rules a new building takes, in this order: EDIFICE_RECORD_ID "N" + the time stamp,
// CREATE_NAME the user, CREATE_DATE today, STATUS "未审核", and the order number
// EDIFICE_ORDER ("排列序号"): the estate's order path and a three-digit serial, one more
// than the highest serial among the estate's numbers made of that path and three digits
// (a number typed in another shape is passed over). The estate's 1,000th building is
// refused by the serial rule. A fresh array each call: a query keeps the array it is
// handed, so the card that owns it can point the order rule at another estate later.
TInsertDataArray EdificeInsertRules();

// Points the order rule of `rules` at an estate (a first-level node of the region tree):
// its order path as the prefix, its buildings as the condition.
void SetEdificeOrderEstate(TInsertDataArray& rules, const QString& estateId);
