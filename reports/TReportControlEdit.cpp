// The editing operations of the designer grid: structure (table, lines, cells, merged
// areas) and the look of the selected cells. Each ends with the layout pass where sizes
// may change.

#include "reports/TReportControl.h"

#include "core/MessageHooks.h"

#include <QSet>

#include <algorithm>
#include <map>

namespace {

// A copied cell measures its own (empty) text, so that a new line or cell is as high as
// its content asks and no higher: what reading the template back would make of it.
void Measure(const std::vector<TReportCell*>& cells)
{
    // A cell that covers others is left out here; the cells it covers are still measured when they
    // are in the list.
    for (TReportCell* c : cells)
        if (!c->CoveredCount())
            c->CalcMinHeight();
}

} // namespace

// Exactly one cell must be selected, and it must be the owner of a merged area. A plain cell or a
// covered one has no covered cells of its own, so it does not qualify.
bool TReportControl::CanSplitCell() const
{
    return SelectedCells.size() == 1 && SelectedCells.first()->CoveredCount() > 0;
}

// Builds the first line from the page width, then lets AddLine copy it row by row, so every line
// starts with the same column widths. An existing table is refused with a message rather than
// replaced. AddLine can decline through CanAddLine, and the table then has fewer rows than asked.
void TReportControl::NewTable(int columns, int rows)
{
    if (LineCount() > 0) {
        MessageRequest request;
        request.kind = MessageKind::Hint;
        request.caption = QStringLiteral("警告");
        request.text = QStringLiteral("关闭正在编辑的报表后，才能建立新表格。");
        request.owner = this;
        ShowMessage(request);
        return;
    }
    // No columns would divide the width by zero; no rows would leave a grid of no lines
    // that AddLine cannot grow.
    if (columns < 1 || rows < 1)
        return;
    auto line = std::make_unique<TReportLine>();
    line->ReportControl = this;
    line->SetLineTop(TopMarginPx);
    // The page width rather than the window's: the table must not depend on the zoom.
    line->CreateLine(LeftMarginPx, columns, PageWidth - LeftMarginPx - RightMarginPx);
    line->LineIndex = 0;
    LineList.push_back(std::move(line));
    for (int i = 1; i < rows; ++i)
        AddLine();
    // Needed even though AddLine lays out by itself, since a table of one row never enters the
    // loop.
    RelayoutLines();
    update();
}

// Appends a textless copy of the last line below it. A grid without lines has nothing to copy, so
// the first line has to come from NewTable.
void TReportControl::AddLine()
{
    if (!CanAddLine() || LineCount() == 0)
        return;
    const TReportLine* last = LineList.back().get();
    auto line = std::make_unique<TReportLine>();
    line->ReportControl = this;
    // The sum is formed in 64 bits and only then narrowed by FitExtent, so a very low line cannot
    // overflow int on the way.
    line->SetLineTop(FitExtent(qint64(last->LineTop) + last->GetLineHeight()));
    line->CopyLine(last, false);
    line->LineIndex = LineCount();
    // The raw pointers are collected before the move empties `line`. They stay valid afterwards
    // because the cells live on the heap and only their owner changes place.
    std::vector<TReportCell*> made;
    for (const auto& c : line->Cells)
        made.push_back(c.get());
    LineList.push_back(std::move(line));
    Measure(made);
    RelayoutLines();
}

// Puts a copy of the line of the first selected cell directly above that line. First means first
// in selection order, which need not be the topmost.
void TReportControl::InsertLine()
{
    if (!HasSelection())
        return;
    TReportLine* source = SelectedCells.first()->OwnerLine;
    const int at = IndexOfLine(source);
    if (at < 0)
        return;
    auto line = std::make_unique<TReportLine>();
    line->ReportControl = this;
    line->CopyLine(source, true);
    std::vector<TReportCell*> made;
    for (const auto& c : line->Cells)
        made.push_back(c.get());
    LineList.insert(LineList.begin() + at, std::move(line));
    Measure(made);
    RelayoutLines();
}

