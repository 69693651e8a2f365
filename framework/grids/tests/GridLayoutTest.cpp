/*
 * Opens and closes list windows over a small table and checks which column widths, positions and
 * hidden states come back from the layout table, and when nothing may be written there. A
 * ListWindow stands for one opening: its constructor wires rules, query and grid before it opens
 * the query, close() saves, and the destructor merely detaches the grid. A test that expects a
 * save must therefore call close(), and layout rows meant to be found must be in the table before
 * the window is built. The last tests read pixels of grabbed images to check digit lines, empty
 * rows and colours.
 */
#include "framework/grids/TZQNDBGrid.h"

#include "core/TZQQuery.h"
#include "platform/db/Schema.h"
#include "tests/support/HeldWrite.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The layout table's key allows one row per user, form, grid and field, which is why a second
// insert for the same column collides. GRID_ROOM has a null area, so the footers have to sum past
// it.
const char* kSchema =
    "CREATE TABLE GRID_ROOM (ROOM_ID VARCHAR(10) NOT NULL PRIMARY KEY, ROOM_NAME VARCHAR(20), AREA NUMERIC(10,2), "
    "NOTE VARCHAR(20));"
    "INSERT INTO GRID_ROOM VALUES ('R1', '一号', 40, 'a');"
    "INSERT INTO GRID_ROOM VALUES ('R2', '二号', 35.5, NULL);"
    "INSERT INTO GRID_ROOM VALUES ('R3', '三号', 24.5, 'c');"
    "INSERT INTO GRID_ROOM VALUES ('R4', '四号', NULL, 'd');"
    "CREATE TABLE TEST_DBGRID_TABLE (USE_ID VARCHAR(20) NOT NULL, FORM_NAME VARCHAR(40) NOT NULL, "
    "DBGRID_NAME VARCHAR(40) NOT NULL, FIELD_NAME VARCHAR(40) NOT NULL, FIELD_WIDTH INTEGER, FIELD_ORDER INTEGER, "
    "PRIMARY KEY (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME));";

TFieldsData rule(const char* field, const char* caption, const char* kind = "C", const char* footer = "")
{
    TFieldsData r;
    r.FieldName = field;
    r.Caption = QString::fromUtf8(caption);
    r.Kind = kind;
    r.Footer = footer;
    return r;
}

// One opening of a list window: its rules are built afresh, as a window's creation does.
struct ListWindow {
    // The query is a member and is destroyed before the window, while the grid is a heap child
    // that the window deletes; the grid therefore outlives the query.
    QWidget window;
    TZQQuery query{&window};
    TZQNDBGrid* grid = new TZQNDBGrid(&window);

    explicit ListWindow(const char* gridName = "DBGrid")
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        window.resize(700, 400);
        // The object name is the DBGRID_NAME of the stored rows and the only part of the key that
        // differs between two of these windows.
        grid->setObjectName(gridName);
        TFieldsData area = rule("AREA", "面积", "N", "@Sum");
        area.Decimals = "2";
        auto rules = MakeRules<TFieldsData>({rule("ROOM_ID", "编号"), rule("ROOM_NAME", "名称"), area, rule("NOTE", "备注")});
        query.Name = "Query";
        query.SetSQL("SELECT ROOM_ID, ROOM_NAME, AREA, NOTE FROM GRID_ROOM ORDER BY ROOM_ID");
        query.SetFieldsData(rules);
        query.DBNGride = grid;
        grid->SetFieldsData(rules);
        // Form, table and user are spelled out again in save() and in the tests' SQL; a change
        // here alone would leave those rows unmatched.
        grid->FormName = "TestRoomForm";
        grid->TableName = "TEST_DBGRID_TABLE";
        grid->UseID = "U1";
        grid->SetSaveFieldOrder(true);
        grid->FillEmptyRows = true;
        grid->SetDataSet(&query);
        window.show();
        // Once this returns the saved layout is in force: tests read widths and LayoutLoaded()
        // straight after construction, without calling LoadGridLayout().
        query.OpenWithHooks();
    }
    // Without this the grid would still refer to the query after the query is gone.
    ~ListWindow() { grid->SetDataSet(nullptr); }
    // What the window's controller does when the window is destroyed.
    void close()
    {
        // The query is closed first, so the save has to manage with a grid whose dataset is no
        // longer open.
        query.Close();
        grid->SaveGridLayout();
    }
    // Looked up on each call because a saved order changes the index: NOTE is column 3 by default
    // and 0 once it was saved in front.
    int column(const char* field) const { return grid->ColumnOfField(field); }
    int width(const char* field) const { return grid->horizontalHeader()->sectionSize(column(field)); }

    // Drags the right border of a column's header to the given width, as the user does.
    void dragWidth(const char* field, int width)
    {
        QHeaderView* h = grid->horizontalHeader();
        const int c = column(field);
        const int y = h->height() / 2;
        // The press lands one pixel inside the border, where the header takes it as a resize. Both
        // points are reckoned from the section's left edge, so the mouse travels the wanted width
        // less the present one: 100 to 106 is a move of 6 pixels.
        const QPoint from(h->sectionViewportPosition(c) + h->sectionSize(c) - 1, y);
        const QPoint to(h->sectionViewportPosition(c) + width - 1, y);
        QTest::mousePress(h->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(h->viewport(), QPoint((from.x() + to.x()) / 2, y));
        QTest::mouseMove(h->viewport(), to);
        QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, to);
    }
};

