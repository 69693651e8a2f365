#pragma once

#include "reports/TReportCell.h"

#include <memory>
#include <vector>

class TReportTemplate;

// One line of a template: cells side by side, each of its own width, from the holder's
// left margin. The line owns its cells and frees them last to first.
class TReportLine {
public:
    TReportLine() = default;
    ~TReportLine();
    TReportLine(const TReportLine&) = delete;
    TReportLine& operator=(const TReportLine&) = delete;

    // The holder of the line; when set, the first cell starts at its LeftMarginPx.
    TReportTemplate* ReportControl = nullptr;
    std::vector<std::unique_ptr<TReportCell>> Cells;
    int LineIndex = 0;
    int MinHeight = 0;
    int DraggedHeight = 0;
    int LineTop = 0;
    TRect LineRect;

    int CellCount() const { return int(Cells.size()); }
    TReportCell* Cell(int i) const { return Cells[size_t(i)].get(); }
    int IndexOf(const TReportCell* cell) const;
    // Puts `cell` at position `at` (the end for -1) and makes this line its owner.
    TReportCell* InsertCell(int at, std::unique_ptr<TReportCell> cell);
    // Takes the cell out of the line, to be freed by the caller.
    std::unique_ptr<TReportCell> TakeCell(const TReportCell* cell);

    // Appends n cells (n at least 1) of Trunc(width / n + 0.5) pixels from startX.
    void CreateLine(int startX, int n, int width);
    // A line of copies of the source's cells (CopyCell with `insertBeside`), empty texts.
    void CopyLine(const TReportLine* source, bool insertBeside);
    void CalcLineHeight();
    int GetLineHeight() const { return qMax(DraggedHeight, MinHeight); }
    TRect CalcLineRect();
    void SetDraggedHeight(int height) { DraggedHeight = height; }
    void SetLineTop(int y);
};
