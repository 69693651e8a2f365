#include "payments/tests/BillEditorFixture.h"

#include "charges/TSelectOughtChargeItemForm.h"
#include "framework/grids/TZQNDBGrid.h"
#include "payments/TPOSPayForm.h"
#include "payments/TSetAmercefForm.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQComboBox.h"
#include "payments/tests/StatusRows.h"
#include "rooms/tests/RoomTestSupport.h"

#include "tests/support/Screens.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyleOptionViewItem>

#include <optional>

namespace {

using Mode = TPayMoneyDetailForm::OpenMode;

// A free line as the cashier types it: each input moves what follows from it.
TEST_F(BillEditorTest, AFreeLinesAmountsFollowTheTyping)
{
    struct Case {
        const char* name;
        const char* usage;
        const char* minimum;
        const char* wear;
        const char* times;
        const char* price;
        const char* total;  // 合计用量
        const char* money;  // 收费金额 = 本次交费 = 实际应交 before any reduction
        const char* reduction;
        const char* real;
    } cases[] = {
        {"below the minimum the minimum counts, times multiply", "8", "10", "1", "3", "2", "33", "66", "", "66"},
        {"times 0 leaves the multiplication out", "8", "10", "1", "0", "2", "11", "22", "", "22"},
        {"the total usage is rounded to 2 decimals", "1.333", "0", "0", "2.5", "2", "3.33", "6.66", "", "6.66"},
        {"a reduction comes off the real amount", "10", "0", "0", "1", "1.255", "10", "12.55", "2.5", "10.05"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pickCatalogueLine();
        ASSERT_EQ(field("CHARGE_ITEM_NAME"), "水费");
        type(form->ZQDBEdit6, c.usage);
        type(form->ZQDBEdit16, c.minimum);
        type(form->ZQDBEdit7, c.wear);
        type(form->ZQDBEdit13, c.times);
        type(form->ZQDBEdit83, c.price);
        type(form->ZQDBEdit14, c.reduction);
        EXPECT_EQ(num("CHARGE_SUM_DATA"), c.total);
        EXPECT_EQ(num("CHARGE_MONEY"), c.money);
        EXPECT_EQ(num("CHARGE_OWE_MONEY"), c.money);
        EXPECT_EQ(num("CURRENTLY_PAY_MONEY"), c.money);
        EXPECT_EQ(num("CHARGE_SUM_MONEY"), c.money);
        EXPECT_EQ(num("CHARGE_REAL_MONEY"), c.real);
        form->Query.CancelRecord();
        form->Query.AppendRecord();
    }
    EXPECT_TRUE(answers.texts().filter("最小用量是").isEmpty()) << "the hint belongs to the save";
}

// The line's amounts take the fee name's decimals key by key: the third is refused with a
// message naming the input, and what the line keeps is the amount to the fen.
TEST_F(BillEditorTest, TheLinesAmountsTakeTheFeeNamesDecimals)
{
    open();
    pickCatalogueLine();
    type(form->ZQDBEdit6, "10");
    struct Case {
        const char* name;
        QLineEdit* input;
        const char* column;
        const char* refusal;
    } cases[] = {
        {"本次交费", form->ZQDBEdit1, "CURRENTLY_PAY_MONEY", "本次交费最多只能有2位小数"},
        {"减免金额", form->ZQDBEdit14, "CHARGE_REDUCTION_MONEY", "减免金额最多只能有2位小数"},
        {"滞纳金额", form->ZQDBComboEdit5, "CHARGE_AMERCEF_MONEY", "滞纳金额最多只能有2位小数"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        type(c.input, "1.255");
        EXPECT_EQ(c.input->text(), "1.25");
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.refusal)});
        QTest::keyClick(c.input, Qt::Key_Tab);
        EXPECT_EQ(num(c.column), "1.25");
    }
}

