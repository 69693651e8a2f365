// Dates, amounts and the room's place read whole in both grids, however narrow their rules.

#include "framework/grids/TZQDBGrid.h"
#include "framework/grids/TZQNDBGrid.h"

#include "core/TZQQuery.h"
#include "platform/db/Schema.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QHeaderView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

const char* kSchema =
    "CREATE TABLE WHOLE_ROOM (ROOM_ID VARCHAR(10) NOT NULL PRIMARY KEY, ROOM_ADD VARCHAR(60), NOTE VARCHAR(60), "
    "PAY_DATE DATE, AMOUNT NUMERIC(14,2));"
    "INSERT INTO WHOLE_ROOM VALUES ('0101', '东湖花园一期三栋二单元', '朝南的大房间靠近电梯口', '2026-12-07', 1234567.89);"
    "INSERT INTO WHOLE_ROOM VALUES ('0102', '东湖', NULL, '2026-02-28', 5);";

TFieldsData rule(const char* field, const char* caption, int width)
{
    TFieldsData r;
    r.FieldName = field;
    r.Caption = QString::fromUtf8(caption);
    r.Width = width;
    r.Kind = QStringLiteral("C");
    return r;
}

template <typename Grid>
struct Window {
    QWidget window;
    TZQQuery query{&window};
    Grid* grid = new Grid(&window);

    // Widths as narrow as a designer's rule may leave them: 4 characters for the new grid,
    // 30 pixels for the old one.
    explicit Window(int narrow, bool ledger = false)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        window.resize(900, 300);
        auto rules = MakeRules<TFieldsData>({rule("ROOM_ID", "房号", narrow), rule("ROOM_ADD", "物业位置", narrow),
                                             rule("CLIENT_ROOM_ADD", "物业地址", narrow),
                                             rule("NOTE", "备注", narrow), rule("PAY_DATE", "收费日期", narrow),
                                             rule("AMOUNT", "金额", narrow)});
        if (ledger) {
            TFieldsData& amount = (*rules).back();
            amount.Kind = QStringLiteral("N");
            amount.Footer = QStringLiteral("@Sum");
            amount.DigitCells = true;
            amount.DigitCount = 4;
        }
        query.SetSQL("SELECT ROOM_ID, ROOM_ADD, ROOM_ADD || ROOM_ID AS CLIENT_ROOM_ADD, NOTE, PAY_DATE, AMOUNT FROM WHOLE_ROOM "
                      "ORDER BY ROOM_ID");
        query.SetFieldsData(rules);
        if constexpr (std::is_same_v<Grid, TZQNDBGrid>)
            query.DBNGride = grid;
        else
            query.DBGride = grid;
        grid->SetFieldsData(rules);
        grid->SetDataSet(&query);
        window.show();
        query.OpenWithHooks();
        QApplication::processEvents();
    }
    ~Window() { grid->SetDataSet(nullptr); }

    int width(const char* field) const { return grid->horizontalHeader()->sectionSize(grid->ColumnOfField(field)); }
    // The widest text of the column's rows as the grid draws it.
    int widest(const char* field) const
    {
        const QFontMetrics fm(grid->font());
        const int c = grid->ColumnOfField(field);
        int w = 0;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            w = std::max(w, fm.horizontalAdvance(grid->model()->index(r, c).data().toString()));
        return w;
    }
};

template <typename Grid>
void expectWhole(Window<Grid>& w, int ruleWidth)
{
    for (const char* field : {"ROOM_ADD", "CLIENT_ROOM_ADD", "PAY_DATE", "AMOUNT"}) {
        SCOPED_TRACE(field);
        EXPECT_GT(w.widest(field), 0);
        EXPECT_GT(w.width(field), w.widest(field)) << "the value and a margin";
    }
    EXPECT_GE(w.width("PAY_DATE"), QFontMetrics(w.grid->font()).horizontalAdvance(QStringLiteral("2026-12-07")));
    EXPECT_EQ(w.width("NOTE"), ruleWidth) << "other text keeps the rule's width";
    EXPECT_EQ(w.width("ROOM_ID"), ruleWidth);
}

class WholeValues : public ::testing::Test {
protected:
    void SetUp() override { zq::Schema::Apply(t.db(), {kSchema}); }
    zqtest::TestDatabase t;
};

TEST_F(WholeValues, TheNewGridWidensDatesAmountsAndTheRoomsPlaceOnly)
{
    Window<TZQNDBGrid> w(4);
    expectWhole(w, TZQNDBGrid::PixelsOfChars(4));

    // A longer place read later widens the column again; a wider rule stays as it is.
    const int before = w.width("ROOM_ADD");
    t.db().ExecRaw(QStringLiteral("UPDATE WHOLE_ROOM SET ROOM_ADD = '东湖花园一期三栋二单元十八层东侧' WHERE ROOM_ID = '0102'"));
    w.query.Close();
    w.query.OpenWithHooks();
    QApplication::processEvents();
    EXPECT_GT(w.width("ROOM_ADD"), before);
    EXPECT_GT(w.width("ROOM_ADD"), w.widest("ROOM_ADD"));

    Window<TZQNDBGrid> wide(60);
    EXPECT_EQ(wide.width("AMOUNT"), TZQNDBGrid::PixelsOfChars(60)) << "never narrowed";
}

