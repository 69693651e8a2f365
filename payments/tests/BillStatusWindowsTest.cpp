/*
 * Drives a bill's status change through two windows, the register and the modal bill list of a
 * room, and checks what ends up in the database and in the messages shown. Rows are written first,
 * a window is opened on them, answers are queued for the coming dialogs, and then the status
 * button is clicked. A table of cases runs through both windows with the same expectations. Two
 * further tests cover a write that fails halfway and a user lacking the right to verify. The
 * opened window publishes its query and button in shared fields, so the checks need not know which
 * window they work on.
 */
#include "payments/TClientPayMoneyForm.h"
#include "payments/TSelectClientPayMoneyBillForm.h"

#include "charges/tests/ChargeRows.h"
#include "core/MoneyText.h"
#include "framework/grids/TZQNDBGrid.h"
#include "payments/BillLists.h"
#include "payments/tests/RegisterFixture.h"
#include "payments/tests/StatusRows.h"

#include <QPointer>
#include <QToolButton>

namespace {

using namespace registertest;

// The status button of the register and of one room's bill list, on the bills of room 101.
class StatusWindows : public RegisterTest {
public:
    // Public because the expect functions receive a StatusWindows& inside a derived test class,
    // and C++ does not grant protected access through a base reference.
    zq::Database& db() { return t.db(); }
    using RegisterTest::count;

protected:
    void SetUp() override
    {
        // The base set-up comes first, since the rows below are written through t.db().
        RegisterTest::SetUp();
        feetest::AddCategory(t.db(), "001", "水电类");
        feetest::AddItem(t.db(), "水费", "", "2");
        feetest::AddFixedItem(t.db(), kRoom1, "水费");
    }
    void TearDown() override { closeWindow(); }
    void closeWindow()
    {
        // Deleting a null pointer does nothing, so this works whichever window was opened, or
        // none. The windows go before rooms because the list was handed a raw pointer to that
        // query. Afterwards bills and button must not be used until the next open().
        delete registerForm.data();
        delete listForm.data();
        rooms.reset();
    }
    // The window on the bills; its status button is then pressed by check().
    void open(bool throughRegister)
    {
        if (throughRegister) {
            // Both answers are queued ahead because the register's dialogs come up while it is
            // being created and shown, before open() can react.
            answers.onDialog(roomtest::FindAllData());
            answers.onDialog(cancel());
            // The cast is unchecked, so the module name and the form type have to be changed
            // together.
            registerForm = static_cast<TClientPayMoneyForm*>(CreateModuleWindow("ClientPayMoneyForm", {}));
            ASSERT_TRUE(registerForm);
            show(registerForm);
            bills = &registerForm->Query;
            button = registerForm->button_check;
        } else {
            // No row is sought afterwards, so the ORDER BY fixes which room comes first instead of
            // leaving that to the database.
            rooms = list("SELECT ROOM_RECORD_ID, ROOM_ADD, ROOM_ID, CLIENT_NAME, CLIENT_PAY_SURPLUS FROM ZQ_ROOM_TABLE "
                         "ORDER BY ROOM_RECORD_ID");
            TWindowContext c;
            c.RoomDataSet = rooms.get();
            // Read at this point, so a test that alters roomRights has to do so before
            // open(false).
            c.Rights = roomRights;
            c.Decimals = {2, QStringLiteral("四舍五入")};
            // The list is modal: the test drives it from inside its showing.
            listForm = nullptr;
            answers.onDialog([this](QDialog& d) {
                // Casting to a reference throws if some other dialog appears first, instead of
                // leaving a null listForm behind.
                listForm = &dynamic_cast<TSelectClientPayMoneyBillForm&>(d);
                bills = &listForm->Query;
                button = listForm->button_Ok;
                inside();
            });
            // Blocks until the list closes, so inside() has to be set before open(false) and has
            // already run when open() returns. For the register the caller does its work after
            // open().
            ShowModalWindow(RoomBillsWindow, c);
        }
    }
    // Dialogs opened by the click are answered before it returns, so their answers must be queued
    // beforehand. A disabled button ignores the click.
    void check() { QTest::mouseClick(button, Qt::LeftButton); }

public:
    QString bill(const char* column, const QString& id = "B1")
    {
        // The column name is spliced into the text because SQL parameters cannot stand for
        // identifiers; the bill number is bound as a value.
        return text(QStringLiteral("SELECT %1 FROM ZQ_CLIENT_PAY_MASTER_TABLE WHERE PAY_RECORD_ID = :ID")
                        .arg(QString::fromLatin1(column)),
                    {{"ID", id}});
    }
    QString amount(const QString& sql) { return statustest::Plain(text(sql)); }

