#include "payments/BillStatus.h"

#include "core/Globals.h"
#include "core/SaveTexts.h"
#include "fees/tests/FeeRows.h"
#include "payments/tests/StatusRows.h"
#include "platform/db/Errors.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <iostream>
#include <vector>

namespace {

using chargetest::AddBillLine;
using chargetest::AddChargeDue;
using chargetest::FixedItemPeriod;
using statustest::AddPayBill;
using statustest::BillWindow;
using statustest::Counter;
using statustest::kRoom;
using statustest::Picture;
using statustest::RoomBalance;

const QString kWater = QStringLiteral("水费");
const QString kSaveError = QStringLiteral("收款数据保存过程发生错误");

void SetAwake(zq::Database& db, const QString& item, const QString& start, const QString& end, const QString& awake)
{
    auto value = [](const QString& s) { return s.isEmpty() ? zq::Value() : zq::Value(s); };
    db.Exec(QStringLiteral("UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET PRIOR_START_DATE = :S, PRIOR_END_DATE = :E, "
                           "CHARGE_AWAKE_DATE = :A WHERE ROOM_RECORD_ID = :R AND CHARGE_ITEM_NAME = :I"),
            {{"S", value(start)}, {"E", value(end)}, {"A", value(awake)}, {"R", kRoom}, {"I", item}});
}

// Fails the change at one of its steps, as a failing statement would.
struct FailAt {
    explicit FailAt(const QString& step)
    {
        SetBillStatusProbe([step](const QString& s) {
            if (s == step) throw zq::DbError(zq::DbErrorKind::Other, QStringLiteral("test"), QStringLiteral("injected"));
        });
    }
    ~FailAt() { SetBillStatusProbe({}); }
};

class BillStatus : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentUserName = QStringLiteral("收费员甲");
        ServerToday();
        feetest::AddRoom(t.db(), kRoom, "001001");
        feetest::AddRoom(t.db(), "R00000000002", "001001");
        feetest::AddFixedItem(t.db(), kRoom, kWater);
        SetAwake(t.db(), kWater, "2024-01-01", "2024-01-31", "2024-02-01");
    }
    QString text(const QString& sql, const zq::Params& p = {}) { return feetest::Text(t.db(), sql, p); }
    QString due(const QString& id)
    {
        return text("SELECT CHARGE_PAY_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_OUGHT_ID = :ID", {{"ID", id}}) +
               "/" +
               text("SELECT CHARGE_OWE_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_OUGHT_ID = :ID", {{"ID", id}});
    }
    QString billColumn(const QString& id, const char* column)
    {
        return text(QStringLiteral("SELECT %1 FROM ZQ_CLIENT_PAY_MASTER_TABLE WHERE PAY_RECORD_ID = :ID").arg(column),
                    {{"ID", id}});
    }
    // The bill B1 of the room: a charge-due line of D1 (200, 50 paid by the paid bill B0), a
    // charge-due line of D2, a period line of the room's water and a one-off line.
    void fourLineBill()
    {
        AddChargeDue(t.db(), {.id = "D1", .status = "已审核", .money = "200", .pay = "50"});
        AddChargeDue(t.db(), {.id = "D2", .item = "电费", .status = "已审核", .money = "80"});
        AddPayBill(t.db(), {.id = "B0", .status = "已付款", .money = "50"});
        AddBillLine(t.db(), {.bill = "B0", .oughtId = "D1", .pay = "50"});
        AddPayBill(t.db(), {.id = "B1", .money = "215"});
        AddBillLine(t.db(), {.bill = "B1", .line = 1, .oughtId = "D1", .pay = "100"});
        AddBillLine(t.db(), {.bill = "B1", .line = 2, .item = "电费", .oughtId = "D2", .pay = "80"});
        AddBillLine(t.db(), {.bill = "B1", .line = 3, .start = "2024-02-01", .end = "2024-02-29", .pay = "30"});
        AddBillLine(t.db(), {.bill = "B1", .line = 4, .item = "垃圾费", .pay = "5"});
        statustest::SetRoomBalance(t.db(), kRoom, "10.3");
    }

    zqtest::TestDatabase t;
    zqtest::ScopedResponder answers;
};

