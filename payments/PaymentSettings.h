#pragma once

#include "core/Decimal.h"

#include <QString>

// The payment switches of the settings store and their process-wide values (core/Globals.h).
// The main window loads the late-fee rate, the automatic late fee and the two small-change
// carry-forwards at start-up and TSetNoteForm replaces them when it saves; the bill list
// and the bill register load the three bill switches below when they are created.

// Reads "物业单据按年编号", "收费日期编号修改" and "物业收费单据允许欠费" into
// YearlyBillNumbers, LockBillDateAndNumber and AllowUnderpayment. Database errors throw.
void LoadPaymentSwitches();

// "物业收费单据": whether new bills take their number automatically. Each window that
// numbers bills reads it when it is created and keeps it.
bool AutoBillNumbers();

// The ordinary shortest text of a number, as amounts are shown in messages and inputs:
// "0.003", "31", "-0.45"; 0 is "0".
QString NumberForm(const Decimal& value);
QString NumberForm(double value);
