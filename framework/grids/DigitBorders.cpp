/*
 * Strokes a green line down the right border of each qualifying cell in view. Positions are
 * viewport coordinates, so the painter must be open on the view's viewport.
 */
#include "framework/grids/DigitBorders.h"

#include <QAbstractItemModel>
#include <QPainter>
#include <QTableView>

#include <algorithm>

void RedrawFirstDigitLines(const QTableView& view, QPainter& p, int rows,
                           const std::function<bool(int column, int row)>& hasFirstCell)
{
    if (!view.model() || rows <= 0) return;
    const int first = std::max(0, view.rowAt(0));
    const int bottomRow = view.rowAt(view.viewport()->height() - 1);
    // rowAt gives -1 when the rows end above the bottom edge; then the last record is the limit.
    // With bottom row 12 and 10 rows, last is 9.
    const int last = bottomRow < 0 ? rows - 1 : std::min(bottomRow, rows - 1);
    // The cells' own rectangles leave out the grid's line; their first digit line is the
    // pixel just past them.
    const int gridLine = view.showGrid() ? 1 : 0;
    p.save();
    p.setPen(QColor(0, 128, 0));
    for (int c = 0; c < view.model()->columnCount(); ++c) {
        if (view.isColumnHidden(c) || view.columnWidth(c) <= 0) continue;
        // A column at 100, 80 wide, with the grid shown gives x = 179.
        const int x = view.columnViewportPosition(c) + view.columnWidth(c) - gridLine;
        for (int r = first; r <= last; ++r) {
            if (!hasFirstCell(c, r)) continue;
            const int top = view.rowViewportPosition(r);
            p.drawLine(x, top, x, top + view.rowHeight(r) - 1);
        }
    }
    p.restore();
}
