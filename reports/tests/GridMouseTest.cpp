/*
 * Sends mouse, key and context menu events to a shown grid and checks the selection, the cell
 * editor and the cell sizes that follow. In a new table the columns meet at x = 100 and end at
 * 150, and the lines lie at y 10 to 30 and 30 to 50. Where a press lands decides what it starts: a
 * selection inside a cell, a resize near a border. Steps within a test build on the state left by
 * earlier ones.
 */
#include "reports/tests/ReportTestSupport.h"

#include <QContextMenuEvent>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace zq::reports;
using namespace zq::reports::test;

namespace {

// A shown grid of two lines of cells 50 pixels wide from (50, 10), lines 20 high.
class GridMouse : public ::testing::Test, public GridFixture {
protected:
    void SetUp() override
    {
        grid.NewTable(2, 2);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    void click(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::mouseClick(&grid, Qt::LeftButton, m, p);
    }
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(&grid, (from + to) / 2);
        QTest::mouseMove(&grid, to);
        QTest::mouseRelease(&grid, Qt::LeftButton, Qt::NoModifier, to);
    }
    // sendEvent delivers directly, so the selection can be checked as soon as this returns.
    void rightClick(QPoint p)
    {
        QContextMenuEvent e(QContextMenuEvent::Mouse, p, grid.mapToGlobal(p));
        QCoreApplication::sendEvent(&grid, &e);
    }
};

TEST_F(GridMouse, AClickSelectsAndOpensTheEditorAndShiftAdds)
{
    int downs = 0, ups = 0;
    grid.OnMouseDown = [&](QMouseEvent*) { ++downs; };
    grid.OnMouseUp = [&](QMouseEvent*) { ++ups; };
    click({70, 20});
    EXPECT_EQ(grid.SelectedCells, QList<TReportCell*>{cell(0, 0)});
    EXPECT_EQ(grid.FocusCell, cell(0, 0));
    ASSERT_NE(grid.CellEditor(), nullptr);
    EXPECT_EQ(grid.EditCell, cell(0, 0));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);

    click({120, 40}, Qt::ShiftModifier);
    EXPECT_EQ(grid.SelectedCells, (QList<TReportCell*>{cell(0, 0), cell(1, 1)}));
    EXPECT_EQ(grid.EditCell, cell(1, 1));

    click({120, 20});
    EXPECT_EQ(grid.SelectedCells, QList<TReportCell*>{cell(0, 1)});
    // A click beside the table clears the selection and opens nothing.
    click({20, 200});
    EXPECT_TRUE(grid.SelectedCells.isEmpty());
    EXPECT_EQ(grid.CellEditor(), nullptr);
}

TEST_F(GridMouse, AtAnotherZoomAClickOnlyReturnsTo100)
{
    // At 150 percent the point (105, 30) is (70, 20) of the unscaled grid, inside the first cell.
    // The click still selects nothing; it is used up by the return to 100, and only the release
    // reaches its handler.
    grid.SetZoom(150);
    int ups = 0, downs = 0;
    grid.OnMouseDown = [&](QMouseEvent*) { ++downs; };
    grid.OnMouseUp = [&](QMouseEvent*) { ++ups; };
    click({105, 30});
    EXPECT_EQ(grid.Zoom, 100);
    EXPECT_EQ(grid.size(), QSize(200, 400));
    EXPECT_TRUE(grid.SelectedCells.isEmpty());
    EXPECT_EQ(grid.CellEditor(), nullptr);
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(ups, 1);
}

TEST_F(GridMouse, DraggingSelectsByRectangle)
{
    // The rectangle touches all four cells. Unlike a click, a drag opens no editor.
    drag({60, 15}, {130, 45});
    EXPECT_EQ(grid.SelectedCells.size(), 4);
    EXPECT_EQ(grid.CellEditor(), nullptr);
    // A covered cell under the rectangle selects its owner.
    select({{0, 1}, {1, 1}});
    grid.CombineCell();
    drag({60, 45}, {120, 45});
    EXPECT_EQ(grid.SelectedCells, (QList<TReportCell*>{cell(1, 0), cell(0, 1)}));
}

TEST_F(GridMouse, AColumnDragStopsTenPixelsBeforeTheNeighboursRightEdge)
{
    // The border between the two cells of each line is at x = 100; the neighbour ends
    // at 150. Nothing selected: the border moves in every line.
    drag({99, 15}, {190, 15});
    EXPECT_EQ(widths(), (QList<QList<int>>{{90, 10}, {90, 10}}));
    EXPECT_EQ(grid.CellEditor(), nullptr);
    // Left: no closer than 10 to the cell's own left edge.
    drag({139, 35}, {0, 35});
    EXPECT_EQ(widths(), (QList<QList<int>>{{10, 90}, {10, 90}}));
}

