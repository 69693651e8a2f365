/*
 * Tests the windows that list the charge lines of bills, for one charge due, for one item of a
 * room or for a whole room, and the read-only window that shows a single bill. A fixture adds
 * bills and lines for two rooms, and the expected rows and sums follow from those. The list
 * windows take their datasets from a context and run modally, so the checks sit in handlers queued
 * with answers.onDialog, and a handler queues another before it clicks something that opens a
 * further dialog. The modal tests end by checking that no queued handler is left over, since its
 * expectations would otherwise be skipped silently. The last test checks colours alone and needs
 * no data.
 */
#include "payments/TSelectClientPayMoneyForm.h"
#include "payments/TShowClientPayMoneyDetailForm.h"

#include "core/Colors.h"
#include "core/MoneyText.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "payments/BillLists.h"
#include "payments/tests/RegisterFixture.h"
#include "reports/TSelectPrintTableForm.h"

#include <QLabel>
#include <QPushButton>

#include <map>

namespace {

using namespace registertest;

// Every test on this fixture depends on the exact rows added in SetUp: a new bill or line for room
// 101 changes the expected lists, the printed sum of 107 and the count of five lines.
class BillLines : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        // The category ids nest by prefix: 001001 lies under 001, while 002 stands apart. The find
        // on a category relies on this.
        feetest::AddCategory(t.db(), "001", "水电类");
        feetest::AddCategory(t.db(), "001001", "水费类", 2);
        feetest::AddCategory(t.db(), "002", "管理类", 3);
        // Room 101: a paid bill and an unverified one; room 102 pays the same item.
        AddBill(t.db(), {.id = "B1", .room = kRoom1, .status = "已付款", .date = "2024-01-10"});
        AddBill(t.db(), {.id = "B2", .room = kRoom1, .status = "未审核", .date = "2024-02-10"});
        AddBill(t.db(), {.id = "B3", .room = kRoom2, .status = "已付款", .client = "李四"});
        // Lines with an oughtId pay a charge due, the others were entered without one. 水费 appears
        // on all three bills, so a list that forgets to limit itself by room, by item or by charge
        // due shows too many rows.
        AddLine(t.db(), {.bill = "B1", .line = 1, .item = "水费", .type = "001001", .oughtId = "D1", .pay = "30"});
        AddLine(t.db(), {.bill = "B1", .line = 2, .item = "管理费", .type = "002", .pay = "50"});
        AddLine(t.db(), {.bill = "B2", .line = 1, .item = "水费", .type = "001001", .oughtId = "D2", .pay = "20"});
        AddLine(t.db(), {.bill = "B2", .line = 2, .item = "电费", .type = "001", .pay = "7"});
        AddLine(t.db(), {.bill = "B3", .line = 1, .item = "水费", .type = "001001", .oughtId = "D9", .pay = "11"});
    }
    // Reads one column over the rows of the window's Query, so that a single comparison checks row
    // count, order and content together.
    QStringList listed(TBillLinesForm& w, const char* field) { return roomtest::Column(w.Query, QString::fromLatin1(field)); }
    // A room list of the register, or the charges-due list of room 101.
    std::unique_ptr<TZQQuery> rooms()
    {
        // The order matters: room 101 has to be the first row and room 102 the next, because tests
        // open on the first and step to the second.
        return list("SELECT ROOM_RECORD_ID, ROOM_ADD, ROOM_ID, CLIENT_NAME FROM ZQ_ROOM_TABLE ORDER BY ROOM_RECORD_ID");
    }
};