TEST_F(BillStatus, CollectingThenReversingRestoresEveryAmountDateAndBalance)
{
    fourLineBill();
    const QString before = Picture(t.db(), false);
    BillWindow w(t.db(), "B1");
    w.withRoom();

    ASSERT_TRUE(CollectBill(w.window, Counter("215", "10.3", "205")));
    EXPECT_EQ(due("D1"), "150/50");
    EXPECT_EQ(due("D2"), "80/0");
    EXPECT_EQ(FixedItemPeriod(t.db(), kRoom, kWater), "2024-02-01|2024-02-29|2024-03-01");
    EXPECT_EQ(RoomBalance(t.db()), "0.3");
    EXPECT_EQ(billColumn("B1", "STATUS"), "已付款");
    EXPECT_EQ(billColumn("B1", "CLIENT_PRIOR_SURPLUS"), "10.3");
    EXPECT_EQ(billColumn("B1", "CLIENT_SUM_PAY_MONEY"), "204.7");
    EXPECT_EQ(billColumn("B1", "CLIENT_REAL_PAY_MONEY"), "205");
    EXPECT_EQ(billColumn("B1", "CLIENT_CURRENTLY_SURPLUS"), "0.3");
    EXPECT_EQ(billColumn("B1", "EMPLOYEE_NAME_PAY"), "收费员甲");
    EXPECT_EQ(billColumn("B1", "VERIFY_NAME"), "收费员甲");
    // The window shows what was stored, without a save of its own.
    EXPECT_EQ(w.bill.FieldByName("STATUS").AsString(), "已付款");
    EXPECT_EQ(w.room->FieldByName("CLIENT_PAY_SURPLUS").AsString(), "0.3");
    EXPECT_FALSE(w.room->UpdatesPending());

    ASSERT_TRUE(ReverseBill(w.window, "待收款"));
    EXPECT_EQ(Picture(t.db(), false), before);
    EXPECT_EQ(billColumn("B1", "STATUS"), "待收款");
    EXPECT_EQ(billColumn("B1", "CLIENT_PRIOR_SURPLUS"), "0");
    EXPECT_EQ(billColumn("B1", "CLIENT_CURRENTLY_SURPLUS"), "0");
    EXPECT_EQ(billColumn("B1", "CLIENT_REAL_PAY_MONEY"), "204.7");
    EXPECT_EQ(w.room->FieldByName("CLIENT_PAY_SURPLUS").AsString(), "10.3");
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join("\n").toStdString();
}

