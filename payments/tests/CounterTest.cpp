/*
 * Drives a bill's status button and the counter window behind it, then compares what was shown,
 * what was refused and what was stored. Most tests queue a status choice and a function that works
 * the counter, and call the status change, which runs both before it returns. The fixture provides
 * one bill of 86.45 that pays one charge due in full, and the tables of cases reuse it. A case
 * that collects therefore reverses the bill afterwards, and windows are created only after the
 * rows they load have been set.
 */
#include "payments/TPOSPayForm.h"

#include "core/Globals.h"
#include "core/SaveTexts.h"
#include "fees/tests/FeeRows.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/windows/tests/FormSupport.h"
#include "payments/BillStatus.h"
#include "payments/tests/StatusRows.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using chargetest::AddBillLine;
using chargetest::AddChargeDue;
using statustest::AddPayBill;
using statustest::BillWindow;
using statustest::kRoom;
using statustest::RoomBalance;

// The status is captured by value because the handler runs later, when the dialog opens and the
// caller's string may be gone. The cast to a reference throws if a different dialog turns up, so a
// wrong sequence of dialogs cannot pass unnoticed.
std::function<void(QDialog&)> chooseStatus(const QString& status)
{
    return [status](QDialog& d) {
        auto& picker = dynamic_cast<TSetStatusForm&>(d);
        picker.ComboBox1->setCurrentText(status);
        QTest::mouseClick(picker.Button_ok, Qt::LeftButton);
    };
}

// Sets an input as the operator would: cleared, then typed.
void type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    formtest::TypeText(edit, text);
}

// Holds the settings of one case. Constructing it changes nothing; apply() copies the three values
// to the program's globals, and the destructor clears them.
struct Switches {
    bool jiao = false;
    bool fen = false;
    bool arrears = false;
    Switches(bool j, bool f, bool a) : jiao(j), fen(f), arrears(a) {}
    // The globals go back to false, not to what they were before. As the object lives inside the
    // loop, this happens after each case, and also when a failed ASSERT leaves the test early.
    ~Switches() { CarryForwardJiao = CarryForwardFen = AllowUnderpayment = false; }
    void apply() const
    {
        CarryForwardJiao = jiao;
        CarryForwardFen = fen;
        AllowUnderpayment = arrears;
    }
};

// The bill B1, its one line and the charge due D1 carry the same 86.45, so a plain collection
// brings what is owed to zero. Tests that change the amount have to change it in all three places.
class Counter : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentUserName = QStringLiteral("收费员甲");
        ServerToday();
        // The last collector is a static that outlives a window and a test; without clearing it, a
        // name from an earlier test would still be set here.
        TPOSPayForm::LastCollector.clear();
        feetest::AddRoom(t.db(), kRoom, "001001");
        AddChargeDue(t.db(), {.id = "D1", .status = "已审核", .money = "86.45"});
        AddPayBill(t.db(), {.id = "B1", .money = "86.45"});
        AddBillLine(t.db(), {.bill = "B1", .oughtId = "D1", .pay = "86.45"});
    }
    // Reads one column of B1 fresh from the database, so the checks see what was stored and not
    // what a window holds. The column name is spliced into the statement because a name cannot be
    // bound as a parameter.
    QString bill(const char* column)
    {
        return feetest::Text(t.db(), QStringLiteral("SELECT %1 FROM ZQ_CLIENT_PAY_MASTER_TABLE WHERE PAY_RECORD_ID = 'B1'")
                                         .arg(column));
    }
    // Sets the bill paid through the status button; `fill` works the counter.
    bool collect(BillWindow& w, std::function<void(TPOSPayForm&)> fill)
    {
        // Two dialogs follow one press of the button, the picker and then the counter, and the
        // answers are queued in that order.
        answers.onDialog(chooseStatus(BillPaid));
        // `fill` is copied into the handler, but what it captured by reference must stay alive
        // until ChangeBillStatus returns. The callers meet this by capturing locals of the test
        // that is waiting for the result.
        answers.onDialog([fill](QDialog& d) { fill(dynamic_cast<TPOSPayForm&>(d)); });
        return ChangeBillStatus(w.window);
    }

    zqtest::TestDatabase t;
    zqtest::ScopedResponder answers;
};