TEST_F(BillLines, AChargeDuesLinesAreItsOwnOnItsRoomsBillsAndNextAtTheLastReloads)
{
    auto room = rooms();
    // Charges due as an opener lists them: D1 and D2 of room 101, one no line pays.
    auto dues = list("SELECT 'R00000000001' AS ROOM_RECORD_ID, '张三' AS CLIENT_NAME, '水费' AS CHARGE_ITEM_NAME, "
                     "'D1' AS CHARGE_OUGHT_ID FROM ZQ_ROOM_TYPE_TABLE WHERE ROOM_TYPE_ID = '001' UNION ALL "
                     "SELECT 'R00000000001', '张三', '水费', 'D7' FROM ZQ_ROOM_TYPE_TABLE WHERE ROOM_TYPE_ID = '001'");
    ASSERT_TRUE(IsWindowRegistered(OughtBillLinesWindowName));
    TWindowContext c;
    c.RoomDataSet = room.get();
    c.DataSet = dues.get();
    // Set from the callback of ShowModalWindow, so a window that never came up is noticed after
    // the call. It is tested for null there and not dereferenced.
    TBillLinesForm* shown = nullptr;
    ShowModalWindow(OughtBillLinesWindowName, c, [&](QDialog& d) {
        shown = &dynamic_cast<TBillLinesForm&>(d);
        answers.onDialog([&](QDialog& w) {
            auto& lines = dynamic_cast<TBillLinesForm&>(w);
            EXPECT_EQ(lines.windowTitle(), "物业收费明细显示窗口");
            EXPECT_EQ(listed(lines, "PAY_RECORD_ID"), QStringList{"B1"});
            EXPECT_EQ(listed(lines, "STATUS"), QStringList{"已付款"});
            EXPECT_EQ(lines.Label_Title->text(), "东区1栋101 张三 水费");
            EXPECT_FALSE(lines.Button_Print->isVisibleTo(&lines)) << "the charge-due lines are not printed";
            EXPECT_FALSE(lines.Query.FindField("CHARGE_MIN_NUMBER"));
            click(lines.button1_next);
            EXPECT_TRUE(listed(lines, "PAY_RECORD_ID").isEmpty()) << "D7: no line pays it";
            // The count is taken before the click, so the check holds however many dialogs were
            // answered earlier.
            const int asked = answers.dialogs().size();
            click(lines.button_Bill);
            EXPECT_EQ(answers.dialogs().size(), asked) << "nothing to show on an empty list";
            // The list already stands on its last row, D7, so this click brings the message and
            // loads the same row again.
            click(lines.button1_next);
            EXPECT_EQ(answers.texts().value(0), "已到最后一个纪录");
            EXPECT_TRUE(listed(lines, "PAY_RECORD_ID").isEmpty()) << "the same charge due, read again";
            click(lines.button1_first);
            EXPECT_EQ(listed(lines, "PAY_RECORD_ID"), QStringList{"B1"});
            lines.reject();
        });
    });
    EXPECT_TRUE(shown);
    // The window moves the opener's own dataset: D1, D7, D7 again, then back to D1 with the first
    // button, which is record 1.
    EXPECT_EQ(dues->RecNo(), 1) << "the opener's list stays where the window left it";
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

TEST_F(BillLines, ARoomsItemLinesHoldOnlyThatItemOnThatRoomsBills)
{
    auto room = list("SELECT ROOM_RECORD_ID, ROOM_ADD, ROOM_ID FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'R00000000001'");
    // The item name is a constant in the query, so the list has one row that pairs room 101 with
    // 水费.
    auto items = list("SELECT ROOM_RECORD_ID, '水费' AS CHARGE_ITEM_NAME FROM ZQ_ROOM_TABLE "
                      "WHERE ROOM_RECORD_ID = 'R00000000001'");
    // Mode and Rights keep their defaults here, which is what makes WholeRoom false and the print
    // button disabled in the checks below.
    TWindowContext c;
    c.RoomDataSet = room.get();
    c.DataSet = items.get();
    answers.onDialog([&](QDialog& w) {
        auto& lines = dynamic_cast<TSelectClientPayMoneyForm&>(w);
        EXPECT_FALSE(lines.WholeRoom);
        EXPECT_EQ(listed(lines, "PAY_RECORD_ID"), (QStringList{"B1", "B2"})) << "not room 102's B3";
        EXPECT_EQ(listed(lines, "CHARGE_ITEM_NAME"), (QStringList{"水费", "水费"}));
        EXPECT_EQ(lines.Label_Title->text(), "东区1栋101 水费");
        EXPECT_FALSE(lines.Button_Print->isEnabled()) << "given no rights, no print";
        // Without a picker, the value button of the category does nothing.
        EXPECT_TRUE(lines.Query.FindField("CHARGE_MIN_NUMBER"));
        lines.reject();
    });
    ShowModalWindow(RoomBillLinesWindow, c);
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

TEST_F(BillLines, AWholeRoomFindOnTheCategoryTakesInItsSubCategoriesAndStaysWhileWalking)
{
    auto room = rooms();
    // Answers the category picker with id 001 and name 水电类. The edit shows the name, while the
    // find has to work with the id to reach 001001.
    StandInTreePicker types(QStringLiteral("001"), QStringLiteral("水电类"));
    StandInRowPicker items(std::map<QString, QString>{{"CHARGE_ITEM_NAME", "水费"}});
    TWindowContext c;
    // In whole-room mode the list being walked is the room list itself, so both pointers share one
    // dataset and the next button changes the room.
    c.RoomDataSet = c.DataSet = room.get();
    c.Mode = 1;
    c.Rights.Print = true;
    c.Pickers.insert("SelectChargeTypeForm", &types);
    c.Pickers.insert("SelectChargeItemEditForm", &items);
    answers.onDialog([&](QDialog& w) {
        auto& lines = dynamic_cast<TSelectClientPayMoneyForm&>(w);
        EXPECT_TRUE(lines.WholeRoom);
        EXPECT_EQ(listed(lines, "PAY_RECORD_ID"), (QStringList{"B1", "B1", "B2", "B2"}));
        EXPECT_EQ(lines.Label_Title->text(), "东区1栋101");
        EXPECT_TRUE(lines.Button_Print->isEnabled());
        // Lines of an unverified bill are tinted, the others drawn as they are.
        answers.onDialog([&](QDialog& d) {
            auto& f = dynamic_cast<TZQFindForm&>(d);
            f.ComboBox1->setCurrentIndex(f.ComboBox1->findText("收费类别"));
            // Queued before ButtonClick, because the picker opens within that call and needs its
            // answer waiting.
            answers.onDialog(accept()); // the category picker
            f.DateEdit->ButtonClick();
            EXPECT_EQ(f.DateEdit->text(), "水电类");
            QTest::mouseClick(f.DownButton, Qt::LeftButton);
            QTest::mouseClick(f.SureButton, Qt::LeftButton);
        });
        click(lines.button_find);
        // From the four lines of room 101 the find keeps 001001 on B1, then 001001 and 001 on B2.
        // The 管理费 line of B1 has category 002 and drops out.
        EXPECT_EQ(listed(lines, "CHARGE_ITEM_NAME"), (QStringList{"水费", "水费", "电费"})) << "001 and 001001, not 002";
        click(lines.button1_next);
        EXPECT_EQ(listed(lines, "PAY_RECORD_ID"), QStringList{"B3"}) << "room 102 under the same find";
        EXPECT_EQ(lines.Label_Title->text(), "东区1栋102");
        // Finding all data clears the condition. B3 has a single line, so the rows stay the same
        // and the emptied condition label is what shows the change.
        answers.onDialog(roomtest::FindAllData());
        click(lines.button_find);
        EXPECT_EQ(listed(lines, "PAY_RECORD_ID"), QStringList{"B3"});
        EXPECT_EQ(lines.Label_Find->text(), "查找条件：");
        lines.reject();
    });
    ShowModalWindow(RoomBillLinesWindow, c);
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

TEST_F(BillLines, ThePrintHandsTheCatalogueTheLinesAndTheSumsOfTheirAmountsAndCounts)
{
    auto room = rooms();
    TWindowContext c;
    c.RoomDataSet = c.DataSet = room.get();
    c.Mode = 1;
    c.Rights.Print = true;
    answers.onDialog([&](QDialog& w) {
        auto& lines = dynamic_cast<TSelectClientPayMoneyForm&>(w);
        answers.onDialog([&](QDialog& d) {
            auto& print = dynamic_cast<TSelectPrintTableForm&>(d);
            EXPECT_EQ(print.PrintIndex, "SelectClientPayMoneyOught");
            // A failed ASSERT leaves this lambda at once, so the checks on the first and last
            // field run only on a list of the expected length.
            ASSERT_EQ(print.DetailFields.size(), lines.Query.FieldsData()->size()) << "every column of the list";
            EXPECT_EQ(print.DetailFields.front().FieldName, "STATUS");
            EXPECT_EQ(print.DetailFields.back().FieldName, "EDIT_DATE");
            // The amounts and counts, in the list's order; the usage columns the grid sums
            // are printed without a sum.
            QStringList footed;
            // Keyed by column name for the sum check below. The separate list keeps the order of
            // the footers, which a map would lose.
            std::map<QString, QString> sums;
            for (const TExcelFieldName& f : print.ExcelFooters) {
                if (f.Name.isEmpty()) continue; // a column without a total
                footed << f.Name;
                sums[f.Name] = f.Value;
            }
            EXPECT_EQ(footed, (QStringList{"CHARGE_MIN_NUMBER", "CHARGE_MONTH_NUMBER", "CHARGE_MONEY", "CHARGE_AMERCEF_MONEY",
                                           "CHARGE_SUM_MONEY", "CHARGE_REDUCTION_MONEY", "CHARGE_REAL_MONEY"}));
            // Both sides go through MoneyTextToNumber, so the amounts are compared and not the way
            // they are written. The 11 of B3 belongs to room 102 and must not be in the sum.
            EXPECT_EQ(MoneyTextToNumber(sums["CHARGE_REAL_MONEY"]), MoneyTextToNumber("107")) << "B1's 30 + 50, B2's 20 + 7";
            d.reject();
        });
        click(lines.Button_Print);
        lines.reject();
    });
    ShowModalWindow(RoomBillLinesWindow, c);
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

TEST_F(BillLines, AFindOnTheCollectorLooksAtTheBill)
{
    // The collector is stored on the bill's master row, not on its lines. The update comes before
    // the window opens, and a match on B2 must bring both of its lines.
    t.db().Exec("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET EMPLOYEE_NAME_PAY = '收费员' WHERE PAY_RECORD_ID = 'B2'");
    auto room = rooms();
    TWindowContext c;
    c.RoomDataSet = c.DataSet = room.get();
    c.Mode = 1;
    answers.onDialog([&](QDialog& w) {
        auto& lines = dynamic_cast<TSelectClientPayMoneyForm&>(w);
        answers.onDialog(findOnly("收费人员", "等于", "收费员"));
        click(lines.button_find);
        EXPECT_EQ(listed(lines, "PAY_RECORD_ID"), (QStringList{"B2", "B2"}));
        // The find must run without any message. If one appears, its text is printed with the
        // failure.
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
        lines.reject();
    });
    ShowModalWindow(RoomBillLinesWindow, c);
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

TEST_F(BillLines, TheReadOnlyBillShowsTheLinesBillAndWalksIntoTheNextBill)
{
    auto room = rooms();
    // Four rows, two for each bill, ordered so that the walk below goes B1, B1, B2, B2.
    auto lines = list("SELECT PAY_RECORD_ID, DETAIL_RECORD_ID FROM ZQ_CLIENT_PAY_DETAIL_TABLE "
                      "WHERE PAY_RECORD_ID IN ('B1', 'B2') ORDER BY PAY_RECORD_ID, DETAIL_RECORD_ID");
    // Declared after the two datasets, so it is destroyed before them and its raw pointers to them
    // do not outlive them. Both pointers are set before the form is shown.
    std::unique_ptr<TShowClientPayMoneyDetailForm> bill(CreateForm<TShowClientPayMoneyDetailForm>());
    bill->RoomDataSet = room.get();
    bill->ListDataSet = lines.get();
    show(bill.get());
    EXPECT_EQ(bill->windowTitle(), "物业收费单据显示窗口");
    EXPECT_EQ(bill->ZQ3DLabel1->text(), "东区1栋101");
    EXPECT_EQ(bill->Input("CLIENT_PAY_ID")->text(), "B1");
    // The list row names one line, yet the form shows every line of that bill.
    EXPECT_EQ(roomtest::Column(bill->Query, "CHARGE_ITEM_NAME"), (QStringList{"水费", "管理费"}));
    EXPECT_EQ(roomtest::Column(bill->Query, "CHARGE_TYPE_NAME"), (QStringList{"水费类", "管理类"}));
    for (QPushButton* b : {bill->button_add, bill->button_edit, bill->button_delete, bill->button_save, bill->Button_New,
                           bill->Button_Print, bill->button_Ok})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    for (int key : {Qt::Key_F3, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8}) press(bill.get(), key);
    // Five is the fixture's total over the three bills, so a key that added or deleted a line
    // would show here.
    EXPECT_EQ(count("ZQ_CLIENT_PAY_DETAIL_TABLE"), 5) << "the function keys do nothing";
    EXPECT_TRUE(bill->Input("CHARGE_ITEM_NAME")->ReadOnly());

    click(bill->button1_next);
    EXPECT_EQ(bill->Input("CLIENT_PAY_ID")->text(), "B1") << "the second line of the same bill";
    click(bill->button1_next);
    EXPECT_EQ(bill->Input("CLIENT_PAY_ID")->text(), "B2");
    EXPECT_EQ(roomtest::Column(bill->Query, "CHARGE_ITEM_NAME"), (QStringList{"水费", "电费"}));
    shot(bill.get(), "read-only-bill");
    click(bill->button1_last);
    // The last button went to the fourth row, so this step has nowhere to go and gives the
    // message. The first and prior buttons then do the same at the other end, as the second text.
    click(bill->button1_next);
    EXPECT_EQ(answers.texts(), QStringList{"已到最后一个纪录"});
    click(bill->button1_first);
    click(bill->button1_prior);
    EXPECT_EQ(answers.texts().value(1), "已到第一个纪录");

    // The bill of another room than the one given: an empty header and no lines.
    room->Next();
    // The line list is back on its first row, a line of B1, while the room is now 102. The bill is
    // loaded by both, so nothing matches.
    bill->LoadBill();
    EXPECT_TRUE(bill->QyMasterShow.IsEmpty());
    EXPECT_TRUE(bill->Query.IsEmpty());
}

TEST(ReadOnlyBillColours, TheLinesAreTintedByTheBillsStatusAndTheirKind)
{
    struct Case {
        const char* name;
        const char* status;
        bool chargeDue;
        // Since 0 stands for no colour, a case cannot ask for real black.
        unsigned back; // 0: the grid's own
        unsigned highlighted;
    };
    // The status outranks the kind in that 未审核 tints both kinds, while under 已付款 only a charge due
    // is tinted. That paid charge due is also the one case whose highlighted text differs from its
    // background.
    const Case cases[] = {
        {"unverified, charge due", "未审核", true, 0x00FF97CB, 0x00FF97CB},
        {"unverified, other", "未审核", false, 0x00DCFFD0, 0x00DCFFD0},
        {"paid, charge due", "已付款", true, 0x00FFCEE7, 0x00FF97CB},
        {"paid, other", "已付款", false, 0, 0},
        {"awaiting, other", "待收款", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QColor back = TShowClientPayMoneyDetailForm::LineColour(QString::fromUtf8(c.status), c.chargeDue);
        const QColor text = TShowClientPayMoneyDetailForm::HighlightedLineText(QString::fromUtf8(c.status), c.chargeDue);
        // An invalid colour is replaced by a default QColor on both sides, so that "no colour"
        // compares equal however the function expressed it.
        EXPECT_EQ(back.isValid() ? back : QColor(), c.back ? ColorFromBgr(c.back) : QColor());
        EXPECT_EQ(text.isValid() ? text : QColor(), c.highlighted ? ColorFromBgr(c.highlighted) : QColor());
    }
}

} // namespace
