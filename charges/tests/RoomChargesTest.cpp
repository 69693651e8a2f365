/*
 * Drives the window where one room's charges due are entered, edited, verified and deleted. It is
 * modal, so the tests hand their steps to open(), which runs them inside the dialog's handler and
 * then closes the window. Typed values are followed from the inputs through the calculated total
 * and amount to the saved row. The window moves between rooms on the fixture's own dataset, which
 * has to stay open while the window is shown.
 */
#include "charges/TSelectClientOughtChargeItemEditForm.h"

#include "charges/tests/ChargeWindowFixture.h"
#include "core/MoneyText.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/Dataset.h"
#include "rooms/tests/RoomTestSupport.h"

namespace {

const QString kRoom1 = QStringLiteral("R00000000001");
const QString kRoom2 = QStringLiteral("R00000000002");

// Two rooms of one building, the items 水费 (a fixed item of room 1) and 阶梯水费 (tiered).
class RoomCharges : public ChargeWindowTest {
protected:
    // Room 1 has a fixed item and room 2 has none, which gives the tests both outcomes of choosing
    // from the fixed items. The tiered item costs 2, with a band at 3 for usage above 5.
    void SetUp() override
    {
        ChargeWindowTest::SetUp();
        roomtest::AddNode(t.db(), "001", "东区", 1);
        roomtest::AddNode(t.db(), "001001", "1栋", 1);
        roomtest::AddRoom(t.db(), {kRoom1, "001001", "101", "张三", {}, {}, {}});
        roomtest::AddRoom(t.db(), {kRoom2, "001001", "102", "李四", {}, {}, {}});
        feetest::AddCategory(t.db(), "001", "水电类");
        feetest::AddItem(t.db(), "水费", "", "2");
        const QString tiered = feetest::AddItem(t.db(), "阶梯水费", "106", "2");
        feetest::AddBand(t.db(), tiered, "5", "0", "3");
        feetest::AddFixedItem(t.db(), kRoom1, "水费");
        // The first, prior and next buttons walk this dataset, so its order decides that 101 comes
        // before 102.
        rooms.SetSQL("SELECT * FROM ZQ_ROOM_TABLE ORDER BY ROOM_ORDER");
        rooms.Open();
        windows.picker("SelectChargeItemEditForm", [](const TWindowContext&) {
            // The price of 2 is the factor behind the amounts in the typing test. The minimum of 0
            // leaves the usage as it is until the test types a minimum of its own.
            return std::unique_ptr<TModulePicker>(new StandInRowPicker({{"CHARGE_ITEM_NAME", "水费"},
                                                                        {"CHARGE_TYPE_ID", "001"},
                                                                        {"CHARGE_TYPE_NAME", "水电类"},
                                                                        {"CHARGE_PRICE", "2"},
                                                                        {"CHARGE_EXPLAIN", "每吨"},
                                                                        {"CHARGE_MIN_NUMBER", "0"}}));
        });
    }
    // The window as the room register opens it, on the rooms' current row; `work` drives it.
    void open(const std::function<void(TSelectClientOughtChargeItemEditForm&)>& work)
    {
        // Shows that the handler was reached; without it, a window that never opened would let the
        // test pass with none of its checks run.
        bool ran = false;
        answers.onDialog([&](QDialog& d) {
            auto& w = dynamic_cast<TSelectClientOughtChargeItemEditForm&>(d);
            show(&w);
            // A failed ASSERT in `work` returns from `work` alone, so the window is still rejected
            // below and the modal call can end.
            work(w);
            ran = true;
            w.reject();
        });
        TWindowContext c;
        // The context holds pointers to the fixture's dataset, so moving to another room in the
        // window moves this cursor as well.
        c.DataSet = c.RoomDataSet = &rooms;
        c.Rights = {true, false, false, true, true, true, false, true};
        ShowModalWindow("SelectClientOughtChargeItemEditForm", c);
        EXPECT_TRUE(ran);
    }
    // Both arguments go into the statement as SQL text, so a column may be an expression such as a
    // concatenation. With the default condition the table should hold one row, as it does in these
    // tests.
    QString row(const QString& column, const QString& where = "1 = 1")
    {
        return text(QStringLiteral("SELECT %1 FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE %2").arg(column, where));
    }
    // A temporary item picked through "操作选择".
    void pickTemporary(TSelectClientOughtChargeItemEditForm& w)
    {
        // Entry 2 leads to the picker for temporary items, which the second answer accepts. Entry
        // 1 is the choice among the room's fixed items.
        answers.onDialog(choose(2));
        answers.onDialog(accept());
        w.ZQDBComboEdit13->ButtonClick();
    }