TEST_F(Counter, RoundsWhatIsPaidAndChecksTheNewBalance)
{
    // The new balance is what is paid less what is due: 86 for 86.45 leaves -0.45, and 86.5 leaves
    // 0.05. A prior balance lowers the sum due, so 100 against 86.45 gives -13.55 to pay and a
    // balance of 0. The two carry rules also set a floor: 85 would leave -1.45 and 86.3 would
    // leave -0.15, and both are refused.
    struct Case {
        const char* name;
        bool jiao, fen, arrears;
        const char* prior;
        const char* typed; // 实交金额 typed over the computed one; null: as computed
        const char* real;  // shown before collecting
        const char* surplus;
        const char* refusal; // null: collected
        const char* balance; // the room's afterwards
    } cases[] = {
        {"jiao: 86.45 pays 86", true, false, false, "0", nullptr, "86", "-0.45", nullptr, "-0.45"},
        {"fen: 86.45 pays 86.5", false, true, false, "0", nullptr, "86.5", "0.05", nullptr, "0.05"},
        {"both: the jiao rule", true, true, false, "0", nullptr, "86", "-0.45", nullptr, "-0.45"},
        {"neither: less than due is refused", false, false, false, "0", "80", "80", "-6.45",
         "实交金额 必须等于或大于 应交金额", "0"},
        {"arrears allowed: less than due is taken", false, false, true, "0", "80", "80", "-6.45", nullptr, "-6.45"},
        {"more than due leaves a credit", false, false, false, "0", "90", "90", "3.55", nullptr, "3.55"},
        {"a balance that covers the bill", false, false, false, "100", nullptr, "-13.55", "0", nullptr, "0"},
        {"jiao: a balance of -1 or less is refused", true, false, false, "0", "85", "85", "-1.45",
         "物业收费被设置成角钱结存,本次结存必须大于 -1", "0"},
        {"fen: a balance of -0.1 or less is refused", false, true, false, "0", "86.3", "86.3", "-0.15",
         "物业收费被设置成分钱结存,本次结存必须大于 -0.1", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Switches switches(c.jiao, c.fen, c.arrears);
        switches.apply();
        // The balance is written anew for each case, as a collection and its reversal in the case
        // before may have moved it, and before the window loads.
        statustest::SetRoomBalance(t.db(), kRoom, c.prior);
        BillWindow w(t.db(), "B1");
        answers.clear();
        QString shownReal, shownSurplus, resetTo;
        const bool collected = collect(w, [&](TPOSPayForm& f) {
            if (c.typed) type(f.ZQEdit_RealPayMoney, QString::fromUtf8(c.typed));
            // Both amounts are read before F2, because a refused collection can put the computed
            // amount back in the box.
            shownReal = f.ZQEdit_RealPayMoney->text();
            shownSurplus = f.ZQEdit_CurrentSurplus->text();
            QTest::keyClick(&f, Qt::Key_F2);
            resetTo = f.ZQEdit_RealPayMoney->text();
        });
        EXPECT_EQ(shownReal, c.real);
        EXPECT_EQ(shownSurplus, c.surplus);
        EXPECT_EQ(collected, c.refusal == nullptr);
        // The whole list of messages is compared, so a collected case must show none and a refused
        // one exactly one.
        EXPECT_EQ(answers.texts(), c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList{});
        EXPECT_EQ(RoomBalance(t.db()), c.balance);
        if (c.refusal) {
            EXPECT_EQ(bill("STATUS"), "待收款");
            // Only the refusal for paying less than is due is checked for the reset: the typed 80
            // gives way to the computed 86.45.
            if (QString::fromUtf8(c.refusal).startsWith("实交金额")) {
                EXPECT_EQ(resetTo, "86.45");
            }
        } else {
            EXPECT_EQ(bill("STATUS"), "已付款");
            EXPECT_EQ(bill("CLIENT_REAL_PAY_MONEY"), c.real);
            EXPECT_EQ(bill("CLIENT_CURRENTLY_SURPLUS"), statustest::Plain(c.surplus));
            // A new window loads the bill as paid, and the reversal returns it to "待收款". Without
            // this the next case would start from a bill already collected.
            BillWindow back(t.db(), "B1");
            ASSERT_TRUE(ReverseBill(back.window, "待收款"));
        }
    }
}

TEST_F(Counter, RefusesWhatIsMissingOrShort)
{
    // A null `refusal` stands for the message the database itself gives when it takes no writes.
    // The widths count a Chinese character as two: 11 of them make 22 against a limit of 20, and
    // 81 make 162 against 160. `focus` names the input the counter moves to, or the button just
    // clicked where the refusal moves nothing.
    struct Case {
        const char* name;
        std::function<void(TPOSPayForm&)> fill;
        const char* refusal;
        const char* focus;
    } cases[] = {
        {"a payment method of blanks", [](TPOSPayForm& f) { f.ZQEdit_PayModel->setText("   "); }, "必须输入付款方式",
         "ZQEdit_PayModel"},
        {"no pay date", [](TPOSPayForm& f) { f.ZQEdit_PayDate->clear(); }, "必须输入交费日期", "ZQEdit_PayDate"},
        {"a pay date that is no date", [](TPOSPayForm& f) { f.ZQEdit_PayDate->setText("2024-13-45"); }, "错误的日期格式",
         "ZQEdit_PayDate"},
        {"less cash than paid", [](TPOSPayForm& f) { type(f.ZQEdit_Receive, "80"); }, "实收金额小于实交金额，不能结帐",
         "ZQEdit_Receive"},
        // What the bill's columns cannot take is named with its width, once.
        {"a payment method wider than its column", [](TPOSPayForm& f) { f.ZQEdit_PayModel->setText(QString(11, QChar(0x73B0))); },
         "付款方式最多只能输入20个字符(一个汉字算两个字符),数据不能保存", "Button_Ok"},
        {"a note wider than its column", [](TPOSPayForm& f) { f.ZQEdit_Note->setText(QString(81, QChar(0x6708))); },
         "备注最多只能输入160个字符(一个汉字算两个字符),数据不能保存", "Button_Ok"},
        {"a collector with a NUL", [](TPOSPayForm& f) { f.ZQEdit_Employee->setText(QStringLiteral("收费") + QChar(0) + QStringLiteral("员")); },
         "收费人员里有无效的字符(NUL),数据不能保存", "Button_Ok"},
        {"a database that takes no writes", [this](TPOSPayForm&) { t.takeNoWrites(true); }, nullptr, "Button_Ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BillWindow w(t.db(), "B1");
        answers.clear();
        QString focus;
        EXPECT_FALSE(collect(w, [&](TPOSPayForm& f) {
            c.fill(f);
            QTest::mouseClick(f.Button_Ok, Qt::LeftButton);
            // The focus is read inside the handler, while the counter is still open; focusWidget()
            // may be null, which gives an empty name and fails the comparison.
            focus = f.focusWidget() ? f.focusWidget()->objectName() : QString();
        }));
        // Writes are allowed again after each case, whether or not it had stopped them, so that
        // the next case starts with a database that can be written.
        t.takeNoWrites(false);
        EXPECT_EQ(answers.texts(), QStringList{c.refusal ? QString::fromUtf8(c.refusal) : t.noWritesText()});
        EXPECT_EQ(focus, c.focus);
        EXPECT_EQ(bill("STATUS"), "待收款");
    }
}

// A collection the loss of the server's connection cuts says so, and that nothing was
// saved; done again once the connection is back it is collected once.
TEST_F(Counter, ACollectionCutByALostConnectionSavesNothingAndIsDoneAgainOnce)
{
    // The call returns false when the database has no connection to lose, and the test is then
    // skipped. Otherwise the loss is armed for the first write to the bill's table.
    if (!t.loseConnectionAtWrite(QStringLiteral("ZQ_CLIENT_PAY_MASTER_TABLE")))
        GTEST_SKIP() << "SQLite has no server whose connection is lost";
    // The picture is taken before the attempt, so the comparison afterwards covers more than the
    // bill's status: a half-made collection would show up as a difference.
    const QString before = statustest::Picture(t.db());
    auto pay = [](TPOSPayForm& f) {
        type(f.ZQEdit_Receive, "100");
        QTest::mouseClick(f.Button_Ok, Qt::LeftButton);
    };
    {
        // This window ends with the block, and the second attempt loads the bill afresh.
        BillWindow w(t.db(), "B1");
        EXPECT_FALSE(collect(w, pay));
    }
    EXPECT_EQ(answers.texts(), QStringList{LostConnectionText});
    EXPECT_EQ(statustest::Picture(t.db()), before) << "nothing of the cut collection is kept";
    EXPECT_EQ(bill("STATUS"), "待收款");

    answers.clear();
    BillWindow again(t.db(), "B1");
    EXPECT_TRUE(collect(again, pay));
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join("\n").toStdString();
    EXPECT_EQ(bill("STATUS"), BillPaid);
}

// What the counter shows when it opens, the change it gives and what it writes.
TEST_F(Counter, OpensOnTheRoomsBalanceAndWritesTheCollection)
{
    // The credit of 0.45 lowers the 86.45 to 86 due, 100 received gives 14 back, and the room ends
    // with a balance of 0.
    statustest::SetRoomBalance(t.db(), kRoom, "0.45");
    t.db().Exec("UPDATE ZQ_ROOM_TABLE SET ROOM_ADD = '1栋', ROOM_ID = '101' WHERE ROOM_RECORD_ID = :R", {{"R", kRoom}});
    TPOSPayForm::LastCollector = QStringLiteral("收费员乙");
    BillWindow w(t.db(), "B1");
    w.withRoom();
    QString head, model, collector, prior, sum, change;
    EXPECT_TRUE(collect(w, [&](TPOSPayForm& f) {
        head = f.Label_Head->text();
        model = f.ZQEdit_PayModel->text();
        collector = f.ZQEdit_Employee->text();
        prior = f.ZQEdit_PriorSurplus->text();
        sum = f.ZQEdit_SumPayMoney->text();
        // The counter opens with the cursor in the cash received, the one amount the cashier still
        // has to give.
        EXPECT_EQ(f.focusWidget(), f.ZQEdit_Receive);
        type(f.ZQEdit_Receive, "100");
        change = f.ZQEdit_Change->text();
        type(f.ZQEdit_Note, "月结");
        // The date is entered with slashes and without leading zeros on purpose: it is stored as
        // 2024-02-09.
        f.ZQEdit_PayDate->setText("2024/2/9");
        EXPECT_TRUE(f.grab().save(formtest::ShotPath("payments-status-counter.png")));
        // Return in the note field collects, as the result of collect() shows.
        QTest::keyClick(f.ZQEdit_Note, Qt::Key_Return);
    }));
    EXPECT_EQ(head, "1栋101 住户001");
    EXPECT_EQ(model, "现金");
    EXPECT_EQ(collector, "收费员乙");
    EXPECT_EQ(prior, "0.45");
    EXPECT_EQ(sum, "86");
    EXPECT_EQ(change, "14");
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join("\n").toStdString();
    EXPECT_EQ(bill("CLIENT_PAY_MODEL"), "现金");
    EXPECT_EQ(bill("CLIENT_PAY_DATE"), "2024-02-09");
    EXPECT_EQ(bill("EMPLOYEE_NAME_PAY"), "收费员乙");
    EXPECT_EQ(bill("NOTE"), "月结");
    EXPECT_EQ(bill("CLIENT_PRIOR_SURPLUS"), "0.45");
    EXPECT_EQ(bill("CLIENT_SUM_PAY_MONEY"), "86");
    EXPECT_EQ(RoomBalance(t.db()), "0");
    // The room's dataset held by the window must follow the new balance too, not only the table.
    EXPECT_EQ(w.room->FieldByName("CLIENT_PAY_SURPLUS").AsString(), "0");
    EXPECT_EQ(TPOSPayForm::LastCollector, "收费员乙");
    // Esc leaves the counter with nothing written.
    BillWindow back(t.db(), "B1");
    ASSERT_TRUE(ReverseBill(back.window, "未审核"));
    // Taken after the reversal, which itself writes; the comparison is then about the cancelled
    // counter alone.
    const QString before = statustest::Picture(t.db());
    EXPECT_FALSE(collect(back, [](TPOSPayForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }));
    EXPECT_EQ(statustest::Picture(t.db()), before);
}

// What the counter shows is what it stores: at every rounding rule and small-change
// setting the screen's amounts are the stored bill's columns in the same form, the balance
// is what is paid less what is due and the change what is received less what is paid,
// exactly, and the room keeps that balance. A typed amount is shown as it is kept.
TEST_F(Counter, ShowsTheAmountsItStores)
{
    // In the first case 483.75 less the credit of 0.05 is 483.7 due, the typed 0483.8 is shown as
    // 483.8, and 500 received gives 16.2 back. The rule decides 10.125: half up makes 10.13, five
    // down makes 10.12, and the change moves with it to 9.87 or 9.88. With a credit of 0.3, 86.15
    // is due, 86 is paid and -0.15 is carried.
    struct Case {
        const char* name;
        int decimals;
        const char* rule;
        bool jiao, fen, arrears;
        const char* money;    // the bill's total
        const char* prior;    // the room's balance
        const char* typed;    // 实交金额 typed; null: as computed
        const char* received; // 实收金额
        const char* sum, *real, *surplus, *change;
    } cases[] = {
        {"one decimal, more typed than due", 1, "四舍五入", false, false, false, "483.75", "0.05", "0483.8", "500",
         "483.7", "483.8", "0.1", "16.2"},
        {"due rounded to fen half up", 3, "四舍五入", false, false, false, "10.125", "0", nullptr, "20", "10.13", "10.13", "0",
         "9.87"},
        {"due rounded to fen five down", 3, "五舍六入", false, false, false, "10.125", "0", nullptr, "20", "10.12", "10.12",
         "0", "9.88"},
        {"fen carried", 2, "四舍五入", false, true, false, "86.45", "0", nullptr, "100", "86.45", "86.5", "0.05", "13.5"},
        {"jiao carried", 2, "四舍五入", true, false, false, "86.45", "0", nullptr, "90", "86.45", "86", "-0.45", "4"},
        {"jiao carried over a credit", 2, "三舍四入", true, false, false, "86.45", "0.3", nullptr, "90", "86.15", "86",
         "-0.15", "4"},
        {"arrears allowed", 2, "二舍三入", false, false, true, "86.45", "0", "80", "80", "86.45", "80", "-6.45", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Switches switches(c.jiao, c.fen, c.arrears);
        switches.apply();
        // The bill, its line and the charge due are set to the same amount so that they still
        // agree with each other. The updates need no condition, as the fixture has one row in each
        // table.
        t.db().Exec("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET CLIENT_PAY_MONEY = :M", {{"M", c.money}});
        t.db().Exec("UPDATE ZQ_CLIENT_PAY_DETAIL_TABLE SET CURRENTLY_PAY_MONEY = :M, CHARGE_REAL_MONEY = :M", {{"M", c.money}});
        t.db().Exec("UPDATE ZQ_CLIENT_OUGHT_MONEY_TABLE SET CHARGE_MONEY = :M, CHARGE_OWE_MONEY = :M", {{"M", c.money}});
        statustest::SetRoomBalance(t.db(), kRoom, c.prior);
        BillWindow w(t.db(), "B1");
        // The number of decimals and the rounding rule are set on the window before the status
        // change, since the counter works out its amounts when it opens.
        w.window.Decimals = {c.decimals, QString::fromUtf8(c.rule)};
        answers.clear();
        QStringList shown; // 交费金额, 前次结转, 应交金额, 实交金额, 本次结存
        QString change;
        const bool collected = collect(w, [&](TPOSPayForm& f) {
            if (c.typed) type(f.ZQEdit_RealPayMoney, QString::fromUtf8(c.typed));
            type(f.ZQEdit_Receive, QString::fromUtf8(c.received));
            QTest::keyClick(&f, Qt::Key_F2);
            // The inputs are read after F2, so these are the amounts as they stand once the
            // collection has been made.
            for (TZQEdit* e : {f.ZQEdit_PayMoney, f.ZQEdit_PriorSurplus, f.ZQEdit_SumPayMoney, f.ZQEdit_RealPayMoney,
                               f.ZQEdit_CurrentSurplus})
                shown << e->text();
            change = f.ZQEdit_Change->text();
        });
        // The checks below and the reversal need a paid bill, so a failed collection ends the test
        // here, with the counter's messages as the explanation.
        ASSERT_TRUE(collected) << answers.texts().join("\n").toStdString();
        EXPECT_EQ(shown, (QStringList{QString::fromUtf8(c.money), QString::fromUtf8(c.prior), QString::fromUtf8(c.sum),
                                      QString::fromUtf8(c.real), QString::fromUtf8(c.surplus)}));
        EXPECT_EQ(change, c.change);
        // Both comparisons are of text, not of values: 0.1 on the screen and 0.10 in the column
        // would fail, although they are the same amount.
        EXPECT_EQ(shown, (QStringList{bill("CLIENT_PAY_MONEY"), bill("CLIENT_PRIOR_SURPLUS"), bill("CLIENT_SUM_PAY_MONEY"),
                                      bill("CLIENT_REAL_PAY_MONEY"), bill("CLIENT_CURRENTLY_SURPLUS")}));
        EXPECT_EQ(RoomBalance(t.db()), c.surplus);
        BillWindow back(t.db(), "B1");
        ASSERT_TRUE(ReverseBill(back.window, "待收款"));
    }
}

// A cashier's fen at the counter, key by key: a click into 实交金额 selects what it holds,
// so the amount typed replaces it; a third decimal is refused with a message naming the
// input; Ctrl+A selects the whole text, and what is typed next replaces it; Tab into 实收金额
// selects its text. What is collected is what was typed, to the fen.
TEST_F(Counter, TakesTheAmountTypedToTheFen)
{
    BillWindow w(t.db(), "B1");
    w.withRoom();
    QStringList shown;
    QString selectedOnClick, selectedOnTab, surplus;
    EXPECT_TRUE(collect(w, [&](TPOSPayForm& f) {
        // The window has to be shown and active, because the clicks and the Tab key below are
        // judged by which input really holds the focus.
        ASSERT_TRUE(formtest::ShowActive(&f));
        TZQEdit* real = f.ZQEdit_RealPayMoney;
        QTest::mouseClick(real, Qt::LeftButton, Qt::NoModifier, real->rect().center());
        ASSERT_EQ(QApplication::focusWidget(), real);
        // Kept now, because the first key typed replaces the selection.
        selectedOnClick = real->selectedText();
        QTest::keyClicks(real, QStringLiteral("221.32"));
        shown << real->text();
        // End removes any selection and puts the cursor after the last digit, so the 3 would make
        // 221.323. It is refused, and the second entry in `shown` is 221.32 again.
        QTest::keyClick(real, Qt::Key_End);
        QTest::keyClicks(real, QStringLiteral("3"));
        shown << real->text();
        QTest::keyClick(real, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(real, QStringLiteral("230"));
        shown << real->text();
        QTest::keyClick(real, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f.ZQEdit_Receive);
        // The text is set and the input left and entered again, so that the selection made on
        // arrival can be seen. Typing 300 then replaces the 100; without the selection the digits
        // would be added to it.
        f.ZQEdit_Receive->setText(QStringLiteral("100"));
        QTest::keyClick(f.ZQEdit_Receive, Qt::Key_Tab);
        QTest::keyClick(f.ZQEdit_Receive, Qt::Key_Backtab);
        ASSERT_EQ(QApplication::focusWidget(), f.ZQEdit_Receive);
        selectedOnTab = f.ZQEdit_Receive->selectedText();
        QTest::keyClicks(f.ZQEdit_Receive, QStringLiteral("300"));
        surplus = f.ZQEdit_CurrentSurplus->text();
        shown << f.ZQEdit_Change->text();
        QTest::keyClick(f.ZQEdit_Receive, Qt::Key_Return);
    })) << answers.texts().join("\n").toStdString();
    EXPECT_EQ(selectedOnClick, "86.45");
    EXPECT_EQ(selectedOnTab, "100");
    // The last entry is the change, 300 received less 230 paid. The balance is 230 less the 86.45
    // due, which is 143.55.
    EXPECT_EQ(shown, (QStringList{"221.32", "221.32", "230", "70"}));
    EXPECT_EQ(surplus, "143.55");
    EXPECT_EQ(answers.texts(), QStringList{"实交金额最多只能有2位小数"});
    EXPECT_EQ(bill("STATUS"), "已付款");
    EXPECT_EQ(bill("CLIENT_REAL_PAY_MONEY"), "230");
    EXPECT_EQ(bill("CLIENT_CURRENTLY_SURPLUS"), "143.55");
    EXPECT_EQ(RoomBalance(t.db()), "143.55");
    EXPECT_EQ(statustest::BrokenInvariants(t.db()), QStringList{});
}

// An amount finer than the input takes that did not come key by key (pasted over the whole
// text) is refused when the counter collects, naming the input, with nothing written; one
// decimal is all a fee name of one decimal takes, and the cash received follows the same rule.
TEST_F(Counter, RefusesAPastedAmountFinerThanItsInputTakes)
{
    // The limit comes from `decimals`: 86.45 is one digit too fine when only one decimal is kept,
    // and 86.5 when none is, for which the message has its own wording.
    struct Case {
        const char* name;
        int decimals;
        bool received; // pasted into 实收金额, else into 实交金额
        const char* pasted;
        const char* refusal;
    } cases[] = {
        {"a tenth of a fen", 2, false, "221.323", "实交金额最多只能有2位小数"},
        {"fen where the fee name keeps jiao", 1, false, "86.45", "实交金额最多只能有1位小数"},
        {"the cash received too", 2, true, "100.005", "实收金额最多只能有2位小数"},
        {"no decimals at all", 0, false, "86.5", "实交金额只能是整数"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BillWindow w(t.db(), "B1");
        w.window.Decimals = {c.decimals, QStringLiteral("四舍五入")};
        const QString before = statustest::Picture(t.db());
        answers.clear();
        QString focus, kept;
        EXPECT_FALSE(collect(w, [&](TPOSPayForm& f) {
            ASSERT_TRUE(formtest::ShowActive(&f));
            TZQEdit* input = c.received ? f.ZQEdit_Receive : f.ZQEdit_RealPayMoney;
            // The input gets the focus as if by the Tab key, without a click whose position could
            // matter.
            input->setFocus(Qt::TabFocusReason);
            // The cash input is given a text first, so that the paste has something to replace.
            if (c.received) QTest::keyClicks(input, QStringLiteral("100"));
            QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
            // The pasted text stays in the box as it is; the refusal comes only with Return below,
            // which asks to collect.
            kept = input->text();
            QTest::keyClick(input, Qt::Key_Return);
            // Read before Escape, which closes the counter and makes the status change return
            // false.
            focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            QTest::keyClick(&f, Qt::Key_Escape);
        }));
        EXPECT_EQ(kept, c.pasted);
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_EQ(focus, c.received ? "ZQEdit_Receive" : "ZQEdit_RealPayMoney");
        EXPECT_EQ(statustest::Picture(t.db()), before);
    }
}

// Whatever reaches the collection, it writes money to the fen or nothing.
TEST_F(Counter, TheCollectionRefusesAnAmountFinerThanAFen)
{
    // Calls the collection directly, past the inputs and their own checks, so the refusal must
    // come from the collection itself. 221.32 less 86.45 leaves 134.87. The case that collects
    // stands last because the bill is not reversed after it; a case added behind it would meet a
    // paid bill.
    struct Case {
        const char* name;
        const char* real;
        const char* refusal;
    } cases[] = {
        {"paid to a tenth of a fen", "221.323", "实交金额最多只能有2位小数,不能结帐"},
        {"paid to the fen", "221.32", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BillWindow w(t.db(), "B1");
        const QString before = statustest::Picture(t.db());
        answers.clear();
        // The qualified name is needed: inside these tests plain Counter means the fixture class,
        // not the helper that builds the counter's amounts.
        const bool collected = CollectBill(w.window, statustest::Counter("86.45", "0", QString::fromUtf8(c.real)));
        EXPECT_EQ(collected, c.refusal == nullptr);
        if (c.refusal) {
            EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_EQ(statustest::Picture(t.db()), before);
        } else {
            EXPECT_EQ(bill("CLIENT_CURRENTLY_SURPLUS"), "134.87");
            EXPECT_EQ(RoomBalance(t.db()), "134.87");
        }
    }
}

// Amounts of the column's whole width: nothing is cut, on the screen or in the bill.
TEST_F(Counter, TakesAmountsOfTheColumnsWholeWidth)
{
    // The amounts pass through the screen, the bill and the reversal as text, and each is compared
    // digit for digit, so a lost fen or a number turned into exponent form would fail.
    struct Case {
        const char* name;
        const char* money;
        bool arrears;
    } cases[] = {
        {"six digits and fen", "123456.78", false},
        {"the same with arrears allowed", "123456.78", true},
        {"twelve digits and fen", "123456789012.34", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Switches switches(false, false, c.arrears);
        switches.apply();
        // As the fixture's three amounts must agree, the bill, its line and the charge due are all
        // set to the case's amount.
        t.db().Exec("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET CLIENT_PAY_MONEY = :M", {{"M", c.money}});
        t.db().Exec("UPDATE ZQ_CLIENT_PAY_DETAIL_TABLE SET CURRENTLY_PAY_MONEY = :M, CHARGE_REAL_MONEY = :M", {{"M", c.money}});
        t.db().Exec("UPDATE ZQ_CLIENT_OUGHT_MONEY_TABLE SET CHARGE_MONEY = :M, CHARGE_OWE_MONEY = :M", {{"M", c.money}});
        BillWindow w(t.db(), "B1");
        answers.clear();
        QString real, typedBack;
        EXPECT_TRUE(collect(w, [&](TPOSPayForm& f) {
            real = f.ZQEdit_RealPayMoney->text();
            // Typed over by the cashier, the whole amount is taken too.
            type(f.ZQEdit_RealPayMoney, QString::fromUtf8(c.money));
            typedBack = f.ZQEdit_RealPayMoney->text();
            QTest::keyClick(&f, Qt::Key_F2);
        })) << answers.texts().join("\n").toStdString();
        EXPECT_EQ(real, c.money);
        EXPECT_EQ(typedBack, c.money);
        EXPECT_EQ(bill("CLIENT_REAL_PAY_MONEY"), c.money);
        // The amount typed equals the amount due, so nothing is carried, with arrears allowed or
        // not.
        EXPECT_EQ(RoomBalance(t.db()), "0");
        BillWindow back(t.db(), "B1");
        ASSERT_TRUE(ReverseBill(back.window, "待收款"));
    }
}

// The counter on a bill of 86.45 while a clerk on another workstation adds a line of 8:
// the collection is refused and the counter shows the bill as it is now; collected then,
// both lines are paid.
TEST_F(Counter, CollectsOnlyTheBillItShows)
{
    // The second charge due is verified but on no bill yet, ready for the other clerk to add as a
    // line.
    AddChargeDue(t.db(), {.id = "D2", .item = "电费", .status = "已审核", .money = "8"});
    t.db().Exec("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET STATUS = '未审核'");
    // A second connection plays the other workstation, so its changes reach the first one only
    // through the database.
    zq::Database& second = t.openSecond();
    BillWindow w(t.db(), "B1");
    QStringList messages;
    QString first, reloaded;
    EXPECT_TRUE(collect(w, [&](TPOSPayForm& f) {
        first = f.ZQEdit_PayMoney->text();
        {
            // The line and the new total of 86.45 + 8 = 94.45 are committed together, and before
            // F2 is pressed, so the counter meets a finished change and not half of one.
            zq::Transaction clerk(second);
            AddBillLine(second, {.bill = "B1", .line = 2, .item = "电费", .oughtId = "D2", .pay = "8"});
            second.Exec("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET CLIENT_PAY_MONEY = 94.45");
            clerk.commit();
        }
        // The first F2 is refused and reloads the counter, which stays open; the second one below
        // collects the bill now shown.
        QTest::keyClick(&f, Qt::Key_F2);
        // Copied between the two presses, so that the list holds only what the first one said.
        messages = answers.texts();
        reloaded = f.ZQEdit_PayMoney->text();
        EXPECT_EQ(f.ZQEdit_RealPayMoney->text(), "94.45");
        QTest::keyClick(&f, Qt::Key_F2);
    }));
    EXPECT_EQ(first, "86.45");
    EXPECT_EQ(messages, QStringList{QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据")});
    EXPECT_EQ(reloaded, "94.45");
    EXPECT_EQ(bill("STATUS"), "已付款");
    EXPECT_EQ(bill("CLIENT_REAL_PAY_MONEY"), "94.45");
    // Zero over both charges due shows that the added line was paid as well, and not only the
    // bill's total raised.
    EXPECT_EQ(feetest::Text(t.db(), "SELECT SUM(CHARGE_OWE_MONEY) FROM ZQ_CLIENT_OUGHT_MONEY_TABLE"), "0");
    EXPECT_EQ(statustest::BrokenInvariants(t.db()), QStringList{});
}

// The status button's other roads.
TEST_F(Counter, TheStatusButtonStampsRefusesOrLeavesTheBill)
{
    // `stored` and `loaded` differ where another user got there first, and a null `stored` means
    // the bill is gone. A null `after` then skips the checks on the bill's row. The empty status
    // in the message for the deleted bill is what was found in the table.
    struct Case {
        const char* name;
        const char* stored;  // the bill's status in the table when the button is pressed
        const char* loaded;  // as the window loaded it
        const char* chosen;  // null: the picker is cancelled
        bool verifyRight;
        const char* message; // null: none
        const char* after;
        const char* verifier; // VERIFY_NAME afterwards
    } cases[] = {
        {"unverified to awaiting", "未审核", "未审核", "待收款", false, nullptr, "待收款", "收费员甲"},
        {"awaiting back to unverified", "待收款", "待收款", "未审核", false, nullptr, "未审核", "收费员甲"},
        {"the status it has: nothing", "待收款", "待收款", "待收款", true, nullptr, "待收款", ""},
        {"the picker cancelled: nothing", "待收款", "待收款", nullptr, true, nullptr, "待收款", ""},
        {"changed by another user", "已付款", "待收款", "未审核", true,
         "该单据的状态已经被其他用户审核成 已付款，请重新打开窗口刷新数据后再审核", "已付款", ""},
        {"deleted by another user", nullptr, "待收款", "未审核", true,
         "该单据的状态已经被其他用户审核成 ，请重新打开窗口刷新数据后再审核", nullptr, nullptr},
        {"a reversal without the verify right", "已付款", "已付款", "待收款", false,
         "您没审核权限,不能改变已付款的物业收费单据", "已付款", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table first gets the status the window is to load; the status another user gave it
        // is written only after the window exists. Clearing VERIFY_NAME lets the check tell a new
        // stamp from the one an earlier case left.
        t.db().Exec("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET STATUS = :S, VERIFY_NAME = NULL", {{"S", c.loaded}});
        BillWindow w(t.db(), "B1");
        w.window.VerifyRight = c.verifyRight;
        if (!c.stored)
            t.db().Exec("DELETE FROM ZQ_CLIENT_PAY_MASTER_TABLE");
        else
            t.db().Exec("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET STATUS = :S", {{"S", c.stored}});
        answers.clear();
        if (c.chosen)
            answers.onDialog(chooseStatus(QString::fromUtf8(c.chosen)));
        else
            answers.onDialog([](QDialog& d) { d.reject(); });
        ChangeBillStatus(w.window);
        EXPECT_EQ(answers.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        // The one queued answer is used up in each case, so the picker opens even where the change
        // is refused afterwards.
        EXPECT_EQ(answers.pendingAnswers(), 0);
        if (c.after) {
            EXPECT_EQ(bill("STATUS"), c.after);
            EXPECT_EQ(bill("VERIFY_NAME"), c.verifier);
            // A refused change leaves the window with the status it loaded: for "changed by
            // another user" the table says "已付款" while the window still says "待收款". In the other
            // cases the window's dataset must agree with the table.
            EXPECT_EQ(w.bill.FieldByName("STATUS").AsString(), c.after == QString::fromUtf8(c.stored) && c.message
                                                                   ? QString::fromUtf8(c.loaded)
                                                                   : QString::fromUtf8(c.after));
        } else {
            // The bill is put back for the cases that follow. Its line was never deleted, so the
            // bill's own row is enough.
            AddPayBill(t.db(), {.id = "B1", .money = "86.45"});
        }
    }
}

// A bill list hands its lines dataset closed: the change loads the bill's lines for itself
// and closes them again, whatever the outcome.
TEST_F(Counter, ABillListsLinesAreLoadedForTheChangeOnly)
{
    BillWindow w(t.db(), "B1");
    // The dataset is closed by hand and LoadLines set, which is the state a bill list hands over.
    // The checks on Active() after both changes see that it is closed again.
    w.lines.Close();
    w.window.LoadLines = true;
    EXPECT_TRUE(collect(w, [](TPOSPayForm& f) { QTest::mouseClick(f.Button_Ok, Qt::LeftButton); }));
    EXPECT_FALSE(w.lines.Active());
    EXPECT_EQ(feetest::Text(t.db(), "SELECT CHARGE_PAY_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE"), "86.45");
    // Only the picker is answered this time, as setting a paid bill back opens no counter. The
    // same window is used on purpose: its lines have to load a second time.
    answers.onDialog(chooseStatus(BillUnverified));
    EXPECT_TRUE(ChangeBillStatus(w.window));
    EXPECT_FALSE(w.lines.Active());
    // The paid amount of the charge due goes from 86.45 back to 0, which could not happen if the
    // reversal had run without the bill's lines.
    EXPECT_EQ(feetest::Text(t.db(), "SELECT CHARGE_PAY_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE"), "0");
}

// F5 prints the bill through the template catalogue, as the bill editor does.
TEST_F(Counter, F5OpensTheBillsPrint)
{
    BillWindow w(t.db(), "B1");
    // Names the dataset that the print templates use for the bill's own fields.
    w.window.MasterDataName = QStringLiteral("M,ClientPayMoneyForm.Query");
    QString printKey;
    answers.onDialog(chooseStatus(BillPaid));
    answers.onDialog([&](QDialog& d) {
        // Queued while the counter is open and before F5, because the print window opens on top of
        // it.
        answers.onDialog([&](QDialog& print) {
            printKey = print.objectName();
            print.reject();
        });
        QTest::keyClick(&d, Qt::Key_F5);
        // Printing collects nothing: the counter is left by rejecting it, so the change returns
        // false and the status stays.
        d.reject();
    });
    EXPECT_FALSE(ChangeBillStatus(w.window));
    EXPECT_EQ(printKey, "SelectPrintTableForm");
    EXPECT_EQ(bill("STATUS"), "待收款");
}

} // namespace

namespace {

// The picker offers "待收款" for an unverified bill and "未审核" for any other, in the
// statuses' order.
TEST_F(Counter, ThePickerOffersTheNextStatus)
{
    // Pairs of the bill's status and the one the picker has selected when it opens. The selection
    // is only a proposal; the list behind it holds the same three statuses for each bill.
    const std::pair<const char*, const char*> cases[] = {{"未审核", "待收款"}, {"待收款", "未审核"}, {"已付款", "未审核"}};
    for (const auto& [status, offered] : cases) {
        SCOPED_TRACE(status);
        // Set before the window is created, which loads the bill with this status.
        t.db().Exec("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET STATUS = :S", {{"S", status}});
        BillWindow w(t.db(), "B1");
        QString shown;
        QStringList items;
        answers.onDialog([&](QDialog& d) {
            auto& picker = dynamic_cast<TSetStatusForm&>(d);
            shown = picker.ComboBox1->currentText();
            for (int i = 0; i < picker.ComboBox1->count(); ++i) items << picker.ComboBox1->itemText(i);
            // Rejecting the picker leaves the bill as it was, so the return value is false and no
            // counter has to be answered.
            d.reject();
        });
        EXPECT_FALSE(ChangeBillStatus(w.window));
        EXPECT_EQ(shown, offered);
        EXPECT_EQ(items, (QStringList{"未审核", "待收款", "已付款"}));
    }
}

} // namespace
