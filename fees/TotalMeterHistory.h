#pragma once

#include "core/ColumnRules.h"

#include <vector>

// The history of the total meters: one row of ZQ_MONTH_TOTAL_METER_TABLE a node, month and
// item, listed under a total meter of the register.

// The rules of its grid and search: the status, the month and item, the readings, the
// usage summed, the note and stamps; the node and category ids hidden.
TFieldsDataArray MonthMeterFieldsData();
// What it prints and exports: the sixteen shown rules with their captions, alias "M".
std::vector<TPrintFields> MonthMeterPrintFields();