void TReportControl::DeleteLine()
{
    if (!HasSelection())
        return;
    // A set, because several selected cells may stand in one line and the line must be freed once.
    QSet<int> marked;
    for (const TReportCell* c : SelectedCells)
        marked.insert(IndexOfLine(c->OwnerLine));
    // The selection holds bare pointers, so it is emptied before the cells behind them are freed.
    ClearSelect();
    // Goes from the bottom up, so that freeing a line does not shift the marked indexes still to
    // come: with 1 and 3 marked, 3 is freed first and 1 still means the same line.
    for (int i = LineCount() - 1; i >= 0; --i) {
        if (!marked.contains(i))
            continue;
        TReportLine* line = Line(i);
        InvalidatePage(line->LineRect, 1);
        // Links of merged areas are cut in both directions before the cells die: a covered cell
        // leaves its owner's list, and an owner lets go of the cells in other lines.
        for (const auto& c : line->Cells) {
            if (c->OwnerCell)
                c->OwnerCell->RemoveCoveredCell(c.get());
            c->ReleaseCoveredCells();
        }
        FreeLine(i);
    }
    RelayoutLines();
    update();
}

// Extends the line of the one selected cell at its right end. The model is the last cell of the
// line, not the selected one.
void TReportControl::AddCell()
{
    if (SelectedCells.size() != 1)
        return;
    TReportLine* line = SelectedCells.first()->OwnerLine;
    if (!line || line->CellCount() == 0)
        return;
    const TReportCell* last = line->Cells.back().get();
    auto cell = std::make_unique<TReportCell>();
    cell->OwnerLine = line;
    cell->CopyCell(last, false);
    cell->CellLeft = FitExtent(qint64(last->CellLeft) + last->CellWidth);
    TReportCell* made = line->InsertCell(-1, std::move(cell));
    Measure({made});
    RelayoutLines();
}

// Puts the copy at the index of the selected cell, which moves to the right. The copy gets no left
// edge here, because CalcLineHeight derives the edges from the order of the cells.
void TReportControl::InsertCell()
{
    if (SelectedCells.size() != 1)
        return;
    TReportCell* source = SelectedCells.first();
    TReportLine* line = source->OwnerLine;
    if (!line)
        return;
    auto cell = std::make_unique<TReportCell>();
    cell->OwnerLine = line;
    cell->CopyCell(source, false);
    TReportCell* made = line->InsertCell(line->IndexOf(source), std::move(cell));
    Measure({made});
    RelayoutLines();
}

// Deletes the selected cells together with all cells they cover, then the lines this leaves empty.
void TReportControl::DeleteCell()
{
    if (!HasSelection())
        return;
    // The loop walks a copy, so changes to SelectedCells on the way cannot disturb it.
    const QList<TReportCell*> selected = SelectedCells;
    for (qsizetype i = selected.size() - 1; i >= 0; --i) {
        TReportCell* cell = selected[i];
        InvalidateCell(cell, 1);
        // Also a copy. ForgetCell must come before TakeCell, whose returned pointer is dropped at
        // once and so frees the cell.
        const QList<TReportCell*> covered = cell->CoveredCells;
        for (qsizetype k = covered.size() - 1; k >= 0; --k) {
            TReportCell* c = covered[k];
            ForgetCell(c);
            if (c->OwnerLine)
                c->OwnerLine->TakeCell(c);
        }
        // The covered cells may be freed by now, so their pointers are dropped before the owner
        // itself is taken out.
        cell->CoveredCells.clear();
        ForgetCell(cell);
        if (cell->OwnerLine)
            cell->OwnerLine->TakeCell(cell);
    }
    SelectedCells.clear();
    // Counts down because FreeLine removes an entry and would shift the lines after it.
    for (int i = LineCount() - 1; i >= 0; --i)
        if (Line(i)->CellCount() == 0)
            FreeLine(i);
    RelayoutLines();
    update();
}

