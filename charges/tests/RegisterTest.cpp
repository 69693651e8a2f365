/*
 * Drives the register of charges due through its own buttons and keys against a seeded test
 * database. A test queues its dialog answers first and then clicks, because the dialogs come up
 * during the click and take the answers in order. Results are read in two places: listed() gives
 * what the open list holds, and stored() or count() gives what the tables hold. Several checks
 * depend on the two differing, as when rows are added or changed after the list was read. The
 * tests also check that no queued answer is left over, so a dialog that failed to appear shows up
 * as a failure.
 */
#include "charges/TClientOughtMoneyForm.h"

#include "charges/TEditChargeBatchForm.h"
#include "charges/tests/ChargeWindowFixture.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/Dataset.h"
#include "rooms/tests/RoomTestSupport.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QTreeWidgetItem>

namespace {

// Rooms 1 and 2 stand in estate 001 and room 3 in estate 002, so a test can tell work on the
// selected estate from work on the whole register.
const QString kRoom1 = QStringLiteral("R00000000001");
const QString kRoom2 = QStringLiteral("R00000000002");
const QString kRoom3 = QStringLiteral("R00000000003");

class Register : public ChargeWindowTest {
protected:
    // Seeds the tree 001 > 001001 with two rooms and 002 with one, and gives each room a fixed
    // item with usage 3 and price 2. A generated charge is therefore 3 x 2 = 6, the amount the
    // batch test expects.
    void SetUp() override
    {
        ChargeWindowTest::SetUp();
        roomtest::AddNode(t.db(), "001", "东区", 1);
        roomtest::AddNode(t.db(), "001001", "1栋", 1);
        roomtest::AddNode(t.db(), "002", "西区", 2);
        roomtest::AddRoom(t.db(), {kRoom1, "001001", "101", "张三", {}, {}, {}});
        roomtest::AddRoom(t.db(), {kRoom2, "001001", "102", "李四", {}, {}, {}});
        roomtest::AddRoom(t.db(), {kRoom3, "002", "201", "王五", {}, {}, {}});
        feetest::AddCategory(t.db(), "001", "水电类");
        feetest::AddItem(t.db(), "水费", "", "2");
        for (const QString& room : {kRoom1, kRoom2, kRoom3}) {
            feetest::AddFixedItem(t.db(), room, "水费", {.usage = "3"});
            // The statement has no WHERE, so each pass sets the price and category on the fixed
            // items added so far. After the last pass all three rooms have them.
            t.db().Exec("UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_PRICE = 2, CHARGE_TYPE_ID = '001'");
        }
        // Stands in for the item picker with one ready row, so a test that picks an item gets 水费
        // without working a real list.
        windows.picker("SelectChargeItemEditForm", [](const TWindowContext&) {
            return std::unique_ptr<TModulePicker>(
                new StandInRowPicker({{"CHARGE_ITEM_NAME", "水费"}, {"CHARGE_TYPE_ID", "001"}}));
        });
    }
    // If the window has already been destroyed, the QPointer is null and the delete does nothing.
    void TearDown() override { delete form.data(); }
    // The register as the main menu opens it, its opening search answered.
    void open(std::function<void(QDialog&)> find, std::function<void(QDialog&)> order = reject())
    {
        // Both answers must be queued before the window is created and shown: the search comes
        // first, then the order. The order is asked even when the search is cancelled, so it needs
        // its answer too.
        answers.onDialog(std::move(find));
        answers.onDialog(std::move(order));
        form = static_cast<TClientOughtMoneyForm*>(CreateModuleWindow("ClientOughtMoneyForm", {}));
        ASSERT_TRUE(form);
        show(form);
    }
    // Walks down from the root, one level for each three characters of the code: "001001" is
    // reached through "001" and then "001001". Setting the current item is what makes the form
    // follow the selection.
    void select(const QString& code)
    {
        QTreeWidgetItem* at = form->ZQTreeView->topLevelItem(0);
        for (int level = 1; at && level * 3 <= code.size(); ++level) {
            at->setExpanded(true);
            // Stays null when no child carries the wanted prefix. That ends the walk, and the
            // assertion below prints the code that was not found.
            QTreeWidgetItem* next = nullptr;
            for (int i = 0; i < at->childCount(); ++i)
                if (form->ZQTreeView->NodeId(at->child(i)) == code.left(level * 3)) next = at->child(i);
            at = next;
        }
        ASSERT_TRUE(at) << code.toStdString();
        form->ZQTreeView->setCurrentItem(at);
    }
    // The batch menu's entry, then the dialogs it opens.
    void batch(int entry, std::vector<std::function<void(QDialog&)>> then = {})
    {
        // The menu's answer goes in ahead of those for the dialogs that the entry opens. In these
        // tests entry 1 generates charges, 2 sets a status and 3 deletes.
        answers.onDialog(choose(entry));
        for (auto& h : then) answers.onDialog(std::move(h));
        click(form->button_save);
    }
    // Reads the rows the form holds now, without querying again, so it can be behind the table.
    QStringList listed(const char* field) { return roomtest::Column(form->Query, QString::fromLatin1(field)); }
    QString stored(const QString& id)
    {
        // Goes to the table itself, so it shows what was saved whatever the list displays.
        return text("SELECT STATUS FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_OUGHT_ID = :ID", {{"ID", id}});
    }

