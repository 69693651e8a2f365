/*
 * Opens the room statistics window over seven rooms and compares its rows with the same grouping
 * run directly on the room table. The window asks for a search and a sort order as it opens, so
 * open() queues both answers before creating it. The tests then select a node, a row or a chart
 * type and check the grid, its footers, the drill-down list or the chart. One test rewrites the
 * field table between two windows to show that it decides which number columns appear. The last
 * one prints a chart to a PDF file.
 */
#include "roomboard/tests/BoardFixture.h"

#include "framework/dialogs/TSelectItemForm.h"
#include "framework/grids/FooterSum.h"
#include "framework/grids/TZQNDBGrid.h"
#include "roomboard/TRoomSumChart.h"
#include "roomboard/TRoomSumForm.h"
#include "roomboard/TShowRoomDetailForm.h"
#include "rooms/tests/RoomCardSupport.h"

#include <QBarSeries>
#include <QBarSet>
#include <QFile>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>

namespace boardtest {
namespace {

// Estate 001 with its building 001001, and estate 002: rooms of three statuses, one of them
// with an apostrophe, a room without a status, and number columns partly null.
class RoomStatistics : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        // The apostrophe would break a condition that put the status into SQL text unescaped; the
        // drill-down test selects this row.
        AddStatus(t.db(), QStringLiteral("S4"), QStringLiteral("老'房"), QStringLiteral("中间状态"), QStringLiteral("clBlue"));
        AddNode(t.db(), QStringLiteral("001"), QStringLiteral("阳光小区"), 1);
        AddNode(t.db(), QStringLiteral("001001"), QStringLiteral("A栋"), 1);
        AddNode(t.db(), QStringLiteral("002"), QStringLiteral("月亮小区"), 2);
        // The expected figures come from these rows. Node 001 with its building has six rooms, all
        // but E6, and the number column adds up to 10.5 + 2 + 7 + 100 + 1 = 120.5 over all
        // estates. A null pointer is stored as a database null, not as 0 or an empty text.
        const struct {
            const char* id;
            const char* node;
            const char* status; // null: none
            const char* number;
            const char* balance;
        } rooms[] = {
            {"E1", "001", "未审核", "10.5", "100"}, {"E2", "001001", "未审核", nullptr, "50.25"},
            {"E3", "001001", "入住", "2", nullptr},   {"E4", "001", "售出", nullptr, nullptr},
            {"E5", "001001", "老'房", "7", "1"},     {"E6", "002", "入住", "100", "5"},
            {"E7", "001", nullptr, "1", "0"},
        };
        // Incremented inside the parameter list below. A braced list is evaluated from left to
        // right, so E1 gets number 101 with order 001, and E7 gets 107 with 007. Swapping the two
        // entries would move the room numbers up by one.
        int n = 0;
        for (const auto& r : rooms) {
            t.db().Exec(QStringLiteral("INSERT INTO ZQ_ROOM_TABLE (ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, ROOM_ORDER, STATUS, "
                                       "ROOM_NUMBER_FIELD1, CLIENT_PAY_SURPLUS) VALUES (:R, :T, :N, :O, :S, :X, :B)"),
                        {{QStringLiteral("R"), QString::fromLatin1(r.id)},
                         {QStringLiteral("T"), QString::fromLatin1(r.node)},
                         {QStringLiteral("N"), QStringLiteral("%1").arg(101 + n)},
                         {QStringLiteral("O"), QStringLiteral("%1").arg(++n, 3, 10, QLatin1Char('0'))},
                         {QStringLiteral("S"), r.status ? zq::Value(QString::fromUtf8(r.status)) : zq::Value()},
                         {QStringLiteral("X"), r.number ? zq::Value(QString::fromLatin1(r.number).toDouble()) : zq::Value()},
                         {QStringLiteral("B"), r.balance ? zq::Value(QString::fromLatin1(r.balance).toDouble()) : zq::Value()}});
        }
        roomtest::GrantRights(t.db(), 1, 8, "YYYYYYY");
    }
    void TearDown() override
    {
        // The pointer is null when no window was opened or when a test has already deleted it, and
        // deleting null does nothing. The window has to go before the base fixture is torn down.
        delete form.data();
        BoardFixture::TearDown();
    }

