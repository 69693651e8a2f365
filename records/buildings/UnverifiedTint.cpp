/*
 * Hooks into the grid's cell painting: the painted row's STATUS is read from the query, and a
 * match changes pen and brush.
 */
#include "records/buildings/UnverifiedTint.h"

#include "core/Colors.h"
#include "core/TZQQuery.h"
#include "framework/grids/TZQNDBGrid.h"

#include <QPainter>

void TintUnverifiedRows(TZQNDBGrid& grid, TZQQuery& query)
{
    // The hook keeps these pointers after the call returns, so grid and query must outlive the
    // painting it serves.
    TZQNDBGrid* g = &grid;
    TZQQuery* q = &query;
    grid.OnApplyCellAttr = [g, q](QObject*, zq::Field&, QPainter& canvas, QStyleOptionViewItem& state) {
        const zq::Field* status = q->FindField(QStringLiteral("STATUS"));
        if (!status || state.index.row() < 0 || state.index.row() >= q->RecordCount()) return;
        if (q->CellText(state.index.row(), *status) != QStringLiteral("未审核")) return;
        if (state.state & QStyle::State_Selected) {
            canvas.setPen(ColorFromBgr(0xFFD2FF));
        } else {
            state.backgroundBrush = ColorFromBgr(0xFFD2FF);
            canvas.setPen(g->palette().color(QPalette::WindowText));
        }
    };
}