    zq::Dataset rooms;
};

TEST_F(RoomCharges, TheAmountsFollowTheTypingAndTheSavedRowKeepsThem)
{
    open([&](TSelectClientOughtChargeItemEditForm& w) {
        EXPECT_EQ(w.Label_Title->text(), "东区1栋101");
        press(&w, Qt::Key_F5);
        type(w.ZQDBComboEdit3, "2024年01月");
        pickTemporary(w);
        EXPECT_EQ(w.ZQDBComboEdit13->text(), "水费");
        EXPECT_EQ(w.ZQDBComboEdit9->text(), "水电类");
        EXPECT_EQ(QApplication::focusWidget(), w.ZQDBComboEdit6) << "after the pick: the start date";
        type(w.ZQDBComboEdit6, "2024-01-01");
        type(w.ZQDBComboEdit14, "2024-01-31");
        // The steps build on each other, since earlier inputs keep their values. The total is the
        // larger of usage and minimum, plus the wear, times the number of times: max(3, 5) = 5,
        // then 5 + 1 = 6, then 6 x 2 = 12. At price 2 that gives 24. The wear is added after the
        // minimum is applied; the other way round, the third total would stay at 5.
        struct Step {
            QLineEdit* input;
            const char* typed;
            const char* sum;
            const char* money;
        } steps[] = {
            {w.ZQDBEdit81, "3", "3", "6"}, // usage: no times yet, the total is the usage
            {w.ZQDBEdit5, "5", "5", "10"}, // the minimum above the usage counts
            {w.ZQDBEdit82, "1", "6", "12"},
            {w.ZQDBEdit13, "2", "12", "24"},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.typed);
            type(s.input, s.typed);
            EXPECT_EQ(w.ZQDBEdit101->text(), s.sum);
            // Compared as numbers, so the way the amount is formatted on screen does not matter.
            EXPECT_EQ(MoneyTextToNumber(w.ZQDBEdit99->text()), MoneyTextToNumber(s.money));
            EXPECT_EQ(MoneyTextToNumber(w.ZQDBEdit3->text()), MoneyTextToNumber(s.money)) << "owed follows the amount";
        }
        type(w.ZQDBEdit3, "99");
        EXPECT_EQ(MoneyTextToNumber(w.ZQDBEdit3->text()), Decimal(24)) << "a typed owed amount is replaced";
        press(&w, Qt::Key_F8);
        // The dataset has left editing, which shows that the save went through.
        EXPECT_FALSE(w.Query.Editing());
        // Compares the whole list of messages: the notice that 3 is below the minimum of 5 was
        // given once, and nothing else was said.
        EXPECT_EQ(answers.texts(), QStringList{"该收费项目的最小用量是:5,当用量小于最小用量时,按最小用量收费"});
        EXPECT_EQ(row("CHARGE_SUM_DATA"), "12");
        EXPECT_EQ(row("CHARGE_MONEY"), "24");
        EXPECT_EQ(row("CHARGE_OWE_MONEY"), "24");
        EXPECT_EQ(row("CHARGE_MONTH_NUMBER"), "2");
        EXPECT_EQ(row("CLIENT_NAME || '/' || STATUS || '/' || CREATE_NAME || '/' || CHARGE_MONTH"),
                  "张三/未审核/收费员/2024年01月");

        // Times 0: the total leaves the times out, and the row stores one time.
        press(&w, Qt::Key_F6);
        type(w.ZQDBEdit13, "0");
        // max(3, 5) + 1 = 6. Multiplying by the typed 0 would have made the charge nothing.
        EXPECT_EQ(w.ZQDBEdit101->text(), "6");
        press(&w, Qt::Key_F8);
        EXPECT_EQ(row("CHARGE_SUM_DATA"), "6");
        EXPECT_EQ(row("CHARGE_MONTH_NUMBER"), "1");
        EXPECT_EQ(row("CHARGE_MONEY"), "12");

        // Verified: the room's fixed item of 水费 is paid up to the period's end.
        answers.onDialog(status("已审核"));
        click(w.button_Ok);
        EXPECT_EQ(row("STATUS"), "已审核");
        // The period is the one typed into the window, followed by the day after its end.
        EXPECT_EQ(chargetest::FixedItemPeriod(t.db(), kRoom1, "水费"), "2024-01-01|2024-01-31|2024-02-01");
        answers.clear();
        press(&w, Qt::Key_F6);
        EXPECT_FALSE(w.Query.Editing()) << "a verified row is not edited";
        EXPECT_EQ(answers.texts().value(0), "状态为： “ 已审核 ”  的记录不能编辑");
    });
}

