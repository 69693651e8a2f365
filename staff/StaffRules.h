#pragma once

#include "core/ColumnRules.h"

#include <QString>

// The column rules the staff windows hand their queries, written the one way.
namespace staffrules {

// A rule of the query's column list; a hidden column is also left out of the grid.
TFieldsData Column(const QString& field, const QString& caption, const QString& kind, bool required = false,
                   bool shown = true, int width = 0, const QString& findKind = {}, const QString& footer = {});
// A new row's value of the field: kind "A" the value, "T" a time stamp, "C" a counter of
// `length` digits (0: the highest plus one).
TInsertData Insert(const QString& field, const QString& caption, const QString& kind, int length,
                   const QString& value = {});

} // namespace staffrules