// The period of the room's fixed water item after one line of bill B1 is collected or
// reversed (a reversed bill is paid first).
TEST_F(BillStatus, TheFixedItemsPeriodFollowsThePaidLines)
{
    struct Due {
        const char* status;
        const char* start;
        const char* end;
    };
    struct Other {
        const char* status;
        const char* start;
        const char* end;
    };
    struct Case {
        const char* name;
        const char* prior; // start|end|reminder before
        std::vector<Due> dues;
        std::vector<Other> others; // lines of water on other bills of the room
        std::vector<std::pair<const char*, const char*>> lines; // this bill's water lines
        bool collecting;
        const char* expected;
        const char* item = "水费";
    } cases[] = {
        {"the line's later period wins, its reminder the day after", "2009-11-01|2009-11-30|2009-12-01",
         {{"已审核", "2009-11-01", "2009-11-30"}}, {}, {{"2009-12-01", "2009-12-31"}}, true,
         "2009-12-01|2009-12-31|2010-01-01"},
        {"an item the room does not carry is left alone", "2024-01-01|2024-01-31|2024-02-01", {}, {},
         {{"2024-02-01", "2024-02-29"}}, true, "2024-01-01|2024-01-31|2024-02-01", "燃气费"},
        {"an item charged beyond the line stays when collecting", "2024-03-01|2024-03-31|2024-04-01", {}, {},
         {{"2024-02-01", "2024-02-29"}}, true, "2024-03-01|2024-03-31|2024-04-01"},
        {"an item charged beyond the line stays when reversing", "2024-03-01|2024-03-31|2024-04-01", {}, {},
         {{"2024-02-01", "2024-02-29"}}, false, "2024-03-01|2024-03-31|2024-04-01"},
        {"reversing the only paid line without a verified charge due clears the period",
         "2024-02-01|2024-02-29|2024-03-01", {}, {}, {{"2024-02-01", "2024-02-29"}}, false, "||"},
        {"equal ends keep the charge due's start", "2024-01-01|2024-01-31|2024-02-01",
         {{"已审核", "2024-01-01", "2024-02-29"}}, {}, {{"2024-02-01", "2024-02-29"}}, true,
         "2024-01-01|2024-02-29|2024-03-01"},
        {"an unpaid bill's later line does not count", "2024-01-01|2024-01-31|2024-02-01", {},
         {{"待收款", "2024-03-01", "2024-03-31"}}, {{"2024-02-01", "2024-02-29"}}, true,
         "2024-02-01|2024-02-29|2024-03-01"},
        {"an unverified charge due does not count", "2024-01-01|2024-01-31|2024-02-01",
         {{"未审核", "2024-04-01", "2024-04-30"}}, {}, {{"2024-02-01", "2024-02-29"}}, true,
         "2024-02-01|2024-02-29|2024-03-01"},
        {"reversing falls back to another paid bill's line", "2024-03-01|2024-03-31|2024-04-01",
         {{"已审核", "2024-01-01", "2024-01-31"}}, {{"已付款", "2024-02-01", "2024-02-29"}},
         {{"2024-03-01", "2024-03-31"}}, false, "2024-02-01|2024-02-29|2024-03-01"},
        {"reversing falls back to the verified charge due", "2024-03-01|2024-03-31|2024-04-01",
         {{"已审核", "2024-01-01", "2024-01-31"}}, {{"未审核", "2024-05-01", "2024-05-31"}},
         {{"2024-03-01", "2024-03-31"}}, false, "2024-01-01|2024-01-31|2024-02-01"},
        {"two lines of the item in one bill: the later period stands", "2024-01-01|2024-01-31|2024-02-01", {}, {},
         {{"2024-02-01", "2024-02-29"}, {"2024-03-01", "2024-03-31"}}, true, "2024-03-01|2024-03-31|2024-04-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec("DELETE FROM ZQ_CLIENT_OUGHT_MONEY_TABLE");
        t.db().Exec("DELETE FROM ZQ_CLIENT_PAY_DETAIL_TABLE");
        t.db().Exec("DELETE FROM ZQ_CLIENT_PAY_MASTER_TABLE");
        const QStringList prior = QString::fromUtf8(c.prior).split('|');
        SetAwake(t.db(), kWater, prior[0], prior[1], prior[2]);
        int n = 0;
        for (const Due& d : c.dues)
            AddChargeDue(t.db(), {.id = QStringLiteral("D%1").arg(++n), .month = QStringLiteral("M%1").arg(n),
                                  .status = d.status, .start = d.start, .end = d.end});
        n = 0;
        for (const Other& o : c.others) {
            const QString id = QStringLiteral("O%1").arg(++n);
            AddPayBill(t.db(), {.id = id, .status = o.status, .money = "5"});
            AddBillLine(t.db(), {.bill = id, .line = 1, .start = o.start, .end = o.end});
        }
        AddPayBill(t.db(), {.id = "B1", .status = c.collecting ? "待收款" : "已付款", .money = "5"});
        n = 0;
        for (const auto& [start, end] : c.lines)
            AddBillLine(t.db(), {.bill = "B1", .line = ++n, .item = c.item, .start = start, .end = end});
        BillWindow w(t.db(), "B1");
        if (c.collecting)
            EXPECT_TRUE(CollectBill(w.window, Counter("5", "0", "5")));
        else
            EXPECT_TRUE(ReverseBill(w.window, "待收款"));
        EXPECT_EQ(FixedItemPeriod(t.db(), kRoom, kWater), c.expected);
        EXPECT_EQ(FixedItemPeriod(t.db(), kRoom, "燃气费"), "none");
        statustest::SetRoomBalance(t.db(), kRoom, "0");
    }
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join("\n").toStdString();
}

// A reversal takes out this bill's lines only, however many of them pay one charge due:
// the other paid bill's 50 stays paid.
TEST_F(BillStatus, AReversalTakesOutOnlyThisBillsLines)
{
    AddChargeDue(t.db(), {.id = "D3", .status = "已审核", .money = "100", .pay = "100"});
    AddPayBill(t.db(), {.id = "B0", .status = "已付款", .money = "50"});
    AddBillLine(t.db(), {.bill = "B0", .oughtId = "D3", .pay = "50"});
    AddPayBill(t.db(), {.id = "B1", .status = "已付款", .money = "50"});
    AddBillLine(t.db(), {.bill = "B1", .line = 1, .oughtId = "D3", .pay = "30"});
    AddBillLine(t.db(), {.bill = "B1", .line = 2, .oughtId = "D3", .pay = "20"});
    BillWindow w(t.db(), "B1");
    ASSERT_TRUE(ReverseBill(w.window, "未审核"));
    EXPECT_EQ(due("D3"), "50/50");
    // Collected again, both lines count once each.
    w.reload();
    ASSERT_TRUE(CollectBill(w.window, Counter("50", "0", "50")));
    EXPECT_EQ(due("D3"), "100/0");
}

// A change that fails anywhere after its first write leaves every row as it was.
TEST_F(BillStatus, AFailureAfterTheFirstWritesLeavesEveryRowAsItWas)
{
    struct Case {
        const char* name;
        bool collecting;
        const char* step;
    } cases[] = {
        {"collecting, the second line", true, "line 2"},
        {"collecting, after the lines", true, "lines"},
        {"collecting, after the balance", true, "balance"},
        {"reversing, the second line", false, "line 2"},
        {"reversing, after the balance", false, "balance"},
    };
    fourLineBill();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bill as the case needs it: unpaid to be collected, paid to be reversed.
        if (billColumn("B1", "STATUS") == (c.collecting ? "已付款" : "待收款")) {
            BillWindow w(t.db(), "B1");
            ASSERT_TRUE(c.collecting ? ReverseBill(w.window, "待收款") : CollectBill(w.window, Counter("215", "10.3", "205")));
        }
        const QString before = Picture(t.db());
        BillWindow w(t.db(), "B1");
        answers.clear();
        {
            const FailAt fail(QString::fromUtf8(c.step));
            EXPECT_FALSE(c.collecting ? CollectBill(w.window, Counter("215", "10.3", "205"))
                                      : ReverseBill(w.window, "待收款"));
        }
        EXPECT_EQ(Picture(t.db()), before);
        EXPECT_EQ(answers.texts(), QStringList{kSaveError});
        EXPECT_EQ(w.bill.FieldByName("STATUS").AsString(), c.collecting ? "待收款" : "已付款");
    }
}