    QPointer<TClientOughtMoneyForm> form;
};

TEST_F(Register, ACancelledOpeningSearchShowsNothingAndTheTreeAndSearchDecideTheList)
{
    chargetest::AddChargeDue(t.db(), {.id = "D1", .room = kRoom1, .client = "张三"});
    chargetest::AddChargeDue(t.db(), {.id = "D3", .room = kRoom3, .client = "王五"});
    open(roomtest::FindCancelled());
    // D1 and D3 are in the table, so the zero comes from the cancelled search and not from a lack
    // of data.
    EXPECT_EQ(form->Query.RecordCount(), 0);
    EXPECT_EQ(form->ZQ3DLabel1->text(), "查找条件：不显示资料");
    EXPECT_EQ(answers.dialogs().size(), 2) << "the search, then the order";

    press(form, Qt::Key_F5);
    EXPECT_EQ(answers.texts().value(0), "必须选择一个物业项目节点") << "the root is selected";

    answers.onDialog(roomtest::FindAllData());
    answers.onDialog(choose(2));
    click(form->button_find);
    EXPECT_EQ(listed("CHARGE_OUGHT_ID"), (QStringList{"D1", "D3"}));
    // The 26 characters end just after "B.", so the test fixes the month as the first sort key and
    // leaves the rest of the clause open.
    EXPECT_EQ(form->OrderClause.trimmed().left(26), "ORDER BY A.CHARGE_MONTH,B.");

    select("001");
    EXPECT_EQ(listed("CHARGE_OUGHT_ID"), QStringList{"D1"});
    EXPECT_EQ(listed("CLIENT_ROOM_ADD"), QStringList{"东区1栋101 张三"});
    EXPECT_EQ(listed("CHARGE_TYPE_NAME"), QStringList{"水电类"});
    // The node already shown is not read again; a search reads and asks the order again.
    chargetest::AddChargeDue(t.db(), {.id = "D2", .room = kRoom2, .client = "李四"});
    select("001");
    EXPECT_EQ(form->Query.RecordCount(), 1);
    // The dialog count runs on from the opening of the window, so the check below compares the
    // growth: one search and one order.
    const int shown = answers.dialogs().size();
    answers.onDialog(roomtest::FindAllData());
    answers.onDialog(choose(1));
    click(form->button_find);
    EXPECT_EQ(answers.dialogs().size(), shown + 2);
    EXPECT_EQ(listed("CHARGE_OUGHT_ID"), (QStringList{"D1", "D2"}));
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

TEST_F(Register, AnEstateIsGeneratedVerifiedInBatchAndItsUnverifiedRowsDeleted)
{
    // Belongs to the other estate and must outlive the generation and the deletion; it is one of
    // the two rows counted at the end.
    chargetest::AddChargeDue(t.db(), {.id = "KEEP", .room = kRoom3, .client = "王五"});
    open(roomtest::FindAllData());
    select("001");
    batch(1, {[&](QDialog& d) {
        // A cast to a reference throws if another dialog has come up, so the handler cannot go on
        // with the wrong window.
        auto& b = dynamic_cast<TEditChargeBatchForm&>(d);
        fillJanuary(b);
        type(b.ZQDBComboEdit2, "2024-02-15");
        EXPECT_EQ(b.ZQDBComboEdit13->text(), "水费");
        answers.onDialog(reject()); // the order of the new list, asked once the window is gone
        click(b.button_Check);
    }});
    EXPECT_EQ(answers.texts().value(0), "应收费用批量生成完成");
    EXPECT_EQ(form->ZQ3DLabel1->text(), "查找条件：费用年月  等于 2024年01月 并且 收费项目 等于 水费");
    EXPECT_EQ(listed("ROOM_RECORD_ID"), (QStringList{kRoom1, kRoom2})) << "the estate's rooms, generated";
    EXPECT_EQ(listed("CHARGE_MONEY"), (QStringList{"6", "6"}));
    EXPECT_EQ(text("SELECT CHARGE_MONTH || '|' || CHARGE_ITEM_NAME FROM ZQ_CLIENT_BATCH_OUGHT_MONEY_TABLE "
                   "WHERE CHARGE_MONTH_ID = 'A001'"),
              "2024年01月|水费")
        << "the parameters are kept for the next run";

    // A mixed list: one row verified already, by someone else, keeps its verifier.
    const QString first = listed("CHARGE_OUGHT_ID").value(0);
    // The list was just checked to be room 1 and then room 2, so `first` is room 1's charge and
    // `second` is room 2's.
    const QString second = listed("CHARGE_OUGHT_ID").value(1);
    answers.onDialog(status("已审核"));
    form->Query.First();
    click(form->button_check);
    // Puts a different verifier straight into the table. If the batch verified this row again, the
    // name would be overwritten and the check below would fail.
    t.db().Exec("UPDATE ZQ_CLIENT_OUGHT_MONEY_TABLE SET VERIFY_NAME = '先审核者' WHERE CHARGE_OUGHT_ID = :ID", {{"ID", first}});
    batch(2, {status("已审核")});
    EXPECT_EQ(stored(first), "已审核");
    EXPECT_EQ(stored(second), "已审核");
    EXPECT_EQ(text("SELECT VERIFY_NAME FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_OUGHT_ID = :ID", {{"ID", first}}),
              "先审核者")
        << "a row of the chosen status is passed over";
    // Verifying room 2's charge moves its fixed item: the period 1 to 31 January, followed by the
    // day after it.
    EXPECT_EQ(chargetest::FixedItemPeriod(t.db(), kRoom2, "水费"), "2024-01-01|2024-01-31|2024-02-01");

    // Back to unverified, then a bill line on one of them: the batch delete keeps that row.
    batch(2, {status("未审核")});
    EXPECT_EQ(stored(first), "未审核");
    // Three empty values: taking the verification back clears what it had set on the fixed item.
    EXPECT_EQ(chargetest::FixedItemPeriod(t.db(), kRoom2, "水费"), "||");
    chargetest::AddBill(t.db(), "B1", kRoom1, "未审核");
    // Ties the bill to room 1's charge. Both rows are now unverified, so this line is what
    // separates the kept row from the deleted one.
    chargetest::AddBillLine(t.db(), {.bill = "B1", .oughtId = first});
    answers.answerYes();
    batch(3);
    EXPECT_EQ(answers.messages().back().text, "只有状态是 未审核 并且没有收款记录的应收记录才可以被删除，是否开始删除 ?");
    EXPECT_EQ(listed("CHARGE_OUGHT_ID"), QStringList{first});
    EXPECT_EQ(count("ZQ_CLIENT_OUGHT_MONEY_TABLE"), 2) << "the row with a line and the other estate's";
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

// Another workstation verifies listed rows after this one read them.
TEST_F(Register, RowsChangedByAnotherWorkstationAreRefusedAndMoveNoPeriod)
{
    // Each room gets a January and a February row, so the other workstation can change one room's
    // pair and leave the other's alone.
    for (const auto& [id, room, month] :
         {std::tuple{"D1", kRoom1, "2024年01月"}, std::tuple{"D2", kRoom2, "2024年01月"}, std::tuple{"D3", kRoom1, "2024年02月"},
          std::tuple{"D4", kRoom2, "2024年02月"}})
        chargetest::AddChargeDue(t.db(), {.id = id, .room = room, .month = month, .client = {}});
    open(roomtest::FindAllData());
    select("001");
    ASSERT_EQ(form->Query.RecordCount(), 4);
    // A second connection changes the table behind the form, whose list goes on showing the old
    // status.
    zq::Database& other = t.openSecond();
    other.Exec("UPDATE ZQ_CLIENT_OUGHT_MONEY_TABLE SET STATUS = '已审核' WHERE CHARGE_OUGHT_ID IN ('D1', 'D3')");

    // The check button works on the current row, so the cursor has to be on a changed one.
    ASSERT_TRUE(form->Query.Locate("CHARGE_OUGHT_ID", {QStringLiteral("D1")}));
    answers.onDialog(status("已审核"));
    click(form->button_check);
    const QString refused = QStringLiteral("该记录的状态已经被其他用户审核成 已审核，请重新打开窗口刷新数据后再审核");
    EXPECT_EQ(answers.texts(), QStringList{refused});

    answers.clear();
    // Four rows are listed: D1 and D3 are refused with one message between them, while D2 and D4
    // still go through. A refused row does not stop the batch.
    batch(2, {status("已审核")});
    EXPECT_EQ(answers.texts(), QStringList{refused}) << "said once for the batch";
    EXPECT_EQ(stored("D2"), "已审核");
    EXPECT_EQ(stored("D4"), "已审核");
    EXPECT_EQ(chargetest::FixedItemPeriod(t.db(), kRoom1, "水费"), "||") << "D1 and D3 moved nothing";
    EXPECT_EQ(chargetest::FixedItemPeriod(t.db(), kRoom2, "水费"), "2024-01-01|2024-01-31|2024-02-01");

    // The list still shows D1 and D3 unverified: the batch delete takes neither.
    other.Exec("UPDATE ZQ_CLIENT_OUGHT_MONEY_TABLE SET STATUS = '未审核' WHERE CHARGE_OUGHT_ID IN ('D2', 'D4')");
    answers.answerYes();
    batch(3);
    // D2 and D4, unverified in the table again, are deleted. D1 and D3 are verified there and
    // stay, whatever the list shows.
    EXPECT_EQ(count("ZQ_CLIENT_OUGHT_MONEY_TABLE"), 2);
    EXPECT_EQ(listed("CHARGE_OUGHT_ID"), (QStringList{"D1", "D3"}));
}

} // namespace