// A 收费金额 the line refuses that was pasted, not typed key by key, stops the save: the
// refusal is shown once, the line stays in edit with the focus on that input, and nothing of
// it is written; mended, it saves as typed, on a plain line and on a tiered one alike.
TEST_F(BillEditorTest, ARefusedAmountStopsTheLinesSave)
{
    const QString tiered = feetest::AddItem(t.db(), "电费", "106000", "2");
    feetest::AddBand(t.db(), tiered, "0", "10", "1");
    for (const char* item : {"水费", "电费"}) {
        SCOPED_TRACE(item);
        closeEditor();
        t.db().Exec("DELETE FROM ZQ_CLIENT_PAY_DETAIL_TABLE");
        t.db().Exec("DELETE FROM ZQ_CLIENT_PAY_MASTER_TABLE");
        catalogueItem["CHARGE_ITEM_NAME"] = QString::fromUtf8(item);
        open();
        pickCatalogueLine();
        type(form->ZQDBEdit6, "10");
        type(form->ZQDBEdit10, "月结");
        const QString total = bill("CLIENT_PAY_MONEY");
        form->ZQDBEdit99->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("12.345"));
        QTest::keyClick(form->ZQDBEdit99, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(form->ZQDBEdit99, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(form->ZQDBEdit99->text(), "12.345");
        answers.clear();
        press(form, Qt::Key_F8);
        EXPECT_EQ(answers.texts(), QStringList{"收费金额最多只能有2位小数"});
        EXPECT_TRUE(form->Query.Editing()) << "the line stays in edit";
        EXPECT_EQ(QApplication::focusWidget(), form->ZQDBEdit99);
        EXPECT_EQ(count("ZQ_CLIENT_PAY_DETAIL_TABLE"), 0) << "no line written";
        EXPECT_EQ(bill("CLIENT_PAY_MONEY"), total);

        QTest::keyClick(form->ZQDBEdit99, Qt::Key_End);
        QTest::keyClick(form->ZQDBEdit99, Qt::Key_Backspace);
        answers.clear();
        press(form, Qt::Key_F8);
        EXPECT_FALSE(form->Query.Editing());
        EXPECT_EQ(NumberText(MoneyTextToNumber(text("SELECT CHARGE_MONEY FROM ZQ_CLIENT_PAY_DETAIL_TABLE"))), "12.34");
        EXPECT_EQ(text("SELECT NOTE FROM ZQ_CLIENT_PAY_DETAIL_TABLE"), "月结");
    }
}

// A tiered item below its minimum is priced on the minimum when the line is saved.
TEST_F(BillEditorTest, ATieredLineBelowItsMinimumIsPricedOnTheMinimumAtTheSave)
{
    const QString item = feetest::AddItem(t.db(), "电费", "106000", "1");
    feetest::AddBand(t.db(), item, "0", "10", "1");
    feetest::AddBand(t.db(), item, "10", "", "2");
    catalogueItem = {{"CHARGE_ITEM_NAME", "电费"}, {"CHARGE_TYPE_ID", "001"}, {"CHARGE_TYPE_NAME", "水电类"}, {"CHARGE_PRICE", "1"}};
    open();
    pickCatalogueLine();
    ASSERT_EQ(form->Formula(), "106000");
    type(form->ZQDBEdit6, "5");
    type(form->ZQDBEdit16, "12");
    type(form->ZQDBEdit13, "1");
    click(form->button_save);
    EXPECT_EQ(answers.texts().join('|').toStdString(), "该收费项目的最小用量是:12,当用量小于最小用量时,按最小用量收费");
    // 10 at 1 and 2 at 2.
    EXPECT_EQ(text("SELECT CHARGE_MONEY FROM ZQ_CLIENT_PAY_DETAIL_TABLE"), "14");
    EXPECT_EQ(bill("CLIENT_PAY_MONEY"), "14");
}

// A tiered line shows at every change the amount over its bands that its save stores: from
// the readings, the usage, the minimum, the wear, the times and the price, and as soon as a
// fixed item brings it; an amount the cashier types over it is stored as typed.
TEST_F(BillEditorTest, ATieredLineShowsTheAmountItsSaveStores)
{
    const QString item = feetest::AddItem(t.db(), "电费", "106000", "1");
    feetest::AddBand(t.db(), item, "0", "10", "1");
    feetest::AddBand(t.db(), item, "10", "", "2");
    catalogueItem = {{"CHARGE_ITEM_NAME", "电费"}, {"CHARGE_TYPE_ID", "001"}, {"CHARGE_TYPE_NAME", "水电类"},
                     {"CHARGE_PRICE", "1"}};
    struct Typed {
        TZQDBEdit* TPayMoneyDetailForm::*input;
        const char* text;
    };
    struct Case {
        const char* name;
        bool fixedItem; // the room's fixed item of 12 stored at 99, else the catalogue's
        std::vector<Typed> typed;
        const char* amount; // shown, then stored and the bill's total
        const char* hint;   // said at the save
    };
    using F = TPayMoneyDetailForm;
    const char* const belowMinimum = "该收费项目的最小用量是:12,当用量小于最小用量时,按最小用量收费";
    const Case cases[] = {
        {"the usage", false, {{&F::ZQDBEdit6, "12"}}, "14", nullptr},
        {"the readings", false, {{&F::ZQDBEdit2, "100"}, {&F::ZQDBEdit5, "112"}}, "14", nullptr},
        {"a minimum above the usage", false, {{&F::ZQDBEdit6, "5"}, {&F::ZQDBEdit16, "12"}}, "14", belowMinimum},
        {"the wear at the item's price", false, {{&F::ZQDBEdit6, "12"}, {&F::ZQDBEdit7, "1"}}, "15", nullptr},
        {"times 2", false, {{&F::ZQDBEdit6, "6"}, {&F::ZQDBEdit13, "2"}}, "14", nullptr},
        {"the price", false, {{&F::ZQDBEdit6, "12"}, {&F::ZQDBEdit7, "1"}, {&F::ZQDBEdit83, "3"}}, "17", nullptr},
        {"a usage the total rounds", false, {{&F::ZQDBEdit6, "12.345"}}, "14.69", nullptr},
        {"an amount typed without a usage", false, {{&F::ZQDBEdit99, "0.2"}}, "0.2", nullptr},
        {"an amount typed over the bands'", false, {{&F::ZQDBEdit6, "12"}, {&F::ZQDBEdit99, "13.5"}}, "13.5", nullptr},
        {"the fixed item picked", true, {}, "14", nullptr},
        {"the fixed item's usage typed", true, {{&F::ZQDBEdit6, "20"}}, "30", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closeEditor();
        t.db().Exec("DELETE FROM ZQ_CLIENT_PAY_DETAIL_TABLE");
        t.db().Exec("DELETE FROM ZQ_CLIENT_PAY_MASTER_TABLE");
        t.db().Exec("DELETE FROM ZQ_ROOM_CHARGE_ITEM_TABLE");
        if (c.fixedItem) {
            feetest::AddFixedItem(t.db(), kRoom, "电费", {.usage = "12", .start = "2024-02-01", .end = "2024-02-29"});
            t.db().Exec("UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_PRICE = 1, CHARGE_TYPE_ID = '001', "
                        "CHARGE_MONEY = 99, CHARGE_MONTH_NUMBER = 1, CHARGE_SUM_DATA = 12, CHARGE_START_DATA = 100, "
                        "CHARGE_END_DATA = 112");
        }
        open();
        if (c.fixedItem) {
            answers.onDialog(choose(2));
            answers.onDialog(accept());
            form->ZQDBComboEdit1->ButtonClick();
        } else {
            pickCatalogueLine();
        }
        ASSERT_EQ(form->Formula(), "106000");
        for (const Typed& typed : c.typed) type(form->*typed.input, QString::fromUtf8(typed.text));
        EXPECT_EQ(NumberText(MoneyTextToNumber(form->ZQDBEdit99->text())), c.amount) << "shown";
        answers.clear();
        click(form->button_save);
        EXPECT_EQ(answers.texts(), c.hint ? QStringList{QString::fromUtf8(c.hint)} : QStringList());
        EXPECT_FALSE(form->Query.Editing());
        EXPECT_EQ(text("SELECT CHARGE_MONEY FROM ZQ_CLIENT_PAY_DETAIL_TABLE"), c.amount) << "stored";
        EXPECT_EQ(bill("CLIENT_PAY_MONEY"), c.amount);
        answers.clear();
    }
}

// 0.003 a day on 200 paid now, 31 days after the deadline.
TEST_F(BillEditorTest, TheLateFeeIsAskedWithTheLinesFiguresAndTakenIn)
{
    const double savedRate = LateFeeRate;
    LateFeeRate = 0.003;
    struct Reset {
        double rate;
        ~Reset() { LateFeeRate = rate; }
    } reset{savedRate};
    open();
    pickCatalogueLine();
    form->ZQDBComboEdit5ButtonClick(form);
    EXPECT_EQ(answers.texts().value(0), QStringLiteral("必须先输入交费期限"));
    answers.clear();
    type(form->ZQDBComboEdit4, "2024-01-01");
    type(form->ZQDBEdit1, "");
    form->ZQDBComboEdit5ButtonClick(form);
    EXPECT_EQ(answers.texts().value(0), QStringLiteral("必须先输入本次交费金额"));
    answers.clear();
    type(form->ZQDBComboEdit14, "2024-02-01");
    type(form->ZQDBEdit1, "200");
    QString shown;
    answers.onDialog([&](QDialog& d) {
        auto& fee = dynamic_cast<TSetAmercefForm&>(d);
        shown = fee.AmercefText();
        d.accept();
    });
    form->ZQDBComboEdit5ButtonClick(form);
    EXPECT_EQ(NumberText(MoneyTextToNumber(shown)), "18.6");
    EXPECT_EQ(num("CHARGE_AMERCEF_MONEY"), "18.6");
    EXPECT_EQ(num("CHARGE_SUM_MONEY"), "218.6");
    EXPECT_EQ(num("CHARGE_REAL_MONEY"), "218.6");
}

// The bill's total is Σ 实际应交 of its stored lines, written with every line saved or
// deleted, whatever the footer or a remembered amount said.
TEST_F(BillEditorTest, TheTotalIsTheSumOfTheStoredLinesAfterEveryChange)
{
    open();
    const QString id = bills.FieldByName("PAY_RECORD_ID").AsString();
    ASSERT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_MASTER_TABLE"), 1) << "新单 stores the bill at once";
    pickCatalogueLine();
    type(form->ZQDBEdit6, "10");
    type(form->ZQDBEdit13, "1");
    type(form->ZQDBEdit14, "5");
    click(form->button_add);
    EXPECT_EQ(bill("CLIENT_PAY_MONEY"), "15") << "the line saved by 增行 counts at once";
    EXPECT_EQ(bill("CLIENT_SUM_PAY_MONEY"), "15");

    catalogueItem["CHARGE_ITEM_NAME"] = "电费";
    pickCatalogueLine();
    type(form->ZQDBEdit6, "3");
    type(form->ZQDBEdit13, "1");
    click(form->button_save);
    EXPECT_EQ(bill("CLIENT_PAY_MONEY"), "21");
    EXPECT_EQ(bill("CLIENT_REAL_PAY_MONEY"), "21");
    EXPECT_EQ(bills.FieldByName("CLIENT_PAY_MONEY").AsString().toDouble(), 21.0);
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_DETAIL_TABLE", "PAY_RECORD_ID = :B", {{"B", id}}), 2);
    EXPECT_EQ(feetest::Text(t.db(), "SELECT CHARGE_MONTH_NUMBER FROM ZQ_CLIENT_PAY_DETAIL_TABLE WHERE DETAIL_RECORD_ID = 2"), "1");

    // Another workstation's line edit is what the table holds; the next change sums it.
    t.db().Exec("UPDATE ZQ_CLIENT_PAY_DETAIL_TABLE SET CHARGE_REAL_MONEY = 100 WHERE DETAIL_RECORD_ID = 1");
    form->Query.Last();
    answers.onDialog(choose(1));
    click(form->button_delete);
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_DETAIL_TABLE"), 1);
    EXPECT_EQ(bill("CLIENT_PAY_MONEY"), "100");
    answers.onDialog(choose(1));
    click(form->button_delete);
    EXPECT_EQ(bill("CLIENT_PAY_MONEY"), "0") << "the last line gone, the total is 0";
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
}

TEST_F(BillEditorTest, ANewBillCancelledWithoutLinesIsRemovedAndTheBillBeforeShown)
{
    chargetest::AddBill(t.db(), "B00000000001", kRoom, "未审核");
    open(Mode::Show);
    ASSERT_EQ(bills.RecordCount(), 1);
    press(form, Qt::Key_F3);
    ASSERT_TRUE(form->NewBill);
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_MASTER_TABLE"), 2);
    EXPECT_EQ(form->Label240->text(), "阳光小区A栋101");
    EXPECT_EQ(bills.FieldByName("CLIENT_NAME").AsString(), "住户001");
    press(form, Qt::Key_F9);
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_MASTER_TABLE"), 1);
    EXPECT_EQ(bills.FieldByName("PAY_RECORD_ID").AsString(), "B00000000001");
    EXPECT_FALSE(form->NewBill);
}

// With numbering off the number is stored as null until typed, and a save without one is
// refused.
TEST_F(BillEditorTest, WithNumberingOffTheOperatorTypesTheNumber)
{
    open(Mode::New, false);
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_MASTER_TABLE", "CLIENT_PAY_ID IS NULL"), 1);
    EXPECT_EQ(QApplication::focusWidget(), form->ZQDBEdit4);
    pickCatalogueLine();
    type(form->ZQDBEdit6, "1");
    click(form->button_save);
    EXPECT_EQ(answers.texts(), QStringList{"单据编号必须有一个值"});
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_DETAIL_TABLE"), 0);
    answers.clear();
    chargetest::AddBill(t.db(), "B00000000009", kRoom, "未审核");
    t.db().Exec("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET CLIENT_PAY_ID = 'NO-7' WHERE PAY_RECORD_ID = 'B00000000009'");
    type(form->ZQDBEdit4, "NO-7");
    click(form->button_save);
    EXPECT_EQ(answers.texts(), QStringList{"单据编号重复"}) << "a typed number is never drawn again";
    answers.clear();
    type(form->ZQDBEdit4, "NO-8");
    click(form->button_save);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(feetest::Text(t.db(), "SELECT CLIENT_PAY_MONEY FROM ZQ_CLIENT_PAY_MASTER_TABLE WHERE CLIENT_PAY_ID = 'NO-8'"), "2");
}

} // namespace

namespace {

// The charges due a bill may still take, and the lines 全部选择 makes of them: only
// verified ones become lines, each saved with the bill's total.
TEST_F(BillEditorTest, TheChargesDuePickerOffersWhatNoOpenBillHoldsAndAllRowsBecomeLines)
{
    using chargetest::ChargeDue;
    const ChargeDue dues[] = {
        {.id = "D1", .month = "2024年01月", .status = "已审核", .money = "10"},
        {.id = "D2", .month = "2024年02月", .status = "已审核", .money = "10", .pay = "10"}, // paid up
        {.id = "D3", .month = "2024年03月", .status = "已审核", .money = "10"},              // owed not filled
        {.id = "D4", .month = "2024年04月", .status = "已审核", .money = "10"},              // another open bill
        {.id = "D5", .month = "2024年05月", .status = "已审核", .money = "10"},              // one awaiting payment
        {.id = "D6", .month = "2024年06月", .status = "已审核", .money = "10", .pay = "4"},  // partly paid
        {.id = "D7", .month = "2024年07月", .status = "已审核", .client = "别人", .money = "10"},
        {.id = "D8", .month = "2024年08月", .status = "未审核", .money = "10"},
        {.id = "D9", .month = "2024年09月", .status = "已审核", .money = "10"}, // on this bill already
    };
    for (const ChargeDue& d : dues) chargetest::AddChargeDue(t.db(), d);
    t.db().Exec("UPDATE ZQ_CLIENT_OUGHT_MONEY_TABLE SET CHARGE_OWE_MONEY = NULL WHERE CHARGE_OUGHT_ID = 'D3'");
    chargetest::AddBill(t.db(), "B1", kRoom, "未审核");
    chargetest::AddBill(t.db(), "B2", kRoom, "待收款");
    chargetest::AddBill(t.db(), "B3", kRoom, "已付款");
    chargetest::AddBillLine(t.db(), {.bill = "B1", .oughtId = "D4"});
    chargetest::AddBillLine(t.db(), {.bill = "B2", .oughtId = "D5"});
    chargetest::AddBillLine(t.db(), {.bill = "B3", .oughtId = "D6", .pay = "4"});
    open();
    const QString id = bills.FieldByName("PAY_RECORD_ID").AsString();
    chargetest::AddBillLine(t.db(), {.bill = id, .line = 9, .oughtId = "D9"});

    QStringList offered;
    answers.onDialog(choose(1));
    answers.onDialog([&](QDialog& d) {
        auto& picker = dynamic_cast<TSelectOughtChargeItemForm&>(d);
        offered = roomtest::Column(picker.Query_Select, "CHARGE_OUGHT_ID");
        EXPECT_EQ(picker.windowTitle(), "阳光小区A栋101 住户名称: 住户001");
        click(picker.BitBtn1);
    });
    form->ZQDBComboEdit1->ButtonClick();
    EXPECT_EQ(offered, (QStringList{"D1", "D3", "D6", "D8"}));
    EXPECT_EQ(roomtest::Column(form->Query, "CHARGE_OUGHT_ID"), (QStringList{"D1", "D3", "D6"}))
        << "the unverified charge due is no line";
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_DETAIL_TABLE", "PAY_RECORD_ID = :B", {{"B", id}}), 4);
    EXPECT_EQ(text("SELECT CURRENTLY_PAY_MONEY FROM ZQ_CLIENT_PAY_DETAIL_TABLE WHERE CHARGE_OUGHT_ID = 'D6' "
                   "AND PAY_RECORD_ID = :B",
                   {{"B", id}}),
              "6");
    // The three lines taken and the 5 of the one the bill held already.
    EXPECT_EQ(text("SELECT CLIENT_PAY_MONEY FROM ZQ_CLIENT_PAY_MASTER_TABLE WHERE PAY_RECORD_ID = :B", {{"B", id}}), "21");
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("状态是未审核的物业应收费用不可以进行收款操作\n"
                                                          "没有加入收费单据的未审核物业应收费用: 1 条")})
        << "the unverified charge due left out is named";
}

