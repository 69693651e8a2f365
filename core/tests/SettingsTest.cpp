/*
 * Checks the settings store and the column and decimal-rule lookups against a real test database.
 * gtest builds a new fixture object for each test, so rows written by one test come from that
 * test's own setup and calls. A typical test stores a value, reads it back through the lookup
 * functions, and where it matters counts rows or inspects the messages gathered by the responder.
 * Table-driven tests run their cases in order on one database, so a later case can see what an
 * earlier one left behind.
 */
#include "core/Settings.h"

#include "core/DbHelpers.h"
#include "platform/db/Database.h"
#include "tests/support/HeldWrite.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

const QString Db = QStringLiteral("ZQRoomDataBase");

class SettingsStore : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the database outlives the
    // responder.
    zqtest::TestDatabase tdb;
    zqtest::ScopedResponder responder;
};

TEST_F(SettingsStore, AFreshDatabaseReadsEverySwitchAsOff)
{
    for (const char* name : {"物业收费单据", "非财务格式", "不自动数据备份", "物业日期提醒字段"}) {
        SCOPED_TRACE(name);
        // QString compares null and empty as equal, so this accepts either; it can't tell a
        // missing row from a stored empty value.
        EXPECT_EQ(GetParameter(QString::fromUtf8(name)), QString());
        EXPECT_FALSE(IsParameterOn(QString::fromUtf8(name)));
    }
}

TEST_F(SettingsStore, SetParameterInsertsThenUpdates)
{
    const QString name = QStringLiteral("物业收费单据");
    EXPECT_TRUE(SetParameter(name, QStringLiteral("是")));
    EXPECT_TRUE(IsParameterOn(name));
    EXPECT_TRUE(SetParameter(name, QStringLiteral("否")));
    EXPECT_FALSE(IsParameterOn(name));
    EXPECT_EQ(GetParameter(name), QStringLiteral("否"));
    // The count covers the whole table: 1 shows both that the second call updated the row and that
    // the table held no other rows.
    EXPECT_EQ(QueryNumber(Db, QStringLiteral("SELECT COUNT(*) FROM SYS_ID_TABLE")), Decimal(1));
    EXPECT_TRUE(responder.messages().empty());
}

// Another workstation stores the same new setting at the same moment (its row written, not
// yet committed): this store waits for it and then writes over it, with no error.
TEST_F(SettingsStore, TwoWorkstationsStoringANewSettingAtOnceBothSucceed)
{
    struct Case {
        const char* name;
        const char* other; // what the other workstation writes, uncommitted
    };
    // The order matters: the first case leaves the row that the second one's UPDATE needs in order
    // to match anything.
    const Case cases[] = {
        {"the other adds the row", "INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('物业收费项目选择', '电费')"},
        {"the other changes it", "UPDATE SYS_ID_TABLE SET AUTO_ID = '电费' WHERE NAME_ID = '物业收费项目选择'"},
    };
    zq::Database& other = tdb.openSecond();
    const QString name = QStringLiteral("物业收费项目选择");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scoped to one pass of the loop, so each case's held write is gone before the next
        // begins.
        zqtest::HeldWrite held(other, [&](zq::Database& db) { db.Exec(QString::fromUtf8(c.other)); });
        EXPECT_TRUE(SetParameter(name, QStringLiteral("水费")));
        // Without this, the value check below could pass although the other write never reached
        // the table.
        EXPECT_TRUE(held.committed());
        EXPECT_EQ(GetParameter(name), QStringLiteral("水费"));
        EXPECT_EQ(QueryNumber(Db, QStringLiteral("SELECT COUNT(*) FROM SYS_ID_TABLE")), Decimal(1));
    }
    // gtest evaluates the streamed part only on failure, that is when the list is not empty, so
    // front() is not called on an empty list.
    EXPECT_TRUE(responder.messages().empty()) << responder.messages().front().text.toStdString();
}

