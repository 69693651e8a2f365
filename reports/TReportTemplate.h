#pragma once

#include "reports/TReportLine.h"

#include <functional>
#include <memory>
#include <vector>

// A template: its lines and the document values that travel with them in the stream.
// The designer grid is one (with a window around it); the report engine and the stream
// reader use it without any window.
class TReportTemplate {
public:
    TReportTemplate() = default;
    virtual ~TReportTemplate();
    TReportTemplate(const TReportTemplate&) = delete;
    TReportTemplate& operator=(const TReportTemplate&) = delete;
    // Takes over the lines and values of `other`; the lines then refer to this holder.
    void TakeTemplate(TReportTemplate& other);
    // Takes the document values of `other` (page, margins, paper, tail), not its lines.
    void CopyValues(const TReportTemplate& other);

    std::vector<std::unique_ptr<TReportLine>> LineList;
    int Zoom = 100;
    int PageWidth = 0;
    int PageHeight = 0;
    int LeftMarginPx = 0;
    int TopMarginPx = 0;
    int RightMarginPx = 0;
    int BottomMarginPx = 0;
    int LeftMarginMm = 20;
    int TopMarginMm = 20;
    int RightMarginMm = 10;
    int BottomMarginMm = 15;
    // Header values no operation reads; written back as held.
    quint8 Reserved1 = 1;
    qint32 Reserved2 = 2000;
    qint32 Reserved3 = 1;
    int PaperSize = 0; // Windows paper code; 256 a size of its own
    int Orientation = 0; // 1 portrait, 2 landscape
    int PaperLength = 0; // 0.1 mm
    int PaperWidth = 0;  // 0.1 mm
    int TailLineIndex = 0;

    int LineCount() const { return int(LineList.size()); }
    TReportLine* Line(int i) const { return LineList[size_t(i)].get(); }
    int IndexOfLine(const TReportLine* line) const;
    // Frees every line, last to first.
    void FreeLines();

    // Called for each line whose rectangle the layout pass computed, with the rectangle it
    // had before.
    using LineChanged = std::function<void(TReportLine& line, const TRect& before)>;
    // The layout pass: merged areas first, then every line's height, then tops and
    // rectangles from the top margin down. Restores every invariant of the model.
    void LayoutLines(const LineChanged& changed = {});
    // Every cell's needed height measured again from its width, borders, font and text,
    // then the layout pass: what a reader does with the heights a stream held.
    void RecalculateAll();
};
