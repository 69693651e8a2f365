#pragma once

#include <QString>

class TZQNDBGrid;

// The footer value (before rounding) of the first column of the grid bound to the field,
// as text; empty for a null value, a field the grid does not show, or a grid of fewer
// than two columns.
QString GetFooterSum(const TZQNDBGrid& grid, const QString& fieldName);
