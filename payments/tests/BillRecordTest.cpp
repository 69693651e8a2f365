/*
 * Checks how a bill query fills in, numbers and saves new bills, and how a bill's lines are
 * numbered and tested for a repeated item. The fixture holds a test database with one room and a
 * responder that records messages and gives the answers to questions. A query has to go through
 * open() before firstWrite() can append and save a bill with it. Results are mostly read back from
 * the tables by separate SQL, so the tests judge what was stored and not what the query still
 * holds in memory.
 */
#include "payments/BillRecord.h"

#include "core/Globals.h"
#include "core/TZQQuery.h"
#include "fees/tests/FeeRows.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

const QString kRoom = QStringLiteral("R00000000001");

class BillRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before open(), which copies the name into the query; the first test expects it back
        // in CREATE_NAME.
        CurrentUserName = QStringLiteral("收费员");
        ServerToday();
        feetest::AddRoom(t.db(), kRoom, "001001");
    }
    // A bill query as a bill list sets it up, on the database of `db`.
    void open(TZQQuery& q, zq::UpdateSql& update, const BillNumbering& numbering,
              const QString& database = QStringLiteral("ZQRoomDataBase"))
    {
        q.SetDatabaseName(database);
        q.UpdateObject = &update;
        q.CachedUpdates = true;
        // The numbering, the user and the work date and month are all in place before
        // OpenWithHooks(), so the first append already finds them.
        SetUpBillQuery(q, numbering);
        q.SetSQL(QStringLiteral("SELECT * FROM ZQ_CLIENT_PAY_MASTER_TABLE ORDER BY PAY_RECORD_ID"));
        q.UserName = CurrentUserName;
        q.WorkDate = WorkDate;
        q.WorkMonth = QDate::currentDate().toString(QStringLiteral("yyyyMM"));
        q.OpenWithHooks();
    }
    // The new bill's first write, as 新单 makes it.
    void firstWrite(TZQQuery& q)
    {
        q.AppendRecord();
        q.FieldByName(QStringLiteral("ROOM_RECORD_ID")).SetAsString(kRoom);
        q.InternalAppend = true;
        q.SaveRecord();
    }
    // Looks the stored number up by record id. A null number compares equal to empty text here,
    // which is why the first test counts the nulls separately.
    QString number(const QString& payRecordId)
    {
        return feetest::Text(t.db(), "SELECT CLIENT_PAY_ID FROM ZQ_CLIENT_PAY_MASTER_TABLE WHERE PAY_RECORD_ID = :ID",
                             {{"ID", payRecordId}});
    }

    zqtest::TestDatabase t;
    zqtest::ScopedResponder answers;
};

// Two bills go through one open query in each case, so the second number shows the count advancing
// without a reopen.
TEST_F(BillRecord, ANewBillTakesItsDefaultsAndItsNumberByTheSettings)
{
    const QString month = QDate::currentDate().toString(QStringLiteral("yyyyMM"));
    struct Case {
        const char* name;
        BillNumbering numbering;
        // Both forms are twelve characters wide. In May 2024 the month is 202405, so the monthly
        // form starts at 202405000001 and the yearly one at 202400000001.
        QString first;
        QString second;
    } cases[] = {
        {"by month", {true, false}, month + "000001", month + "000002"},
        {"by year", {true, true}, month.left(4) + "00000001", month.left(4) + "00000002"},
        {"numbering off: no number until one is typed", {false, false}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty table makes the count start at 1 again, and lets the checks after the first
        // write read the single bill without a WHERE.
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_CLIENT_PAY_MASTER_TABLE"));
        TZQQuery q;
        zq::UpdateSql update;
        open(q, update, c.numbering);
        firstWrite(q);
        const QString id = q.FieldByName(QStringLiteral("PAY_RECORD_ID")).AsString();
        EXPECT_EQ(id.size(), 12);
        EXPECT_EQ(number(id), c.first);
        EXPECT_EQ(feetest::Text(t.db(), "SELECT STATUS FROM ZQ_CLIENT_PAY_MASTER_TABLE"), QStringLiteral("未审核"));
        EXPECT_EQ(feetest::Text(t.db(), "SELECT CREATE_NAME FROM ZQ_CLIENT_PAY_MASTER_TABLE"), QStringLiteral("收费员"));
        // Cut to ten characters to compare the date part alone.
        EXPECT_EQ(feetest::Text(t.db(), "SELECT CLIENT_PAY_DATE FROM ZQ_CLIENT_PAY_MASTER_TABLE").left(10), WorkDate);
        if (!c.numbering.On) {
            EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_MASTER_TABLE", "CLIENT_PAY_ID IS NULL"), 1)
                << "null, not blanks: bills waiting for a number never collide";
            // True means refused. The refusal leaves a message, which has to be cleared below
            // because the case ends by expecting none from the saves.
            EXPECT_TRUE(RefuseBlankBillNumber(q));
            EXPECT_EQ(answers.texts().value(0), QStringLiteral("单据编号必须有一个值"));
            answers.clear();
        }
        firstWrite(q);
        EXPECT_EQ(number(q.FieldByName(QStringLiteral("PAY_RECORD_ID")).AsString()), c.second);
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    }
}

// Two workstations draw the same number: the later first write takes the next one while
// renumbering is on; with it off (a number typed or edited) the save is refused.
TEST_F(BillRecord, ANumberDrawnTwiceIsDrawnAgainOrRefused)
{
    zq::Database& second = t.openSecond();
    for (const bool renumber : {true, false}) {
        SCOPED_TRACE(renumber ? "renumbering" : "renumbering off");
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_CLIENT_PAY_MASTER_TABLE"));
        TZQQuery a, b;
        zq::UpdateSql ua, ub;
        open(a, ua, {true, false});
        open(b, ub, {true, false}, second.Name());
        // Both records are appended before either is saved, so neither query can see the other's
        // number and both draw the same one.
        a.AppendRecord();
        b.AppendRecord();
        const QString drawn = a.FieldByName(QStringLiteral("CLIENT_PAY_ID")).AsString();
        // The rest of the test proves nothing unless the two numbers really collide, hence the
        // assertion.
        ASSERT_EQ(b.FieldByName(QStringLiteral("CLIENT_PAY_ID")).AsString(), drawn);
        a.FieldByName(QStringLiteral("ROOM_RECORD_ID")).SetAsString(kRoom);
        a.InternalAppend = true;
        a.SaveRecord();
        // Switched after the number was drawn, so the setting is tried on the save and not on the
        // draw.
        SetBillRenumbering(b, renumber);
        b.FieldByName(QStringLiteral("ROOM_RECORD_ID")).SetAsString(kRoom);
        b.InternalAppend = true;
        if (renumber) {
            b.SaveRecord();
            EXPECT_TRUE(b.Saved);
            EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_MASTER_TABLE"), 2);
            EXPECT_NE(b.FieldByName(QStringLiteral("CLIENT_PAY_ID")).AsString(), drawn);
            EXPECT_TRUE(answers.texts().isEmpty());
        } else {
            EXPECT_THROW(b.SaveRecord(), zq::EAbort);
            EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("单据编号重复")});
            // The one bill left is the first workstation's.
            EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_MASTER_TABLE"), 1);
            // Drops the record whose save was refused before its query goes out of scope.
            b.CancelRecord();
        }
        answers.clear();
    }
}

