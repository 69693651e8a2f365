// The grid's mouse: the selection by click, Shift and rectangle, the border drags, the
// right button and the double click. Each press begins a state that the moves and the
// release carry on and end, and the line being dragged is drawn over the sheet.

#include "reports/TReportControl.h"

#include "core/Guarded.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

#include <climits>

namespace {

// A press this close to a cell's right or bottom edge drags the border.
constexpr int kGrip = 3;

} // namespace

void TReportControl::mouseMoveEvent(QMouseEvent* event)
{
    Guarded(this, [&] { HandleMouseMove(event); });
}

// While a selection or a drag is running, the moves belong to it and do not reach OnMouseMove.
// Only otherwise is the cursor chosen and the outside handler called.
void TReportControl::HandleMouseMove(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    switch (mouse_) {
    case MouseState::Selecting:
        // Set once the pointer leaves the cell of the press and not taken back during the gesture,
        // so returning to that cell does not turn the selection into a click.
        if (!moved_ && CellFromPoint(p) != startCell_)
            moved_ = true;
        if (moved_) {
            AddSelectedCell(startCell_);
            SelectByRect(p, event->modifiers());
        }
        return;
    case MouseState::LineDrag:
    case MouseState::ColumnDrag:
        DragTo(p);
        return;
    case MouseState::Idle:
    case MouseState::ZoomReset:
        break;
    }
    if (const TReportCell* c = CellFromPoint(p)) {
        // With the right edge at 200, x = 197 lies in the grip and x = 196 does not.
        // HandleMousePress uses the same limit, so the cursor announces what a press would do.
        if (c->CellRect.Right - p.x() <= kGrip)
            setCursor(Qt::SizeHorCursor);
        else if (c->CellRect.Bottom - p.y() <= kGrip)
            setCursor(Qt::SizeVerCursor);
        else
            setCursor(Qt::IBeamCursor);
    } else {
        setCursor(Qt::ArrowCursor);
    }
    if (OnMouseMove)
        OnMouseMove(event);
}

void TReportControl::mousePressEvent(QMouseEvent* event)
{
    Guarded(this, [&] { HandleMousePress(event); });
}

// Decides which state the press begins. The order matters: the zoom comes first, then an open
// editor, and only then is the cell looked up.
void TReportControl::HandleMousePress(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Away from 100 percent the press only restores the zoom. The state ZoomReset keeps its
    // release from counting as a click on a cell.
    if (Zoom != 100) {
        SetZoom(100);
        mouse_ = MouseState::ZoomReset;
        return;
    }
    // Closed before CellFromPoint, so that the hit test reads the cells as closing the editor left
    // them.
    if (editor_)
        CloseEditor(true);
    const QPoint p = event->position().toPoint();
    // Position, buttons and modifiers are kept because OnMouseDown is not called now; FinishPress
    // rebuilds the press from them at the release.
    anchor_ = p;
    pressButtons_ = event->buttons();
    pressModifiers_ = event->modifiers();
    TReportCell* c = CellFromPoint(p);
    if (c && (c->CellRect.Bottom - p.y() <= kGrip || c->CellRect.Right - p.x() <= kGrip))
        BeginDrag(p, c);
    else
        BeginSelect(p, event->modifiers(), c);
}

void TReportControl::mouseReleaseEvent(QMouseEvent* event)
{
    Guarded(this, [&] { HandleMouseRelease(event); });
}

void TReportControl::HandleMouseRelease(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    switch (mouse_) {
    case MouseState::Selecting: {
        // The state is put back to rest before the editor opens, so anything that opening it sets
        // off finds no selection still in progress.
        TReportCell* start = startCell_;
        const bool click = !moved_;
        mouse_ = MouseState::Idle;
        startCell_ = nullptr;
        // A plain click opens the editor on the cell.
        if (click && start && start->CellWidth > 10)
            StartCellEdit(start);
        FinishPress(event);
        return;
    }
    case MouseState::LineDrag:
    case MouseState::ColumnDrag:
        EndDrag();
        FinishPress(event);
        return;
    // No press was recorded for these states, so OnMouseUp is called without an OnMouseDown before
    // it.
    case MouseState::ZoomReset:
    case MouseState::Idle:
        mouse_ = MouseState::Idle;
        break;
    }
    if (OnMouseUp)
        OnMouseUp(event);
}

