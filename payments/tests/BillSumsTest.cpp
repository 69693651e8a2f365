/*
 * Checks that a list of sums per room and resident agrees with the bills behind each sum. A test
 * adds the bills, queues its answers to the coming dialogs and only then opens the window, since
 * the search and the order question come up while it opens. The rows are then read from the
 * window's dataset, and the drill-down is walked row by row to compare its totals with them. The
 * window is held in the fixture, so one test can delete it and open the next with another search.
 */
#include "payments/TShowClientPayMoneyBillForm.h"
#include "payments/TSumClientPayMoneyBillForm.h"

#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "payments/TShowClientPayMoneyDetailForm.h"
#include "payments/tests/StatisticsFixture.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

class BillSums : public StatisticsTest {
protected:
    // The pointer is null when a test never opened the window or has already deleted it, and
    // deleting null does nothing.
    void TearDown() override { delete form.data(); }
    // The answers are queued in the order the dialogs appear: the search, then the order question.
    // Passing nullptr as `order` queues no second answer, for a search that is cancelled and so
    // never gets that far. By default the order question is rejected, which leaves the first order
    // in force.
    void open(std::function<void(QDialog&)> find, std::function<void(QDialog&)> order = reject())
    {
        answers.onDialog(std::move(find));
        if (order) answers.onDialog(std::move(order));
        form = static_cast<TSumClientPayMoneyBillForm*>(CreateModuleWindow("SumClientPayMoneyBillForm", {}));
        ASSERT_TRUE(form);
        show(form);
    }
    // "address|resident|amount" of each row.
    QStringList rows()
    {
        QStringList out;
        const zq::Dataset& q = form->Query;
        const QStringList add = roomtest::Column(q, "CLIENT_ROOM_ADD");
        const QStringList money = roomtest::Column(q, "CLIENT_PAY_MONEY");
        for (int i = 0; i < add.size(); ++i) out << add[i] + "|" + number(money[i]);
        return out;
    }
    // Opens the drill-down on the first row and walks every row with "下条": the bills'
    // sum of each row beside the row's own, then the message after the last.
    void everyDrillDownSumsToItsRow()
    {
        ASSERT_GT(form->Query.RecordCount(), 0);
        form->Query.First();
        const int rowCount = form->Query.RecordCount();
        // The handler is queued before the click on SpeedButton2 below, because the drill-down is
        // answered while that click is still running. It captures by reference, which holds
        // because the click returns before this method does.
        answers.onDialog([&](QDialog& d) {
            auto& bills = dynamic_cast<TShowClientPayMoneyBillForm&>(d);
            for (int i = 0; i < rowCount; ++i) {
                SCOPED_TRACE(i);
                for (const char* field : {"CLIENT_PAY_MONEY", "CLIENT_SUM_PAY_MONEY", "CLIENT_REAL_PAY_MONEY"})
                    EXPECT_EQ(total(bills.Query, field), number(form->Query.FieldByName(field).AsString())) << field;
                EXPECT_EQ(bills.ZQ3DLabel1->text(), form->Query.FieldByName("CLIENT_ROOM_ADD").AsString());
                // The count of messages is taken before each click so that the step can be judged
                // alone. With five rows the clicks at i = 0 to 3 move on silently, and the one at
                // i = 4 finds no further row and adds one message.
                const int shown = answers.texts().size();
                click(bills.button1_next);
                EXPECT_EQ(answers.texts().size(), shown + (i == rowCount - 1 ? 1 : 0));
            }
            EXPECT_EQ(answers.texts().back(), "已到最后一个纪录");
            // The click past the end must leave both windows where they were: the list on its last
            // row, and the drill-down still holding that row's bills and not an empty set.
            EXPECT_EQ(form->Query.RecNo(), rowCount) << "the last row's bills reloaded";
            EXPECT_EQ(total(bills.Query, "CLIENT_PAY_MONEY"), number(form->Query.FieldByName("CLIENT_PAY_MONEY").AsString()));
        });
        click(form->SpeedButton2);
        EXPECT_TRUE(form->SpeedButton2->isEnabled());
    }

    // A QPointer turns null by itself when the window is destroyed, which is what lets a test
    // delete the window early and TearDown delete again.
    QPointer<TSumClientPayMoneyBillForm> form;
};