// A line whose record refuses the write: its own message, and the earlier lines' writes
// go back with everything else.
TEST_F(BillStatus, ALineThatCannotBeWrittenNamesTheRoomAndItem)
{
    fourLineBill();
    if (zqtest::UsePostgres()) {
        t.db().ExecRaw("CREATE FUNCTION zq_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
                       "LANGUAGE plpgsql");
        t.db().ExecRaw("CREATE TRIGGER zq_refuse BEFORE UPDATE ON ZQ_ROOM_CHARGE_ITEM_TABLE FOR EACH ROW EXECUTE "
                       "FUNCTION zq_refuse()");
    } else {
        t.db().ExecRaw("CREATE TRIGGER zq_refuse BEFORE UPDATE ON ZQ_ROOM_CHARGE_ITEM_TABLE BEGIN "
                       "SELECT RAISE(ABORT, 'refused'); END");
    }
    const QString before = Picture(t.db());
    BillWindow w(t.db(), "B1");
    EXPECT_FALSE(CollectBill(w.window, Counter("215", "10.3", "205")));
    const QString room = feetest::Text(t.db(), "SELECT ROOM_ADD FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = :R", {{"R", kRoom}}) +
                         kRoom;
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("物业位置: ") + room + QStringLiteral(" 住户001\r\n收费项目: 水费\n\r"
                                                                                   "修改该物业该项收费的提醒日期发生错误")});
    EXPECT_EQ(Picture(t.db()), before);
}