// Reports the whole gesture to the outside handlers, press first and release second, after the
// grid has finished its own work. The press is a new event at the anchor, not the one Qt
// delivered.
void TReportControl::FinishPress(QMouseEvent* release)
{
    if (OnMouseDown) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(anchor_), mapToGlobal(QPointF(anchor_)), Qt::LeftButton,
                          pressButtons_, pressModifiers_);
        OnMouseDown(&press);
    }
    if (OnMouseUp)
        OnMouseUp(release);
}

void TReportControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    Guarded(this, [&] { HandleMouseDoubleClick(event); });
}

// Qt sends this in place of the second press, so no state begins here and the release that follows
// goes only to OnMouseUp.
void TReportControl::HandleMouseDoubleClick(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    ClearSelect();
    TReportCell* c = CellFromPoint(event->position().toPoint());
    if (c && c->CellWidth > 10)
        StartCellEdit(c);
}

void TReportControl::contextMenuEvent(QContextMenuEvent* event)
{
    Guarded(this, [&] { HandleContextMenu(event); });
}

// A right click inside the selection keeps it, so that a menu command can work on several cells.
// Elsewhere the selection becomes the cell under the pointer, or nothing.
void TReportControl::HandleContextMenu(QContextMenuEvent* event)
{
    event->accept();
    TReportCell* c = CellFromPoint(event->pos());
    if (c && IsCellSelected(c))
        return;
    ClearSelect();
    if (c)
        AddSelectedCell(c);
}

void TReportControl::BeginSelect(QPoint point, Qt::KeyboardModifiers modifiers, TReportCell* start)
{
    // Compares for equality, so Shift together with another modifier counts as a press without
    // Shift and clears the selection.
    if (modifiers != Qt::ShiftModifier)
        ClearSelect();
    AddSelectedCell(start);
    anchor_ = point;
    startCell_ = start;
    moved_ = false;
    mouse_ = MouseState::Selecting;
}

// Brings the selection in line with the rectangle between the anchor and the pointer. Without
// Shift, cells the rectangle no longer touches are dropped; with Shift it only adds.
void TReportControl::SelectByRect(QPoint point, Qt::KeyboardModifiers modifiers)
{
    TRect r{qMin(anchor_.x(), point.x()), qMin(anchor_.y(), point.y()), qMax(anchor_.x(), point.x()),
            qMax(anchor_.y(), point.y())};
    // A straight vertical drag from x = 50 to x = 50 has no width, so it is widened to 50 to 51 to
    // have an area that can meet cells.
    if (r.Width() == 0)
        r.Right = r.Left + 1;
    if (r.Height() == 0)
        r.Bottom = r.Top + 1;
    // Runs backwards because each removal shortens the list being walked.
    if (modifiers != Qt::ShiftModifier)
        for (qsizetype i = SelectedCells.size() - 1; i >= 0; --i)
            if (!SelectedCells[i]->CellRect.Intersects(r))
                RemoveSelectedCell(SelectedCells[i]);
    for (const auto& line : LineList) {
        // CalcLineRect also refreshes the rectangles of the line's cells, which the tests below
        // rely on.
        if (!line->CalcLineRect().Intersects(r))
            continue;
        for (const auto& c : line->Cells) {
            if (!c->CellRect.Intersects(r))
                continue;
            // A covered cell stands for its owner, so touching any part of a merged area selects
            // the area, and selects it once.
            TReportCell* target = c->OwnerCell ? c->OwnerCell : c.get();
            if (!IsCellSelected(target))
                AddSelectedCell(target);
        }
    }
}