    // Picks the n-th entry of a selection dialog, counted from 1, and confirms it. The cast to a
    // reference throws if some other dialog comes up.
    static std::function<void(QDialog&)> choose(int n)
    {
        return [n](QDialog& d) {
            auto& list = dynamic_cast<TSelectItemQueryForm&>(d);
            list.RadioGroup->SetItemIndex(n - 1);
            QTest::mouseClick(list.Button_ok, Qt::LeftButton);
        };
    }
    static std::function<void(QDialog&)> reject()
    {
        return [](QDialog& d) { d.reject(); };
    }
    // Opens the window, answering the search and the sort order it asks for at once.
    TRoomSumForm& open(std::function<void(QDialog&)> find, std::function<void(QDialog&)> order)
    {
        // The order matters: the first answer goes to the search, the second to the sort order. No
        // answer may be left over afterwards, which proves that the window asked both questions.
        answers.onDialog(std::move(find));
        answers.onDialog(std::move(order));
        form = CreateForm<TRoomSumForm>(&main);
        EXPECT_TRUE(form->ZQChild->ShowCentred(0));
        EXPECT_TRUE(formtest::ShowActive(form));
        EXPECT_EQ(answers.pendingAnswers(), 0);
        return *form;
    }
    // The statistics rows as "status:count:number:balance".
    QStringList shown()
    {
        QStringList out;
        const zq::Dataset& q = form->Query;
        for (int r = 0; r < q.RecordCount(); ++r) {
            QStringList cells;
            for (const char* f : {"STATUS", "ROOM_NUMBER", "ROOM_NUMBER_FIELD1", "CLIENT_PAY_SURPLUS"})
                cells << q.CellValue(r, q.FieldByName(QString::fromLatin1(f)).FieldNo()).toString();
            out << cells.join(QLatin1Char(':'));
        }
        return out;
    }
    // Builds the expected rows in the format of shown(), from a complete WHERE clause or an empty
    // string for all rooms. Without a condition the row of 未审核 is "未审核:2:10.5:150.25": E1 and E2,
    // where the null number of E2 adds nothing to the sum. The order by status is the one the
    // window uses when no sort order is chosen.
    QStringList reference(const QString& condition)
    {
        QStringList out;
        for (const auto& r : t.db()
                                 .Select(QStringLiteral("SELECT STATUS, COUNT(*), SUM(ROOM_NUMBER_FIELD1), SUM(CLIENT_PAY_SURPLUS) "
                                                        "FROM ZQ_ROOM_TABLE ") +
                                         condition + QStringLiteral(" GROUP BY STATUS ORDER BY STATUS"))
                                 .rows)
            out << QStringLiteral("%1:%2:%3:%4").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString());
        return out;
    }
    // Runs the drill-down and returns the rooms it lists.
    QStringList drillDown(QString* title = nullptr)
    {
        QStringList rooms;
        // The answer runs while the click below is being handled, so the rooms and the title are
        // filled in by the time the click returns.
        answers.onDialog([&](QDialog& d) {
            auto& list = dynamic_cast<TShowRoomDetailForm&>(d);
            ASSERT_TRUE(formtest::ShowActive(&list));
            rooms = roomtest::Column(list.Query, QStringLiteral("ROOM_RECORD_ID"));
            if (title) *title = list.ZQ3DLabel1->text();
        });
        QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
        return rooms;
    }

    // A field counts as not shown both when the grid has no column for it and when its column is
    // hidden.
    bool shownColumn(const char* field)
    {
        const int column = form->DBGrid1->ColumnOfField(QString::fromLatin1(field));
        return column >= 0 && !form->DBGrid1->isColumnHidden(column);
    }

    QPointer<TRoomSumForm> form;
};

TEST_F(RoomStatistics, CountsAndSumsMatchTheRoomsOfTheNode)
{
    open(roomtest::FindAllData(), reject());
    EXPECT_EQ(shown(), reference(QString())) << "the root: every estate";
    EXPECT_FALSE(form->button_check->isVisible()) << "a statistics row is not verified";
    select(form->ZQTreeView, QStringLiteral("001"));
    // The prefix takes in the rooms of building 001001 as well as those directly under the estate.
    EXPECT_EQ(shown(), reference(QStringLiteral("WHERE ROOM_TYPE_ID LIKE '001%'")));
    EXPECT_EQ(GetFooterSum(*form->DBGrid1, QStringLiteral("ROOM_NUMBER")), QStringLiteral("6"));
    // The status column has no sum; its footer carries the caption of the total line.
    EXPECT_EQ(GetFooterSum(*form->DBGrid1, QStringLiteral("STATUS")), QStringLiteral("合计"));
    select(form->ZQTreeView, QStringLiteral("001001"));
    EXPECT_EQ(shown(), reference(QStringLiteral("WHERE ROOM_TYPE_ID LIKE '001001%'")));
}

