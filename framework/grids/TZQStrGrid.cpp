/*
 * Draws a table of texts cell by cell and turns mouse movement into enter and leave callbacks. The
 * delegate hands each cell back to the grid for painting unless DefaultDrawing is off. Wrapped
 * text goes only with a top alignment, and both setters and the painter keep to that. The mouse
 * handlers share the hot cell, which is (-1, -1) until the pointer reaches a cell.
 */
#include "framework/grids/TZQStrGrid.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class StrGridDelegate : public QStyledItemDelegate {
public:
    explicit StrGridDelegate(TZQStrGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!grid_->DefaultDrawing) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        grid_->PaintCell(*painter, option, index);
    }

private:
    TZQStrGrid* grid_;
};

} // namespace

TZQStrGrid::TZQStrGrid(QWidget* parent) : QTableWidget(parent)
{
    // The view does not take ownership of a delegate; the grid deletes this one as its parent.
    setItemDelegate(new StrGridDelegate(this));
    // Without tracking, moves arrive only while a button is held, and hovering would fire no cell
    // callbacks.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    horizontalHeader()->hide();
    verticalHeader()->hide();
}

void TZQStrGrid::SetDefaultCellsAlignment(TCellAlignment a)
{
    alignment_ = a;
    if (!IsTop(a)) multiLine_ = false;
    viewport()->update();
}

void TZQStrGrid::SetDefaultMultiLineCells(bool on)
{
    multiLine_ = on;
    // The remainder by 3 is the horizontal side and the top row is 0 to 2, so caBottomRight, 8,
    // becomes caTopRight, 2.
    if (on && !IsTop(alignment_)) alignment_ = TCellAlignment(alignment_ % 3);
    viewport()->update();
}

QString TZQStrGrid::Cells(int col, int row) const
{
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void TZQStrGrid::SetCells(int col, int row, const QString& text)
{
    // The table grows first, because setItem does not store an item placed outside it.
    if (row >= rowCount()) setRowCount(row + 1);
    if (col >= columnCount()) setColumnCount(col + 1);
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        setItem(row, col, new QTableWidgetItem(text));
    } else {
        it->setText(text);
    }
}

Qt::Alignment TZQStrGrid::QtAlignment(TCellAlignment a)
{
    static const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment v[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    // The enum runs in rows of three: caMiddleRight is 5, so 5 % 3 = 2 picks right and 5 / 3 = 1
    // the vertical centre.
    return h[a % 3] | v[a / 3];
}

void TZQStrGrid::PaintCell(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QFont font = option.font;
    QBrush brush = (option.state & QStyle::State_Selected) ? option.palette.brush(QPalette::Highlight)
                                                            : option.palette.brush(QPalette::Base);
    QColor pen = (option.state & QStyle::State_Selected) ? option.palette.color(QPalette::HighlightedText)
                                                          : option.palette.color(QPalette::Text);
    TCellAlignment alignment = alignment_;
    bool multiLine = multiLine_;
    if (OnGetCellColor)
        OnGetCellColor(const_cast<TZQStrGrid*>(this), index.row(), index.column(), font, pen, brush, alignment, multiLine,
                       option.state);
    painter.save();
    painter.setPen(pen);
    // Checked after the callback, which may have asked for wrapping with a middle or bottom
    // alignment; the alignment wins.
    if (!IsTop(alignment)) multiLine = false;
    painter.fillRect(option.rect, brush);
    const QRect text = option.rect.adjusted(2, 2, -2, -2);
    const int flags = int(QtAlignment(alignment)) | (multiLine ? Qt::TextWordWrap : Qt::TextSingleLine);
    painter.setFont(font);
    // "&" is drawn as it stands: Qt's plain drawText has no accelerator processing.
    painter.drawText(text, flags, index.data(Qt::DisplayRole).toString());
    painter.restore();
}

void TZQStrGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && (at.row() != hotRow_ || at.column() != hotCol_)) {
        if (hotRow_ == -1 && hotCol_ == -1) {
            if (OnMouseEnter) OnMouseEnter(this, at.row(), at.column());
        } else if (OnMouseLeaveCell) {
            OnMouseLeaveCell(this, hotRow_, hotCol_);
        }
        // Set between the two callbacks, so CurrentCell still gives the old cell in
        // OnMouseLeaveCell and the new one in OnMouseEnterCell.
        hotRow_ = at.row();
        hotCol_ = at.column();
        if (OnMouseEnterCell) OnMouseEnterCell(this, hotRow_, hotCol_);
    }
    QTableWidget::mouseMoveEvent(event);
}

bool TZQStrGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        hotRow_ = hotCol_ = -1;
    } else if (event->type() == QEvent::Leave && (hotRow_ != -1 || hotCol_ != -1)) {
        // Copied because the hot cell is cleared before the callbacks run: they are passed the
        // cell just left, while CurrentCell already gives (-1, -1).
        const int row = hotRow_, col = hotCol_;
        hotRow_ = hotCol_ = -1;
        if (OnMouseLeaveCell) OnMouseLeaveCell(this, row, col);
        if (OnMouseLeave) OnMouseLeave(this, row, col);
    }
    return QTableWidget::viewportEvent(event);
}