    // QPointer turns null when its window is destroyed, so closeWindow() cannot delete a window
    // twice.
    QPointer<TClientPayMoneyForm> registerForm;
    QPointer<TSelectClientPayMoneyBillForm> listForm;
    std::unique_ptr<TZQQuery> rooms;
    // Borrowed from the open window, as is button; neither is owned here.
    TZQQuery* bills = nullptr;
    QAbstractButton* button = nullptr;
    std::function<void()> inside;
    // Applies to the room list alone. The register is opened without a rights argument, so the
    // last test changes its rights in the database.
    TUserRights roomRights{true, false, false, true, true, true, false, true};
};

// One status change and its outcome. The rows are written before the window opens; once the bill
// is selected, meanwhile runs, the dialogs are queued and the button is clicked; then messages and
// expect are checked.
struct Case {
    const char* name;
    std::function<void(zq::Database&)> rows;
    std::vector<std::function<void(QDialog&)>> dialogs; // the status picker, then what it opens
    std::function<void(zq::Database&)> meanwhile;        // the other workstation, after the list was read
    // The complete list in order, in the room list's wording; an empty list asserts that no
    // message appeared.
    QStringList messages;
    std::function<void(StatusWindows&)> expect;
};

TEST_F(StatusWindows, TheStatusTableHoldsThroughTheRegisterAndTheRoomsBillList)
{
    using statustest::Plain;
    // With an oughtId the line pays a charge due; with an empty one it pays the room's fixed item
    // for the period from start to end. Case lambdas that use this helper capture it by copy.
    auto paidLine = [](const char* bill, int line, const char* ought, const char* pay, const char* start = "",
                       const char* end = "") {
        return Line{.bill = bill, .line = line, .item = "水费", .oughtId = ought, .start = start, .end = end, .pay = pay};
    };
    const Case cases[] = {
        {"a reversal gives the room back its balance before the bill",
         [](zq::Database& db) {
             statustest::SetRoomBalance(db, kRoom1, "12.5");
             // The bill of 100 used up a prior balance of 10, leaving 90 due; 102.5 was handed
             // over, so 12.5 stayed as the new balance.
             AddBill(db, {.id = "B1", .status = "已付款", .money = "100", .prior = "10", .due = "90", .real = "102.5",
                          .surplus = "12.5"});
         },
         {status("未审核")}, {}, {},
         [](StatusWindows& s) {
             // The balance returns to the bill's prior 10, not to 12.5 - 10 or to zero. The bill's
             // own balances are cleared and its paid amount falls from 102.5 back to the 90 due.
             EXPECT_EQ(statustest::RoomBalance(s.db(), kRoom1), "10");
             EXPECT_EQ(s.bill("STATUS"), "未审核");
             EXPECT_EQ(Plain(s.bill("CLIENT_PRIOR_SURPLUS")), "0");
             EXPECT_EQ(Plain(s.bill("CLIENT_CURRENTLY_SURPLUS")), "0");
             EXPECT_EQ(Plain(s.bill("CLIENT_REAL_PAY_MONEY")), "90");
             EXPECT_EQ(s.bill("VERIFY_NAME"), "收费员");
             // Read from the window's own query, not from the table, to show that the list was
             // brought up to date too.
             EXPECT_EQ(s.bills->FieldByName("STATUS").AsString(), "未审核") << "the list shows what was stored";
         }},
        {"a charge paid here and on another paid bill keeps the other's payment",
         [=](zq::Database& db) {
             // The 150 already paid is 100 from B1 plus 50 from B9.
             chargetest::AddChargeDue(db, {.id = "D1", .room = kRoom1, .status = "已审核", .money = "200", .pay = "150"});
             AddBill(db, {.id = "B1", .status = "已付款"});
             AddBill(db, {.id = "B9", .status = "已付款", .date = "2024-01-01"});
             AddLine(db, paidLine("B1", 1, "D1", "100"));
             AddLine(db, paidLine("B9", 1, "D1", "50"));
         },
         {status("待收款")}, {}, {},
         [](StatusWindows& s) {
             // Reversing B1 takes off its 100 and leaves B9's 50, so 200 - 50 = 150 is owed again.
             EXPECT_EQ(s.amount("SELECT CHARGE_PAY_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE"), "50");
             EXPECT_EQ(s.amount("SELECT CHARGE_OWE_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE"), "150");
         }},
        {"the only paid line of a fixed item nulls its period",
         [=](zq::Database& db) {
             // No other paid line covers this item, so there is no earlier period to fall back on
             // and start, end and reminder all become empty, shown as "||".
             chargetest::SetFixedItemPeriod(db, kRoom1, "水费", "2024-01-01", "2024-01-31");
             AddBill(db, {.id = "B1", .status = "已付款"});
             AddLine(db, paidLine("B1", 1, "", "30", "2024-01-01", "2024-01-31"));
         },
         {status("未审核")}, {}, {},
         [](StatusWindows& s) { EXPECT_EQ(chargetest::FixedItemPeriod(s.db(), kRoom1, "水费"), "||"); }},
        {"an end of 2009-12-31 reminds on 2010-01-01",
         [=](zq::Database& db) {
             chargetest::SetFixedItemPeriod(db, kRoom1, "水费", "2010-01-01", "2010-01-31");
             AddBill(db, {.id = "B1", .status = "已付款"});
             // B9 stays paid, so its December period becomes the item's period again once B1 is
             // reversed. The reminder is the day after the end, here crossing into a new year.
             AddBill(db, {.id = "B9", .status = "已付款", .date = "2010-01-01"});
             AddLine(db, paidLine("B1", 1, "", "30", "2010-01-01", "2010-01-31"));
             AddLine(db, paidLine("B9", 1, "", "30", "2009-12-01", "2009-12-31"));
         },
         {status("待收款")}, {}, {},
         [](StatusWindows& s) {
             EXPECT_EQ(chargetest::FixedItemPeriod(s.db(), kRoom1, "水费"), "2009-12-01|2009-12-31|2010-01-01");
         }},
        {"the same status reads and writes nothing",
         [](zq::Database& db) { AddBill(db, {.id = "B1", .status = "待收款"}); },
         {status("待收款")}, [](zq::Database& db) { db.Exec("DELETE FROM ZQ_CLIENT_PAY_MASTER_TABLE"); }, {},
         [](StatusWindows& s) { EXPECT_EQ(s.count("ZQ_CLIENT_PAY_MASTER_TABLE"), 0) << "not re-read: no refusal"; }},
        {"a bill deleted meanwhile is refused with an empty status",
         [](zq::Database& db) { AddBill(db, {.id = "B1", .status = "待收款"}); },
         {status("未审核")}, [](zq::Database& db) { db.Exec("DELETE FROM ZQ_CLIENT_PAY_MASTER_TABLE"); },
         {"该单据的状态已经被其他用户审核成 ，请重新打开窗口刷新数据后再审核"},
         [](StatusWindows& s) { EXPECT_EQ(s.count("ZQ_CLIENT_PAY_MASTER_TABLE"), 0); }},
        {"a status changed by the other workstation is refused with it",
         [](zq::Database& db) { AddBill(db, {.id = "B1", .status = "待收款"}); },
         {status("未审核")},
         [](zq::Database& db) { db.Exec("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET STATUS = '已付款', VERIFY_NAME = '他人'"); },
         {"该单据的状态已经被其他用户审核成 已付款，请重新打开窗口刷新数据后再审核"},
         [](StatusWindows& s) {
             // The refusal must leave both the other workstation's status and its verifier in
             // place.
             EXPECT_EQ(s.bill("STATUS"), "已付款");
             EXPECT_EQ(s.bill("VERIFY_NAME"), "他人");
         }},
        {"a cancelled counter leaves the bill unverified",
         [=](zq::Database& db) {
             AddBill(db, {.id = "B1", .status = "未审核", .money = "30", .due = "30", .real = "30"});
             AddLine(db, paidLine("B1", 1, "", "30"));
         },
         {status("已付款"), reject()}, {}, {},
         [](StatusWindows& s) {
             // The picker chose 已付款, but rejecting the second dialog abandons the change before
             // anything is stored, the verifier included.
             EXPECT_EQ(s.bill("STATUS"), "未审核");
             EXPECT_EQ(s.bill("VERIFY_NAME"), "");
         }},
        {"awaiting back to unverified stamps the verifier",
         [](zq::Database& db) { AddBill(db, {.id = "B1", .status = "待收款"}); },
         {status("未审核")}, {}, {},
         [](StatusWindows& s) {
             EXPECT_EQ(s.bill("STATUS"), "未审核");
             EXPECT_EQ(s.bill("VERIFY_NAME"), "收费员");
             // The first ten characters are the date, which leaves any time of day out of the
             // comparison.
             EXPECT_EQ(s.bill("VERIFY_DATE").left(10), WorkDate);
         }},
        {"a reconciled bill is not collected again",
         [](zq::Database& db) { AddBill(db, {.id = "B1", .status = "已对账", .prior = "10", .surplus = "12.5"}); },
         {status("已付款")}, {}, {},
         [](StatusWindows& s) {
             // Just the picker is answered and no message is expected: choosing 已付款 for a bill
             // already at 已对账 ends quietly, with no verifier stamped.
             EXPECT_EQ(s.bill("STATUS"), "已对账");
             EXPECT_EQ(s.bill("VERIFY_NAME"), "");
         }},
        {"leaving a reconciled bill reverses it",
         [=](zq::Database& db) {
             // Same figures as the first case, because 已对账 is undone like 已付款: the room goes from
             // 12.5 to 10 and the charge's paid amount from 100 to 0.
             statustest::SetRoomBalance(db, kRoom1, "12.5");
             chargetest::AddChargeDue(db, {.id = "D1", .room = kRoom1, .status = "已审核", .money = "200", .pay = "100"});
             AddBill(db, {.id = "B1", .status = "已对账", .money = "100", .prior = "10", .due = "90", .real = "102.5",
                          .surplus = "12.5"});
             AddLine(db, paidLine("B1", 1, "D1", "100"));
         },
         {status("待收款")}, {}, {},
         [](StatusWindows& s) {
             EXPECT_EQ(s.bill("STATUS"), "待收款");
             EXPECT_EQ(statustest::RoomBalance(s.db(), kRoom1), "10");
             EXPECT_EQ(s.amount("SELECT CHARGE_PAY_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE"), "0");
         }},
    };
    // A separate connection plays the other workstation, so its changes do not pass through the
    // window's own session.
    zq::Database& other = t.openSecond();
    for (bool throughRegister : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(throughRegister ? "register: " : "room list: ") + c.name);
            // SetUp runs once for the whole test, so each pass has to clear the bills, charges,
            // balance and item period left by the one before.
            for (const char* table : {"ZQ_CLIENT_PAY_DETAIL_TABLE", "ZQ_CLIENT_PAY_MASTER_TABLE", "ZQ_CLIENT_OUGHT_MONEY_TABLE"})
                t.db().Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
            t.db().Exec("UPDATE ZQ_ROOM_TABLE SET CLIENT_PAY_SURPLUS = 0");
            chargetest::SetFixedItemPeriod(t.db(), kRoom1, "水费", "", "");
            c.rows(t.db());
            // Must come before open(), which queues answers of its own; it also keeps earlier
            // messages out of texts().
            answers.clear();
            inside = [&] {
                ASSERT_TRUE(bills->Locate("PAY_RECORD_ID", {QStringLiteral("B1")}));
                // The window has read its rows and the click is still to come, which is the gap in
                // which another user's change can go unnoticed.
                if (c.meanwhile) c.meanwhile(other);
                for (const auto& d : c.dialogs) answers.onDialog(d);
                check();
                // The register words a status changed meanwhile without "其他用户".
                QStringList expected = c.messages;
                if (throughRegister) expected.replaceInStrings(QStringLiteral("被其他用户审核成"), QStringLiteral("被审核成"));
                EXPECT_EQ(answers.texts(), expected);
                c.expect(*this);
            };
            open(throughRegister);
            // For the room list this already ran within open(); a second call would use a finished
            // dialog.
            if (throughRegister) inside();
            // Every queued answer must have been used, which proves that the expected dialogs
            // really opened, such as the counter that gets cancelled.
            EXPECT_EQ(answers.pendingAnswers(), 0);
            closeWindow();
        }
    }
}

