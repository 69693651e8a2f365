#pragma once

#include "reports/ReportFonts.h"

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

namespace zq::reports {

// The one text layout of the cell reports: lines break at CR LF (or a lone CR or LF),
// then at word boundaries, and a word wider than the line anywhere, as the Windows edit
// control breaks them; a break at the very end starts no further line. The cell model
// measures with it, the grid and the printer draw with it, so a text takes the same
// lines on the screen, in the preview and on paper.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Height in page pixels of `text` laid out in lines `width` pixels wide (at least 1);
    // 0 for an empty text.
    virtual int TextHeight(const TLogFont& font, const QString& text, int width) = 0;
    // Draws `text` laid out in `box`'s width from its top, aligned left (0), centred (1) or
    // right (2; any other value left), clipped to `box`, in `color`, on the painter's
    // coordinates (page pixels).
    virtual void DrawText(QPainter& painter, const TLogFont& font, const QString& text, const QRect& box, int horzAlign,
                          const QColor& color) = 0;
};

// The measurer in use: the text layout of Qt (QTextLayout on the page-pixel fonts of
// FontLinesOf) unless a test has put another in its place.
TextMeasurer& Measurer();

// Puts a measurer in place for its lifetime (tests), then the previous one back.
class ScopedMeasurer {
public:
    explicit ScopedMeasurer(TextMeasurer& measurer);
    ~ScopedMeasurer();
    ScopedMeasurer(const ScopedMeasurer&) = delete;
    ScopedMeasurer& operator=(const ScopedMeasurer&) = delete;

private:
    TextMeasurer* previous_;
};

} // namespace zq::reports