class GridLayout : public ::testing::Test {
protected:
    void SetUp() override { zq::Schema::Apply(t.db(), {kSchema}); }

    // Counts every user, form and grid, so 0 means that the whole table is empty.
    qint64 rows() { return t.db().SelectValue("SELECT COUNT(*) FROM TEST_DBGRID_TABLE").toInt(); }
    // One text per row as field:width:order, such as ROOM_ID:100:0, sorted by field so that two
    // snapshots can be compared directly. User, form and grid are left out.
    QStringList stored()
    {
        QStringList out;
        for (const auto& r : t.db().Select("SELECT FIELD_NAME, FIELD_WIDTH, FIELD_ORDER FROM TEST_DBGRID_TABLE "
                                           "ORDER BY FIELD_NAME").rows)
            out << r[0].toString() + ":" + r[1].toString() + ":" + r[2].toString();
        return out;
    }
    // Stands in for an earlier closing of the window by the same user. Call it before building the
    // ListWindow, since the layout is read when the query opens.
    void save(const char* field, int width, int order)
    {
        t.db().Exec("INSERT INTO TEST_DBGRID_TABLE VALUES ('U1', 'TestRoomForm', 'DBGrid', :F, :W, :O)",
                    {{"F", field}, {"W", width}, {"O", order}});
    }

    zqtest::TestDatabase t;
};

TEST_F(GridLayout, RulesGiveCaptionsAndFooters)
{
    ListWindow w;
    EXPECT_EQ(w.grid->model()->headerData(w.column("ROOM_NAME"), Qt::Horizontal, Qt::DisplayRole).toString(), "名称");
    // 40 + 35.5 + 24.5 with a null: shown by the column's 2 decimals without padding.
    EXPECT_EQ(w.grid->FooterText(w.column("AREA")), "100");
    EXPECT_EQ(w.grid->Footer(w.column("AREA")).type, FooterValueType::Sum);
    EXPECT_TRUE(w.grid->LayoutLoaded());
    w.close();
    EXPECT_EQ(rows(), 0) << "a user who changed nothing has no rows";
}

TEST_F(GridLayout, DraggedWidthAndMovedColumnComeBack)
{
    {
        ListWindow w;
        w.dragWidth("ROOM_NAME", 150);
        ASSERT_NEAR(w.width("ROOM_NAME"), 150, 2);
        QHeaderView* h = w.grid->horizontalHeader();
        // moveSection() takes visual positions, so the model column is translated first.
        h->moveSection(h->visualIndex(w.column("NOTE")), 0);
        w.close();
    }
    EXPECT_EQ(rows(), 4) << "after one change every column is written";
    {
        ListWindow w;
        EXPECT_NEAR(w.width("ROOM_NAME"), 150, 7);
        // Both indexes are checked because a move in the header alone would put NOTE first to the
        // eye and leave its model column at 3.
        EXPECT_EQ(w.grid->horizontalHeader()->visualIndex(w.column("NOTE")), 0);
        EXPECT_EQ(w.column("NOTE"), 0) << "the query gives the fields the saved order";
        const QStringList before = stored();
        w.close();
        EXPECT_EQ(stored(), before) << "an unchanged layout writes nothing";
    }
}