TEST_F(BillSums, ACancelledOpeningSearchShowsNothingAndAsksNoOrder)
{
    addBills();
    open(roomtest::FindCancelled(), nullptr);
    EXPECT_EQ(answers.dialogs().size(), 1) << "the search only";
    EXPECT_TRUE(form->Query.Active());
    EXPECT_EQ(form->Query.RecordCount(), 0);
    EXPECT_EQ(form->ZQ3DLabel1->text(), "查找条件：不显示资料");
    click(form->SpeedButton2);
    // The count is still 1 from the search, so the click added no dialog.
    EXPECT_EQ(answers.dialogs().size(), 1) << "an empty list opens no drill-down";
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

// Each search and node sums its bills per room and resident, and every row's bills sum to
// the row: a resident changed in one room, a bill without a resident and a room without an
// order number among them.
TEST_F(BillSums, EveryRowsBillsSumToTheRowUnderTheSameSearchAndNode)
{
    addBills();
    // A null `node` leaves the tree where the window opens it. The expected rows show the filters
    // at work: 张三 has 150 in all, 100 of it paid and 50 dated from February on, while 李四's 20
    // drops out of the paid bills.
    struct Case {
        const char* name;
        std::function<void(QDialog&)> find;
        const char* node;
        QStringList expected;
    };
    const Case cases[] = {
        {"all bills at the root", roomtest::FindAllData(), nullptr,
         {"东区1栋101 张三|150", "东区1栋101 赵六|30", "东区1栋102 |7", "东区1栋102 李四|20", "西区201 王五|40"}},
        {"paid bills only", roomtest::FindWhere("状态", "等于", "已付款"), nullptr,
         {"东区1栋101 张三|100", "东区1栋101 赵六|30", "东区1栋102 |7", "西区201 王五|40"}},
        {"an estate", roomtest::FindAllData(), "001",
         {"东区1栋101 张三|150", "东区1栋101 赵六|30", "东区1栋102 |7", "东区1栋102 李四|20"}},
        {"a date in an estate", roomtest::FindWhere("交费日期", "大于等于", "2024-02-01"), "001",
         {"东区1栋101 张三|50", "东区1栋101 赵六|30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.find);
        if (c.node) form->ZQTreeView->setCurrentItem(node(*form->ZQTreeView, c.node));
        QStringList got = rows();
        // The list comes in the order chosen in the window, so it is sorted as text to match the
        // expected rows, which are written in that order.
        got.sort();
        EXPECT_EQ(got, c.expected);
        everyDrillDownSumsToItsRow();
        EXPECT_EQ(answers.pendingAnswers(), 0);
        // Each case needs a window of its own, as the search is asked while it opens. Clearing the
        // answers keeps this case's dialogs and messages out of the next one's counts.
        delete form.data();
        answers.clear();
    }
}

TEST_F(BillSums, TheOrderIsAskedAtTheFirstSumAndAfterEachSearch)
{
    addBills();
    open(roomtest::FindAllData(), choose(2));
    EXPECT_EQ(roomtest::Column(form->Query, "CLIENT_PAY_MONEY"), (QStringList{"7", "20", "30", "40", "150"}))
        << "交费金额: by the sum, ascending";
    form->ZQTreeView->setCurrentItem(node(*form->ZQTreeView, "002"));
    EXPECT_EQ(answers.dialogs().size(), 2) << "a node change asks nothing";
    answers.onDialog(roomtest::FindAllData());
    answers.onDialog(reject());
    click(form->button_find);
    // Two dialogs at opening and two for the new search, an order question included.
    EXPECT_EQ(answers.dialogs().size(), 4);
    // The search finds all bills again, yet only 王五 is listed, because node "002" is still the
    // current one and narrows the new result too.
    EXPECT_EQ(roomtest::Column(form->Query, "CLIENT_NAME"), QStringList{"王五"});
    // The list can only be left with a choice: closing it takes the first.
    EXPECT_EQ(form->OrderClause.toStdString(), " ORDER BY B.ROOM_ORDER,B.ROOM_ID,A.CLIENT_NAME");
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

TEST_F(BillSums, ABillOfTheDrillDownOpensReadOnly)
{
    addBills();
    open(roomtest::FindWhere("状态", "等于", "已付款"));
    form->Query.First();
    answers.onDialog([&](QDialog& d) {
        auto& bills = dynamic_cast<TShowClientPayMoneyBillForm&>(d);
        EXPECT_FALSE(bills.button_add->isVisible());
        const int status = bills.DBGrid->ColumnOfField("STATUS");
        ASSERT_GE(status, 0);
        EXPECT_FALSE(bills.DBGrid->isColumnHidden(status)) << "the status comes first";
        EXPECT_EQ(bills.DBGrid->FooterValue(status).toStdString(), "合计");
        EXPECT_TRUE(bills.Button_Print->isEnabled()) << "the statistics' print right";
        // The answer to the bill's own window is queued from inside the drill-down's handler, just
        // before the click that opens it.
        answers.onDialog([&](QDialog& shown) {
            auto& bill = dynamic_cast<TShowClientPayMoneyDetailForm&>(shown);
            EXPECT_EQ(bill.QyMasterShow.FieldByName("PAY_RECORD_ID").AsString(),
                      bills.Query.FieldByName("PAY_RECORD_ID").AsString());
            EXPECT_FALSE(bills.button_Pay->isEnabled()) << "while the bill is shown";
        });
        click(bills.button_Pay);
        EXPECT_TRUE(bills.button_Pay->isEnabled());
    });
    click(form->SpeedButton2);
    // The six bills added at the start are still the only ones, so showing one created none.
    EXPECT_EQ(stattest::Text(t.db(), "SELECT COUNT(*) FROM ZQ_CLIENT_PAY_MASTER_TABLE"), "6") << "nothing written";
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

} // namespace
