#include "framework/grids/GridFocusColour.h"

#include <QPalette>
#include <QWidget>

namespace {

void paintBase(QWidget& grid, const QColor& colour)
{
    QPalette pal = grid.palette();
    pal.setColor(QPalette::Base, colour);
    grid.setPalette(pal);
}

} // namespace

void GridFocusColour::Enter(QWidget& grid, bool change, const QColor& onFocus)
{
    unfocused_ = grid.palette().color(QPalette::Base);
    if (change) paintBase(grid, onFocus);
}

void GridFocusColour::Leave(QWidget& grid, bool change) const
{
    // A grid that never had the focus has no colour to go back to.
    if (change && unfocused_.isValid()) paintBase(grid, unfocused_);
}