// The balance the counter showed is checked before anything is written.
TEST_F(BillStatus, ABalanceChangedSinceTheCounterOpenedRefusesBeforeAnyWrite)
{
    fourLineBill();
    BillWindow w(t.db(), "B1");
    statustest::SetRoomBalance(t.db(), kRoom, "4");
    const QString before = Picture(t.db());
    EXPECT_FALSE(CollectBill(w.window, Counter("215", "10.3", "205")));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("前次结转数据读取错误")});
    EXPECT_EQ(Picture(t.db()), before);
}

// The balance belongs to the room and its resident: once another resident lives there, a
// bill of the former one neither takes nor gives back the room's balance, goes through,
// and names the balance to move by hand.
TEST_F(BillStatus, TheBalanceIsTheRoomsAndItsResidents)
{
    const QString byHand = QStringLiteral("\r\n房产的收费结存数据保存到房产资料里发生错误,请手工修改下该房产的收费结存");
    fourLineBill();
    EXPECT_EQ(StoredRoomBalance(t.db(), kRoom, "住户001").normalized().toString(), "10.3");
    EXPECT_EQ(StoredRoomBalance(t.db(), kRoom, "住户新").normalized().toString(), "0");
    struct Case {
        const char* name;
        bool collectFirst; // collected by the former resident before the change of resident
        const char* message;
    } cases[] = {
        {"collected after the change", false, "收费结存: 5"},
        {"reversed after the change", true, "收费结存: 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec("UPDATE ZQ_ROOM_TABLE SET CLIENT_NAME = '住户001', CLIENT_PAY_SURPLUS = 10.3 WHERE ROOM_RECORD_ID = :R",
                    {{"R", kRoom}});
        BillWindow w(t.db(), "B1");
        if (c.collectFirst) {
            ASSERT_TRUE(CollectBill(w.window, Counter("215", "10.3", "205")));
        }
        // The new resident comes with a balance of their own.
        t.db().Exec("UPDATE ZQ_ROOM_TABLE SET CLIENT_NAME = '住户新', CLIENT_PAY_SURPLUS = 7 WHERE ROOM_RECORD_ID = :R",
                    {{"R", kRoom}});
        answers.clear();
        if (c.collectFirst)
            ASSERT_TRUE(ReverseBill(w.window, "待收款"));
        else
            ASSERT_TRUE(CollectBill(w.window, Counter("215", "0", "220")));
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.message) + byHand});
        EXPECT_EQ(RoomBalance(t.db()), "7") << "the new resident's balance stays";
        EXPECT_EQ(billColumn("B1", "STATUS"), c.collectFirst ? "待收款" : "已付款");
        if (!c.collectFirst) {
            ASSERT_TRUE(ReverseBill(w.window, "待收款"));
        }
    }
}

// A room that is gone cannot take its balance: the change fails as a whole.
TEST_F(BillStatus, ARoomThatIsGoneFailsTheChange)
{
    fourLineBill();
    AddPayBill(t.db(), {.id = "B9", .status = "已付款", .money = "80", .current = "0.5"});
    AddBillLine(t.db(), {.bill = "B9", .line = 1, .item = "电费", .oughtId = "D2", .pay = "80"});
    t.db().Exec("DELETE FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = :R", {{"R", kRoom}});
    const QString before = Picture(t.db());
    BillWindow collect(t.db(), "B1");
    EXPECT_FALSE(CollectBill(collect.window, Counter("215", "0", "215")));
    BillWindow reverse(t.db(), "B9");
    EXPECT_FALSE(ReverseBill(reverse.window, "待收款"));
    EXPECT_EQ(answers.texts(), (QStringList{kSaveError, kSaveError}));
    EXPECT_EQ(Picture(t.db()), before);
}