// Merges in two steps: in each line the cells become one wide cell, then the top one covers those
// below. All checks come before the first change, so a refused selection stays as it was. Two
// lines with selected cells of 100 and 80 pixels end as two cells of 180, the upper owning the
// lower.
void TReportControl::CombineCell()
{
    if (SelectedCells.size() < 2)
        return;
    // The selection with the cells its merged areas cover, grouped by line.
    QList<TReportCell*> all = SelectedCells;
    for (const TReportCell* c : SelectedCells)
        for (TReportCell* k : c->CoveredCells)
            if (!all.contains(k))
                all.append(k);
    // The map sorts by line index, which gives the lines from top to bottom and brings an unknown
    // line (-1) to the front, where the next loop refuses it.
    std::map<int, std::vector<TReportCell*>> byLine;
    for (TReportCell* c : all)
        byLine[IndexOfLine(c->OwnerLine)].push_back(c);
    // Every line must span the same columns, and the lines must follow one another: a
    // merged area reaches over whole lines.
    bool first = true;
    qint64 spanLeft = 0, spanRight = 0;
    int previous = -1;
    for (auto& [index, cells] : byLine) {
        if (index < 0 || (previous >= 0 && index != previous + 1))
            return;
        previous = index;
        std::sort(cells.begin(), cells.end(), [](const TReportCell* a, const TReportCell* b) { return a->CellLeft < b->CellLeft; });
        // Cells at 100 and 180, each 80 wide, give the span 100 to 260; the other lines must give
        // exactly the same two numbers.
        qint64 left = cells.front()->CellLeft, right = left;
        for (const TReportCell* c : cells)
            right = qMax(right, qint64(c->CellLeft) + c->CellWidth);
        if (!first && (left != spanLeft || right != spanRight))
            return;
        first = false;
        spanLeft = left;
        spanRight = right;
    }
    ClearSelect();
    std::vector<TReportCell*> staying;
    for (auto& [index, cells] : byLine) {
        TReportCell* stay = cells.front();
        qint64 width = 0;
        for (const TReportCell* c : cells)
            width += c->CellWidth;
        // The leftmost cell stays and the others are freed with whatever text they hold. Their
        // widths were added up beforehand.
        for (size_t i = 1; i < cells.size(); ++i) {
            InvalidateCell(cells[i], 1);
            ForgetCell(cells[i]);
            Line(index)->TakeCell(cells[i]);
        }
        InvalidateCell(stay, 1);
        stay->SetCellWidth(FitExtent(width));
        staying.push_back(stay);
    }
    // The first entry comes from the topmost line, thanks to the order of the map, so the owner of
    // the area is its top cell.
    TReportCell* owner = staying.front();
    for (size_t i = 1; i < staying.size(); ++i)
        owner->AddCoveredCell(staying[i]);
    AddSelectedCell(owner);
    RelayoutLines();
    update();
}

// Undoes only the reach over several lines. Cells that CombineCell joined within a line were freed
// and do not come back, so each line keeps one wide cell.
void TReportControl::SplitCell()
{
    if (!CanSplitCell())
        return;
    TReportCell* owner = SelectedCells.first();
    ClearSelect();
    AddSelectedCell(owner);
    for (const TReportCell* c : owner->CoveredCells)
        InvalidateCell(c, 1);
    owner->ReleaseCoveredCells();
    RelayoutLines();
    update();
}

