#pragma once

// The plain Qt view a list grid's benchmark is measured beside: a QTableView that draws the
// cells the grid draws, in the grid's shape (row height, row header, size, font), each
// cell as the grid paints its own.

#include "framework/grids/TZQNDBGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>

#include <vector>

namespace bench {

// Draws a cell as the grid draws its own: the row's background, the model's text in one
// line from the cell's top left (numbers to the right), cut at the cell's edge; nothing of
// the style's item painting.
class PlainCellDelegate : public QStyledItemDelegate {
public:
    // numbers: for each column of the model, whether it holds numbers.
    PlainCellDelegate(const std::vector<bool>& numbers, QObject* parent) : QStyledItemDelegate(parent)
    {
        for (const bool number : numbers) alignments_.push_back(int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop));
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        p->save();
        p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        p->setFont(option.font);
        p->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        // An empty text is not laid out, as neither the grid nor Qt's own item drawing does.
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) p->drawText(option.rect.adjusted(2, 2, -2, 0), alignments_.value(index.column()), text);
        p->restore();
    }

private:
    QList<int> alignments_;
};

// A plain view drawing its cells through PlainCellDelegate, shaped like the grid: its row
// height, row header width, size, font and colours. The columns' widths are the caller's, who
// knows how its model's columns match the grid's.
inline void ShapeLikeGrid(QTableView& view, const std::vector<bool>& numbers, const TZQNDBGrid& like)
{
    view.setItemDelegate(new PlainCellDelegate(numbers, &view));
    view.setFont(like.font());
    view.setPalette(like.palette());
    view.verticalHeader()->setDefaultSectionSize(like.verticalHeader()->defaultSectionSize());
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setFixedWidth(like.verticalHeader()->width());
    view.resize(like.size());
}

} // namespace bench