// The same user closes the window on two workstations at once: the other one has just
// added its row of a column, not committed yet. This layout waits for it and is written over
// it, not lost to a key collision.
TEST_F(GridLayout, ALayoutSavedWhileAnotherWorkstationAddsItsRowIsKept)
{
    ListWindow w;
    w.dragWidth("ROOM_NAME", 150);
    zqtest::HeldWrite other(t.openSecond(), [](zq::Database& db) {
        // Width 90 and order 3 differ from what this window saves, 150 and 1, so a row of the
        // other workstation left in place would show.
        db.Exec("INSERT INTO TEST_DBGRID_TABLE VALUES ('U1', 'TestRoomForm', 'DBGrid', 'ROOM_NAME', 90, 3)");
    });
    w.close();
    // Without a committed rival row there would have been no collision to survive, and the checks
    // below would prove nothing.
    ASSERT_TRUE(other.committed());
    EXPECT_EQ(rows(), 4);
    EXPECT_NEAR(t.db().SelectValue("SELECT FIELD_WIDTH FROM TEST_DBGRID_TABLE WHERE FIELD_NAME = 'ROOM_NAME'").toInt(),
                150, 2);
    // Orders count from 0, and ROOM_NAME was never moved from its second place.
    EXPECT_EQ(t.db().SelectValue("SELECT FIELD_ORDER FROM TEST_DBGRID_TABLE WHERE FIELD_NAME = 'ROOM_NAME'").toInt(), 1);
}

TEST_F(GridLayout, SmallChangeOfAWideColumnIsNotSaved)
{
    save("ROOM_ID", 100, 0);
    save("ROOM_NAME", 100, 1);
    save("AREA", 100, 2);
    save("NOTE", 100, 3);
    const QStringList before = stored();
    ListWindow w;
    // Six pixels stay under the two characters a wide column must gain. The whole snapshot is
    // compared, so the other three columns must not be rewritten either.
    w.dragWidth("ROOM_ID", w.width("ROOM_ID") + 6);
    w.close();
    EXPECT_EQ(stored(), before);
}