// Fixes what the drag will change and how far it may go; nothing in the table moves before
// EndDrag. The bottom edge is tested first, so a press in the corner drags the line and not the
// column.
void TReportControl::BeginDrag(QPoint point, TReportCell* c)
{
    anchor_ = point;
    dragCell_ = c;
    dragCells_.clear();
    if (c->CellRect.Bottom - point.y() <= kGrip) {
        mouse_ = MouseState::LineDrag;
        // The line whose height changes: the cell's own, or the lowest line of its area.
        TReportCell* target = c;
        for (TReportCell* k : c->CoveredCells)
            if (k->GetCellTop() > target->GetCellTop())
                target = k;
        dragCell_ = target;
        // The border stays at least 5 pixels below the top of the cell and 10 above the bottom of
        // the widget. Should the limits cross, the lower one wins, as qMax is applied last.
        dragLow_ = target->GetCellTop() + 5;
        dragHigh_ = height() - 10;
        dragPos_ = qMax(dragLow_, qMin(dragHigh_, point.y()));
        setCursor(Qt::SizeVerCursor);
    } else {
        mouse_ = MouseState::ColumnDrag;
        const int edge = c->CellRect.Right;
        TReportCell* next = RightNeighbour(c);
        dragLow_ = c->CellLeft + 10;
        dragHigh_ = next ? next->CellRect.Right - 10 : width() - 10;
        // When the selection touches the border on either side, only the borders next to selected
        // cells move. Otherwise every cell whose right edge lies at the same x moves, over all
        // lines.
        const bool bySelection = !SelectedCells.isEmpty()
                                 && (IsCellSelected(c) || IsCellSelected(next) || (next && IsCellSelected(next->OwnerCell)));
        for (const auto& line : LineList) {
            for (const auto& k : line->Cells) {
                if (k->CellLeft + k->CellWidth != edge)
                    continue;
                if (!bySelection || IsCellSelected(k.get()) || IsCellSelected(RightNeighbour(k.get())))
                    dragCells_.append(k.get());
                if (bySelection)
                    break;
            }
        }
        // Narrows the range until each moved cell and its right neighbour keep at least 10 pixels.
        // Cells starting at 100 and 140 with neighbours ending at 300 and 260 leave 150 to 250.
        for (const TReportCell* k : dragCells_) {
            dragLow_ = qMax(dragLow_, k->CellLeft + 10);
            if (const TReportCell* n = RightNeighbour(k))
                dragHigh_ = qMin(dragHigh_, n->CellRect.Right - 10);
        }
        dragPos_ = qMax(dragLow_, qMin(dragHigh_, point.x()));
        setCursor(Qt::SizeHorCursor);
    }
    update();
}

void TReportControl::DragTo(QPoint point)
{
    const int v = mouse_ == MouseState::LineDrag ? point.y() : point.x();
    dragPos_ = qMax(dragLow_, qMin(dragHigh_, v));
    update();
}

// Applies the drag to the table. The state is copied and reset first, so each early return below
// leaves the mouse idle and the drawn line gone.
void TReportControl::EndDrag()
{
    const MouseState mode = mouse_;
    const int pos = dragPos_;
    TReportCell* target = dragCell_;
    QList<TReportCell*> taken = dragCells_;
    mouse_ = MouseState::Idle;
    dragCell_ = nullptr;
    dragCells_.clear();
    dragPos_ = -1;
    update();
    if (!target)
        return;
    if (mode == MouseState::LineDrag) {
        // GetLineHeight takes the larger of dragged and needed height, so text is not cut off:
        // with the line at 100 and the border dropped at 110, a needed height of 20 still gives
        // 20.
        target->CalcMinHeight();
        if (TReportLine* line = target->OwnerLine)
            line->SetDraggedHeight(pos - line->LineTop);
        RelayoutLines();
        KeepWidthsFromPreview();
        return;
    }
    // The list grows while it is walked, so the loop goes by index and reads the size afresh each
    // time; iterators would not survive the appends.
    for (qsizetype i = 0; i < taken.size(); ++i)
        for (TReportCell* k : taken[i]->CoveredCells)
            if (!taken.contains(k))
                taken.append(k);
    if (taken.isEmpty())
        return;
    // A merged area is never cut by a border.
    if (const TReportCell* n = RightNeighbour(taken.first()); n && n->OwnerCell)
        return;
    // A neighbour reaching below all moved cells belongs to an area that would be shifted in only
    // some of its lines. With moved cells ending at 140 and a neighbour at 180, the drag is
    // dropped before anything changes.
    int lowest = INT_MIN;
    for (const TReportCell* k : taken)
        lowest = qMax(lowest, k->CellRect.Bottom);
    for (const TReportCell* k : taken)
        if (const TReportCell* n = RightNeighbour(k); n && n->CellRect.Bottom > lowest)
            return;
    // What the cell gains its neighbour loses, so the line keeps its total width. A cell at 100 of
    // width 80 dragged to 200 gets width 100, and the neighbour goes from 180 and 60 to 200 and
    // 40. The last cell of a line has no neighbour and changes the total.
    for (TReportCell* k : taken) {
        const int diff = pos - k->CellLeft - k->CellWidth;
        InvalidateCell(k, 1);
        k->SetCellWidth(pos - k->CellLeft);
        if (TReportCell* n = RightNeighbour(k)) {
            InvalidateCell(n, 1);
            n->SetCellLeft(n->CellLeft + diff);
            n->SetCellWidth(n->CellWidth - diff);
        }
    }
    RelayoutLines();
    KeepWidthsFromPreview();
}
