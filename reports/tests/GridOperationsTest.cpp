/*
 * Drives the grid's editing calls directly, without mouse events, and checks the structure,
 * geometry and look that result. Most calls work on the selected cells, so a test builds a table,
 * selects by line and column, runs the operation and compares widths, rectangles and the links
 * between merged cells. A merged area is an owner cell in its top line plus one covered cell in
 * each further line, linked both ways through CoveredCells and OwnerCell. The last two tests cover
 * margins, zoom and column widths carried from a preview into a stored page.
 */
#include "reports/tests/ReportTestSupport.h"
#include "tests/support/Responders.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>

using namespace zq::reports;
using namespace zq::reports::test;

namespace {

using Widths = QList<QList<int>>;

TEST(GridOperations, Structure)
{
    struct Case {
        const char* name;
        std::function<void(GridFixture&)> run;
        std::function<void(GridFixture&)> check;
    } cases[] = {
        {"three columns over 100 pixels are 33 each", [](GridFixture& f) { f.grid.NewTable(3, 2); },
         [](GridFixture& f) {
             // 100 / 3 is cut to 33 and the odd pixel is left unused, so the third cell runs from
             // 50 + 2 * 33 = 116 to 149.
             EXPECT_EQ(f.widths(), (Widths{{33, 33, 33}, {33, 33, 33}}));
             EXPECT_EQ(f.cell(1, 2)->CellRect, (TRect{116, 30, 149, 50}));
         }},
        {"one row of a new table has its height at once", [](GridFixture& f) { f.grid.NewTable(2, 1); },
         [](GridFixture& f) { EXPECT_EQ(f.grid.Line(0)->GetLineHeight(), 20); }},
        {"AddLine below a two-line merged area makes it span three lines",
         [](GridFixture& f) {
             f.grid.NewTable(2, 2);
             // Combining leaves the owner selected, and AddLine works from that selection.
             f.select({{0, 0}, {1, 0}});
             f.grid.CombineCell();
             f.grid.AddLine();
         },
         [](GridFixture& f) {
             ASSERT_EQ(f.grid.LineCount(), 3);
             // The added line's first cell joins the area, and the owner's rectangle grows to that
             // line's bottom.
             EXPECT_EQ(f.cell(0, 0)->CoveredCells, (QList<TReportCell*>{f.cell(1, 0), f.cell(2, 0)}));
             EXPECT_EQ(f.cell(0, 0)->CellRect.Bottom, f.grid.Line(2)->LineRect.Bottom);
         }},
        {"InsertLine within a merged area joins it before the source",
         [](GridFixture& f) {
             f.grid.NewTable(2, 2);
             f.select({{0, 1}, {1, 1}});
             f.grid.CombineCell();
             // The selected cell lies in the area's second line, so the new line comes between
             // owner and covered cell. A line that did not join would break the area in two.
             f.select({{1, 0}});
             f.grid.InsertLine();
         },
         [](GridFixture& f) {
             ASSERT_EQ(f.grid.LineCount(), 3);
             EXPECT_EQ(f.cell(0, 1)->CoveredCells, (QList<TReportCell*>{f.cell(1, 1), f.cell(2, 1)}));
             EXPECT_EQ(f.cell(1, 1)->OwnerCell, f.cell(0, 1));
         }},
        {"combining A|B in one line keeps A",
         [](GridFixture& f) {
             f.grid.NewTable(2, 1);
             f.cell(0, 0)->SetCellText("A");
             f.cell(0, 1)->SetCellText("B");
             f.select({{0, 0}, {0, 1}});
             f.grid.CombineCell();
         },
         [](GridFixture& f) {
             // Within a line the cells really become one: the widths add up to 100, the second
             // cell is gone and its text with it.
             EXPECT_EQ(f.widths(), (Widths{{100}}));
             EXPECT_EQ(f.cell(0, 0)->CellText, QByteArray("A"));
             EXPECT_EQ(f.grid.SelectedCells, QList<TReportCell*>{f.cell(0, 0)});
         }},
        {"combining stacked A and B shows AB in the owner",
         [](GridFixture& f) {
             f.grid.NewTable(1, 2);
             f.cell(0, 0)->SetCellText("A");
             f.cell(1, 0)->SetCellText("B");
             f.select({{0, 0}, {1, 0}});
             f.grid.CombineCell();
         },
         [](GridFixture& f) {
             // Stacked cells stay in their lines, so their texts are joined in the owner and the
             // covered cell is emptied.
             EXPECT_EQ(f.cell(0, 0)->CellText, QByteArray("AB"));
             EXPECT_TRUE(f.cell(1, 0)->CellText.isEmpty());
             EXPECT_EQ(f.cell(1, 0)->OwnerCell, f.cell(0, 0));
         }},
        {"a 2 x 2 block becomes one owner covering one cell",
         [](GridFixture& f) {
             f.grid.NewTable(2, 2);
             f.select({{0, 0}, {0, 1}, {1, 0}, {1, 1}});
             f.grid.CombineCell();
         },
         [](GridFixture& f) {
             // Each line's pair first becomes one cell of 100 pixels, then the two are stacked.
             // The owner therefore covers one cell, not three.
             EXPECT_EQ(f.widths(), (Widths{{100}, {100}}));
             EXPECT_EQ(f.cell(0, 0)->CoveredCells, QList<TReportCell*>{f.cell(1, 0)});
             EXPECT_EQ(f.cell(0, 0)->CellRect, (TRect{50, 10, 150, 50}));
         }},
        {"unequal spans combine nothing",
         [](GridFixture& f) {
             f.grid.NewTable(2, 2);
             // The selection spans 50 pixels in the first line and 100 in the second, which cannot
             // form a rectangle. Nothing changes and the selection stays as it was.
             f.select({{0, 0}, {1, 0}, {1, 1}});
             f.grid.CombineCell();
         },
         [](GridFixture& f) {
             EXPECT_EQ(f.widths(), (Widths{{50, 50}, {50, 50}}));
             EXPECT_EQ(f.cell(0, 0)->CoveredCount(), 0);
             EXPECT_EQ(f.grid.SelectedCells.size(), 3);
         }},
        {"lines that do not follow one another combine nothing",
         [](GridFixture& f) {
             f.grid.NewTable(1, 3);
             f.select({{0, 0}, {2, 0}});
             f.grid.CombineCell();
         },
         [](GridFixture& f) { EXPECT_EQ(f.cell(0, 0)->CoveredCount(), 0); }},
        {"SplitCell leaves the joined text at the top and empty cells below",
         [](GridFixture& f) {
             f.grid.NewTable(1, 3);
             for (int i = 0; i < 3; ++i)
                 f.cell(i, 0)->SetCellText(QByteArray(1, char('A' + i)));
             f.select({{0, 0}, {1, 0}, {2, 0}});
             f.grid.CombineCell();
             f.grid.SplitCell();
         },
         [](GridFixture& f) {
             // Splitting undoes the links but not the joining of the texts. The former owner
             // shrinks back to its own line, 10 to 30.
             EXPECT_EQ(f.cell(0, 0)->CellText, QByteArray("ABC"));
             EXPECT_EQ(f.cell(0, 0)->CoveredCount(), 0);
             EXPECT_TRUE(f.cell(1, 0)->CellText.isEmpty());
             EXPECT_EQ(f.cell(2, 0)->OwnerCell, nullptr);
             EXPECT_EQ(f.cell(0, 0)->CellRect.Bottom, 30);
         }},
        {"a 100-pixel cell split by 3 gives 33, 34, 33",
         [](GridFixture& f) {
             // 100 / 3 gives 33 and leaves 1 pixel, which goes to the cell right after the source:
             // 33, 34, 33. No width is lost, unlike in NewTable.
             f.grid.NewTable(1, 1);
             f.select({{0, 0}});
             f.grid.SplitCellVertically(3);
         },
         [](GridFixture& f) { EXPECT_EQ(f.widths(), (Widths{{33, 34, 33}})); }},
        {"split by 50 gives 8 cells, 16 pixels beside the source",
         [](GridFixture& f) {
             // The count is cut to 8 for this width. 100 / 8 gives 12 and leaves 4, so the second
             // cell gets 12 + 4 = 16.
             f.grid.NewTable(1, 1);
             f.select({{0, 0}});
             f.grid.SplitCellVertically(50);
         },
         [](GridFixture& f) { EXPECT_EQ(f.widths(), (Widths{{12, 16, 12, 12, 12, 12, 12, 12}})); }},
        {"splitting a merged owner splits the cells it covers alike",
         [](GridFixture& f) {
             f.grid.NewTable(1, 2);
             f.select({{0, 0}, {1, 0}});
             f.grid.CombineCell();
             // The covered cell has to be split with its owner, or the columns of the two lines
             // would no longer match. Each new column ends up as a merged area of its own.
             f.grid.SplitCellVertically(2);
         },
         [](GridFixture& f) {
             EXPECT_EQ(f.widths(), (Widths{{50, 50}, {50, 50}}));
             EXPECT_EQ(f.cell(0, 1)->CoveredCells, QList<TReportCell*>{f.cell(1, 1)});
             EXPECT_EQ(f.cell(0, 0)->CoveredCells, QList<TReportCell*>{f.cell(1, 0)});
         }},
        {"split by 0 changes nothing", [](GridFixture& f) {
             f.grid.NewTable(1, 1);
             f.select({{0, 0}});
             f.grid.SplitCellVertically(0);
         },
         [](GridFixture& f) { EXPECT_EQ(f.widths(), (Widths{{100}})); }},
        {"a cell under 18 pixels is not split", [](GridFixture& f) {
             f.grid.NewTable(1, 1);
             // One pixel under the limit of 18, so the request for five parts leaves the cell
             // whole.
             f.cell(0, 0)->SetCellWidth(17);
             f.select({{0, 0}});
             f.grid.SplitCellVertically(5);
         },
         [](GridFixture& f) { EXPECT_EQ(f.widths(), (Widths{{17}})); }},
        {"deleting the only cell of a line removes the line",
         [](GridFixture& f) {
             f.grid.NewTable(1, 3);
             f.cell(2, 0)->SetCellText("last");
             f.select({{1, 0}});
             f.grid.DeleteCell();
         },
         [](GridFixture& f) {
             // A line does not stay without cells. The third line moves up to index 1 and to the
             // top the removed line had.
             ASSERT_EQ(f.grid.LineCount(), 2);
             EXPECT_EQ(f.cell(1, 0)->CellText, QByteArray("last"));
             EXPECT_EQ(f.grid.Line(1)->LineTop, 30);
             // Selection and focus hold plain cell pointers, so they must be emptied when the cell
             // goes.
             EXPECT_TRUE(f.grid.SelectedCells.isEmpty());
             EXPECT_EQ(f.grid.FocusCell, nullptr);
         }},
        {"deleting an owner deletes its whole area",
         [](GridFixture& f) {
             f.grid.NewTable(2, 2);
             f.select({{0, 1}, {1, 1}});
             f.grid.CombineCell();
             // Only the owner is selected here, yet the covered cell in the second line goes with
             // it.
             f.grid.DeleteCell();
         },
         [](GridFixture& f) { EXPECT_EQ(f.widths(), (Widths{{50}, {50}})); }},
        {"deleting the owner's line frees the covered cells",
         [](GridFixture& f) {
             f.grid.NewTable(1, 2);
             f.cell(0, 0)->SetCellText("A");
             f.select({{0, 0}, {1, 0}});
             f.grid.CombineCell();
             f.select({{0, 0}});
             f.grid.DeleteLine();
         },
         [](GridFixture& f) {
             ASSERT_EQ(f.grid.LineCount(), 1);
             // The covered cell outlives its owner, so its link must be cleared or it would point
             // to a deleted cell. Its line moves up to the top margin at 10.
             EXPECT_EQ(f.cell(0, 0)->OwnerCell, nullptr);
             EXPECT_EQ(f.grid.Line(0)->LineTop, 10);
         }},
        {"AddCell and InsertCell copy a cell beside",
         [](GridFixture& f) {
             f.grid.NewTable(2, 1);
             f.select({{0, 0}});
             // AddCell puts the copy after the selected cell and InsertCell puts one before it.
             // The selection stays on the source, which therefore ends at index 1.
             f.grid.AddCell();
             f.grid.InsertCell();
         },
         [](GridFixture& f) {
             EXPECT_EQ(f.widths(), (Widths{{50, 50, 50, 50}}));
             EXPECT_EQ(f.grid.SelectedCells, QList<TReportCell*>{f.cell(0, 1)});
             // The copies keep the full 50 pixels, so the table grows past its first 100: the
             // fourth cell starts at 50 + 3 * 50.
             EXPECT_EQ(f.cell(0, 3)->CellLeft, 200);
         }},
        {"NewTable with no columns or no rows changes nothing",
         [](GridFixture& f) {
             // Both calls return without a message too, as the loop below expects none.
             f.grid.NewTable(0, 3);
             f.grid.NewTable(3, 0);
         },
         [](GridFixture& f) { EXPECT_EQ(f.grid.LineCount(), 0); }},
        {"a larger font makes the line grow",
         [](GridFixture& f) {
             f.grid.NewTable(2, 2);
             TLogFont big = DefaultLogFont();
             // A negative lfHeight gives the character height itself: 30 pixels and the 4 around
             // the text make 34. The neighbour with the small font grows as well, since a line has
             // one height.
             big.lfHeight = -30;
             f.select({{1, 1}});
             f.grid.SetCellFont(big);
         },
         [](GridFixture& f) {
             EXPECT_EQ(f.grid.Line(1)->GetLineHeight(), 34);
             EXPECT_EQ(f.cell(1, 0)->CellRect.Height(), 34);
         }},
        {"wider borders make the line grow",
         [](GridFixture& f) {
             f.grid.NewTable(1, 1);
             f.select({{0, 0}});
             // The third flag turns the right border off. The thicker borders raise the line from
             // the 20 pixels of a new table to 28.
             f.grid.SetCellLines(true, true, false, true, 1, 4, 1, 6);
         },
         [](GridFixture& f) {
             EXPECT_EQ(f.grid.Line(0)->GetLineHeight(), 28);
             EXPECT_FALSE(f.cell(0, 0)->RightLine);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a new grid and a new responder, so neither tables nor messages carry
        // over from the case before.
        GridFixture f;
        zqtest::ScopedResponder responder;
        c.run(f);
        c.check(f);
        EXPECT_TRUE(responder.messages().empty());
    }
}

TEST(GridOperations, NewTableOnAGridWithLinesWarns)
{
    GridFixture f;
    f.grid.NewTable(2, 2);
    // Created after the first table, so the one message counted can only come from the refused
    // second call.
    zqtest::ScopedResponder responder;
    f.grid.NewTable(5, 5);
    ASSERT_EQ(responder.messages().size(), 1u);
    EXPECT_EQ(responder.messages()[0].caption, QStringLiteral("警告"));
    EXPECT_EQ(responder.messages()[0].text, QStringLiteral("关闭正在编辑的报表后，才能建立新表格。"));
    EXPECT_EQ(f.widths(), (Widths{{50, 50}, {50, 50}}));
}

TEST(GridOperations, LookOfTheSelectedCells)
{
    GridFixture f;
    f.grid.NewTable(2, 1);
    f.select({{0, 0}, {0, 1}});
    f.grid.SetCellColor(0x0000FF, 0x00FF00);
    f.grid.SetCellDiagonal(0x204);
    f.grid.SetCellAlign(2, 0);
    f.grid.SetCellDispFormat("0.00");
    f.grid.SetSelectedCellsText("x");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TReportCell* c = f.cell(0, i);
        EXPECT_EQ(c->TextColor, 0x0000FFu);
        EXPECT_EQ(c->BackColor, 0x00FF00u);
        EXPECT_EQ(c->Diagonal, 0x204u);
        EXPECT_EQ(c->HorzAlign, 2);
        EXPECT_EQ(c->VertAlign, 0);
        EXPECT_EQ(c->DisplayFormat, QByteArray("0.00"));
        EXPECT_EQ(c->CellText, QByteArray("x"));
        // Alignment 0 puts the text at the top, 2 pixels below the line's top of 10.
        EXPECT_EQ(c->TextRect.Top, 12);
    }
    EXPECT_TRUE(f.grid.CanAddLine() == false);
    EXPECT_FALSE(f.grid.CanSplitCell());
}

TEST(GridPage, MarginsAndZoom)
{
    // The measurer is declared before the scope that installs it, and both before the grid, so it
    // is still there when they are destroyed.
    FakeMeasurer m;
    ScopedMeasurer scoped(m);
    TReportControl grid;
    // Trunc(20 * 96 / 25 + 0.5)
    EXPECT_EQ(grid.LeftMarginPx, 77);
    EXPECT_EQ(grid.TopMarginPx, 77);
    EXPECT_EQ(grid.RightMarginPx, 38);
    EXPECT_EQ(grid.BottomMarginPx, 58);
    EXPECT_EQ(grid.GetMargin(), (TRect{20, 20, 10, 15}));
    // With a printer installed the page size may differ, so these numbers are checked only without
    // one.
    if (!TReportControl::PrinterInstalled()) {
        EXPECT_EQ(grid.PageWidth, 758);
        EXPECT_EQ(grid.PageHeight, 1037);
    }
    grid.NewTable(2, 2);
    grid.SetMargin(10, 10, 10, 10);
    // The same margin of 10 was 38 pixels on the new grid. SetMargin arrives at 36 across and 35
    // down, and moves the existing lines to the new corner.
    EXPECT_EQ(grid.LeftMarginPx, 36);
    EXPECT_EQ(grid.RightMarginPx, 36);
    EXPECT_EQ(grid.TopMarginPx, 35);
    EXPECT_EQ(grid.BottomMarginPx, 35);
    EXPECT_EQ(grid.Line(0)->Cell(0)->CellRect.Left, 36);
    EXPECT_EQ(grid.Line(0)->LineTop, 35);
    // The same values again change nothing, not even a changed pixel value.
    grid.LeftMarginPx = 99;
    grid.SetMargin(10, 10, 10, 10);
    EXPECT_EQ(grid.LeftMarginPx, 99);

    grid.SetPageSize(400, 600);
    struct Case {
        int asked, kept;
        QSize window;
    } zooms[] = {{150, 150, {600, 900}}, {5, 10, {40, 60}}, {0, 10, {40, 60}}, {-30, 10, {40, 60}}, {1000, 400, {1600, 2400}}};
    for (const auto& z : zooms) {
        SCOPED_TRACE(z.asked);
        // Zoom is held between 10 and 400, and the window is the page scaled by it: 400 x 600 at
        // 150 becomes 600 x 900.
        grid.SetZoom(z.asked);
        EXPECT_EQ(grid.Zoom, z.kept);
        EXPECT_EQ(grid.size(), z.window);
    }
}

TEST(GridPage, WidthsEditedInThePreviewGoBackIntoThePage)
{
    // The grid keeps a pointer to this host, which is declared before the fixture and so destroyed
    // after it.
    struct Host : TReportPreviewHost {
        int DetailLineIndex() const override { return detail; }
        QIODevice* ShownPageStream() override { return &page; }
        int detail = 1;
        QBuffer page;
    } host;
    GridFixture f;
    // A page of a header line, three detail lines and a footer line.
    f.grid.NewTable(2, 5);
    f.grid.TailLineIndex = 4;
    host.page.open(QIODevice::ReadWrite);
    // Saved while all widths are still 50, so the page can only get the edited widths through
    // ApplyWidthsToStream.
    f.grid.SaveToStream(host.page, 0);
    f.grid.PreviewHost = &host;
    f.grid.KeepPreviewWidths = true;
    f.grid.FirstSumLine = 4;
    f.cell(0, 0)->SetCellWidth(30);
    f.cell(0, 1)->SetCellWidth(70);
    f.grid.RecordPageWidths(1);
    EXPECT_EQ(f.grid.WidthTable.size(), 3u);
    // An index, not a count: three recorded rows end at row 2.
    EXPECT_EQ(f.grid.WidthRowsLast, 2);
    f.grid.ApplyWidthsToStream(host.page);
    GridFixture g;
    // The stream position must go back to the start before the page is read into a second grid.
    host.page.seek(0);
    ASSERT_TRUE(g.grid.LoadFromStream(host.page));
    // Lines 0 to FirstSumLine - 1 take the recorded rows in order.
    EXPECT_EQ(g.widths(), (Widths{{30, 70}, {50, 50}, {50, 50}, {50, 50}, {50, 50}}));
}

} // namespace