// The opener's room record shows the new balance and is never saved: another
// workstation's change of the room stays.
TEST_F(BillStatus, TheRoomRecordIsShownTheBalanceNotSaved)
{
    fourLineBill();
    BillWindow w(t.db(), "B1");
    w.withRoom();
    zq::Database& other = t.openSecond();
    other.Exec("UPDATE ZQ_ROOM_TABLE SET ROOM_ADD = '新地址' WHERE ROOM_RECORD_ID = :R", {{"R", kRoom}});
    ASSERT_TRUE(CollectBill(w.window, Counter("215", "10.3", "205")));
    EXPECT_EQ(w.room->FieldByName("CLIENT_PAY_SURPLUS").AsString(), "0.3");
    EXPECT_EQ(feetest::Text(t.db(), "SELECT ROOM_ADD FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = :R", {{"R", kRoom}}),
              "新地址");
}

// Two workstations: one commits, the other is refused and writes nothing.
TEST_F(BillStatus, TwoWorkstationsOneCommitsTheOtherIsRefused)
{
    struct Case {
        const char* name;
        const char* secondBill;
        const char* firstReal; // what the first counter takes of 215 − 10.3
        const char* refusal;
    } cases[] = {
        {"one bill collected twice, balance moved", "B1", "205", "前次结转数据读取错误"},
        {"one bill collected twice, balance kept", "B1", "215",
         "该单据的状态已经被其他用户审核成 已付款，请重新打开窗口刷新数据后再审核"},
        {"two bills of one room", "B2", "205", "前次结转数据读取错误"},
    };
    fourLineBill();
    AddChargeDue(t.db(), {.id = "D5", .item = "电费", .month = "2024年02月", .status = "已审核", .money = "40"});
    AddPayBill(t.db(), {.id = "B2", .money = "40"});
    AddBillLine(t.db(), {.bill = "B2", .line = 1, .item = "电费", .oughtId = "D5", .pay = "40"});
    zq::Database& second = t.openSecond();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BillWindow first(t.db(), "B1");
        BillWindow other(second, c.secondBill, second.Name());
        ASSERT_TRUE(CollectBill(first.window, Counter("215", "10.3", c.firstReal)));
        const QString committed = Picture(t.db());
        answers.clear();
        const QString money = QString::fromUtf8(c.secondBill) == "B1" ? "215" : "40";
        EXPECT_FALSE(CollectBill(other.window, Counter(money, "10.3", money)));
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_EQ(Picture(t.db()), committed);
        EXPECT_EQ(statustest::BrokenInvariants(t.db(), {{kRoom, "10.3"}}), QStringList{});
        ASSERT_TRUE(ReverseBill(first.window, "待收款"));
        EXPECT_EQ(RoomBalance(t.db()), "10.3");
    }
}

// While one counter's collection is open, another counter of the room waits for it and,
// given up, writes nothing; the first one commits.
TEST_F(BillStatus, ACollectionUnderWayLocksOutTheRoomsOtherCounters)
{
    fourLineBill();
    AddPayBill(t.db(), {.id = "B2", .money = "40"});
    zq::Database& second = t.openSecond();
    // Short waits: the second counter gives up at once instead of after the usual timeout.
    second.ExecRaw(zqtest::UsePostgres() ? "SET lock_timeout = '300ms'" : "PRAGMA busy_timeout = 300");
    BillWindow first(t.db(), "B1");
    BillWindow other(second, "B2", second.Name());
    bool otherCollected = true;
    SetBillStatusProbe([&](const QString& step) {
        if (step == "lines") otherCollected = CollectBill(other.window, Counter("40", "10.3", "40"));
    });
    const bool collected = CollectBill(first.window, Counter("215", "10.3", "205"));
    SetBillStatusProbe({});
    EXPECT_TRUE(collected);
    EXPECT_FALSE(otherCollected);
    // The counter that gave up is told that another workstation was writing and that
    // collecting again is safe.
    EXPECT_EQ(answers.texts(), QStringList{OtherWriterText});
    EXPECT_EQ(billColumn("B1", "STATUS"), "已付款");
    EXPECT_EQ(billColumn("B2", "STATUS"), "待收款");
    EXPECT_EQ(RoomBalance(t.db()), "0.3");
    EXPECT_EQ(statustest::BrokenInvariants(t.db(), {{kRoom, "10.3"}}), QStringList{});
}

