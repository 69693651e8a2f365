/*
 * Checks the SQL helpers against a test database. ExecSql and its Fmt form report failure through
 * their bool result, while the helpers that open a query let zq::DbError through; the tests expect
 * no message box from either. Values come back as a text, a Decimal or the first row, each with a
 * fixed answer for no rows. GoogleTest builds the fixture anew for each test, so rows added in one
 * are not seen in the next.
 */
#include "core/DbHelpers.h"

#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

const QString Db = QStringLiteral("ZQRoomDataBase");

class DbHelpers : public ::testing::Test {
protected:
    // Binds name and value, so texts with quotes can be stored as they are. A failed ASSERT leaves
    // only this helper, not the test that called it.
    void insert(const char* name, const char* value)
    {
        zq::Params p{{QStringLiteral("N"), zq::Value(name)}, {QStringLiteral("V"), zq::Value(value)}};
        ASSERT_TRUE(ExecSqlFmt(Db, QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES (:N, :V)"), p));
    }
    zqtest::TestDatabase tdb;
    zqtest::ScopedResponder responder;
};

TEST_F(DbHelpers, ExecSqlReportsFailureOnlyThroughItsResult)
{
    EXPECT_TRUE(ExecSql(Db, QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('k', 'v')")));
    // The name 'k' is already there, and a second row with it is refused.
    EXPECT_FALSE(ExecSql(Db, QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('k', 'w')")));
    EXPECT_FALSE(ExecSql(Db, QStringLiteral("UPDATE NO_SUCH_TABLE SET A = 1")));
    EXPECT_FALSE(ExecSql(QStringLiteral("NoSuchDatabase"), QStringLiteral("SELECT 1")));
    EXPECT_TRUE(responder.messages().empty());
}

TEST_F(DbHelpers, ColonsInPlainTextsAreText)
{
    // In the plain forms a colon is ordinary text; taken for a parameter mark, ":30" would leave
    // this statement without a value.
    EXPECT_TRUE(ExecSql(Db, QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('time', '12:30')")));
    EXPECT_EQ(QueryString(Db, QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'time'")),
              QStringLiteral("12:30"));
}

TEST_F(DbHelpers, FmtFormsBindTheirValues)
{
    // Both texts contain quotes that would end an SQL literal if they were pasted into the
    // statement; bound, they come back unchanged.
    insert("a'b", "x' OR '1'='1");
    zq::Params p{{QStringLiteral("N"), zq::Value("a'b")}};
    EXPECT_EQ(QueryStringFmt(Db, QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = :N"), p),
              QStringLiteral("x' OR '1'='1"));
    EXPECT_EQ(QueryNumberFmt(Db, QStringLiteral("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID = :N"), p), Decimal(1));
    const auto row = QueryRowArrayFmt(Db, QStringLiteral("SELECT NAME_ID, AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = :N"), p);
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0].toString(), QStringLiteral("a'b"));
}

TEST_F(DbHelpers, QueryStringOfNoRowOrNullIsEmpty)
{
    // AUTO_ID is left out and so is NULL. QString() also equals an empty text, so callers cannot
    // rely on telling a missing row from an empty value.
    ExecSql(Db, QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID) VALUES ('null')"));
    EXPECT_EQ(QueryString(Db, QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'none'")), QString());
    EXPECT_EQ(QueryString(Db, QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'null'")), QString());
}

TEST_F(DbHelpers, QueryNumberReadsAmounts)
{
    insert("money", "￥1,234.50");
    insert("word", "abc");
    insert("n1", "0.1");
    insert("n2", "0.2");
    struct Case {
        const char* name;
        const char* sql;
        const char* expected;
    };
    // The currency sign and the separator are skipped when an amount is read. The count of 4 is
    // the number of rows inserted above and has to follow them.
    const Case cases[] = {
        {"sum over no rows", "SELECT SUM(DECIMAL_NUMBER) FROM ZQ_DECIMAL_TABLE WHERE FORM_NAME = 'none'", "0"},
        {"no row", "SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'none'", "0"},
        {"amount text", "SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'money'", "1234.5"},
        {"no number", "SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'word'", "0"},
        {"count", "SELECT COUNT(*) FROM SYS_ID_TABLE", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Decimals compare by value, so 1234.50 equals the expected 1234.5.
        EXPECT_EQ(QueryNumber(Db, QString::fromUtf8(c.sql)), *Decimal::parse(std::string_view(c.expected)));
    }
}

TEST_F(DbHelpers, QueryRowArrayGivesTheFirstRow)
{
    insert("a", "1");
    insert("b", "2");
    EXPECT_TRUE(QueryRowArray(Db, QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'z'")).empty());
    // The order is fixed so that "first row" has one answer: a with 1 going up, b with 2 going
    // down.
    const auto one = QueryRowArray(Db, QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE ORDER BY NAME_ID"));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].toString(), QStringLiteral("1"));
    const auto two = QueryRowArray(Db, QStringLiteral("SELECT NAME_ID, AUTO_ID FROM SYS_ID_TABLE ORDER BY NAME_ID DESC"));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].toString(), QStringLiteral("b"));
    EXPECT_EQ(two[1].toString(), QStringLiteral("2"));
}

TEST_F(DbHelpers, OpenErrorsReachTheCaller)
{
    // An error must not look like an empty result, which is what a query without rows gives.
    EXPECT_THROW(QueryString(Db, QStringLiteral("SELECT X FROM NO_SUCH_TABLE")), zq::DbError);
    EXPECT_THROW(QueryNumber(Db, QStringLiteral("SELECT X FROM NO_SUCH_TABLE")), zq::DbError);
    EXPECT_THROW(OpenSqlQueryFor(Db, QStringLiteral("SELEC nonsense"), nullptr), zq::DbError);
    auto query = OpenSqlQuery(Db, QStringLiteral("SELECT NAME_ID FROM SYS_ID_TABLE"));
    EXPECT_TRUE(query->Active());
    EXPECT_TRUE(responder.messages().empty());
}

TEST_F(DbHelpers, UnknownAliasHasNoFolder)
{
    EXPECT_EQ(GetAliasPath(QStringLiteral("NoSuchAlias")), QString());
    EXPECT_FALSE(GetAliasPath(QStringLiteral("ZQARoomLink")).isEmpty());
}

} // namespace
