#include "framework/grids/KeptRows.h"

#include <QAbstractItemView>
#include <QPainter>

void KeptRows::Take(QAbstractItemView& grid)
{
    if (!grid.isVisible()) {
        Drop();
        return;
    }
    picture_ = grid.viewport()->grab();
}

bool KeptRows::Paint(QAbstractItemView& grid) const
{
    if (picture_.isNull()) return false;
    QPainter p(grid.viewport());
    p.drawPixmap(0, 0, picture_);
    return true;
}