// Run by the test below in a process of its own: collects the bill named in
// PAYTEST_KILL_BILL and waits, its line effects written and uncommitted, to be killed.
TEST(BillStatusChild, DISABLED_CollectUntilKilled)
{
    if (qEnvironmentVariable("PAYTEST_KILL_BILL").isEmpty()) GTEST_SKIP();
    const QString bill = QStringLiteral("B1");
    zq::Database& db = zq::Database::Open(zq::kMainDatabase, zq::kMainAlias);
    BillWindow w(db, bill);
    SetBillStatusProbe([](const QString& step) {
        if (step != "lines") return;
        std::cout << "LINES-WRITTEN" << std::endl;
        for (;;) QThread::sleep(1);
    });
    CollectBill(w.window, Counter("215", "10.3", "205"));
}

TEST_F(BillStatus, AWorkstationKilledAfterTheLineWritesLeavesEveryRowAsItWas)
{
    fourLineBill();
    const QString before = Picture(t.db());
    QProcess child;
    QByteArray out;
    ASSERT_TRUE(statustest::StartWorkstation(child, "BillStatusChild.DISABLED_CollectUntilKilled", "PAYTEST_KILL_BILL",
                                             "LINES-WRITTEN", &out))
        << out.toStdString();
    child.kill();
    child.waitForFinished();
    EXPECT_EQ(Picture(t.db()), before);
    // And the room is free for the next counter.
    BillWindow w(t.db(), "B1");
    EXPECT_TRUE(CollectBill(w.window, Counter("215", "10.3", "205")));
    EXPECT_EQ(statustest::BrokenInvariants(t.db(), {{kRoom, "10.3"}}), QStringList{});
}

// The line a clerk adds to bill B1: 8 of charge due D2.
const char* const kAddedLine = "INSERT INTO ZQ_CLIENT_PAY_DETAIL_TABLE (PAY_RECORD_ID, DETAIL_RECORD_ID, CHARGE_ITEM_NAME, "
                               "CHARGE_OUGHT_ID, CURRENTLY_PAY_MONEY, CHARGE_REAL_MONEY) VALUES ('B1', 2, '电费', 'D2', 8, 8)";