// Charges due marked or taken whole: what is left out for being unverified is said, with
// how many, once the verified ones are lines; a pick of verified ones only says nothing.
TEST_F(BillEditorTest, UnverifiedChargesDueLeftOutOfTheBillAreCounted)
{
    using chargetest::ChargeDue;
    const ChargeDue dues[] = {
        {.id = "D1", .month = "2024年01月", .status = "未审核", .money = "10"},
        {.id = "D2", .month = "2024年02月", .status = "未审核", .money = "20"},
        {.id = "D3", .month = "2024年03月", .status = "已审核", .money = "30"},
    };
    for (const ChargeDue& d : dues) chargetest::AddChargeDue(t.db(), d);
    struct Case {
        const char* name;
        std::function<void(TSelectOughtChargeItemForm&)> pick;
        QStringList lines;
        QStringList said;
    } const cases[] = {
        {"全部选择 over two unverified and one verified",
         [this](TSelectOughtChargeItemForm& p) { click(p.BitBtn1); }, {"D3"},
         {QStringLiteral("状态是未审核的物业应收费用不可以进行收款操作\n没有加入收费单据的未审核物业应收费用: 2 条")}},
        {"确认[F3] on the verified one with an unverified one marked",
         [](TSelectOughtChargeItemForm& p) {
             p.Query_Select.SetRecNo(3);
             p.DBGrid->selectionModel()->select(p.DBGrid->model()->index(0, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
             p.DBGrid->selectionModel()->select(p.DBGrid->model()->index(2, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
             ASSERT_EQ(p.MarkedRows(), (QList<int>{0, 2}));
             formtest::Press(&p, Qt::Key_F3);
         },
         {"D3"},
         {QStringLiteral("状态是未审核的物业应收费用不可以进行收款操作\n没有加入收费单据的未审核物业应收费用: 1 条")}},
        {"确认[F3] on the verified one alone", [](TSelectOughtChargeItemForm& p) {
             p.Query_Select.SetRecNo(3);
             formtest::Press(&p, Qt::Key_F3);
         },
         {"D3"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec("DELETE FROM ZQ_CLIENT_PAY_DETAIL_TABLE");
        t.db().Exec("DELETE FROM ZQ_CLIENT_PAY_MASTER_TABLE");
        open();
        answers.clear();
        answers.onDialog(choose(1));
        answers.onDialog([&](QDialog& d) {
            auto& picker = dynamic_cast<TSelectOughtChargeItemForm&>(d);
            ASSERT_EQ(roomtest::Column(picker.Query_Select, "CHARGE_OUGHT_ID"), (QStringList{"D1", "D2", "D3"}));
            c.pick(picker);
        });
        form->ZQDBComboEdit1->ButtonClick();
        if (form->Query.Editing()) click(form->button_save);
        EXPECT_EQ(roomtest::Column(form->Query, "CHARGE_OUGHT_ID"), c.lines);
        EXPECT_EQ(answers.texts(), c.said);
        closeEditor();
    }
}

// The source views of a bill that has no line say so instead of doing nothing.
TEST_F(BillEditorTest, TheSourceViewsOfABillWithoutLinesSaySo)
{
    chargetest::AddBill(t.db(), "B1", kRoom, "未审核");
    open(TPayMoneyDetailForm::OpenMode::Show);
    ASSERT_TRUE(form->Query.Active());
    ASSERT_TRUE(form->Query.IsEmpty());
    for (QPushButton* button : {form->button_Ought, form->button_Charge, form->Button_Exp}) {
        SCOPED_TRACE(button->text().toStdString());
        answers.clear();
        ASSERT_TRUE(button->isEnabled());
        click(button);
        EXPECT_EQ(answers.texts(), QStringList{"该收费单据没有收费明细"});
        EXPECT_TRUE(answers.dialogs().isEmpty());
    }
}

// One charge due into the current line: its figures stay the charge due's, only what is
// paid now, the late fee and the reduction move the line's amounts.
TEST_F(BillEditorTest, AChargeDueLineKeepsItsFiguresAndLocksTheirInputs)
{
    chargetest::AddChargeDue(t.db(), {.id = "D1", .status = "已审核", .money = "30"});
    open();
    answers.onDialog(choose(1));
    answers.onDialog([&](QDialog& d) {
        auto& picker = dynamic_cast<TSelectOughtChargeItemForm&>(d);
        click(picker.Button_OK);
    });
    form->ZQDBComboEdit1->ButtonClick();
    ASSERT_EQ(field("CHARGE_OUGHT_ID"), "D1");
    EXPECT_EQ(num("CHARGE_MONEY"), "30");
    EXPECT_EQ(num("CURRENTLY_PAY_MONEY"), "30");
    EXPECT_EQ(num("CHARGE_REAL_MONEY"), "30");
    EXPECT_TRUE(form->ZQDBEdit6->ReadOnly());
    EXPECT_TRUE(form->ZQDBEdit83->ReadOnly());
    EXPECT_FALSE(form->ZQDBEdit1->ReadOnly());
    type(form->ZQDBEdit1, "20");
    // The bill was stored before the picker; the reduction follows the bill's editing.
    EXPECT_TRUE(form->ZQDBEdit14->ReadOnly());
    press(form, Qt::Key_F6);
    type(form->ZQDBEdit14, "2");
    EXPECT_EQ(num("CHARGE_SUM_MONEY"), "20");
    EXPECT_EQ(num("CHARGE_REAL_MONEY"), "18");
    EXPECT_EQ(num("CHARGE_MONEY"), "30") << "the charge due's amount stays";
    EXPECT_EQ(num("CHARGE_SUM_DATA"), "5");
    click(form->button_save);
    EXPECT_EQ(bill("CLIENT_PAY_MONEY"), "18");
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
}

} // namespace

namespace {

// Another workstation takes the bill on (or removes it) while this one edits it: the save,
// a line's save and a line's delete are refused with the status found, and nothing of
// this workstation's is written.
TEST_F(BillEditorTest, ABillAnotherWorkstationTookOnIsNeitherSavedNorItsLinesChanged)
{
    enum class Action { SaveBill, SaveLine, DeleteLine };
    struct Case {
        const char* name;
        Action action;
        const char* other; // the other workstation's statement
        const char* message;
    } cases[] = {
        {"a save after another's 待收款", Action::SaveBill, "UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET STATUS = '待收款'",
         "该单据的状态已经被其他用户修改成 待收款，不能保存您修改后的数据"},
        {"a save after another's collection", Action::SaveBill, "UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET STATUS = '已付款'",
         "该单据的状态已经被其他用户修改成 已付款，不能保存您修改后的数据"},
        {"a line saved after another's 待收款", Action::SaveLine, "UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET STATUS = '待收款'",
         "该单据的状态已经被其他用户修改成 待收款，不能保存您修改后的数据"},
        {"a line deleted after another's 待收款", Action::DeleteLine,
         "UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET STATUS = '待收款'",
         "该单据的状态已经被其他用户修改成 待收款，不能删除单据明细记录"},
        {"a line saved on a bill another removed", Action::SaveLine, "DELETE FROM ZQ_CLIENT_PAY_MASTER_TABLE",
         "该单据已被其它用户删除，不能保存您修改后的数据"},
    };
    zq::Database& other = t.openSecond();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec("DELETE FROM ZQ_CLIENT_PAY_DETAIL_TABLE");
        t.db().Exec("DELETE FROM ZQ_CLIENT_PAY_MASTER_TABLE");
        chargetest::AddBill(t.db(), "B00000000001", kRoom, "未审核");
        chargetest::AddBillLine(t.db(), {.bill = "B00000000001", .item = "水费"});
        t.db().Exec("UPDATE ZQ_CLIENT_PAY_DETAIL_TABLE SET CHARGE_REAL_MONEY = 10, CHARGE_TYPE_ID = '001'");
        t.db().Exec("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET CLIENT_PAY_MONEY = 10, CLIENT_NAME = '住户001', NOTE = 'old'");
        delete form;
        form = nullptr;
        bills.Close();
        room.Close();
        open(c.action == Action::SaveBill ? Mode::Edit : Mode::Show);
        if (c.action == Action::SaveBill) {
            type(form->ZQDBEdit18, "mine");
        } else if (c.action == Action::SaveLine) {
            press(form, Qt::Key_F5);
            catalogueItem["CHARGE_ITEM_NAME"] = "电费";
            pickCatalogueLine();
            type(form->ZQDBEdit6, "4");
        }
        other.Exec(QString::fromUtf8(c.other));
        const qint64 billsBefore = feetest::Count(t.db(), "ZQ_CLIENT_PAY_MASTER_TABLE");
        if (c.action == Action::DeleteLine) answers.onDialog(choose(1));
        switch (c.action) {
        case Action::SaveBill:
        case Action::SaveLine:
            click(form->button_save);
            break;
        case Action::DeleteLine:
            click(form->button_delete);
            break;
        }
        EXPECT_EQ(answers.texts().join('|').toStdString(), c.message);
        answers.clear();
        EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_DETAIL_TABLE"), 1) << "the lines are as they were";
        EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_MASTER_TABLE"), billsBefore);
        if (billsBefore) {
            EXPECT_EQ(bill("NOTE"), "old");
            EXPECT_EQ(bill("CLIENT_PAY_MONEY"), "10");
        }
        EXPECT_TRUE(form->Query.Editing() || c.action == Action::DeleteLine) << "what was typed is still there";
        if (form->Query.Editing()) form->Query.CancelRecord();
        if (bills.Editing()) bills.CancelRecord();
    }
}

// Two workstations draw the same number: while this one's cashier picks the room of a
// new bill, another stores a bill under the number drawn; this one's bill takes the next.
TEST_F(BillEditorTest, ANumberDrawnTwiceOnTwoWorkstationsIsDrawnAgain)
{
    feetest::AddRoom(t.db(), "R00000000002", "001001", "80", "70", "102");
    zq::Database& other = t.openSecond();
    openBills(t.db(), bills, billUpdate, {true, false});
    bills.SetSQL(QStringLiteral("SELECT * FROM ZQ_CLIENT_PAY_MASTER_TABLE ORDER BY PAY_RECORD_ID"));
    bills.CloseQuery();
    bills.OpenWithHooks();
    windows.picker("SelectRegionRoomForm", [](const TWindowContext&) {
        return std::unique_ptr<TModulePicker>(new StandInRowPicker(
            {{"ROOM_RECORD_ID", "R00000000002"}, {"ROOM_ADD", "阳光小区A栋"}, {"ROOM_ID", "102"}, {"CLIENT_NAME", "住户002"}}));
    });
    QString drawn;
    answers.onDialog([&](QDialog& d) {
        drawn = bills.FieldByName("CLIENT_PAY_ID").AsString();
        other.Exec(QStringLiteral("INSERT INTO ZQ_CLIENT_PAY_MASTER_TABLE (PAY_RECORD_ID, ROOM_RECORD_ID, CLIENT_PAY_ID, STATUS) "
                                  "VALUES ('OTHER', 'R00000000001', :NO, '未审核')"),
                   {{"NO", drawn}});
        d.accept();
    });
    auto* anyRoom = makeEditor<TSelectClientPayMoneyDetailForm>(bills, &bills, Mode::New, true);
    form = anyRoom;
    show(form);
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_MASTER_TABLE"), 2);
    const QString mine = bills.FieldByName("CLIENT_PAY_ID").AsString();
    EXPECT_NE(mine, drawn);
    EXPECT_EQ(mine.left(6), drawn.left(6));
    EXPECT_EQ(mine.mid(6).toInt(), drawn.mid(6).toInt() + 1);
    EXPECT_EQ(feetest::Text(t.db(), "SELECT ROOM_RECORD_ID FROM ZQ_CLIENT_PAY_MASTER_TABLE WHERE CLIENT_PAY_ID = :NO",
                            {{"NO", mine}}),
              "R00000000002");
    EXPECT_EQ(anyRoom->Button_Room->text(), "物业资料");
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
}

} // namespace

namespace {

// A fixed item of the room into a line: its figures, then the owed amount and what is paid
// now follow its amount; the line needs both dates of its period.
TEST_F(BillEditorTest, AFixedItemLineTakesTheItemsFiguresAndNeedsItsPeriod)
{
    feetest::AddFixedItem(t.db(), kRoom, "水费", {.usage = "12", .start = "2024-02-01", .end = "2024-02-29"});
    t.db().Exec("UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_PRICE = 2, CHARGE_TYPE_ID = '001', CHARGE_MONEY = 24, "
                "CHARGE_MONTH_NUMBER = 1, CHARGE_SUM_DATA = 12, CHARGE_START_DATA = 100, CHARGE_END_DATA = 112");
    open();
    answers.onDialog(choose(2));
    answers.onDialog([](QDialog& d) { d.accept(); });
    form->ZQDBComboEdit1->ButtonClick();
    ASSERT_EQ(field("CHARGE_ITEM_NAME"), "水费");
    EXPECT_EQ(field("CHARGE_TYPE_NAME"), "水电类");
    EXPECT_EQ(field("CHARGE_START_DATE").left(10), "2024-02-01");
    EXPECT_EQ(num("CHARGE_MOVE_DATA"), "12");
    EXPECT_EQ(num("CHARGE_MONEY"), "24");
    EXPECT_EQ(num("CHARGE_OWE_MONEY"), "24");
    EXPECT_EQ(num("CURRENTLY_PAY_MONEY"), "24");
    EXPECT_EQ(num("CHARGE_REAL_MONEY"), "24");
    EXPECT_TRUE(field("CHARGE_OUGHT_ID").isEmpty());
    EXPECT_FALSE(form->ZQDBEdit6->ReadOnly()) << "a free line's figures can be typed";

    type(form->ZQDBComboEdit3, "");
    click(form->button_save);
    EXPECT_EQ(answers.texts(), QStringList{"该收费项目是该物业的固定收费项目,必须输入收费终止日期"});
    EXPECT_EQ(QApplication::focusWidget(), form->ZQDBComboEdit3);
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_DETAIL_TABLE"), 0);
    answers.clear();
    type(form->ZQDBComboEdit3, "2024-02-29");
    type(form->ZQDBEdit13, "0");
    click(form->button_save);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(text("SELECT CHARGE_MONTH_NUMBER FROM ZQ_CLIENT_PAY_DETAIL_TABLE"), "1") << "times 0 is stored as 1";
    EXPECT_EQ(bill("CLIENT_PAY_MONEY"), "24");
}

// A write that fails after the line went in (here the bill's total is refused by the
// table) takes the line back with it: the bill and its lines stay as they were.
TEST_F(BillEditorTest, ALineWriteThatFailsAtTheTotalLeavesEveryRowAsItWas)
{
    open();
    pickCatalogueLine();
    type(form->ZQDBEdit6, "7");
    type(form->ZQDBEdit13, "1");
    if (zqtest::UsePostgres()) {
        t.db().Exec("CREATE FUNCTION ZQ_TEST_REFUSE() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
                    "LANGUAGE plpgsql");
        t.db().Exec("CREATE TRIGGER ZQ_TEST_TOTAL BEFORE UPDATE OF CLIENT_PAY_MONEY ON ZQ_CLIENT_PAY_MASTER_TABLE "
                    "FOR EACH ROW EXECUTE FUNCTION ZQ_TEST_REFUSE()");
    } else {
        t.db().Exec("CREATE TRIGGER ZQ_TEST_TOTAL BEFORE UPDATE OF CLIENT_PAY_MONEY ON ZQ_CLIENT_PAY_MASTER_TABLE "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    click(form->button_save);
    EXPECT_FALSE(answers.texts().isEmpty()) << "the failure is shown";
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_DETAIL_TABLE"), 0) << "the line went back with the total";
    EXPECT_TRUE(bill("CLIENT_PAY_MONEY").isEmpty());
    EXPECT_TRUE(form->Query.IsEmpty()) << "the list shows what is stored";
    EXPECT_TRUE(bills.Editing()) << "the bill is still being edited";
    EXPECT_TRUE(form->button_save->isEnabled());
    EXPECT_TRUE(form->button_add->isEnabled());
    answers.clear();
    t.db().Exec("DROP TRIGGER ZQ_TEST_TOTAL" + QString(zqtest::UsePostgres() ? " ON ZQ_CLIENT_PAY_MASTER_TABLE" : ""));
    click(form->button_add);
    pickCatalogueLine();
    type(form->ZQDBEdit6, "7");
    click(form->button_save);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_DETAIL_TABLE"), 1);
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_MASTER_TABLE"), 1);
    EXPECT_FALSE(bills.Editing());
    EXPECT_FALSE(form->Query.Editing());
    EXPECT_EQ(bill("CLIENT_PAY_MONEY"), "14");
}

// The any-room editor opens the room picker with 新单; without a room nothing is stored
// until one is picked through its room button.
TEST_F(BillEditorTest, TheAnyRoomEditorStoresANewBillOnceItHasItsRoom)
{
    openBills(t.db(), bills, billUpdate, {true, false});
    // The register's bills carry their room's address and number.
    bills.SetSQL(QStringLiteral("SELECT A.*, B.ROOM_ADD, B.ROOM_ID FROM ZQ_CLIENT_PAY_MASTER_TABLE A LEFT JOIN ZQ_ROOM_TABLE B "
                                "ON A.ROOM_RECORD_ID = B.ROOM_RECORD_ID ORDER BY A.PAY_RECORD_ID"));
    bills.CloseQuery();
    bills.OpenWithHooks();
    windows.picker("SelectRegionRoomForm", [](const TWindowContext&) {
        return std::unique_ptr<TModulePicker>(new StandInRowPicker(
            {{"ROOM_RECORD_ID", kRoom}, {"ROOM_ADD", "阳光小区A栋"}, {"ROOM_ID", "101"}, {"CLIENT_NAME", "住户001"}}));
    });
    answers.onDialog(reject());
    auto* anyRoom = makeEditor<TSelectClientPayMoneyDetailForm>(bills, &bills, Mode::New, true);
    form = anyRoom;
    show(form);
    EXPECT_EQ(answers.dialogs().size(), 1u) << "the room picker opened at once";
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_MASTER_TABLE"), 0);
    EXPECT_EQ(anyRoom->Button_Room->text(), "物业选择");
    EXPECT_TRUE(anyRoom->Button_Room->isEnabled());
    pickCatalogueLine();
    type(form->ZQDBEdit6, "3");
    click(form->button_save);
    EXPECT_EQ(answers.texts(), QStringList{"必须选择一个物业"});
    answers.clear();

    answers.onDialog(accept());
    click(anyRoom->Button_Room);
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_MASTER_TABLE", "ROOM_RECORD_ID = :R", {{"R", kRoom}}), 1);
    EXPECT_EQ(form->Label240->text(), "阳光小区A栋101");
    EXPECT_EQ(anyRoom->Button_Room->text(), "物业资料");
    EXPECT_FALSE(anyRoom->Button_Room->isEnabled());
    click(form->button_save);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(bill("CLIENT_PAY_MONEY"), "6");
    EXPECT_EQ(bill("CLIENT_NAME"), "住户001");
}

// Consecutive bills keep the payment method and the collector; with "收费日期编号修改" the
// payment date is locked; a bill taken on is not edited.
TEST_F(BillEditorTest, NewBillsKeepMethodAndCollectorAndLockedDatesStay)
{
    LockBillDateAndNumber = true;
    struct Reset {
        ~Reset() { LockBillDateAndNumber = false; }
    } reset;
    open();
    EXPECT_TRUE(form->ZQDBComboEdit14->ReadOnly());
    type(form->ZQDBComboEdit9, "现金");
    form->ZQDBEdit18->setFocus();
    bills.FieldByName("EMPLOYEE_NAME_PAY").SetAsString("收费员乙");
    pickCatalogueLine();
    type(form->ZQDBEdit6, "1");
    click(form->button_save);
    press(form, Qt::Key_F3);
    EXPECT_EQ(bills.FieldByName("CLIENT_PAY_MODEL").AsString(), "现金");
    EXPECT_EQ(bills.FieldByName("EMPLOYEE_NAME_PAY").AsString(), "收费员乙");
    EXPECT_EQ(bills.FieldByName("CLIENT_PAY_DATE").AsString().left(10), WorkDate);
    EXPECT_TRUE(form->ZQDBComboEdit14->ReadOnly());
    press(form, Qt::Key_F9);
    t.db().Exec("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET STATUS = '待收款'");
    bills.CloseQuery();
    bills.OpenWithHooks();
    form->RefreshDetailQuery();
    answers.clear();
    press(form, Qt::Key_F6);
    EXPECT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().value(0).contains("待收款")) << answers.texts().join('|').toStdString();
    EXPECT_FALSE(bills.Editing());
}

} // namespace

namespace {

// Enter in the item input opens "操作选择" only while it is empty; the source views answer
// a line of the other kind with a hint; the lines are tinted by the bill's status and kind.
TEST_F(BillEditorTest, TheItemInputTheSourceViewsAndTheLineColours)
{
    chargetest::AddChargeDue(t.db(), {.id = "D1", .status = "已审核", .money = "30"});
    open();
    form->ZQDBComboEdit1->setFocus();
    answers.onDialog(reject());
    QTest::keyClick(form->ZQDBComboEdit1, Qt::Key_Return);
    EXPECT_EQ(answers.dialogs(), QStringList{"操作选择"});
    pickCatalogueLine();
    answers.clear();
    form->ZQDBComboEdit1->setFocus();
    QTest::keyClick(form->ZQDBComboEdit1, Qt::Key_Return);
    EXPECT_TRUE(answers.dialogs().isEmpty()) << "a filled item input keeps its name";
    EXPECT_EQ(QApplication::focusWidget(), form->ZQDBComboEdit1);
    type(form->ZQDBEdit6, "1");
    click(form->button_add);
    answers.onDialog(choose(1));
    answers.onDialog([&](QDialog& d) { click(dynamic_cast<TSelectOughtChargeItemForm&>(d).Button_OK); });
    form->ZQDBComboEdit1->ButtonClick();
    answers.answerYes();
    click(form->button_save);
    EXPECT_EQ(answers.texts(), QStringList{"收费项目重复,是否保存 ?"}) << "the charge due is of the same item";
    ASSERT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_DETAIL_TABLE"), 2);
    answers.clear();

    struct Case {
        const char* name;
        int row;
        QPushButton* TPayMoneyDetailForm::*button;
        const char* hint;
    } cases[] = {
        {"the charge due of a free line", 0, &TPayMoneyDetailForm::button_Ought, "收费项目: 水费\n\r该收费不是依据物业应收费用收取的"},
        {"the fixed item of a charge-due line", 1, &TPayMoneyDetailForm::button_Charge, "收费项目: 水费\n\r该收费是依据物业应收费用收取的"},
        {"the formula of an item without one", 0, &TPayMoneyDetailForm::Button_Exp, "该物业收费项目没有计算公式"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->Query.SetRecNo(c.row + 1);
        click(form->*c.button);
        EXPECT_EQ(answers.texts().join('|').toStdString(), c.hint);
        answers.clear();
    }

    // The tints a cell of each line gets, unselected, while the bill is "未审核" and after.
    auto tint = [&](int row) {
        QStyleOptionViewItem state;
        state.index = form->DBGrid->model()->index(row, 0);
        QImage image(10, 10, QImage::Format_RGB32);
        QPainter canvas(&image);
        form->DBGrid->OnApplyCellAttr(form->DBGrid, form->Query.FieldAt(0), canvas, state);
        return state.backgroundBrush.style() == Qt::NoBrush ? QString() : state.backgroundBrush.color().name();
    };
    EXPECT_EQ(tint(0), "#d0ffdc") << "a free line, green";
    EXPECT_EQ(tint(1), "#cb97ff") << "a charge-due line, violet";
    t.db().Exec("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET STATUS = '待收款'");
    bills.CloseQuery();
    bills.OpenWithHooks();
    form->RefreshDetailQuery();
    EXPECT_EQ(tint(0), "") << "other statuses leave free lines alone";
    EXPECT_EQ(tint(1), "#e7ceff");
}

} // namespace

namespace {

// A line saved with 计费次数 0 or empty is stored with 1, and with the amounts the operator
// saw: a tiered amount stays the bands' and a typed 本次交费 stays typed.
TEST_F(BillEditorTest, ALineSavedWithoutTimesKeepsItsAmounts)
{
    const QString tiered = feetest::AddItem(t.db(), "电费", "106000", "3");
    feetest::AddBand(t.db(), tiered, "0", "10", "1");
    feetest::AddBand(t.db(), tiered, "10", "", "2");
    struct Case {
        const char* name;
        const char* item;
        const char* times;
        const char* pay; // 本次交费 typed; null: as it follows the amount
        const char* money, *paid, *storedTimes;
    } cases[] = {
        {"tiered, times 0", "电费", "0", nullptr, "14.69", "14.69", "1"},
        {"tiered, no times", "电费", "", nullptr, "14.69", "14.69", "1"},
        {"plain, times 0, what is paid typed", "水费", "0", "30", "37.04", "30", "1"},
        {"plain, no times, what is paid typed", "水费", "", "30", "37.04", "30", "1"},
        {"plain, times 2", "水费", "2", nullptr, "74.07", "74.07", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closeEditor();
        t.db().Exec("DELETE FROM ZQ_CLIENT_PAY_DETAIL_TABLE");
        t.db().Exec("DELETE FROM ZQ_CLIENT_PAY_MASTER_TABLE");
        catalogueItem["CHARGE_ITEM_NAME"] = QString::fromUtf8(c.item);
        open();
        pickCatalogueLine();
        type(form->ZQDBEdit6, "12.345");
        type(form->ZQDBEdit83, "3");
        type(form->ZQDBEdit13, c.times);
        if (c.pay) type(form->ZQDBEdit1, c.pay);
        click(form->button_save);
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
        answers.clear();
        EXPECT_EQ(text("SELECT CHARGE_MONEY FROM ZQ_CLIENT_PAY_DETAIL_TABLE"), c.money);
        EXPECT_EQ(text("SELECT CURRENTLY_PAY_MONEY FROM ZQ_CLIENT_PAY_DETAIL_TABLE"), c.paid);
        EXPECT_EQ(text("SELECT CHARGE_MONTH_NUMBER FROM ZQ_CLIENT_PAY_DETAIL_TABLE"), c.storedTimes);
        EXPECT_EQ(bill("CLIENT_PAY_MONEY"), c.paid);
    }
}

const QString kHeldByB1 = QStringLiteral("收费项目: 水费\n\r该应收费用已经列在收费单据 B1 里，不能保存您修改后的数据");

// The room's charge due D1 of 8 and the other clerk's unverified bill B1 for its resident.
void AddChargeDueAndOtherBill(zq::Database& db, const QString& room)
{
    chargetest::AddChargeDue(db, {.id = "D1", .status = "已审核", .money = "8"});
    chargetest::AddBill(db, "B1", room, "未审核");
    db.Exec("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET CLIENT_NAME = '住户001' WHERE PAY_RECORD_ID = 'B1'");
}

// Two clerks fill two bills of one room from its charges due. While this one's picker is
// open, the other saves the charge due of 8 into bill B1: this one's line of it is refused,
// whether saved by hand or by the picker, and nothing of it is written; the charge due is
// paid once, by B1.
TEST_F(BillEditorTest, AChargeDueAnotherOpenBillTookIsRefused)
{
    struct Case {
        const char* name;
        bool allRows; // the picker's "全部选择": each row saved at once
    } cases[] = {{"one row, saved by hand", false}, {"all rows, saved by the picker", true}};
    zq::Database& other = t.openSecond();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closeEditor();
        for (const char* table : {"ZQ_CLIENT_PAY_DETAIL_TABLE", "ZQ_CLIENT_PAY_MASTER_TABLE", "ZQ_CLIENT_OUGHT_MONEY_TABLE"})
            t.db().Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        AddChargeDueAndOtherBill(t.db(), kRoom);
        open();
        const QString mine = bills.FieldByName("PAY_RECORD_ID").AsString();
        answers.onDialog(choose(1));
        answers.onDialog([&](QDialog& d) {
            auto& picker = dynamic_cast<TSelectOughtChargeItemForm&>(d);
            EXPECT_EQ(roomtest::Column(picker.Query_Select, "CHARGE_OUGHT_ID"), QStringList{"D1"});
            zq::Transaction clerk(other);
            chargetest::AddBillLine(other, {.bill = "B1", .oughtId = "D1", .pay = "8"});
            other.Exec("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET CLIENT_PAY_MONEY = 8 WHERE PAY_RECORD_ID = 'B1'");
            clerk.commit();
            click(c.allRows ? picker.BitBtn1 : picker.Button_OK);
        });
        form->ZQDBComboEdit1->ButtonClick();
        if (!c.allRows) click(form->button_save);
        EXPECT_EQ(answers.texts(), QStringList{kHeldByB1});
        answers.clear();
        EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_DETAIL_TABLE", "PAY_RECORD_ID = :B", {{"B", mine}}), 0);
        EXPECT_EQ(text("SELECT CLIENT_PAY_MONEY FROM ZQ_CLIENT_PAY_MASTER_TABLE WHERE PAY_RECORD_ID = :B", {{"B", mine}}), "0");
        if (form->Query.Editing()) form->Query.CancelRecord();
        statustest::BillWindow b1(t.db(), "B1");
        EXPECT_TRUE(CollectBill(b1.window, statustest::Counter("8", "0", "8")));
        EXPECT_EQ(text("SELECT CHARGE_PAY_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE"), "8");
        EXPECT_EQ(text("SELECT CHARGE_OWE_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE"), "0");
        EXPECT_EQ(statustest::BrokenInvariants(t.db()), QStringList{});
    }
}

// Run by the test below in a process of its own: the other clerk's save of charge due D1
// into bill B1, claimed as the bill editor claims it, held open for a moment and committed.
TEST(BillEditorChild, DISABLED_TakeTheChargeDueIntoB1)
{
    if (qEnvironmentVariable("PAYTEST_OTHER_CLERK").isEmpty()) GTEST_SKIP();
    statustest::HoldBillSave("B1", "8", "OTHER-CLERK-HOLDS", [](zq::Database& db) {
        EXPECT_FALSE(ChargeDueHeldElsewhere(db, QStringLiteral("R00000000001"), QStringLiteral("D1"), QStringLiteral("B1")));
        chargetest::AddBillLine(db, {.bill = "B1", .oughtId = "D1", .pay = "8"});
    });
}

// The same as two processes, the other clerk's save under way when this one saves: this
// save waits for it and is refused.
TEST_F(BillEditorTest, TwoClerksInTwoProcessesPutAChargeDueIntoOneBill)
{
    AddChargeDueAndOtherBill(t.db(), kRoom);
    open();
    const QString mine = bills.FieldByName("PAY_RECORD_ID").AsString();
    answers.onDialog(choose(1));
    answers.onDialog([&](QDialog& d) { click(dynamic_cast<TSelectOughtChargeItemForm&>(d).Button_OK); });
    form->ZQDBComboEdit1->ButtonClick();
    ASSERT_EQ(field("CHARGE_OUGHT_ID"), "D1");
    QProcess clerk;
    QByteArray out;
    ASSERT_TRUE(statustest::StartWorkstation(clerk, "BillEditorChild.DISABLED_TakeTheChargeDueIntoB1",
                                             "PAYTEST_OTHER_CLERK", "OTHER-CLERK-HOLDS", &out))
        << out.toStdString();
    click(form->button_save);
    ASSERT_TRUE(clerk.waitForFinished(30000));
    EXPECT_EQ(clerk.exitCode(), 0) << clerk.readAllStandardError().toStdString();
    EXPECT_EQ(answers.texts(), QStringList{kHeldByB1});
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_DETAIL_TABLE", "PAY_RECORD_ID = :B", {{"B", mine}}), 0);
    form->Query.CancelRecord();
    statustest::BillWindow b1(t.db(), "B1");
    EXPECT_TRUE(CollectBill(b1.window, statustest::Counter("8", "0", "8")));
    EXPECT_EQ(text("SELECT CHARGE_OWE_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE"), "0");
    EXPECT_EQ(statustest::BrokenInvariants(t.db()), QStringList{});
}

} // namespace

namespace {

// Both editors on the 1280 × 1024 screen as the bill lists open them: the whole window in
// view without sideways scrolling, the buttons in two rows, and the input the clerk types
// into in view with its caption, after 增行 and while Tab walks the line.
TEST_F(BillEditorTest, TheEditorFitsA1280PixelScreenAndKeepsTheFocusedInputInView)
{
    openBills(t.db(), bills, billUpdate, {true, false});
    bills.SetSQL(QStringLiteral("SELECT A.*, B.ROOM_ADD, B.ROOM_ID FROM ZQ_CLIENT_PAY_MASTER_TABLE A LEFT JOIN ZQ_ROOM_TABLE B "
                                "ON A.ROOM_RECORD_ID = B.ROOM_RECORD_ID ORDER BY A.PAY_RECORD_ID"));
    bills.CloseQuery();
    bills.OpenWithHooks();
    openRoom(t.db(), room);
    windows.picker("SelectRegionRoomForm", [](const TWindowContext&) {
        return std::unique_ptr<TModulePicker>(new StandInRowPicker(
            {{"ROOM_RECORD_ID", kRoom}, {"ROOM_ADD", "阳光小区A栋"}, {"ROOM_ID", "101"}, {"CLIENT_NAME", "住户001"}}));
    });
    struct Case {
        const char* name;
        bool anyRoom;
    } const cases[] = {{"one room's editor", false}, {"any room's editor", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list the editor was opened on, as its opener holds it.
        if (!bills.Active()) bills.OpenWithHooks();
        if (c.anyRoom) answers.onDialog(accept()); // its room picker
        form = c.anyRoom ? static_cast<TPayMoneyDetailForm*>(makeEditor<TSelectClientPayMoneyDetailForm>(bills, &bills, Mode::New, true))
                         : makeEditor(bills, &room, Mode::New, true);
        zqtest::PlaceOnScreen(form, zqtest::kScreen1280x1024);
        show(form);
        QTest::qWait(50);
        const QRect frame = form->frameGeometry();
        EXPECT_TRUE(zqtest::kScreen1280x1024.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width();
        auto* area = form->findChild<QScrollArea*>(QStringLiteral("ScreenFitArea"));
        EXPECT_TRUE(!area || !area->horizontalScrollBar()->isVisible()) << "no sideways scrolling";
        // Every button on the window, in two rows.
        QSet<int> rows;
        for (QPushButton* b : form->Panel3->findChildren<QPushButton*>()) {
            if (b->isHidden()) continue;
            rows.insert(b->mapTo(form->Panel3, QPoint(0, 0)).y());
            const QRect shown(b->mapTo(form, QPoint(0, 0)), b->size());
            EXPECT_TRUE(form->rect().contains(shown)) << b->text().toStdString();
        }
        EXPECT_EQ(rows.size(), 2);

        click(form->button_add);
        ASSERT_EQ(QApplication::focusWidget(), form->ZQDBComboEdit1);
        auto inView = [&](QWidget* w) {
            const QRect r(w->mapTo(form, QPoint(0, 0)), w->size());
            return form->rect().contains(r);
        };
        QLabel* caption = form->Panel4->findChild<QLabel*>(QStringLiteral("Label_ZQDBComboEdit1"));
        ASSERT_TRUE(caption);
        EXPECT_TRUE(inView(form->ZQDBComboEdit1));
        EXPECT_TRUE(inView(caption));
        for (int tab = 0; tab < 12; ++tab) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            ASSERT_TRUE(now);
            EXPECT_TRUE(inView(now)) << now->objectName().toStdString();
        }
        shot(form, c.anyRoom ? QStringLiteral("bill-editor-1280-any-room") : QStringLiteral("bill-editor-1280"));
        click(form->button_cancel);
        delete form;
        form = nullptr;
    }
}

} // namespace

namespace {

// 审核收款 through a collection and its reversal: each time the picker preselects the
// status after the bill's own (待收款 for an unverified bill, 未审核 for any other) and its
// list drops from the same place under the box, whatever was chosen the time before.
TEST_F(BillEditorTest, TheStatusPickerPreselectsByTheBillAndOpensItsListInOnePlace)
{
    open();
    pickCatalogueLine();
    type(form->ZQDBEdit6, "3");
    click(form->button_save);
    ASSERT_EQ(bill("STATUS"), "未审核");
    struct Step {
        const char* name;
        const char* preselected;
        const char* chosen;
        const char* after;
    } const steps[] = {
        {"an unverified bill", "待收款", "已付款", "已付款"},
        {"the paid bill", "未审核", "未审核", "未审核"},
        {"the bill reversed", "待收款", "待收款", "待收款"},
        {"the bill awaiting payment", "未审核", "未审核", "未审核"},
    };
    std::optional<int> listTop;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        QString preselected;
        answers.onDialog([&](QDialog& d) {
            auto& picker = dynamic_cast<TSetStatusForm&>(d);
            preselected = picker.ComboBox1->currentText();
            picker.ComboBox1->showPopup();
            QWidget* list = picker.ComboBox1->view()->window();
            EXPECT_TRUE(list->isVisible());
            const int top = list->geometry().top() - picker.ComboBox1->mapToGlobal(QPoint(0, 0)).y();
            if (!listTop) listTop = top;
            EXPECT_EQ(top, *listTop) << "the list opens where it opened before";
            picker.ComboBox1->hidePopup();
            picker.ComboBox1->setCurrentText(QString::fromUtf8(s.chosen));
            click(picker.Button_ok);
        });
        if (QString::fromUtf8(s.chosen) == "已付款")
            answers.onDialog([&](QDialog& d) { click(dynamic_cast<TPOSPayForm&>(d).Button_Ok); });
        click(form->button_Ok);
        EXPECT_EQ(preselected, QString::fromUtf8(s.preselected));
        EXPECT_EQ(bill("STATUS"), QString::fromUtf8(s.after));
    }
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
}

} // namespace
