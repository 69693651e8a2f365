/*
 * Checks the lookup of values to pick from for a field. FindPickValueSearch turns a field name
 * into a descriptor with table, column and focus behaviour, and OpenPickValues uses that
 * descriptor to list the stored values containing the typed text. The fixture fills one such table
 * with values that look like wildcards, quotes and escapes, so the tests can show that typed text
 * is taken literally.
 */
#include "core/PickValue.h"

#include "core/DbHelpers.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

const QString Db = QStringLiteral("ZQRoomDataBase");

TEST(FindPickValueSearch, OneDescriptorPerSearchableField)
{
    struct Case {
        const char* name;
        const char* field;
        const char* table; // nullptr: no search
        const char* column;
        PickFocus focus;
    };
    const Case cases[] = {
        {"employees", "EMPLOYEE_TEXT_FIELD1", "ZQ_EMPLOYEE_TEXT_FIELD1_TABLE", "EMPLOYEE_TEXT_FIELD1", PickFocus::ForceFocus},
        {"rooms, last field", "ROOM_TEXT_FIELD12", "ZQ_ROOM_TEXT_FIELD12_TABLE", "ROOM_TEXT_FIELD12", PickFocus::ForceFocus},
        {"repairs", "DEMAND_TEXT_FIELD5", "ZQ_DEMAND_TEXT_FIELD5_TABLE", "DEMAND_TEXT_FIELD5", PickFocus::Foreground},
        {"parking tables are named PARKING_SPACE", "PARKING_TEXT_FIELD3", "ZQ_PARKING_SPACE_TEXT_FIELD3_TABLE",
         "PARKING_TEXT_FIELD3", PickFocus::Foreground},
        {"family, any case", "family_text_field2", "ZQ_FAMILY_TEXT_FIELD2_TABLE", "FAMILY_TEXT_FIELD2",
         PickFocus::ApplicationOwner},
        {"payment method", "CLIENT_PAY_MODEL", "ZQ_CLIENT_PAY_MODEL_TABLE", "CLIENT_PAY_MODEL", PickFocus::ForceFocus},
        {"no thirteenth field", "EMPLOYEE_TEXT_FIELD13", nullptr, nullptr, PickFocus::ForceFocus},
        {"other columns", "ROOM_ID", nullptr, nullptr, PickFocus::ForceFocus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PickValueSearch* s = FindPickValueSearch(QString::fromUtf8(c.field));
        // A case without a table expects no descriptor at all, so there is nothing further to
        // compare.
        if (!c.table) {
            EXPECT_EQ(s, nullptr);
            continue;
        }
        // Fatal, because the lines below dereference the pointer.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->table, QString::fromUtf8(c.table));
        EXPECT_EQ(s->column, QString::fromUtf8(c.column));
        EXPECT_EQ(s->focus, c.focus);
    }
}

class PickValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        search = *FindPickValueSearch(QStringLiteral("EMPLOYEE_TEXT_FIELD1"));
        auto& db = tdb.db();
        // The table is created only if the test database does not already have it, with the names
        // from the descriptor, so that search and test data cannot drift apart.
        if (!db.HasTable(search.table))
            db.Exec(QStringLiteral("CREATE TABLE %1 (%2 VARCHAR(40) NOT NULL PRIMARY KEY)").arg(search.table, search.column));
        // The values come in pairs that differ only if a wildcard is taken as text: "10_0" beside
        // "1000", and "50%" beside "500". A new value also has to be added to the case that lists
        // all.
        for (const char* v : {"工程师", "O'Brien", "100%", "10_0", "1000", "助理工程师", "50%", "500", "a\\b"}) {
            zq::Params p{{QStringLiteral("V"), zq::Value(v)}};
            // The value is bound as a parameter, so the quote in O'Brien and the backslash are
            // stored as they are. Table and column are identifiers and cannot be bound.
            db.Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (:V)").arg(search.table, search.column), p);
        }
    }
    QStringList listed(const QString& text)
    {
        QStringList out;
        auto ds = OpenPickValues(search, text);
        for (ds->First(); !ds->Eof(); ds->Next())
            out << ds->FieldAt(0).AsString();
        return out;
    }
    zqtest::TestDatabase tdb;
    PickValueSearch search;
};

TEST_F(PickValues, TypedTextIsMatchedLiterally)
{
    struct Case {
        const char* name;
        const char* text;
        QStringList expected;
    };
    // Unescaped, "0_" would also find "1000", "100%" and "500", since the underscore would stand
    // for any character. The text "\%" finds nothing because no stored value has a backslash
    // directly before a percent sign. "!" finds nothing either: as plain text it occurs in no
    // value.
    const Case cases[] = {
        {"empty lists all, ordered", "",
         {"10_0", "100%", "1000", "50%", "500", "O'Brien", "a\\b", QStringLiteral("助理工程师"), QStringLiteral("工程师")}},
        {"contains", "工程", {QStringLiteral("助理工程师"), QStringLiteral("工程师")}},
        {"a quote is text", "O'B", {"O'Brien"}},
        {"percent is no wildcard", "%", {"100%", "50%"}},
        {"a number with a percent sign", "50%", {"50%"}},
        {"underscore is no wildcard", "0_", {"10_0"}},
        {"backslash is text", "\\", {"a\\b"}},
        {"backslash before a wildcard", "\\%", {}},
        {"the escape character is text", "!", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList got = listed(QString::fromUtf8(c.text));
        QStringList want = c.expected;
        // Both sides are sorted the same way, so the comparison covers the contents and does not
        // depend on how the database orders mixed Chinese and Latin text.
        got.sort();
        want.sort();
        EXPECT_EQ(got, want);
    }
}

// A server, database or role set to read backslashes in literals changes nothing: the
// connection sets its own session, and the search's escape is no backslash.
TEST_F(PickValues, WorksWhenTheDatabaseReadsBackslashesInLiterals)
{
    if (!zqtest::UsePostgres()) GTEST_SKIP() << "a PostgreSQL setting";
    auto& db = tdb.db();
    // PostgreSQL applies a database default only to sessions that start later, so the open
    // connection would not notice this change.
    db.ExecRaw(QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings = off").arg(db.Config().database));
    db.CloseDatasets(false); // the next statement connects again, under the new default
    // The database default is now off, so "on" shows that the new connection has set the value for
    // its own session.
    EXPECT_EQ(db.SelectValue(QStringLiteral("SHOW standard_conforming_strings")).toString(), QStringLiteral("on"));
    EXPECT_EQ(listed(QStringLiteral("\\")), QStringList{QStringLiteral("a\\b")});
    EXPECT_EQ(listed(QStringLiteral("O'B")), QStringList{QStringLiteral("O'Brien")});
    EXPECT_EQ(listed(QStringLiteral("50%")), QStringList{QStringLiteral("50%")});
}

} // namespace
