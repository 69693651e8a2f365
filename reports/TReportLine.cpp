/*
 * Keeps a row of cells in order and turns their widths and needed heights into positions. The
 * order of the cells decides the geometry: CalcLineHeight numbers them, sets each left edge to the
 * right edge before it and takes the greatest height, and CalcLineRect builds the rectangles from
 * that. After a cell is added, removed or resized, CalcLineHeight has to run before CalcLineRect.
 */
#include "reports/TReportLine.h"

#include "reports/TReportTemplate.h"

#include <cmath>

TReportLine::~TReportLine()
{
    while (!Cells.empty())
        Cells.pop_back();
}

int TReportLine::IndexOf(const TReportCell* cell) const
{
    for (size_t i = 0; i < Cells.size(); ++i)
        if (Cells[i].get() == cell)
            return int(i);
    return -1;
}

TReportCell* TReportLine::InsertCell(int at, std::unique_ptr<TReportCell> cell)
{
    TReportCell* c = cell.get();
    c->OwnerLine = this;
    if (at < 0 || at > CellCount())
        at = CellCount();
    Cells.insert(Cells.begin() + at, std::move(cell));
    return c;
}

// Gives null for a cell of another line. A caller that ignores the result frees the cell at once.
std::unique_ptr<TReportCell> TReportLine::TakeCell(const TReportCell* cell)
{
    const int i = IndexOf(cell);
    if (i < 0)
        return nullptr;
    std::unique_ptr<TReportCell> taken = std::move(Cells[size_t(i)]);
    Cells.erase(Cells.begin() + i);
    return taken;
}

void TReportLine::CreateLine(int startX, int n, int width)
{
    if (n < 1)
        return;
    // Each width is rounded by itself, so the total can miss the target: 700 in 3 columns gives
    // 233 each and 699 in all, 500 gives 167 and 501.
    const int each = FitExtent(qint64(std::trunc(double(width) / n + 0.5)));
    for (int i = 0; i < n; ++i) {
        TReportCell* c = InsertCell(-1, std::make_unique<TReportCell>());
        c->CellIndex = i;
        c->SetCellLeft(FitExtent(startX + qint64(i) * each));
        c->SetCellWidth(each);
    }
}

void TReportLine::CopyLine(const TReportLine* source, bool insertBeside)
{
    DraggedHeight = 0;
    MinHeight = 20;
    ReportControl = source->ReportControl;
    for (const auto& from : source->Cells) {
        TReportCell* c = InsertCell(-1, std::make_unique<TReportCell>());
        c->CopyCell(from.get(), insertBeside);
    }
}

void TReportLine::CalcLineHeight()
{
    // Starts from zero so that the line can also shrink when its cells need less.
    MinHeight = 0;
    for (size_t i = 0; i < Cells.size(); ++i) {
        TReportCell* c = Cells[i].get();
        MinHeight = qMax(MinHeight, c->GetHeightNeeded());
        c->CellIndex = int(i);
        if (i == 0) {
            if (ReportControl)
                c->SetCellLeft(ReportControl->LeftMarginPx);
        } else {
            const TReportCell* prev = Cells[i - 1].get();
            c->SetCellLeft(FitExtent(qint64(prev->CellLeft) + prev->CellWidth));
        }
    }
}

TRect TReportLine::CalcLineRect()
{
    qint64 width = 0;
    for (size_t i = 0; i < Cells.size(); ++i) {
        Cells[i]->CellIndex = int(i);
        Cells[i]->CalcCellRects();
        width += Cells[i]->CellWidth;
    }
    const int left = Cells.empty() ? 0 : Cells.front()->CellLeft;
    LineRect = TRect{left, LineTop, FitExtent(left + width), FitExtent(qint64(LineTop) + GetLineHeight())};
    return LineRect;
}

void TReportLine::SetLineTop(int y)
{
    if (y == LineTop)
        return;
    LineTop = y;
    for (const auto& c : Cells)
        c->CalcCellRects();
}
