/*
 * Looks up the column bound to a field and hands back the footer value of that column.
 */
#include "framework/grids/FooterSum.h"

#include "framework/grids/TZQNDBGrid.h"

#include <QHeaderView>

QString GetFooterSum(const TZQNDBGrid& grid, const QString& fieldName)
{
    if (grid.horizontalHeader()->count() < 2) return {};
    const int column = grid.ColumnOfField(fieldName);
    return column < 0 ? QString() : grid.FooterValue(column);
}