// Cuts the selected cell into up to n columns, and every cell it covers likewise, so that each
// part becomes the owner of its own area over the same lines.
void TReportControl::SplitCellVertically(int n)
{
    if (SelectedCells.size() != 1 || n < 1)
        return;
    TReportCell* c = SelectedCells.first();
    TReportLine* line = c->OwnerLine;
    if (!line)
        return;
    InvalidateCell(c, 1);
    const int w = c->CellRect.Width();
    // Limits the parts to about one for each 12 pixels. At a width of 100 and n = 10, 8.33 + 0.5
    // is cut to 8 parts; a width of 17 gives 1 and nothing is split.
    const int k = qMin(n, int(std::trunc(w / 12.0 + 0.5)));
    // Fewer than two parts leave the cell as it is (none would divide by zero).
    if (k < 2)
        return;
    const int each = w / k;
    const int rest = w % k;
    c->SetCellWidth(each);
    const QList<TReportCell*> covered = c->CoveredCells;
    for (TReportCell* k2 : covered)
        k2->SetCellWidth(each);
    std::vector<TReportCell*> made;
    for (int i = 1; i < k; ++i) {
        auto m = std::make_unique<TReportCell>();
        m->OwnerLine = line;
        m->CopyCell(c, false);
        // The part made last takes the remainder, so the widths still add up to w. Each part goes
        // directly after c, so the last one made stands second: 100 pixels in 3 parts read 33, 34,
        // 33 from left to right.
        m->CellWidth = i == k - 1 ? each + rest : each;
        TReportCell* part = line->InsertCell(line->IndexOf(c) + 1, std::move(m));
        made.push_back(part);
        // The lines below insert in the same order as the line of c, which keeps the edges of the
        // parts in line across the area.
        for (TReportCell* below : covered) {
            auto copy = std::make_unique<TReportCell>();
            copy->OwnerLine = below->OwnerLine;
            copy->CopyCell(part, false);
            TReportCell* placed = below->OwnerLine->InsertCell(below->OwnerLine->IndexOf(below) + 1, std::move(copy));
            part->AddCoveredCell(placed);
            made.push_back(placed);
        }
    }
    Measure(made);
    for (TReportCell* covered2 : made)
        if (covered2->OwnerCell)
            covered2->CalcMinHeight();
    RelayoutLines();
    update();
}

// Sets all four sides at once. The settings go to the selected cells themselves and not to the
// cells they cover.
void TReportControl::SetCellLines(bool left, bool top, bool right, bool bottom, int leftWidth, int topWidth,
                                  int rightWidth, int bottomWidth)
{
    for (TReportCell* c : SelectedCells) {
        c->SetLeftLine(left);
        c->SetTopLine(top);
        c->SetRightLine(right);
        c->SetBottomLine(bottom);
        c->SetLeftLineWidth(leftWidth);
        c->SetTopLineWidth(topWidth);
        c->SetRightLineWidth(rightWidth);
        c->SetBottomLineWidth(bottomWidth);
        InvalidateCell(c, 1);
    }
    RelayoutLines();
}

// A diagonal takes no room in the line, so repainting is enough and no layout follows.
void TReportControl::SetCellDiagonal(quint32 mask)
{
    for (TReportCell* c : SelectedCells) {
        c->Diagonal = mask;
        InvalidateCell(c);
    }
}

// Unlike a colour, a font can change the height the text needs, so the lines are laid out again
// after the cells are marked for painting.
void TReportControl::SetCellFont(const TLogFont& font)
{
    for (TReportCell* c : SelectedCells) {
        c->SetLogFont(font);
        InvalidateCell(c, 1);
    }
    RelayoutLines();
}

void TReportControl::SetCellTextColor(quint32 color)
{
    for (TReportCell* c : SelectedCells) {
        c->SetTextColor(color);
        InvalidateCell(c);
    }
}

// The background is set without a repaint of its own, because SetCellTextColor then invalidates
// the same cells.
void TReportControl::SetCellColor(quint32 textColor, quint32 backColor)
{
    for (TReportCell* c : SelectedCells)
        c->SetBackColor(backColor);
    SetCellTextColor(textColor);
}

void TReportControl::SetCellAlign(int horz, int vert)
{
    for (TReportCell* c : SelectedCells) {
        c->HorzAlign = horz;
        c->VertAlign = vert;
        InvalidateCell(c);
    }
    RelayoutLines();
}

void TReportControl::SetCellDispFormat(const QByteArray& format)
{
    for (TReportCell* c : SelectedCells)
        c->SetDisplayFormat(format);
}

void TReportControl::SetSelectedCellsText(const QByteArray& text)
{
    for (TReportCell* c : SelectedCells)
        c->SetCellText(text);
}
