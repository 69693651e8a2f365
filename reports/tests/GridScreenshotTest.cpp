/*
 * Builds one sample bill in a real grid widget, grabs it three times and checks chosen pixels of
 * the first two grabs. BuildBill works through the grid's selection: cells are selected first,
 * then the grid's own calls merge, colour or border them. The screen look is grabbed before
 * PreviewPaint is set, the print look after it and the zoomed look last, because the steps change
 * the same widget. The three images are also saved as PNG artifacts.
 */
#include "reports/tests/ReportTestSupport.h"

#include "platform/os/Cp936.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace zq::reports;
using namespace zq::reports::test;

namespace {

// Cell texts are CP936 bytes while the literals here are UTF-8, so Chinese text is converted
// first. Plain ASCII such as "1,234.50" has the same bytes in both and goes in directly.
QByteArray Cp936(const char* utf8)
{
    return zq::ToCp936(QString::fromUtf8(utf8));
}

// The colour follows (x + y) / 8: square (0, 0) gives 0 and is yellow, (8, 0) gives 1 and is blue.
// A 48 by 24 picture thus has 9 blue squares out of 18.
QImage Checkers(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    for (int y = 0; y < h; y += 8)
        for (int x = 0; x < w; x += 8)
            p.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? QColor(40, 120, 200) : QColor(250, 220, 60));
    return image;
}

// A bill: a title over the whole width, a merged area on the left, diagonals in the
// corner cell, a picture, Chinese text in several alignments and colours.
void BuildBill(TReportControl& grid)
{
    grid.SetPageSize(520, 330);
    grid.NewTable(4, 5);
    auto cell = [&](int l, int c) { return grid.Line(l)->Cell(c); };
    // Replaces the selection; a cell left over from the step before would be merged or formatted
    // along with the new ones.
    auto select = [&](std::initializer_list<std::pair<int, int>> cells) {
        grid.ClearSelect();
        for (const auto& [l, c] : cells)
            grid.AddSelectedCell(cell(l, c));
    };
    select({{0, 0}, {0, 1}, {0, 2}, {0, 3}});
    grid.CombineCell();
    TLogFont title = DefaultLogFont();
    title.lfHeight = -24;
    title.lfWeight = 700;
    grid.SetCellFont(title);
    grid.SetCellAlign(1, 1);
    cell(0, 0)->SetCellText(Cp936("物业收费通知单"));

    select({{1, 0}, {2, 0}, {3, 0}});
    grid.CombineCell();
    cell(1, 0)->SetCellText(Cp936("本期\r\n应收"));
    grid.SetCellAlign(1, 1);
    grid.SetCellColor(0x00000080, 0x00E0F0FF);

    cell(1, 1)->Diagonal = 0x1 | 0x4;
    cell(1, 1)->SetCellText(Cp936("项目"));
    cell(1, 2)->SetCellText(Cp936("金额（元）"));
    cell(1, 3)->SetCellText(Cp936("备注"));
    cell(2, 1)->SetCellText(Cp936("物业管理费"));
    cell(2, 2)->SetCellText("1,234.50");
    cell(2, 2)->HorzAlign = 2;
    cell(2, 3)->SetPicture(Checkers(48, 24));
    cell(2, 3)->HasPicture = true;
    cell(3, 1)->SetCellText(Cp936("合计：壹仟贰佰叁拾肆元伍角整"));
    cell(3, 2)->SetLeftLine(false);
    cell(3, 2)->SetRightLine(false);
    cell(4, 1)->SetCellText(Cp936("收款人"));
    select({{4, 1}, {4, 2}, {4, 3}});
    grid.SetCellLines(false, true, false, false, 1, 2, 1, 1);
    grid.ClearSelect();
    grid.AddSelectedCell(cell(2, 1));
    grid.RelayoutLines();
}

QString ArtifactFolder()
{
    const QString folder = QStringLiteral(ZQ_REPORTS_BUILD_DIR "/screenshots");
    QDir().mkpath(folder);
    return folder;
}

// QRect's bottom() and right() are the last row and column inside it, hence the <= in both loops.
// The area has to lie within the image.
int Count(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& match)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += match(image.pixel(x, y)) ? 1 : 0;
    return n;
}

TEST(GridScreenshot, ScreenAndPrintLook)
{
    TReportControl grid;
    BuildBill(grid);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    const QImage screen = grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
    grid.PreviewPaint = true;
    const QImage print = grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
    grid.SetZoom(60);
    const QImage small = grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString folder = ArtifactFolder();
    EXPECT_TRUE(screen.save(folder + QStringLiteral("/grid-screen.png")));
    EXPECT_TRUE(print.save(folder + QStringLiteral("/grid-print.png")));
    EXPECT_TRUE(small.save(folder + QStringLiteral("/grid-print-zoom60.png")));

    const TReportCell* picture = grid.Line(2)->Cell(3);
    // CellRect is read after SetZoom(60) but used on images grabbed before it, so the checks rest
    // on cell rectangles staying in unzoomed page pixels.
    const QRect inner = picture->CellRect.ToQRect().adjusted(4, 4, -4, -4);
    auto isBlue = [](QRgb c) { return qBlue(c) > 150 && qRed(c) < 100; };
    EXPECT_GT(Count(print, inner, isBlue), inner.width() * inner.height() / 4);
    // The selected cell shows inverted on the screen only.
    const QRect selected = grid.Line(2)->Cell(1)->CellRect.ToQRect().adjusted(2, 2, -2, -2);
    auto isDark = [](QRgb c) { return qGray(c) < 60; };
    // Inverting turns the light ground dark, so more than half the cell must be dark; in print
    // only the strokes of the text are.
    EXPECT_GT(Count(screen, selected, isDark), selected.width() * selected.height() / 2);
    EXPECT_LT(Count(print, selected, isDark), selected.width() * selected.height() / 4);
    // The grey edges of cells without borders show on the screen only.
    const TRect& open = grid.Line(4)->Cell(2)->CellRect;
    const QRgb grey = qRgb(192, 192, 192);
    EXPECT_EQ(screen.pixel(open.Right, open.Top + 5), grey);
    EXPECT_EQ(print.pixel(open.Right, open.Top + 5), qRgb(255, 255, 255));
    // Chinese text is drawn in the merged title.
    const QRect titleArea = grid.Line(0)->Cell(0)->TextRect.ToQRect();
    EXPECT_GT(Count(print, titleArea, isDark), 50);
}

} // namespace
