/*
 * Hooks the grid's cell painting and looks up the row's STATUS while a cell is drawn, so a changed
 * status shows at the next repaint.
 */
#include "recordcard/UnverifiedTint.h"

#include "core/Colors.h"
#include "framework/grids/TZQNDBGrid.h"
#include "platform/db/Dataset.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

void TintUnverifiedRows(TZQNDBGrid& grid, const zq::Dataset& rows)
{
    // Captured by reference: the grid and the dataset must both outlive this handler, which runs
    // at each later paint.
    grid.OnApplyCellAttr = [&grid, &rows](QObject*, zq::Field&, QPainter& canvas, QStyleOptionViewItem& state) {
        const zq::Field* status = rows.FindField(QStringLiteral("STATUS"));
        if (!status || state.index.row() < 0 || state.index.row() >= rows.RecordCount()) return;
        if (rows.CellText(state.index.row(), *status) != QStringLiteral("未审核")) return;
        if (state.state & QStyle::State_Selected) {
            canvas.setPen(ColorFromBgr(0xFFD2FF));
        } else {
            state.backgroundBrush = ColorFromBgr(0xFFD2FF);
            canvas.setPen(grid.palette().color(QPalette::WindowText));
        }
    };
}