// The bill is saved first because its PAY_RECORD_ID is what ties the lines to it and limits their
// numbering.
TEST_F(BillRecord, ASecondLineOfAnItemAsksAndLineNumbersCountPerBill)
{
    TZQQuery bill;
    zq::UpdateSql billUpdate, lineUpdate;
    open(bill, billUpdate, {true, false});
    firstWrite(bill);
    TZQQuery lines;
    lines.UpdateObject = &lineUpdate;
    lines.CachedUpdates = true;
    SetUpBillLineQuery(lines, bill);
    lines.SetSQL(QStringLiteral("SELECT * FROM ZQ_CLIENT_PAY_DETAIL_TABLE ORDER BY DETAIL_RECORD_ID"));
    lines.OpenWithHooks();
    // Another bill's lines do not count towards this bill's numbers.
    t.db().Exec(QStringLiteral("INSERT INTO ZQ_CLIENT_PAY_DETAIL_TABLE (PAY_RECORD_ID, DETAIL_RECORD_ID, CHARGE_ITEM_NAME) "
                               "VALUES ('OTHER', 7, '水费')"));
    const QString id = bill.FieldByName(QStringLiteral("PAY_RECORD_ID")).AsString();
    auto add = [&](const char* item) {
        // Repeated before every append, so the next line number is counted within this bill.
        RestrictLineNumbers(lines, id);
        lines.AppendRecord();
        lines.FieldByName(QStringLiteral("CHARGE_ITEM_NAME")).SetAsString(QString::fromUtf8(item));
        lines.SaveRecord();
    };
    add("水费");
    add("电费");
    EXPECT_EQ(feetest::Text(t.db(), "SELECT MAX(DETAIL_RECORD_ID) FROM ZQ_CLIENT_PAY_DETAIL_TABLE WHERE PAY_RECORD_ID = :B",
                            {{"B", id}}),
              "2");
    EXPECT_EQ(feetest::Text(t.db(), "SELECT PAY_RECORD_ID FROM ZQ_CLIENT_PAY_DETAIL_TABLE WHERE DETAIL_RECORD_ID = 2"), id);
    EXPECT_TRUE(answers.texts().isEmpty());

    answers.answerNo();
    // Answering no aborts the save: the table keeps two lines of this bill.
    EXPECT_THROW(add("水费"), zq::EAbort);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("收费项目重复,是否保存 ?")});
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_DETAIL_TABLE", "PAY_RECORD_ID = :B", {{"B", id}}), 2);
    answers.clear();
    answers.answerYes();
    // The refused line is still pending in the query, so saving again, now answered yes, stores it
    // as the third line without a new append.
    lines.SaveRecord();
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_PAY_DETAIL_TABLE", "PAY_RECORD_ID = :B", {{"B", id}}), 3);
    // add() sets no amounts, so three lines still total 0.
    EXPECT_EQ(StoredBillTotal(t.db(), id), Decimal(0));
}

} // namespace
