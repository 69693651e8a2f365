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
