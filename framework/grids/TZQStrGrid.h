#pragma once

#include <QBrush>
#include <QFont>
#include <QStyle>
#include <QTableWidget>

#include <functional>

enum TCellAlignment {
    caTopLeft, caTopCenter, caTopRight,
    caMiddleLeft, caCenter, caMiddleRight,
    caBottomLeft, caBottomCenter, caBottomRight
};

class TZQStrGrid;
// Lets the window colour and align one cell before it is drawn. The font's colour, which
// a QFont does not carry, comes as FontColor. State holds the view's drawing-state flags
// (selected, focused, ...).
using TGetCellColorEvent = std::function<void(TZQStrGrid* Grid, int Row, int Col, QFont& Font, QColor& FontColor, QBrush& Brush,
                                              TCellAlignment& Alignment, bool& MultiLine, QStyle::State State)>;
using TCellEvent = std::function<void(TZQStrGrid* Grid, int Row, int Col)>;

// A grid of texts with one alignment for all cells, wrapping cells, a colour callback
// and events for the cell under the mouse.
class TZQStrGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TZQStrGrid(QWidget* parent = nullptr);

    TCellAlignment DefaultCellsAlignment() const { return alignment_; }
    // A middle or bottom alignment switches multi-line cells off.
    void SetDefaultCellsAlignment(TCellAlignment a);
    bool DefaultMultiLineCells() const { return multiLine_; }
    // On moves a middle or bottom alignment to the top of the same side.
    void SetDefaultMultiLineCells(bool on);
    // Off: cells are drawn as the base view draws them.
    bool DefaultDrawing = true;

    TGetCellColorEvent OnGetCellColor;
    TCellEvent OnMouseEnterCell;
    TCellEvent OnMouseLeaveCell;
    TCellEvent OnMouseEnter;
    TCellEvent OnMouseLeave;

    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);
    // The cell under the mouse, (-1, -1) for none.
    QPoint CurrentCell() const { return QPoint(hotCol_, hotRow_); }

    static bool IsTop(TCellAlignment a) { return a <= caTopRight; }
    static Qt::Alignment QtAlignment(TCellAlignment a);

    // Draws one cell by the grid's rules; the delegate calls it.
    void PaintCell(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    TCellAlignment alignment_ = caTopLeft;
    bool multiLine_ = false;
    int hotRow_ = -1;
    int hotCol_ = -1;
};