// An unverified bill of 10 open at the counter while a clerk on another workstation changes
// its lines: the collection is refused, nothing is written, and the window reads the bill
// again; collected then, its lines count as stored.
TEST_F(BillStatus, ABillItsClerkChangedMeanwhileIsNotCollectedUnseen)
{
    const QString changed = QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");
    struct Case {
        const char* name;
        std::vector<const char*> clerk; // what the other workstation saves, in one transaction with the total
        const char* total;              // the bill's total afterwards
    } cases[] = {
        {"a line of 8 added", {kAddedLine}, "18"},
        {"the lines changed, the total kept",
         {"UPDATE ZQ_CLIENT_PAY_DETAIL_TABLE SET CURRENTLY_PAY_MONEY = 2, CHARGE_REAL_MONEY = 2 WHERE PAY_RECORD_ID = 'B1'",
          kAddedLine},
         "10"},
        {"the line removed", {"DELETE FROM ZQ_CLIENT_PAY_DETAIL_TABLE WHERE PAY_RECORD_ID = 'B1'"}, "0"},
    };
    zq::Database& second = t.openSecond();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"ZQ_CLIENT_PAY_DETAIL_TABLE", "ZQ_CLIENT_PAY_MASTER_TABLE", "ZQ_CLIENT_OUGHT_MONEY_TABLE"})
            t.db().Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        AddChargeDue(t.db(), {.id = "D1", .status = "已审核", .money = "10"});
        AddChargeDue(t.db(), {.id = "D2", .item = "电费", .status = "已审核", .money = "8"});
        AddPayBill(t.db(), {.id = "B1", .status = "未审核", .money = "10"});
        AddBillLine(t.db(), {.bill = "B1", .oughtId = "D1", .pay = "10"});
        statustest::SetRoomBalance(t.db(), kRoom, "0");
        BillWindow w(t.db(), "B1");
        {
            zq::Transaction clerk(second);
            for (const char* sql : c.clerk) second.Exec(QString::fromUtf8(sql));
            second.Exec("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET CLIENT_PAY_MONEY = :T WHERE PAY_RECORD_ID = 'B1'", {{"T", c.total}});
            clerk.commit();
        }
        const QString before = Picture(t.db());
        answers.clear();
        EXPECT_FALSE(CollectBill(w.window, Counter("10", "0", "10")));
        EXPECT_EQ(answers.texts(), QStringList{changed});
        EXPECT_EQ(Picture(t.db()), before);
        EXPECT_EQ(w.bill.FieldByName("CLIENT_PAY_MONEY").AsString(), c.total) << "the window reads the bill again";
        EXPECT_EQ(qint64(w.lines.RecordCount()), feetest::Count(t.db(), "ZQ_CLIENT_PAY_DETAIL_TABLE"));
        answers.clear();
        EXPECT_TRUE(CollectBill(w.window, Counter(c.total, "0", c.total)));
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join("\n").toStdString();
        EXPECT_EQ(statustest::BrokenInvariants(t.db()), QStringList{});
    }
}

// Run by the test below in a process of its own: a clerk's save of bill B1 that adds a line
// of 8, its bill claimed as the bill editor claims it, held open for a moment and committed.
TEST(BillStatusChild, DISABLED_AddALineWhileTheCounterCollects)
{
    if (qEnvironmentVariable("PAYTEST_CLERK").isEmpty()) GTEST_SKIP();
    statustest::HoldBillSave("B1", "18", "CLERK-HOLDS", [](zq::Database& db) { db.Exec(kAddedLine); });
}

// The same as two processes: the counter's collection starts while the clerk's save holds
// the bill; it waits for it, then finds the line it never loaded and refuses.
TEST_F(BillStatus, ACounterAndAClerkInTwoProcessesCollectWhatIsStored)
{
    AddChargeDue(t.db(), {.id = "D1", .status = "已审核", .money = "10"});
    AddChargeDue(t.db(), {.id = "D2", .item = "电费", .status = "已审核", .money = "8"});
    AddPayBill(t.db(), {.id = "B1", .status = "未审核", .money = "10"});
    AddBillLine(t.db(), {.bill = "B1", .oughtId = "D1", .pay = "10"});
    BillWindow w(t.db(), "B1");
    QProcess clerk;
    QByteArray out;
    ASSERT_TRUE(statustest::StartWorkstation(clerk, "BillStatusChild.DISABLED_AddALineWhileTheCounterCollects",
                                             "PAYTEST_CLERK", "CLERK-HOLDS", &out))
        << out.toStdString();
    EXPECT_FALSE(CollectBill(w.window, Counter("10", "0", "10")));
    ASSERT_TRUE(clerk.waitForFinished(30000));
    EXPECT_EQ(clerk.exitCode(), 0) << clerk.readAllStandardError().toStdString();
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据")});
    EXPECT_EQ(billColumn("B1", "STATUS"), "未审核");
    EXPECT_EQ(w.bill.FieldByName("CLIENT_PAY_MONEY").AsString(), "18");
    EXPECT_TRUE(CollectBill(w.window, Counter("18", "0", "18")));
    EXPECT_EQ(due("D1"), "10/0");
    EXPECT_EQ(due("D2"), "8/0");
    EXPECT_EQ(statustest::BrokenInvariants(t.db()), QStringList{});
}

} // namespace
