/*
 * Checks what verifying, unverifying and deleting a charge due do to the stored row, to the open
 * list and to the paid-up period of the room's fixed item. The first test calls
 * UpdateRoomChargeItemPeriod directly with a table of cases. The others open a TZQQuery as a
 * window does and go through ChangeChargeDueStatus, DeleteChargeDue and
 * DeleteUnverifiedChargeDues. They compare the list with the database, since the two differ once
 * another connection has written. The messages shown are collected by the responder and compared
 * too.
 */
#include "charges/ChargeDue.h"

#include "charges/tests/ChargeRows.h"
#include "core/Globals.h"
#include "core/TZQQuery.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using chargetest::AddBill;
using chargetest::AddBillLine;
using chargetest::AddChargeDue;
using chargetest::FixedItemPeriod;

const QString kRoom = QStringLiteral("R00000000001");
const QString kItem = QStringLiteral("水费");

class ChargeDueRecord : public ::testing::Test {
protected:
    // Only the first room gets a fixed item, and only for 水费. The case with 电费 relies on this to
    // name an item the room does not carry.
    void SetUp() override
    {
        CurrentUserName = QStringLiteral("审核员");
        ServerToday();
        feetest::AddRoom(t.db(), kRoom, "001001");
        feetest::AddRoom(t.db(), "R00000000002", "001001");
        feetest::AddFixedItem(t.db(), kRoom, kItem);
    }
    // The charges due of the table, as a window lists them.
    void open(TZQQuery& q)
    {
        // The identifier is given as the key column. The user and the work date are set before
        // opening; the name is the one the verify test later expects in VERIFY_NAME.
        SetUpChargeDueQuery(q, {QStringLiteral("CHARGE_OUGHT_ID")});
        q.SetSQL(QStringLiteral("SELECT * FROM ZQ_CLIENT_OUGHT_MONEY_TABLE ORDER BY CHARGE_OUGHT_ID"));
        q.UserName = CurrentUserName;
        q.WorkDate = WorkDate;
        q.OpenWithHooks();
    }
    QString status(const QString& id)
    {
        return feetest::Text(t.db(), "SELECT STATUS FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_OUGHT_ID = :ID", {{"ID", id}});
    }
    qint64 dues() { return feetest::Count(t.db(), "ZQ_CLIENT_OUGHT_MONEY_TABLE"); }

    zqtest::TestDatabase t;
    zqtest::ScopedResponder answers;
    // The queries are local to the tests and point to this object, so it belongs to the fixture
    // and outlives them.
    zq::UpdateSql update;
};