TEST_F(GridLayout, WhichDraggedWidthsCount)
{
    struct Case {
        const char* name;
        int width;   // dragged to, from a saved 100
        bool saved;
    };
    // The first two cases lean on the test font: 6 pixels must be less than two of its characters
    // and 13 must be enough. The third is a narrowing, which counts by the width reached and not
    // by the difference.
    const Case cases[] = {
        {"less than 2 characters wider is not saved", 106, false},
        {"2 characters wider is saved", 113, true},
        {"65 pixels or less always counts", 65, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same four rows; leftovers would break the inserts on the
        // primary key.
        t.db().Exec("DELETE FROM TEST_DBGRID_TABLE");
        save("ROOM_ID", 100, 0);
        save("ROOM_NAME", 100, 1);
        save("AREA", 100, 2);
        save("NOTE", 100, 3);
        ListWindow w;
        // The drags are meant from exactly 100, so a saved width applied differently would make
        // the cases mean something else.
        ASSERT_EQ(w.width("ROOM_ID"), 100);
        w.dragWidth("ROOM_ID", c.width);
        w.close();
        const QString stored = t.db()
                                   .SelectValue("SELECT FIELD_WIDTH FROM TEST_DBGRID_TABLE WHERE FIELD_NAME = 'ROOM_ID'")
                                   .toString();
        if (c.saved)
            EXPECT_NEAR(stored.toInt(), c.width, 1);
        else
            EXPECT_EQ(stored, "100");
    }
}

TEST_F(GridLayout, TwoGridsOfOneWindowKeepTheirOwnRows)
{
    {
        ListWindow first("DBGrid");
        ListWindow second("DBGrid1");
        first.dragWidth("ROOM_NAME", 150);
        // 40 falls under the rule that small widths always count, so this drag is saved whatever
        // the font.
        second.dragWidth("NOTE", 40);
        first.close();
        second.close();
    }
    const auto count = [&](const char* grid) {
        return t.db().SelectValue("SELECT COUNT(*) FROM TEST_DBGRID_TABLE WHERE DBGRID_NAME = :G", {{"G", grid}}).toInt();
    };
    EXPECT_EQ(count("DBGrid"), 4);
    EXPECT_EQ(count("DBGrid1"), 4);
    ListWindow again("DBGrid1");
    EXPECT_NEAR(again.width("NOTE"), 40, 7);
    EXPECT_GT(again.width("ROOM_NAME"), 0);
    EXPECT_NE(again.width("ROOM_NAME"), 150) << "the other grid's width stays with it";
}

TEST_F(GridLayout, NarrowSavedColumnReopensHiddenUnlessItSums)
{
    // ROOM_NAME and AREA are saved equally narrow, so the sum in AREA's footer is what sets them
    // apart; NOTE at 5 is narrower still, less than a character.
    save("ROOM_ID", 80, 0);
    save("ROOM_NAME", 10, 1);
    save("AREA", 10, 2);
    save("NOTE", 5, 3);
    ListWindow w;
    for (const char* field : {"ROOM_NAME", "NOTE"}) {
        SCOPED_TRACE(field);
        const int c = w.column(field);
        // A hidden column may be missing from the model or be there as a hidden section; either
        // will do, and the first test keeps a negative index from isColumnHidden().
        EXPECT_TRUE(c < 0 || w.grid->isColumnHidden(c));
    }
    const int area = w.column("AREA");
    ASSERT_GE(area, 0);
    EXPECT_FALSE(w.grid->isColumnHidden(area));
    // The summing column is shrunk to nothing instead of hidden: it cannot be seen, yet it remains
    // a shown column for the grid.
    EXPECT_EQ(w.grid->columnWidth(area), 0);
    EXPECT_EQ(w.grid->FooterText(area), "100") << "the hidden sum keeps being computed";
    // close() has not been called, so the row was already removed on opening.
    EXPECT_FALSE(stored().join(",").contains("NOTE")) << "the row of a column narrower than a character is deleted";
}

TEST_F(GridLayout, RestoreDefaultThenCloseWritesNothing)
{
    save("ROOM_ID", 80, 0);
    save("ROOM_NAME", 120, 1);
    zqtest::ScopedResponder answers;
    // The answer is arranged before the click, because the click itself brings up the question.
    answers.answerYes();
    ListWindow w;
    QTest::mouseClick(w.grid->viewport(), Qt::RightButton, {}, QPoint(20, 10));
    EXPECT_EQ(answers.texts(), QStringList({"是否恢复默认显示设置 ?", "请关闭窗口后再重新打开"}));
    // The rows go at once, not when the window is closed.
    EXPECT_EQ(rows(), 0);
    // From 120 to 200 would be saved on any other day. After a reset it must not be, or closing
    // would write back a layout for the user who has just given it up.
    w.dragWidth("ROOM_NAME", 200);
    w.close();
    EXPECT_EQ(rows(), 0);
}

TEST_F(GridLayout, ClearAllLayoutsRemovesEveryUser)
{
    save("ROOM_ID", 80, 0);
    // Two users have rows for this form and grid, and one row belongs to another form. Clearing
    // takes the first two, and the count of 1 at the end is the other form's row.
    t.db().Exec("INSERT INTO TEST_DBGRID_TABLE VALUES ('U2', 'TestRoomForm', 'DBGrid', 'ROOM_ID', 90, 0)");
    t.db().Exec("INSERT INTO TEST_DBGRID_TABLE VALUES ('U2', 'OtherForm', 'DBGrid', 'ROOM_ID', 90, 0)");
    ListWindow w;
    w.grid->ClearAllLayouts();
    EXPECT_TRUE(w.grid->LayoutReset());
    EXPECT_FALSE(w.grid->HasLayoutCache());
    EXPECT_EQ(rows(), 1);
}

TEST_F(GridLayout, WithoutFormNameNoLayoutTableIsTouched)
{
    // With the table gone, a statement that touched it would fail, which is how the test sees that
    // none is sent.
    t.db().Exec("DROP TABLE TEST_DBGRID_TABLE");
    QWidget window;
    TZQQuery q(&window);
    TZQNDBGrid grid(&window);
    grid.SetFieldsData(MakeRules<TFieldsData>({rule("ROOM_ID", "编号"), rule("ROOM_NAME", "名称")}));
    q.SetFieldsData(grid.FieldsData());
    q.DBNGride = &grid;
    q.SetSQL("SELECT ROOM_ID, ROOM_NAME FROM GRID_ROOM");
    grid.SetDataSet(&q);
    q.OpenWithHooks();
    // A width change that would be worth saving, so that the save below has a reason to look for
    // the table.
    grid.horizontalHeader()->resizeSection(0, 200);
    q.Close();
    EXPECT_NO_THROW(grid.SaveGridLayout());
    grid.SetDataSet(nullptr);
}

// A database laid out before the layout tables came: the window opens with the rules'
// layout, and closing it after a change neither fails nor writes anything.
TEST_F(GridLayout, AMissingLayoutTableGivesTheDefaultLayout)
{
    t.db().Exec("DROP TABLE TEST_DBGRID_TABLE");
    // Records any message the window puts up; the test ends by asking that there was none.
    zqtest::ScopedResponder answers;
    ListWindow w;
    ASSERT_TRUE(w.query.Active());
    EXPECT_EQ(w.grid->model()->headerData(w.column("ROOM_NAME"), Qt::Horizontal, Qt::DisplayRole).toString(), "名称");
    EXPECT_FALSE(w.grid->isColumnHidden(w.column("NOTE")));
    EXPECT_EQ(w.grid->FooterText(w.column("AREA")), "100");
    w.dragWidth("ROOM_NAME", 200);
    EXPECT_NO_THROW(w.close());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    // Closing must not create the table on its own either.
    EXPECT_FALSE(t.db().HasTable("TEST_DBGRID_TABLE"));
}

TEST_F(GridLayout, LoadTwiceAppliesOnce)
{
    ListWindow w;
    // Building the window has already loaded the layout once. With the flag cleared the next call
    // loads it again and sets the flag, and the call after that finds it set.
    w.grid->ClearLayoutLoaded();
    w.grid->LoadGridLayout();
    EXPECT_TRUE(w.grid->LayoutLoaded());
    // A mark made by hand, which applying the layout a second time could undo.
    w.grid->setColumnHidden(w.column("NOTE"), true);
    w.grid->LoadGridLayout();
    EXPECT_FALSE(w.grid->LayoutLoaded());
    EXPECT_TRUE(w.grid->isColumnHidden(w.column("NOTE"))) << "the second call only clears the flag";
}

// The rows below the records, down to 100 rows in all, are empty ruled rows that show
// the digit lines of digit-cell columns and nothing else.
TEST_F(GridLayout, EmptyRowsUpToAHundredShowOnlyTheDigitLines)
{
    QWidget window;
    TZQQuery query(&window);
    auto* grid = new TZQNDBGrid(&window);
    TFieldsData area = rule("AREA", "面积", "N");
    area.DigitCells = true;
    area.DigitCount = 6;
    auto rules = MakeRules<TFieldsData>({rule("ROOM_ID", "编号"), area});
    query.SetSQL("SELECT ROOM_ID, AREA FROM GRID_ROOM ORDER BY ROOM_ID");
    query.SetFieldsData(rules);
    query.DBNGride = grid;
    grid->SetFieldsData(rules);
    grid->FillEmptyRows = true;
    grid->SetDataSet(&query);
    query.OpenWithHooks();
    const int rowH = grid->verticalHeader()->defaultSectionSize();
    // Tall enough for more than a hundred rows, so that the place just past the hundredth is in
    // the picture as well.
    grid->setGeometry(0, 0, 400, 110 * rowH);
    window.resize(400, 110 * rowH);
    window.show();
    const int c = grid->ColumnOfField("AREA");
    grid->setColumnWidth(c, 120);
    const QImage shot = grid->viewport()->grab().toImage();
    // Cell 1's line is the column's right border, as in the data rows.
    const int right = grid->columnViewportPosition(c) + grid->columnWidth(c) - 1;
    // A digit cell is a '0' and 4 pixels wide, and the line of cell n stands (n - 1) * w left of
    // the border. With a '0' of 7 pixels w is 11, which puts cell 3 at 22 and cell 6 at 55 pixels
    // from it.
    const int w = grid->fontMetrics().horizontalAdvance(QLatin1Char('0')) + 4;
    const int first = grid->rowViewportPosition(3) + rowH; // below the fourth and last record
    const QColor green(0, 128, 0), red(255, 0, 0);
    // Empty rows have no model row to ask for a position, so it is reckoned from the end of the
    // last record: row 50 starts 46 row heights below row 4.
    auto rowMiddle = [&](int k) { return first + (k - 4) * rowH + rowH / 2; };
    // Rows count from 0: 4 is the first empty one and 99 the hundredth.
    for (int k : {4, 50, 99}) {
        SCOPED_TRACE(k);
        const int y = rowMiddle(k);
        EXPECT_EQ(shot.pixelColor(right, y), green) << "cell 1";
        EXPECT_EQ(shot.pixelColor(right - 2 * w, y), red) << "cell 3, the decimal point";
        EXPECT_EQ(shot.pixelColor(right - 5 * w, y), green) << "cell 6";
        // Nothing is written in the cells: between two lines only the background.
        const QColor base = grid->palette().color(QPalette::Base);
        for (int x = right - w + 1; x < right; ++x) EXPECT_EQ(shot.pixelColor(x, y), base) << x;
        const int textMiddle = grid->columnViewportPosition(grid->ColumnOfField("ROOM_ID")) + 20;
        EXPECT_EQ(shot.pixelColor(textMiddle, y), base);
    }
    EXPECT_NE(shot.pixelColor(right, rowMiddle(101)), green) << "no row beyond the hundredth";

    grid->FillEmptyRows = false;
    const QImage plain = grid->viewport()->grab().toImage();
    // The same place in row 10 would be green with the filling on, so the lines come from the
    // empty rows alone.
    EXPECT_NE(plain.pixelColor(right, rowMiddle(10)), green);
    grid->SetDataSet(nullptr);
}

TEST_F(GridLayout, NegativeAmountInRedDigitCells)
{
    // At two decimals this gives the figures 5, 6, 7, 8, 5, 0 in six cells. The minus takes no
    // cell; the red of the figures stands for it.
    t.db().Exec("UPDATE GRID_ROOM SET AREA = -5678.5 WHERE ROOM_ID = 'R1'");
    QWidget window;
    TZQQuery query(&window);
    auto* grid = new TZQNDBGrid(&window);
    TFieldsData area = rule("AREA", "面积", "N");
    area.DigitCells = true;
    area.DigitCount = 9;
    area.Footer = "@Sum";
    auto rules = MakeRules<TFieldsData>({rule("ROOM_ID", "编号"), area});
    query.SetSQL("SELECT ROOM_ID, AREA FROM GRID_ROOM ORDER BY ROOM_ID");
    query.SetFieldsData(rules);
    query.DBNGride = grid;
    grid->SetFieldsData(rules);
    grid->FillEmptyRows = true;
    grid->SetDataSet(&query);
    query.OpenWithHooks();
    grid->setGeometry(0, 0, 400, 300);
    window.resize(400, 300);
    window.show();
    const int c = grid->ColumnOfField("AREA");
    // Nine cells have to fit: with w at 11 they need 99 of the 130 pixels.
    grid->setColumnWidth(c, 130);
    grid->setCurrentIndex(grid->model()->index(1, 0)); // the first row is drawn unselected
    const QImage shot = grid->viewport()->grab().toImage();
    // A data cell ends before the grid's own line; cell 1's line is drawn on it.
    const int right = grid->columnViewportPosition(c) + grid->columnWidth(c) - 1;
    const int w = grid->fontMetrics().horizontalAdvance(QLatin1Char('0')) + 4;
    const int top = grid->rowViewportPosition(0), height = grid->rowHeight(0);
    const QColor green(0, 128, 0), red(255, 0, 0), grey(128, 128, 128);
    // Counted from the right border: red at cell 3 parts the two decimals from the units, green at
    // cells 6 and 9 marks the thousands and millions, and grey fills in between.
    const QColor lines[] = {green, grey, red, grey, grey, green, grey, grey, green};
    for (int p = 1; p <= 9; ++p) {
        SCOPED_TRACE(p);
        const int x = right - (p - 1) * w;
        EXPECT_EQ(shot.pixelColor(x, top + height / 2), lines[p - 1]);
        // The lines of the data rows run on through the empty rows below them.
        EXPECT_EQ(shot.pixelColor(x, grid->rowViewportPosition(3) + grid->rowHeight(3) + height / 2), lines[p - 1]);
        // Red digit pixels in the six rightmost cells (5, 6, 7, 8, 5, 0), none further left.
        bool anyRed = false;
        // The scan stays off the lines on both sides, since the red line of the decimal point
        // would otherwise pass for a figure in its neighbour cells.
        for (int px = x - w + 1; px < x - 1; ++px)
            for (int py = top + 1; py < top + height - 1; ++py) {
                const QColor col = shot.pixelColor(px, py);
                // Loose bounds, because smoothed glyph edges are mixed with the background and are
                // seldom pure red.
                anyRed = anyRed || (col.red() > 150 && col.green() < 100 && col.blue() < 100);
            }
        EXPECT_EQ(anyRed, p <= 6);
    }
    // The footer's digit cells line up with the column's.
    const QImage whole = grid->grab().toImage();
    // This picture is of the whole grid with header and frame, so viewport positions have to be
    // shifted by the viewport's own origin.
    const QPoint vp = grid->viewport()->mapTo(grid, QPoint(0, 0));
    // The footer begins one pixel below the viewport; half a data row further down is inside its
    // digit cells.
    const int footerY = vp.y() + grid->viewport()->height() + 1 + height / 2;
    for (int p = 1; p <= 9; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(whole.pixelColor(vp.x() + right - (p - 1) * w, footerY), lines[p - 1]);
    }
    grid->SetDataSet(nullptr);
}

TEST_F(GridLayout, CellAttributesAndFocusColour)
{
    ListWindow w;
    QList<QObject*> senders;
    // Called while cells are painted, so the grab below is what runs it; the brush it leaves in
    // the state becomes the cell's background.
    w.grid->OnApplyCellAttr = [&](QObject* sender, zq::Field& field, QPainter&, QStyleOptionViewItem& state) {
        senders << sender;
        if (field.FieldName() == "NOTE") state.backgroundBrush = QColor(0, 200, 0);
    };
    w.grid->setCurrentIndex(w.grid->model()->index(3, 0)); // the first row is drawn unselected
    const QImage shot = w.grid->viewport()->grab().toImage();
    const int note = w.column("NOTE");
    // Near the top right corner of the cell, away from its text and inside the grid lines.
    const QPoint inNote(w.grid->columnViewportPosition(note) + w.grid->columnWidth(note) - 3, w.grid->rowViewportPosition(0) + 2);
    EXPECT_EQ(shot.pixelColor(inNote), QColor(0, 200, 0));
    const int name = w.column("ROOM_NAME");
    EXPECT_EQ(shot.pixelColor(w.grid->columnViewportPosition(name) + w.grid->columnWidth(name) - 3, inNote.y()),
              w.grid->palette().color(QPalette::Base));
    ASSERT_FALSE(senders.isEmpty());
    EXPECT_EQ(senders.first(), w.grid);

    const QColor before = w.grid->palette().color(QPalette::Base);
    w.grid->setFocus(); // without FocusColorChange the colour stays
    EXPECT_EQ(w.grid->palette().color(QPalette::Base), before);
    w.grid->clearFocus();
    w.grid->FocusColorChange = true;
    w.grid->ColorOnFocus = QColor(255, 255, 200);
    // Sent by hand, because setFocus() brings a focus event only in an active window, which a test
    // run cannot count on.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w.grid, &in);
    EXPECT_EQ(w.grid->palette().color(QPalette::Base), QColor(255, 255, 200));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w.grid, &out);
    EXPECT_EQ(w.grid->palette().color(QPalette::Base), before);
    w.close();
}

} // namespace
