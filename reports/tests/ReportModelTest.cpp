/*
 * Checks the report model below the grid: the heights cells need, merged areas, cell rectangles,
 * painting, fonts and the real text measurer. Sheet builds a small template on the fake measurer,
 * where a line of the default font is 16 pixels high, so expected sizes can be worked out by hand.
 * Cell setters update a cell's own needs at once, while line heights and rectangles follow only
 * from LayoutLines; tests therefore change cells first, lay out and then compare. The Measurer
 * tests at the end swap nothing in and depend on the fonts installed.
 */
#include "reports/TReportTemplate.h"
#include "reports/tests/ReportTestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace zq::reports;
using namespace zq::reports::test;

namespace {

// A template of `lines` lines with one 100-pixel cell each, laid out from (50, 10).
struct Sheet {
    explicit Sheet(int lines, int width = 100)
    {
        t.LeftMarginPx = 50;
        t.TopMarginPx = 10;
        for (int i = 0; i < lines; ++i) {
            auto line = std::make_unique<TReportLine>();
            // The line gets its template before its cells are made, and it is laid out only once
            // all lines are in the list, since each line's top depends on those above it.
            line->ReportControl = &t;
            line->CreateLine(50, 1, width);
            t.LineList.push_back(std::move(line));
        }
        t.LayoutLines();
    }
    TReportCell* cell(int line, int i = 0) { return t.Line(line)->Cell(i); }
    int height(int line) { return t.Line(line)->GetLineHeight(); }
    // Both stand before the template, so the fake measurer is already in place when the
    // constructor body makes and measures cells, and stays until the template is gone.
    FakeMeasurer measurer;
    ScopedMeasurer scoped{measurer};
    TReportTemplate t;
};

TEST(CellLayout, NeededHeights)
{
    struct Case {
        const char* name;
        int width;
        QByteArray text;
        int top, bottom;
        int expected;
    } cases[] = {
        // 16 for one line of "汉", 2 above and below, the borders
        {"an empty cell is one line of its font", 100, "", 1, 1, 20},
        {"one line", 100, "ABC", 1, 1, 20},
        {"wider borders", 100, "ABC", 3, 2, 23},
        {"two lines where the width ends", 100, QByteArray(13, 'x'), 1, 1, 36},
        {"a line break", 100, "AB\r\nCD", 1, 1, 36},
        {"a trailing CR LF adds a line of A", 100, "AB\r\n", 1, 1, 36},
        {"a lone CR LF is no line and a line of A", 100, "\r\n", 1, 1, 36},
        {"a 10-pixel cell needs only its borders and 18", 10, QByteArray(300, 'x'), 2, 3, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet s(1, c.width);
        TReportCell* cell = s.cell(0);
        cell->SetTopLineWidth(c.top);
        cell->SetBottomLineWidth(c.bottom);
        cell->SetCellText(c.text);
        EXPECT_EQ(cell->MinHeight, c.expected);
    }
}

TEST(CellLayout, AnEmptyCellIsMeasuredAsHan)
{
    Sheet s(1);
    // Making the sheet has measured the cell already; only the next call is to be seen.
    s.measurer.measured.clear();
    s.cell(0)->CalcMinHeight();
    EXPECT_EQ(s.measurer.measured, QStringList{QStringLiteral("汉")});
}

TEST(CellLayout, CellWidthIsAtLeastTen)
{
    Sheet s(1);
    s.cell(0)->SetCellWidth(3);
    EXPECT_EQ(s.cell(0)->CellWidth, 10);
    // 11 stays 11, so the width has a lower limit and is not rounded to steps of ten.
    s.cell(0)->SetCellWidth(11);
    EXPECT_EQ(s.cell(0)->CellWidth, 11);
}

TEST(CellLayout, TextsLongerThanACellHoldsAreCutAtACharacter)
{
    Sheet s(1);
    // The limit is 3000 bytes and the two-byte character would fill bytes 3000 and 3001. Cutting
    // at the limit would leave half of it, so the whole character goes and 2999 bytes stay.
    QByteArray text(2999, 'a');
    text += "\xba\xba"; // 汉 across the limit
    s.cell(0)->SetCellText(text);
    EXPECT_EQ(s.cell(0)->CellText, QByteArray(2999, 'a'));
    s.cell(0)->SetCellText(QByteArray(3000, 'b'));
    EXPECT_EQ(s.cell(0)->CellText.size(), 3000);
}

TEST(MergedArea, TheLowestCellTakesWhatTheOwnersTextLacks)
{
    Sheet s(2);
    ASSERT_EQ(s.height(0), 20);
    ASSERT_EQ(s.height(1), 20);
    TReportCell* owner = s.cell(0);
    TLogFont big = DefaultLogFont();
    big.lfHeight = -28; // two lines of 28: 56, with the insets and borders 60
    owner->SetLogFont(big);
    owner->SetCellText("A\r\nB");
    owner->AddCoveredCell(s.cell(1));
    s.t.LayoutLines();
    EXPECT_EQ(owner->MergedTextHeight, 60);
    EXPECT_EQ(s.height(0), 20);
    // The two lines offer 20 + 20 and the owner needs 60, so the missing 20 go to the lowest
    // covered line: 20 + 20 = 40. The owner's rectangle then spans both lines, from 10 to 70.
    EXPECT_EQ(s.height(1), 40);
    EXPECT_EQ(owner->CellRect, (TRect{50, 10, 150, 70}));
    EXPECT_EQ(s.cell(1)->OwnerCell, owner);
}

TEST(MergedArea, CoveringAnOwnerTakesOverItsCellsAndText)
{
    Sheet s(3);
    s.cell(0)->SetCellText("A");
    s.cell(1)->SetCellText("B");
    s.cell(2)->SetCellText("C");
    // Builds the lower area first, so that the next call covers a cell that is itself an owner.
    // Areas do not nest: its cells pass to the new owner, and the texts are joined in the order of
    // covering.
    s.cell(1)->AddCoveredCell(s.cell(2));
    ASSERT_EQ(s.cell(1)->CellText, QByteArray("BC"));
    s.cell(0)->AddCoveredCell(s.cell(1));
    EXPECT_EQ(s.cell(0)->CellText, QByteArray("ABC"));
    EXPECT_EQ(s.cell(0)->CoveredCells, (QList<TReportCell*>{s.cell(1), s.cell(2)}));
    EXPECT_EQ(s.cell(2)->OwnerCell, s.cell(0));
    EXPECT_EQ(s.cell(1)->CoveredCount(), 0);
    EXPECT_TRUE(s.cell(1)->CellText.isEmpty());
    // Covering again, or covering itself, changes nothing.
    s.cell(0)->AddCoveredCell(s.cell(2));
    s.cell(0)->AddCoveredCell(s.cell(0));
    EXPECT_EQ(s.cell(0)->CoveredCount(), 2);
}

TEST(MergedArea, ReleasingMeasuresTheOwnerAgain)
{
    Sheet s(2);
    s.cell(0)->AddCoveredCell(s.cell(1));
    s.cell(0)->SetCellText("A\r\nB\r\nC");
    s.t.LayoutLines();
    // Three lines of 16 plus 4 give 52, shared by both lines of the area.
    ASSERT_EQ(s.height(0) + s.height(1), 52);
    s.cell(0)->ReleaseCoveredCells();
    s.t.LayoutLines();
    // The joined text stays with the owner, whose line now holds all of it.
    EXPECT_EQ(s.height(0), 52);
    EXPECT_EQ(s.height(1), 20);
}

TEST(MergedArea, FreeingACellLeavesNoLinkBehind)
{
    Sheet s(3);
    s.cell(0)->AddCoveredCell(s.cell(1));
    s.cell(0)->AddCoveredCell(s.cell(2));
    // TakeCell hands over ownership and reset() destroys the cell at once. A freed covered cell
    // must vanish from its owner's list, and a freed owner must clear the link in its covered
    // cells, or either side would keep a dangling pointer.
    s.t.Line(1)->TakeCell(s.cell(1)).reset();
    EXPECT_EQ(s.cell(0)->CoveredCells, QList<TReportCell*>{s.cell(2)});
    s.t.Line(0)->TakeCell(s.cell(0)).reset();
    EXPECT_EQ(s.cell(2)->OwnerCell, nullptr);
}

TEST(CellLayout, RectanglesFollowTheAlignment)
{
    struct Case {
        const char* name;
        int vertAlign;
        TRect text;
    } cases[] = {
        // a 40-pixel line, a text of 20: the text rectangle is 16 high
        {"top", 0, {56, 12, 144, 28}},
        {"centre", 1, {56, 22, 144, 38}},
        {"bottom", 2, {56, 32, 144, 48}},
        {"any other value stays at the top", 7, {56, 12, 144, 28}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet s(1);
        // More than the 20 the text needs, which leaves room to move it. Top is 10 + 2, bottom 50
        // - 2 - 16 = 32 and centre the middle of the two, 22.
        s.t.Line(0)->SetDraggedHeight(40);
        s.cell(0)->VertAlign = c.vertAlign;
        // VertAlign is a plain field, so the text rectangle moves only with a new layout.
        s.t.LayoutLines();
        EXPECT_EQ(s.cell(0)->CellRect, (TRect{50, 10, 150, 50}));
        EXPECT_EQ(s.cell(0)->TextRect, c.text);
    }
}

// The white canvas reaches beyond the cells on all sides, so pixels drawn outside a cell can be
// seen as well.
QImage Painted(TReportCell& cell, bool printLook)
{
    QImage image(200, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    cell.PaintCell(p, printLook);
    return image;
}

TEST(CellPainting, BackgroundAndEdges)
{
    Sheet s(1);
    TReportCell* c = s.cell(0); // (50, 10) to (150, 30)
    c->SetLeftLine(false);
    c->SetTopLine(false);
    c->SetRightLine(false);
    c->SetBottomLine(false);
    s.t.LayoutLines();
    // Switching the lines off must not move the cell, as the pixel positions below count on this
    // rectangle.
    ASSERT_EQ(c->CellRect, (TRect{50, 10, 150, 30}));
    const QRgb grey = qRgb(192, 192, 192);

    // Screen look: grey right and bottom edges, and the left and top edges of the
    // first cell of the first line.
    QImage screen = Painted(*c, false);
    EXPECT_EQ(screen.pixel(150, 20), grey);
    EXPECT_EQ(screen.pixel(100, 30), grey);
    EXPECT_EQ(screen.pixel(50, 20), grey);
    EXPECT_EQ(screen.pixel(100, 10), grey);
    // Print look: nothing at all.
    QImage print = Painted(*c, true);
    for (QPoint p : {QPoint(150, 20), QPoint(100, 30), QPoint(50, 20), QPoint(100, 10)})
        EXPECT_EQ(print.pixel(p), qRgb(255, 255, 255)) << p.x() << "," << p.y();

    // White fills nothing; another colour fills from one pixel lower to one pixel
    // further right than the cell.
    c->SetBackColor(0x0000FF); // red as the templates write it
    QImage filled = Painted(*c, true);
    EXPECT_EQ(filled.pixel(100, 10), qRgb(255, 255, 255));
    EXPECT_EQ(filled.pixel(100, 11), qRgb(255, 0, 0));
    EXPECT_EQ(filled.pixel(150, 20), qRgb(255, 0, 0));
    EXPECT_EQ(filled.pixel(151, 20), qRgb(255, 255, 255));
    EXPECT_EQ(filled.pixel(50, 29), qRgb(255, 0, 0));
    EXPECT_EQ(filled.pixel(50, 30), qRgb(255, 255, 255));
}

TEST(CellPainting, DiagonalsAndACoveredCellDrawsNothing)
{
    Sheet s(2);
    TReportCell* c = s.cell(0);
    c->Diagonal = 0x1 | 0x400;
    QImage image = Painted(*c, true);
    // 0x1 runs from (51, 11) to (149, 29); 0x400 from (149, 11) to the middle of the bottom.
    EXPECT_EQ(image.pixel(51, 11), qRgb(0, 0, 0));
    // The points lie one pixel inside the cell's edges, so a border line cannot pass for a
    // diagonal.
    EXPECT_EQ(image.pixel(149, 29), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(100, 29), qRgb(0, 0, 0));
    s.cell(0)->AddCoveredCell(s.cell(1));
    QImage covered = Painted(*s.cell(1), false);
    // This point is on the right edge of the second line, where the screen look would otherwise
    // draw at least a grey line.
    EXPECT_EQ(covered.pixel(150, 40), qRgb(255, 255, 255));
}

TEST(Fonts, TheDefaultFontIsTwelvePointSongTi)
{
    const TLogFont f = DefaultLogFont();
    EXPECT_EQ(f.lfHeight, -16);
    EXPECT_EQ(f.lfWeight, 0);
    EXPECT_EQ(f.lfCharSet, 1);
    const QByteArray bytes = f.ToBytes();
    // The face name starts at byte 28, after the numeric fields, and fills the remaining 32 bytes:
    // four bytes of CP936 for the two characters, then zeros.
    ASSERT_EQ(bytes.size(), 60);
    EXPECT_EQ(bytes.mid(28, 5), QByteArray("\xcb\xce\xcc\xe5\0", 5));
    EXPECT_EQ(bytes.mid(33), QByteArray(27, '\0'));
    const QFont q = FontFromLogFont(f);
    EXPECT_EQ(q.family(), QStringLiteral("宋体"));
    EXPECT_EQ(q.pixelSize(), 16);
}

TEST(Fonts, MapBothWays)
{
    struct Case {
        const char* name;
        qint32 height;
        qint32 weight;
        quint8 italic;
        int pixels;
    } cases[] = {
        {"character height", -24, 700, 1, 24},
        {"no height is 16", 0, 0, 0, 16},
        {"a Chinese face's cell height is its character height", 20, 400, 0, 20},
        {"a huge height is kept within 1000", -2000000000, 400, 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLogFont f = DefaultLogFont();
        f.lfHeight = c.height;
        f.lfWeight = c.weight;
        f.lfItalic = c.italic;
        const QFont q = FontFromLogFont(f);
        EXPECT_EQ(q.pixelSize(), c.pixels);
        EXPECT_EQ(q.italic(), c.italic != 0);
        const TLogFont back = LogFontFromFont(q);
        // The way back always writes a negative, that is a character height: 20 returns as -20 and
        // 0 as -16.
        EXPECT_EQ(back.lfHeight, -c.pixels);
        EXPECT_EQ(back.FaceName(), QStringLiteral("宋体"));
    }
    // A point size counts at 96 page pixels per inch.
    EXPECT_EQ(LogFontFromFont(QFont(QStringLiteral("宋体"), 9)).lfHeight, -12);
    // Every byte of the block is kept, the ones after the face name too.
    QByteArray raw = DefaultLogFont().ToBytes();
    // Byte 40 lies behind the end of the name and byte 59 is the last one; a copy that stopped at
    // the name's end would lose both. FromBytes gets no length, so its input must hold all 60
    // bytes.
    raw[40] = 'x';
    raw[59] = '\x7f';
    EXPECT_EQ(TLogFont::FromBytes(raw.constData()).ToBytes(), raw);
}

TEST(Measurer, BreaksLikeTheEditControl)
{
    TextMeasurer& m = Measurer();
    const TLogFont f = DefaultLogFont();
    const int line = m.TextHeight(f, QStringLiteral("汉"), 100);
    // The Chinese faces' lines are one em apart.
    EXPECT_EQ(line, 16);
    EXPECT_EQ(m.TextHeight(f, QString(), 100), 0);
    // The measurer adds no line for a trailing CR LF, whereas a cell does, as the NeededHeights
    // cases show. An empty line between two others does count.
    EXPECT_EQ(m.TextHeight(f, QStringLiteral("ab\r\n"), 100), line);
    EXPECT_EQ(m.TextHeight(f, QStringLiteral("ab\r\ncd"), 100), 2 * line);
    EXPECT_EQ(m.TextHeight(f, QStringLiteral("ab\r\n\r\ncd"), 100), 3 * line);
    // Ten ideographs of 16 pixels in 80: two lines; a word too long for the line
    // breaks anywhere.
    EXPECT_EQ(m.TextHeight(f, QStringLiteral("汉字汉字汉字汉字汉字"), 80), 2 * line);
    EXPECT_GE(m.TextHeight(f, QString(40, QLatin1Char('w')), 50), 3 * line);
    // Words move to the next line whole.
    EXPECT_EQ(m.TextHeight(f, QStringLiteral("aaaa bbbb"), 45), 2 * line);
}

TEST(Measurer, DrawsOnlyInsideTheBox)
{
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        // Three ideographs of 16 pixels fit in a width of 50, so twelve make four lines, 64 pixels
        // in a box of 20; what hangs over has to be clipped.
        Measurer().DrawText(p, DefaultLogFont(), QStringLiteral("汉字汉字汉字汉字汉字汉字"), QRect(10, 10, 50, 20), 0,
                            Qt::black);
    }
    bool inside = false, outside = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool ink = qGray(image.pixel(x, y)) < 128;
            if (QRect(10, 10, 50, 20).contains(x, y))
                inside = inside || ink;
            else
                outside = outside || ink;
        }
    EXPECT_TRUE(inside);
    EXPECT_FALSE(outside);
}

} // namespace