TEST_F(SettingsStore, OnlyTheExactYesIsOn)
{
    struct Case {
        const char* name;
        const char* value;
        bool on;
    };
    const Case cases[] = {
        {"yes", "是", true}, {"blank before", " 是", false}, {"blank after", "是 ", false},
        {"no", "否", false}, {"other spelling", "Y", false},  {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses one name, so a failed store would leave the previous value to be
        // judged; ASSERT stops there.
        ASSERT_TRUE(SetParameter(QStringLiteral("整页打印"), QString::fromUtf8(c.value)));
        EXPECT_EQ(IsParameterOn(QStringLiteral("整页打印")), c.on);
    }
}

TEST_F(SettingsStore, NamesAndValuesWithQuotesAreStoredAsText)
{
    // Pasted unescaped into a WHERE clause, this name would match every row. The second setting
    // gives such a match a wrong row to return or overwrite, so both values are read back.
    const QString name = QStringLiteral("a' OR '1'='1");
    ASSERT_TRUE(SetParameter(name, QStringLiteral("O'Brien")));
    ASSERT_TRUE(SetParameter(QStringLiteral("other"), QStringLiteral("x")));
    EXPECT_EQ(GetParameter(name), QStringLiteral("O'Brien"));
    EXPECT_EQ(GetParameter(QStringLiteral("other")), QStringLiteral("x"));
}

TEST_F(SettingsStore, AFailedStoreIsReportedOnce)
{
    const QString tooLong(101, QLatin1Char('x'));
    EXPECT_FALSE(SetParameter(QStringLiteral("维修工程"), tooLong));
    // ASSERT, because the lines below index the first message.
    ASSERT_EQ(responder.messages().size(), 1u);
    EXPECT_EQ(responder.messages()[0].text, QStringLiteral("参数保存过程发生错误"));
    EXPECT_EQ(responder.messages()[0].caption, QStringLiteral("提示信息"));
    EXPECT_EQ(GetParameter(QStringLiteral("维修工程")), QString());
}

TEST_F(SettingsStore, DecimalRules)
{
    // The installed rule of 物业收费管理, changed as the decimal rules window does.
    ASSERT_TRUE(ExecSql(Db, QStringLiteral("UPDATE ZQ_DECIMAL_TABLE SET DECIMAL_NUMBER = 2, SET_ABANDON = '五舍六入' "
                                           "WHERE FORM_NAME = '物业收费管理'")));
    // Names only FORM_NAME. This fee name is also the start of 物业收费管理, so a lookup by prefix would
    // mix up the two rows.
    ASSERT_TRUE(ExecSql(Db, QStringLiteral("INSERT INTO ZQ_DECIMAL_TABLE (FORM_NAME) VALUES ('物业收费')")));
    struct Case {
        const char* name;
        const char* fee;
        int decimals;
        const char* rule;
    };
    // A row without values yields 0 and an empty rule; the fallback of 1 and 四舍五入 applies only
    // when no row exists.
    const Case cases[] = {
        {"stored rule", "物业收费管理", 2, "五舍六入"},
        {"empty row", "物业收费", 0, ""},
        {"no row", "其它", 1, "四舍五入"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecimalRule r = GetDecimalRule(QString::fromUtf8(c.fee));
        EXPECT_EQ(r.decimals, c.decimals);
        EXPECT_EQ(r.rule, QString::fromUtf8(c.rule));
    }
}

TEST_F(SettingsStore, ReminderColumnMustBeARealDateColumn)
{
    ASSERT_TRUE(ExecSql(Db, QStringLiteral("CREATE TABLE ZQ_TEST_DATES_TABLE (ROOM_ID VARCHAR(10), ROOM_DATE DATE, "
                                           "ROOM_TEXT VARCHAR(10))")));
    const QString table = QStringLiteral("ZQ_TEST_DATES_TABLE");
    struct Case {
        const char* name;
        const char* column;
        const char* expected;
    };
    // The whole text must name a column: the SQL case begins with the real ROOM_DATE, so a check
    // of the start alone would accept it. A match comes back in upper case, so room_date gives
    // ROOM_DATE.
    const Case cases[] = {
        {"date column", "ROOM_DATE", "ROOM_DATE"},
        {"any case", "room_date", "ROOM_DATE"},
        {"text column", "ROOM_TEXT", ""},
        {"missing column", "ROOM_DATE2", ""},
        {"SQL in the setting", "ROOM_DATE FROM ZQ_TEST_DATES_TABLE; DROP TABLE SYS_ID_TABLE --", ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckedDateColumn(table, QString::fromUtf8(c.column)), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(CheckedDateColumn(QStringLiteral("NO_SUCH_TABLE"), QStringLiteral("ROOM_DATE")), QString());
    EXPECT_EQ(CheckedReminderDateField(QStringLiteral("ROOM_TEXT")), QString());
}

} // namespace