// The fixed item's period after one charge due of room R1 is verified or unverified.
TEST_F(ChargeDueRecord, TheFixedItemsPeriodFollowsTheCountedRows)
{
    struct Due {
        const char* id;
        const char* status;
        const char* start;
        const char* end;
        const char* room = "R00000000001";
    };
    // A line of a bill, with the status of the bill it stands on. It counts towards the period
    // only when that status is 已付款.
    struct Line {
        const char* billStatus;
        const char* start;
        const char* end;
        const char* room = "R00000000001";
    };
    // The period comes from the verified charges due with the latest start, taking the latest end
    // among them. D2 and D3 both start on 2024-02-01, so the end is D3's 2024-03-15 and the
    // reminder the day after, 2024-03-16; D4 starts later but is unverified. A paid bill line
    // replaces this only if it ends later, and on equal ends the charge due's start stays. Nothing
    // is recomputed when the item already ends later than the changed row.
    struct Case {
        const char* name;
        const char* priorStart;
        const char* priorEnd;
        std::vector<Due> dues;
        std::vector<Line> lines;
        const char* changed; // the charge due whose status changes
        bool approve;
        const char* item;
        const char* expected; // start|end|reminder of the fixed item afterwards
    } cases[] = {
        {"no end date: only the status changes", "2023-12-01", "2023-12-31", {{"D1", "未审核", "2024-01-01", ""}}, {},
         "D1", true, "水费", "2023-12-01|2023-12-31|"},
        {"an item the room does not carry", "2023-12-01", "2023-12-31", {{"D1", "未审核", "2024-01-01", "2024-01-31"}}, {},
         "D1", true, "电费", "2023-12-01|2023-12-31|"},
        {"a later paid-up end is left alone", "2024-03-01", "2024-03-31", {{"D1", "未审核", "2024-01-01", "2024-01-31"}}, {},
         "D1", true, "水费", "2024-03-01|2024-03-31|"},
        {"a later end also stands on unverify", "2024-03-01", "2024-03-31", {{"D1", "已审核", "2024-01-01", "2024-01-31"}},
         {}, "D1", false, "水费", "2024-03-01|2024-03-31|"},
        {"an equal end is recomputed", "2024-01-01", "2024-01-31", {{"D1", "未审核", "2024-01-01", "2024-01-31"}}, {}, "D1",
         true, "水费", "2024-01-01|2024-01-31|2024-02-01"},
        {"unverifying the only verified row empties the period", "2024-01-01", "2024-01-31",
         {{"D1", "已审核", "2024-01-01", "2024-01-31"}}, {}, "D1", false, "水费", "||"},
        {"a paid February over January", "", "", {{"D1", "未审核", "2024-01-01", "2024-01-31"}},
         {{"已付款", "2024-02-01", "2024-02-29"}}, "D1", true, "水费", "2024-02-01|2024-02-29|2024-03-01"},
        {"a paid line from 01-31 to 02-29 ends later and wins", "", "", {{"D1", "未审核", "2024-01-01", "2024-01-31"}},
         {{"已付款", "2024-01-31", "2024-02-29"}}, "D1", true, "水费", "2024-01-31|2024-02-29|2024-03-01"},
        {"equal ends keep the charge due's start", "", "", {{"D1", "未审核", "2024-01-01", "2024-01-31"}},
         {{"已付款", "2024-01-15", "2024-01-31"}}, "D1", true, "水费", "2024-01-01|2024-01-31|2024-02-01"},
        {"a bill not yet paid does not count", "", "", {{"D1", "未审核", "2024-01-01", "2024-01-31"}},
         {{"待收款", "2024-02-01", "2024-02-29"}}, "D1", true, "水费", "2024-01-01|2024-01-31|2024-02-01"},
        {"another room's paid line does not count", "", "", {{"D1", "未审核", "2024-01-01", "2024-01-31"}},
         {{"已付款", "2024-02-01", "2024-02-29", "R00000000002"}}, "D1", true, "水费", "2024-01-01|2024-01-31|2024-02-01"},
        {"the latest start's group with its latest end", "", "",
         {{"D1", "未审核", "2024-01-01", "2024-01-31"},
          {"D2", "已审核", "2024-02-01", "2024-02-29"},
          {"D3", "已审核", "2024-02-01", "2024-03-15"},
          {"D4", "未审核", "2024-04-01", "2024-04-30"}},
         {}, "D1", true, "水费", "2024-02-01|2024-03-15|2024-03-16"},
        {"unverify leaves the row out and the earlier verified one stands", "2024-01-01", "2024-01-31",
         {{"D0", "已审核", "2023-12-01", "2023-12-31"}, {"D1", "已审核", "2024-01-01", "2024-01-31"}}, {}, "D1", false, "水费",
         "2023-12-01|2023-12-31|2024-01-01"},
        {"another room's verified charge due does not count", "", "",
         {{"D1", "未审核", "2024-01-01", "2024-01-31"}, {"D9", "已审核", "2024-05-01", "2024-05-31", "R00000000002"}}, {},
         "D1", true, "水费", "2024-01-01|2024-01-31|2024-02-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the charges due and bills of the case before are
        // removed, or they would count in this one.
        for (const char* table : {"ZQ_CLIENT_OUGHT_MONEY_TABLE", "ZQ_CLIENT_PAY_DETAIL_TABLE", "ZQ_CLIENT_PAY_MASTER_TABLE"})
            t.db().Exec(QStringLiteral("DELETE FROM %1").arg(table));
        chargetest::SetFixedItemPeriod(t.db(), kRoom, kItem, c.priorStart, c.priorEnd);
        // With the reminder emptied first, a date in the result proves that this call wrote it.
        // Cases in which the period must stand still expect it to remain empty.
        t.db().Exec("UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_AWAKE_DATE = NULL");
        QString end;
        for (const Due& d : c.dues) {
            // The identifier also serves as the month, so no two rows of a case share room, item
            // and month.
            AddChargeDue(t.db(), {.id = d.id, .room = d.room, .item = c.item, .month = d.id, .status = d.status,
                                  .start = d.start, .end = d.end});
            if (QString(d.id) == c.changed) end = d.end;
        }
        int bill = 0;
        for (const Line& l : c.lines) {
            // Each line gets a bill of its own, B1, B2 and so on, because the status and the room
            // are kept on the bill.
            const QString id = QStringLiteral("B%1").arg(++bill);
            AddBill(t.db(), id, l.room, l.billStatus);
            AddBillLine(t.db(), {.bill = id, .item = c.item, .start = l.start, .end = l.end});
        }
        // The stored status of the changed row is still the old one at this point. OughtCounts
        // says how to treat that row: true counts it as verified, false leaves it out even though
        // it is stored as 已审核.
        FixedItemPeriodSources s;
        s.RoomRecordId = kRoom;
        s.ItemName = c.item;
        s.EndDate = end;
        s.OughtId = c.changed;
        s.OughtCounts = c.approve;
        // Having nothing to move is also a success: the call returns true for a missing end date
        // and for an item the room does not have.
        EXPECT_TRUE(UpdateRoomChargeItemPeriod(t.db(), s, QStringLiteral("1栋101 住户001")));
        // Reads the period of 水费 even when the case changes 电费, to show that the other item was
        // left untouched.
        EXPECT_EQ(FixedItemPeriod(t.db(), kRoom, kItem), c.expected);
    }
    EXPECT_TRUE(answers.texts().isEmpty());
}

// Updates are cached in the query, so the status is read both from the list and from the table to
// show that it was really written. D1 is the only charge due, which is why unverifying it empties
// the period again.
TEST_F(ChargeDueRecord, VerifyMovesThePeriodAndStampsTheStatusTogether)
{
    AddChargeDue(t.db(), {.id = "D1"});
    TZQQuery q;
    q.UpdateObject = &update;
    q.CachedUpdates = true;
    open(q);
    ASSERT_EQ(ChangeChargeDueStatus(q, ChargeDueVerified, "x"), StatusChangeOutcome::Written);
    EXPECT_EQ(status("D1"), "已审核");
    EXPECT_EQ(q.FieldByName("STATUS").AsString(), "已审核");
    EXPECT_EQ(feetest::Text(t.db(), "SELECT VERIFY_NAME FROM ZQ_CLIENT_OUGHT_MONEY_TABLE"), "审核员");
    EXPECT_EQ(FixedItemPeriod(t.db(), kRoom, kItem), "2024-01-01|2024-01-31|2024-02-01");

    ASSERT_EQ(ChangeChargeDueStatus(q, ChargeDueUnverified, "x"), StatusChangeOutcome::Written);
    EXPECT_EQ(status("D1"), "未审核");
    EXPECT_EQ(FixedItemPeriod(t.db(), kRoom, kItem), "||");
    EXPECT_TRUE(answers.texts().isEmpty());
}

// One bill line is enough to refuse, even on a bill still waiting for payment. The period was set
// without a reminder, so the empty last part shows that nothing was recomputed.
TEST_F(ChargeDueRecord, AChargeDueWithBillLinesStaysVerified)
{
    AddChargeDue(t.db(), {.id = "D1", .status = "已审核"});
    chargetest::SetFixedItemPeriod(t.db(), kRoom, kItem, "2024-01-01", "2024-01-31");
    AddBill(t.db(), "B1", kRoom, "待收款");
    AddBillLine(t.db(), {.bill = "B1", .oughtId = "D1"});
    TZQQuery q;
    q.UpdateObject = &update;
    q.CachedUpdates = true;
    open(q);
    EXPECT_EQ(ChangeChargeDueStatus(q, ChargeDueUnverified, "x"), StatusChangeOutcome::Refused);
    EXPECT_EQ(answers.texts(), QStringList{"有该应收费用的收费记录，该应收费用不能取消审核"});
    EXPECT_EQ(status("D1"), "已审核");
    EXPECT_EQ(q.FieldByName("STATUS").AsString(), "已审核");
    EXPECT_EQ(FixedItemPeriod(t.db(), kRoom, kItem), "2024-01-01|2024-01-31|");
}

// Another workstation changes a listed row after this one read it.
TEST_F(ChargeDueRecord, ARowChangedByAnotherWorkstationIsRefusedWithNothingMoved)
{
    AddChargeDue(t.db(), {.id = "D1"});
    AddChargeDue(t.db(), {.id = "D2", .month = "2024年02月", .start = "2024-02-01", .end = "2024-02-29"});
    AddChargeDue(t.db(), {.id = "D3", .month = "2024年03月", .start = "2024-03-01", .end = "2024-03-31"});
    AddChargeDue(t.db(), {.id = "D4", .month = "2024年04月", .start = "2024-04-01", .end = "2024-04-30"});
    TZQQuery q;
    q.UpdateObject = &update;
    q.CachedUpdates = true;
    open(q);
    // A second connection writes behind the query's back: the list still shows 未审核 for D1 and D3
    // while the table says 已审核. Each refusal below must come from comparing with the stored row
    // and not with the list.
    zq::Database& other = t.openSecond();
    other.Exec("UPDATE ZQ_CLIENT_OUGHT_MONEY_TABLE SET STATUS = '已审核' WHERE CHARGE_OUGHT_ID IN ('D1', 'D3')");

    ASSERT_TRUE(q.Locate("CHARGE_OUGHT_ID", {QStringLiteral("D1")}));
    EXPECT_EQ(ChangeChargeDueStatus(q, ChargeDueVerified, "x"), StatusChangeOutcome::Refused);
    EXPECT_EQ(answers.texts(), QStringList{"该记录的状态已经被其他用户审核成 已审核，请重新打开窗口刷新数据后再审核"});
    QString refusal;
    // Given a place for the text, the call returns the refusal there and shows no message. That is
    // why the number of messages stays at 1.
    EXPECT_EQ(ChangeChargeDueStatus(q, ChargeDueVerified, "x", &refusal), StatusChangeOutcome::Refused);
    EXPECT_EQ(refusal, "该记录的状态已经被其他用户审核成 已审核，请重新打开窗口刷新数据后再审核");
    EXPECT_EQ(answers.texts().size(), 1) << "a batch says it itself";
    EXPECT_EQ(FixedItemPeriod(t.db(), kRoom, kItem), "||") << "no period moved";
    EXPECT_EQ(q.FieldByName("STATUS").AsString(), "未审核") << "the list keeps what it read";

    // Deleted by the other workstation.
    other.Exec("DELETE FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_OUGHT_ID = 'D2'");
    ASSERT_TRUE(q.Locate("CHARGE_OUGHT_ID", {QStringLiteral("D2")}));
    EXPECT_EQ(ChangeChargeDueStatus(q, ChargeDueVerified, "x"), StatusChangeOutcome::Refused);
    EXPECT_EQ(answers.texts().last(), "该记录已被其它用户删除或在其它窗口被删除");

    // Neither a single delete nor the batch delete takes a row verified meanwhile.
    ASSERT_TRUE(q.Locate("CHARGE_OUGHT_ID", {QStringLiteral("D3")}));
    // The question is answered with yes, so the abort can come only from the row having changed
    // and not from the user declining.
    answers.answerYes();
    EXPECT_THROW(DeleteChargeDue(q), zq::EAbort);
    EXPECT_EQ(answers.texts().last(), "数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");
    EXPECT_EQ(status("D3"), "已审核");
    // The list read all four rows as unverified, yet D1 and D3 are verified by now and D2 is gone.
    // Going by the list would delete verified rows.
    EXPECT_EQ(DeleteUnverifiedChargeDues(q), 1) << "only D4";
    EXPECT_EQ(dues(), 2);
    EXPECT_EQ(status("D1"), "已审核");
    EXPECT_EQ(status("D3"), "已审核");
    EXPECT_EQ(q.RecordCount(), 2) << "the list is read again";
    EXPECT_EQ(FixedItemPeriod(t.db(), kRoom, kItem), "||");
}

// Goes through the reasons for keeping a row one at a time, then lets the batch delete meet those
// that are left. A bill line protects its charge due even though the bill itself is unverified.
TEST_F(ChargeDueRecord, DeletesTakeOnlyUnverifiedRowsWithoutBillLines)
{
    AddChargeDue(t.db(), {.id = "D1"});
    AddChargeDue(t.db(), {.id = "D2", .month = "2024年02月"});
    AddChargeDue(t.db(), {.id = "D3", .month = "2024年03月", .status = "已审核"});
    AddChargeDue(t.db(), {.id = "D4", .month = "2024年04月"});
    AddBill(t.db(), "B1", kRoom, "未审核");
    AddBillLine(t.db(), {.bill = "B1", .oughtId = "D2"});
    TZQQuery q;
    q.UpdateObject = &update;
    q.CachedUpdates = true;
    open(q);

    // The order matters: D1 is declined first and deleted last, so it must survive the earlier
    // cases. A case without a message makes no check on the text.
    struct Case {
        const char* name;
        const char* id;
        bool answer;
        bool gone;
        const char* message;
    } cases[] = {
        {"declined", "D1", false, false, "请确认是否删除 ?"},
        {"with a bill line", "D2", true, false, "有该应收费用的收费记录，该应收费用不能删除"},
        {"verified", "D3", true, false, "状态为： “ 已审核 ”   的记录不能删除"},
        {"unverified and unpaid", "D1", true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        ASSERT_TRUE(q.Locate("CHARGE_OUGHT_ID", {QString(c.id)}));
        // D3 gets no answer because a verified row is refused before the question is asked. For D2
        // the question comes first and the refusal follows, so its message is the last one.
        if (QString(c.id) != "D3") answers.answer(c.answer ? MessageAnswer::Yes : MessageAnswer::No);
        if (c.gone) {
            EXPECT_TRUE(DeleteChargeDue(q));
        } else {
            // Declining and being refused both end in EAbort and not in a return value of false,
            // so a caller's remaining steps are skipped in either case.
            EXPECT_THROW(DeleteChargeDue(q), zq::EAbort);
        }
        EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_OUGHT_MONEY_TABLE", "CHARGE_OUGHT_ID = :ID", {{"ID", c.id}}), c.gone ? 0 : 1);
        EXPECT_EQ(q.Locate("CHARGE_OUGHT_ID", {QString(c.id)}), !c.gone);
        if (c.message) {
            // With no message recorded the index is -1, for which value() returns an empty text,
            // so the check fails cleanly instead of reading outside the list.
            EXPECT_EQ(answers.texts().value(answers.texts().size() - 1), c.message);
        }
    }
    EXPECT_EQ(DeleteUnverifiedChargeDues(q), 1) << "D4 goes; D2 has a line, D3 is verified";
    QStringList left;
    // Walks the query itself and not the table, to show that the open list also lost the deleted
    // row and kept the other two.
    for (q.First(); !q.Eof(); q.Next()) left << q.FieldByName("CHARGE_OUGHT_ID").AsString();
    EXPECT_EQ(left, (QStringList{"D2", "D3"}));
}

} // namespace