// A ledger column holds a cell for every digit of its widest value and of the footer's sum
// (1234567.89 + 5 = 1234572.89: nine digits), not only its rule's four.
TEST_F(WholeValues, ALedgerColumnHoldsEveryDigitOfItsValuesAndItsSum)
{
    Window<TZQNDBGrid> w(4, true);
    const int cell = QFontMetrics(w.grid->font()).horizontalAdvance(QLatin1Char('0')) + 4;
    EXPECT_GE(w.width("AMOUNT"), 9 * cell);
}

TEST_F(WholeValues, TheOldGridWidensTheSameColumns)
{
    Window<TZQDBGrid> w(30);
    expectWhole(w, 30);
}

} // namespace

// A long list: 2,000 rooms, the longest place and the largest amount far below the first
// screen.
class WholeValuesOfALongList : public ::testing::Test {
protected:
    void SetUp() override
    {
        zq::Schema::Apply(t.db(), {kSchema});
        t.db().ExecRaw(QStringLiteral(
            "WITH RECURSIVE x(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM x WHERE n < 2000) "
            "INSERT INTO WHOLE_ROOM SELECT 'R' || CAST(n + 10000 AS VARCHAR(10)), '东湖', NULL, '2026-03-01', n % 10 FROM x"));
        t.db().ExecRaw(QStringLiteral("UPDATE WHOLE_ROOM SET ROOM_ADD = '东湖花园一期三栋二单元十八层东侧', "
                                      "AMOUNT = 98765432.1 WHERE ROOM_ID = 'R11500'"));
    }
    zqtest::TestDatabase t;
};

int rowOf(TZQNDBGrid& grid, const char* roomId)
{
    const int c = grid.ColumnOfField("ROOM_ID");
    for (int r = 0; r < grid.model()->rowCount(); ++r)
        if (grid.model()->index(r, c).data().toString() == QLatin1String(roomId)) return r;
    return -1;
}

int rowsInView(TZQNDBGrid& grid)
{
    const int last = grid.rowAt(grid.viewport()->height() - 1);
    return (last < 0 ? grid.model()->rowCount() - 1 : last) - grid.rowAt(0) + 1;
}

// The grid reads the rows it shows, once an opening: not the list, not again when the
// same rows come back after a reset; rows scrolled in widen their columns, and scrolling
// back narrows nothing.
TEST_F(WholeValuesOfALongList, TheGridMeasuresTheRowsItShowsOnceAnOpening)
{
    Window<TZQNDBGrid> w(4);
    TZQNDBGrid& grid = *w.grid;
    const int shown = rowsInView(grid);
    ASSERT_GT(shown, 3);
    ASSERT_LT(shown, 100);
    // The place, its copy with the number and the amount are read; the date is not.
    // (A scroll bar that comes with the wider columns may hide the last row read.)
    const qint64 opening = grid.CellsReadForWidths();
    EXPECT_GE(opening, 3 * shown);
    EXPECT_LE(opening, 3 * (shown + 1));

    const int far = rowOf(grid, "R11500");
    const QFontMetrics fm(grid.font());
    const QString place = QString::fromUtf8("东湖花园一期三栋二单元十八层东侧");
    EXPECT_LT(w.width("ROOM_ADD"), fm.horizontalAdvance(place)) << "a row never shown is not read";

    // Controls off and on again: the same rows, nothing read.
    w.query.DisableControls();
    w.query.EnableControls();
    QApplication::processEvents();
    EXPECT_EQ(grid.CellsReadForWidths(), opening);

    grid.scrollTo(grid.model()->index(far, 0));
    grid.viewport()->repaint();
    EXPECT_GT(w.width("ROOM_ADD"), fm.horizontalAdvance(place));
    EXPECT_GT(w.width("AMOUNT"), fm.horizontalAdvance(QStringLiteral("98765432.1")));
    const int wide = w.width("ROOM_ADD");
    EXPECT_LE(grid.CellsReadForWidths(), opening + 3 * (shown + 1)) << "only the rows scrolled in";

    grid.scrollToTop();
    grid.viewport()->repaint();
    EXPECT_EQ(w.width("ROOM_ADD"), wide) << "never narrowed";

    // Opened again: the rows in view are read once more, and only once.
    const qint64 before = grid.CellsReadForWidths();
    w.query.Close();
    w.query.OpenWithHooks();
    QApplication::processEvents();
    grid.viewport()->repaint();
    EXPECT_GE(grid.CellsReadForWidths() - before, 3 * rowsInView(grid));
    EXPECT_LE(grid.CellsReadForWidths() - before, 3 * (rowsInView(grid) + 1));
}

// A column whose width holds the widest value its field can hold reads no rows: a date
// column, or a decimal column as wide as its declared digits.
TEST_F(WholeValuesOfALongList, AColumnThatHoldsItsWidestValueReadsNoRows)
{
    Window<TZQNDBGrid> w(60);
    TZQNDBGrid& grid = *w.grid;
    ASSERT_GT(grid.model()->rowCount(), 1000);
    // The place and its copy are read, the date and the 14-digit amount at 60 characters not.
    EXPECT_GE(grid.CellsReadForWidths(), 2 * rowsInView(grid));
    EXPECT_LE(grid.CellsReadForWidths(), 2 * (rowsInView(grid) + 1));
    EXPECT_EQ(w.width("AMOUNT"), TZQNDBGrid::PixelsOfChars(60));
}