TEST_F(RoomStatistics, ACancelledOpeningSearchShowsNothingUntilASearch)
{
    // The sort order is still asked for after a cancelled search, so the second answer is used up
    // here too.
    open(roomtest::FindCancelled(), reject());
    EXPECT_EQ(form->ZQ3DLabel1->text(), QStringLiteral("查找条件：不显示资料"));
    EXPECT_TRUE(form->Query.IsEmpty());
    answers.onDialog(roomtest::FindAllData());
    // The second entry sorts by the number of rooms. 未审核 and 入住 have two rooms each, while 售出, 老'房
    // and the rooms without a status have one, which gives 1, 1, 1, 2, 2.
    answers.onDialog(choose(2));
    formtest::Press(form, Qt::Key_F10);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(roomtest::Column(form->Query, QStringLiteral("ROOM_NUMBER")), QStringList({"1", "1", "1", "2", "2"}))
        << "ordered by the number of rooms";
    // Without a choice the rows stand by status.
    answers.onDialog(roomtest::FindAllData());
    answers.onDialog(reject());
    formtest::Press(form, Qt::Key_F10);
    EXPECT_EQ(shown(), reference(QString()));
}

TEST_F(RoomStatistics, TheDrillDownListsTheRoomsOfItsRow)
{
    open(roomtest::FindAllData(), reject());
    select(form->ZQTreeView, QStringLiteral("001"));
    struct Case {
        const char* status; // null: the row of the rooms without one
        QStringList rooms;
    };
    const Case cases[] = {
        {"未审核", {"E1", "E2"}}, {"老'房", {"E5"}}, {"售出", {"E4"}}, {nullptr, {"E7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status ? c.status : "none");
        const zq::Field& status = form->Query.FieldByName(QStringLiteral("STATUS"));
        bool found = false;
        // Makes the row of the case current, because the drill-down works on the current row. Rows
        // are read from 0 but record numbers start at 1, hence r + 1.
        for (int r = 0; r < form->Query.RecordCount() && !found; ++r) {
            const zq::Value v = form->Query.CellValue(r, status.FieldNo());
            // The row without a status is recognised by a null value, so an empty text would not
            // match.
            found = c.status ? v.toString() == QString::fromUtf8(c.status) : v.isNull();
            if (found) form->Query.SetRecNo(r + 1);
        }
        ASSERT_TRUE(found);
        QString title;
        EXPECT_EQ(drillDown(&title), c.rooms);
        // The title is checked only for rows that have a status.
        if (c.status) {
            EXPECT_EQ(title, QStringLiteral("阳光小区  ") + QString::fromUtf8(c.status) + QStringLiteral(" 的物业"));
        }
    }
    // A chart lists every room of the node under the search.
    QTest::mouseClick(form->RadioButton1, Qt::LeftButton);
    QString title;
    // With a chart on screen the current row no longer limits the list, so the rooms of all
    // statuses appear, including E7, which has none. E6 belongs to estate 002 and stays out.
    EXPECT_EQ(drillDown(&title), QStringList({"E1", "E2", "E3", "E4", "E5", "E7"}));
    EXPECT_EQ(title, QStringLiteral("阳光小区 的物业"));
    EXPECT_TRUE(answers.messages().empty());
}

TEST_F(RoomStatistics, MeasuresComeFromTheFieldTable)
{
    open(roomtest::FindAllData(), reject());
    EXPECT_EQ(form->ZQTreeView1->topLevelItemCount(), 1) << "the seeded field table: only 物业数量";
    EXPECT_EQ(form->ZQTreeView1->NodeName(form->ZQTreeView1->topLevelItem(0)), QStringLiteral("物业数量"));
    EXPECT_FALSE(shownColumn("ROOM_NUMBER_FIELD1"));
    EXPECT_TRUE(shownColumn("ROOM_NUMBER"));
    // The changed field table is tested with a new window; deleting the old one also sets the
    // guarded pointer to null.
    delete form.data();

    roomtest::SetFields(t.db(), {{"ROOM_ID", "T", 1, "房号"}, {"ROOM_NUMBER_FIELD1", "T", 5, "面积一"}});
    open(roomtest::FindAllData(), reject());
    // The number of rooms stays the first measure, and the field added to the table follows it,
    // with the field name as its node id.
    ASSERT_EQ(form->ZQTreeView1->topLevelItemCount(), 2);
    EXPECT_EQ(form->ZQTreeView1->NodeId(form->ZQTreeView1->topLevelItem(1)), QStringLiteral("ROOM_NUMBER_FIELD1"));
    EXPECT_TRUE(shownColumn("ROOM_NUMBER_FIELD1"));
    // Nothing is selected in the tree, so this is the sum over both estates, including the 100 of
    // E6.
    EXPECT_EQ(GetFooterSum(*form->DBGrid1, QStringLiteral("ROOM_NUMBER_FIELD1")), QStringLiteral("120.5"));
}

TEST_F(RoomStatistics, TheChartsShowAMeasureAndPrint)
{
    open(roomtest::FindAllData(), reject());
    select(form->ZQTreeView, QStringLiteral("001"));
    TRoomSumChart* chart = form->DBChartSum1;
    EXPECT_EQ(chart->Title(), QStringLiteral("物业数据分析图"));
    EXPECT_FALSE(chart->isVisible());
    // The chart takes the place of the grid, and the tree of measures takes the place of the tree
    // of estates.
    QTest::mouseClick(form->RadioButton1, Qt::LeftButton);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_FALSE(form->DBGrid1->isVisible());
    EXPECT_TRUE(form->ZQTreeView1->isVisible());
    EXPECT_FALSE(form->ZQTreeView->isVisible());
    // The name of the measure is set into the title between 物业 and 数据分析图.
    EXPECT_EQ(chart->Title(), QStringLiteral("物业数量数据分析图"));
    ASSERT_EQ(chart->Series1->count(), form->Query.RecordCount()) << "a slice per status";
    EXPECT_TRUE(chart->Series1->isVisible());
    EXPECT_FALSE(chart->Series2->isVisible());
    QStringList slices;
    for (QPieSlice* s : chart->Series1->slices()) slices << s->label();
    // Two of the six rooms under node 001 are 未审核, and 2 / 6 gives 33.3%.
    EXPECT_TRUE(slices.contains(QStringLiteral("未审核 33.3%"))) << slices.join(QLatin1Char(',')).toStdString();
    QTest::mouseClick(form->RadioButton2, Qt::LeftButton);
    EXPECT_TRUE(chart->Series2->isVisible());
    // In a bar series count() is the number of bar sets, so each status has a set of its own.
    EXPECT_EQ(chart->Series2->count(), form->Query.RecordCount());
    EXPECT_EQ(roomboard::RoomChartTitle(QStringLiteral("面积一")), QStringLiteral("物业面积一数据分析图"));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    // Queued before F11, since the print dialog opens while the key press is being handled.
    answers.onDialog([&](QDialog& d) {
        // A PDF file stands in for the printer the user chooses.
        auto& print = dynamic_cast<QPrintDialog&>(d);
        // A file name ending in .pdf makes QPrinter write PDF, so the test needs no real printer.
        print.printer()->setOutputFileName(pdf);
        print.done(QDialog::Accepted);
    });
    formtest::Press(form, Qt::Key_F11);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    // The print button has to be usable again once printing is over.
    EXPECT_TRUE(form->button_print->isEnabled());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PDF file starts with these four bytes; together with the minimum size this shows that a
    // document was really written.
    EXPECT_EQ(file.read(4), QByteArray("%PDF"));
    EXPECT_GT(file.size(), 1000);

    // Going back to the table brings the grid up again and hides the chart.
    QTest::mouseClick(form->RadioButton3, Qt::LeftButton);
    EXPECT_TRUE(form->DBGrid1->isVisible());
    EXPECT_FALSE(chart->isVisible());
}

} // namespace
} // namespace boardtest