TEST_F(StatusWindows, AFailureOnTheSecondLineLeavesThePaidBillAndEveryRowAsItWas)
{
    for (const auto& [id, month] : {std::pair{"D1", "2024年01月"}, std::pair{"D2", "2024年02月"}})
        chargetest::AddChargeDue(t.db(), {.id = id, .room = kRoom1, .month = month, .status = "已审核", .money = "100",
                                          .pay = "100"});
    statustest::SetRoomBalance(t.db(), kRoom1, "2.5");
    AddBill(t.db(), {.id = "B1", .status = "已付款", .money = "200", .due = "200", .real = "202.5", .surplus = "2.5"});
    AddLine(t.db(), {.bill = "B1", .line = 1, .oughtId = "D1", .pay = "100"});
    AddLine(t.db(), {.bill = "B1", .line = 2, .oughtId = "D2", .pay = "100"});
    // The condition lets the update of D1 through and fails the one of D2, so the error strikes
    // when part of the reversal is already written.
    FailWrites(t.db(), "ZQ_CLIENT_OUGHT_MONEY_TABLE", "UPDATE", "OLD.CHARGE_OUGHT_ID = 'D2'");
    // Taken after all rows and the failure are set up, so any later difference comes from the
    // status change.
    const QString before = statustest::Picture(t.db());
    open(true);
    ASSERT_TRUE(bills->Locate("PAY_RECORD_ID", {QStringLiteral("B1")}));
    answers.onDialog(status("未审核"));
    check();
    ASSERT_EQ(answers.texts().size(), 1);
    // Compares the ending, so text placed before it does not matter.
    EXPECT_TRUE(answers.texts().front().endsWith("修改该物业该项应收费用的已收金额发生错误")) << answers.texts().front().toStdString();
    EXPECT_EQ(statustest::Picture(t.db()), before) << "the first line's reversal went back with the rest";
    EXPECT_EQ(bill("STATUS"), "已付款");
    // The window must not show the new status either, as nothing was stored.
    EXPECT_EQ(bills->FieldByName("STATUS").AsString(), "已付款");
}

TEST_F(StatusWindows, LeavingAPaidBillNeedsTheVerifyRight)
{
    AddBill(t.db(), {.id = "B1", .status = "已付款"});
    // Set before open(false), which passes the rights on to the list.
    roomRights.Verify = false;
    // Without the right the room list's button stays disabled; the change refuses it too.
    inside = [&] {
        EXPECT_FALSE(button->isEnabled());
        // Ends the modal list so that open(false) can return; no status dialog is involved here.
        listForm->reject();
    };
    open(false);
    // Granted before the register is created, so that it opens with these rights. After
    // open(true), button refers to the register's button.
    GrantBillRights(t.db(), "YYYN");
    open(true);
    EXPECT_FALSE(button->isEnabled());
}

} // namespace
