#include "reports/TReportTemplate.h"

TReportTemplate::~TReportTemplate()
{
    FreeLines();
}

void TReportTemplate::FreeLines()
{
    while (!LineList.empty())
        LineList.pop_back();
}

void TReportTemplate::TakeTemplate(TReportTemplate& other)
{
    FreeLines();
    LineList = std::move(other.LineList);
    other.LineList.clear();
    for (const auto& line : LineList)
        line->ReportControl = this;
    CopyValues(other);
}

void TReportTemplate::CopyValues(const TReportTemplate& other)
{
    Zoom = other.Zoom;
    PageWidth = other.PageWidth;
    PageHeight = other.PageHeight;
    LeftMarginPx = other.LeftMarginPx;
    TopMarginPx = other.TopMarginPx;
    RightMarginPx = other.RightMarginPx;
    BottomMarginPx = other.BottomMarginPx;
    LeftMarginMm = other.LeftMarginMm;
    TopMarginMm = other.TopMarginMm;
    RightMarginMm = other.RightMarginMm;
    BottomMarginMm = other.BottomMarginMm;
    Reserved1 = other.Reserved1;
    Reserved2 = other.Reserved2;
    Reserved3 = other.Reserved3;
    PaperSize = other.PaperSize;
    Orientation = other.Orientation;
    PaperLength = other.PaperLength;
    PaperWidth = other.PaperWidth;
    TailLineIndex = other.TailLineIndex;
}

int TReportTemplate::IndexOfLine(const TReportLine* line) const
{
    for (size_t i = 0; i < LineList.size(); ++i)
        if (LineList[i].get() == line)
            return int(i);
    return -1;
}

void TReportTemplate::LayoutLines(const LineChanged& changed)
{
    // What a merged area's lowest cell needs depends on the heights of the lines it
    // spans, which other areas' lowest cells also make. Every cell of an area starts
    // from its bare height, so that the areas come out the same whatever they were before:
    // a template laid out, written and read again keeps every height.
    for (const auto& line : LineList)
        for (const auto& c : line->Cells)
            if (c->OwnerCell || c->CoveredCount() > 0)
                c->MinHeight = FitExtent(qint64(c->TopLineWidth) + 18 + c->BottomLineWidth);
    // The lowest cell of an area is the one with the greatest top, so the tops must stand
    // in line order before the areas are fitted, also for lines just inserted or read.
    qint64 top = TopMarginPx;
    for (const auto& line : LineList) {
        line->CalcLineHeight();
        line->LineTop = FitExtent(top);
        top += line->GetLineHeight();
    }
    for (const auto& line : LineList)
        for (const auto& c : line->Cells)
            if (c->CoveredCount() > 0)
                c->CalcMinHeight();
    for (const auto& line : LineList)
        line->CalcLineHeight();
    for (size_t i = 0; i < LineList.size(); ++i) {
        TReportLine* line = LineList[i].get();
        line->LineIndex = int(i);
        if (i == 0) {
            line->SetLineTop(TopMarginPx);
        } else {
            const TReportLine* prev = LineList[i - 1].get();
            line->SetLineTop(FitExtent(qint64(prev->LineTop) + prev->GetLineHeight()));
        }
        const TRect before = line->LineRect;
        line->CalcLineRect();
        if (changed)
            changed(*line, before);
    }
}

void TReportTemplate::RecalculateAll()
{
    // Plain cells first: a merged area's heights are worked out from the lines the
    // plain cells have made.
    for (const auto& line : LineList)
        for (const auto& c : line->Cells)
            if (!c->OwnerCell && c->CoveredCount() == 0)
                c->CalcMinHeight();
    LayoutLines();
}