TEST_F(GridMouse, ASelectedCellsBorderMovesOnlyInItsLines)
{
    select({{1, 0}});
    // The border goes to the pointer's x, not by the distance moved: 120 - 50 = 70, although the
    // press was at 99.
    drag({99, 35}, {120, 35});
    EXPECT_EQ(widths(), (QList<QList<int>>{{50, 50}, {70, 30}}));
}

TEST_F(GridMouse, ALineDragStopsFiveBelowTheLinesTop)
{
    // The line's bottom edge at 30 follows the pointer to 60, so the height is 60 - 10 = 50 and
    // the next line starts at 60.
    drag({70, 29}, {70, 60});
    EXPECT_EQ(grid.Line(0)->GetLineHeight(), 50);
    EXPECT_EQ(grid.Line(1)->LineTop, 60);
    drag({70, 59}, {70, 0});
    EXPECT_EQ(grid.Line(0)->DraggedHeight, 5);
    // The text still needs its 20 pixels.
    EXPECT_EQ(grid.Line(0)->GetLineHeight(), 20);
}

TEST_F(GridMouse, ABorderBesideACoveredCellDoesNotMove)
{
    select({{0, 1}, {1, 1}});
    grid.CombineCell();
    // The right neighbour of this cell is covered by the merged cell above it, which blocks the
    // move.
    select({{1, 0}});
    drag({99, 35}, {120, 35});
    EXPECT_EQ(widths(), (QList<QList<int>>{{50, 50}, {50, 50}}));
}

TEST_F(GridMouse, ARightClickSelectsAnUnselectedCellAlone)
{
    select({{0, 0}, {0, 1}});
    // This cell is already selected, so the whole selection stays for the menu to act on.
    rightClick({120, 20});
    EXPECT_EQ(grid.SelectedCells, (QList<TReportCell*>{cell(0, 0), cell(0, 1)}));
    rightClick({70, 40});
    EXPECT_EQ(grid.SelectedCells, QList<TReportCell*>{cell(1, 0)});
    rightClick({20, 300});
    EXPECT_TRUE(grid.SelectedCells.isEmpty());
}

TEST_F(GridMouse, TypingGrowsTheLineAndTheNextClickKeepsTheText)
{
    click({70, 20});
    QTextEdit* editor = grid.CellEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "ab");
    EXPECT_EQ(cell(0, 0)->CellText, QByteArray("ab"));
    EXPECT_EQ(grid.Line(0)->GetLineHeight(), 20);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "cd");
    EXPECT_EQ(cell(0, 0)->CellText, QByteArray("ab\r\ncd"));
    // Two text lines of 16 pixels and 4 around them make 36, so the next line starts at 10 + 36 =
    // 46.
    EXPECT_EQ(grid.Line(0)->GetLineHeight(), 36);
    EXPECT_EQ(grid.Line(1)->LineTop, 46);
    // The editor follows the text rectangle.
    EXPECT_EQ(editor->geometry().height(), cell(0, 0)->TextRect.Height());
    // The second line now spans 46 to 66; y = 60 would have been below the table before the
    // typing.
    click({120, 60});
    EXPECT_EQ(cell(0, 0)->CellText, QByteArray("ab\r\ncd"));
    EXPECT_EQ(grid.EditCell, cell(1, 1));
}

TEST_F(GridMouse, TheEditorTakesNoMoreThan3000Bytes)
{
    click({70, 20});
    QTextEdit* editor = grid.CellEditor();
    ASSERT_NE(editor, nullptr);
    // One byte a character here, so the stored text and the editor are both cut at the same 3000.
    editor->setPlainText(QString(3100, QLatin1Char('z')));
    EXPECT_EQ(cell(0, 0)->CellText.size(), 3000);
    EXPECT_EQ(editor->toPlainText().size(), 3000);
}

TEST_F(GridMouse, ADoubleClickOpensTheEditorOnANewSelection)
{
    select({{1, 1}});
    QTest::mouseDClick(&grid, Qt::LeftButton, Qt::NoModifier, {70, 20});
    EXPECT_EQ(grid.EditCell, cell(0, 0));
}

TEST_F(GridMouse, TheCursorShowsWhatAPressWouldDo)
{
    struct Case {
        const char* name;
        QPoint at;
        Qt::CursorShape shape;
    } cases[] = {
        {"inside a cell", {70, 15}, Qt::IBeamCursor},
        {"at a right edge", {98, 15}, Qt::SizeHorCursor},
        {"at a bottom edge", {70, 28}, Qt::SizeVerCursor},
        {"beside the table", {10, 300}, Qt::ArrowCursor},
    };
    // No button is down during these moves. The edge points lie 2 pixels before the borders at x =
    // 100 and y = 30.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseMove(&grid, c.at);
        EXPECT_EQ(grid.cursor().shape(), c.shape);
    }
}

} // namespace
