#pragma once

#include <QStyledItemDelegate>

// The item delegate of a grid that paints its cells itself: every cell goes to the grid's
// PaintCell. The grid owns the delegate.
template <class Grid>
class GridCellDelegate : public QStyledItemDelegate {
public:
    explicit GridCellDelegate(Grid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        grid_->PaintCell(*painter, option, index);
    }

private:
    Grid* grid_;
};