TEST_F(RoomCharges, AFixedItemsValuesStandAsCopied)
{
    // The values nearly agree with the calculation: minimum 10 plus wear 0.5 is 10.5, and 10.5 x
    // 2.5 is 26.25. The item holds 26.3, and that figure has to reach the inputs and the saved
    // row. Room 1's is the one fixed item here, so no WHERE is needed.
    t.db().Exec("UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_TYPE_ID = '001', CHARGE_PRICE = 2.5, CHARGE_MIN_NUMBER = 10, "
                "CHARGE_START_DATE = '2024-02-01', CHARGE_START_DATA = 100, CHARGE_END_DATE = '2024-02-29', "
                "CHARGE_END_DATA = 104, CHARGE_MONTH_NUMBER = 1, CHARGE_MOVE_DATA = 4, CHARGE_WEAR = 0.5, "
                "CHARGE_SUM_DATA = 10.5, CHARGE_MONEY = 26.3, CHARGE_EXPLAIN = '固定'");
    QString pickerTitle;
    open([&](TSelectClientOughtChargeItemEditForm& w) {
        press(&w, Qt::Key_F5);
        type(w.ZQDBComboEdit3, "2024年02月");
        answers.onDialog(choose(1));
        answers.onDialog([&](QDialog& d) {
            // Kept in a variable because the dialog can be looked at only while its handler runs;
            // F3 then takes the row.
            pickerTitle = d.windowTitle();
            press(&d, Qt::Key_F3);
        });
        w.ZQDBComboEdit13->ButtonClick();
        EXPECT_EQ(pickerTitle, "东区1栋101");
        const std::pair<QLineEdit*, const char*> shown[] = {
            {w.ZQDBEdit81, "4"},    {w.ZQDBEdit82, "0.5"},  {w.ZQDBEdit5, "10"},  {w.ZQDBEdit13, "1"},
            {w.ZQDBEdit101, "10.5"}, {w.ZQDBEdit83, "2.5"}, {w.ZQDBEdit99, "26.3"}, {w.ZQDBEdit3, "26.3"},
            {w.ZQDBEdit1, "固定"},
        };
        for (const auto& [input, value] : shown) EXPECT_EQ(input->text(), value) << input->objectName().toStdString();
        press(&w, Qt::Key_F8);
        EXPECT_EQ(row("CHARGE_MONEY"), "26.3");
        EXPECT_EQ(row("CHARGE_START_DATE"), "2024-02-01");

        // The next room has no fixed item; the last room is the last.
        answers.clear();
        click(w.button1_next);
        EXPECT_EQ(w.Label_Title->text(), "东区1栋102");
        // The row just saved belongs to room 1, so an empty list shows that the window reads the
        // charges of the room it has moved to.
        EXPECT_EQ(w.Query.RecordCount(), 0);
        click(w.button1_next);
        EXPECT_EQ(answers.texts(), QStringList{"已到最后一个纪录"});
        press(&w, Qt::Key_F5);
        // One answer is enough: with no fixed items the window gives a message and opens no
        // picker. A second answer would be left pending.
        answers.onDialog(choose(1));
        w.ZQDBComboEdit13->ButtonClick();
        EXPECT_EQ(answers.texts().last(), "该物业没有固定的收费项目");
        EXPECT_EQ(answers.pendingAnswers(), 0);
        // Ends the entry begun with F5 before the buttons move to another room.
        press(&w, Qt::Key_F9);
        click(w.button1_first);
        // Back on room 1, the single row is the one saved earlier; the entry begun on room 2 added
        // nothing here.
        EXPECT_EQ(w.Query.RecordCount(), 1);
        click(w.button1_prior);
        EXPECT_EQ(answers.texts().last(), "已到第一个纪录");
    });
}

TEST_F(RoomCharges, EditingATieredRowPricesItOnTheItemsBandsAndABilledRowStays)
{
    // Written straight to the table, so the window has to find the item's formula from the row
    // itself, with no picker involved.
    chargetest::AddChargeDue(t.db(), {.id = "D1", .room = kRoom1, .item = "阶梯水费", .client = "张三"});
    chargetest::AddBill(t.db(), "B1", kRoom1, "未审核");
    open([&](TSelectClientOughtChargeItemEditForm& w) {
        ASSERT_EQ(w.Query.RecordCount(), 1);
        press(&w, Qt::Key_F6);
        ASSERT_TRUE(w.Query.Editing());
        EXPECT_EQ(w.Entry->Formula(), "106") << "the row's own item, read when editing starts";
        type(w.ZQDBEdit81, "8");
        // The bands change the amount and not the total, which stays at the plain usage.
        EXPECT_EQ(w.ZQDBEdit101->text(), "8");
        press(&w, Qt::Key_F8);
        // 5 at the item's 2, 3 above the band's start at 3.
        EXPECT_EQ(row("CHARGE_MONEY"), "19");
        // 5 x 2 + 3 x 3 = 19. At the flat price of 2 it would be 16, so the figure shows that the
        // band was used.
        EXPECT_EQ(row("CHARGE_OWE_MONEY"), "19");

        // The line refers to the charge by its id, and this link is what blocks the deletion.
        chargetest::AddBillLine(t.db(), {.bill = "B1", .item = "阶梯水费", .oughtId = "D1"});
        answers.clear();
        // Agrees to the deletion, so what keeps the row is the refusal and not a declined
        // question.
        answers.answerYes();
        press(&w, Qt::Key_F7);
        EXPECT_EQ(answers.texts().last(), "有该应收费用的收费记录，该应收费用不能删除");
        // The row has to survive in the list and, by the next check, in the table.
        EXPECT_EQ(w.Query.RecordCount(), 1);
        EXPECT_EQ(count("ZQ_CLIENT_OUGHT_MONEY_TABLE"), 1);
    });
}

} // namespace
