/*
 * Checks the SQL text helpers and the parameter list purely in memory: no connection is opened,
 * and what is compared is strings, counts and pointers. The wider tests walk a table of cases and
 * put each case's name in the trace, so a failure names its row. Source strings are UTF-8 and go
 * through QString::fromUtf8, which the Chinese and accented names depend on.
 */
#include "platform/db/Params.h"
#include "platform/db/SqlText.h"

#include <gtest/gtest.h>

using zq::Dialect;

namespace {

// One statement and the exact text expected for each dialect. The comparison is character for
// character, so spacing and keyword case outside the rewritten part are pinned too.
struct RewriteCase {
    const char* name;
    const char* sql;
    const char* sqlite;
    const char* postgres;
};

// A prefix test becomes a range only when it starts at 1 and its length equals the literal's:
// '001002' has 6 characters and FOR 6 matches, while FOR 4 against 'SF' stays a substring. In
// 'a''b' the doubled quote counts once, giving 3. Code point 1114111 is the highest in Unicode, so
// the literal followed by it bounds the values with that prefix from above. COLLATE "C" keeps
// PostgreSQL from ordering by the database's locale, which could break such a range.
const RewriteCase kRewrites[] = {
    {"prefix test becomes a range", "SELECT * FROM T WHERE SUBSTRING(ROOM_TYPE_ID FROM 1  FOR  6) = '001002'",
     "SELECT * FROM T WHERE (ROOM_TYPE_ID >= '001002' AND ROOM_TYPE_ID < '001002' || char(1114111))",
     "SELECT * FROM T WHERE (ROOM_TYPE_ID COLLATE \"C\" >= '001002' AND ROOM_TYPE_ID COLLATE \"C\" < '001002' || chr(1114111))"},
    {"qualified column", " SUBSTRING(A.COMPANY_ID FROM  1  FOR  3) = '001'",
     " (A.COMPANY_ID >= '001' AND A.COMPANY_ID < '001' || char(1114111))",
     " (A.COMPANY_ID COLLATE \"C\" >= '001' AND A.COMPANY_ID COLLATE \"C\" < '001' || chr(1114111))"},
    {"length differs from literal: plain substring", "WHERE SUBSTRING(F FROM 1 FOR 4) = 'SF'",
     "WHERE substr(F,1,4) = 'SF'", "WHERE SUBSTRING(F FROM 1 FOR 4) = 'SF'"},
    {"numbering select", "SELECT MAX(SubString(F FROM 3 FOR 4)) From T WHERE SubString(F FROM 1 FOR 2) = 'SF'",
     "SELECT MAX(substr(F,3,4)) From T WHERE (F >= 'SF' AND F < 'SF' || char(1114111))",
     "SELECT MAX(SUBSTRING(F FROM 3 FOR 4)) From T WHERE (F COLLATE \"C\" >= 'SF' AND F COLLATE \"C\" < 'SF' || chr(1114111))"},
    {"extract date keys", "SELECT EXTRACT(YEAR FROM D)*100+EXTRACT(MONTH FROM D) FROM T",
     "SELECT CAST(strftime('%Y',D) AS INTEGER)*100+CAST(strftime('%m',D) AS INTEGER) FROM T",
     "SELECT EXTRACT(YEAR FROM D)*100+EXTRACT(MONTH FROM D) FROM T"},
    {"nested", "SELECT SUBSTRING(SUBSTRING(A FROM 2 FOR 5) FROM 1 FOR 2) FROM T",
     "SELECT substr(substr(A,2,5),1,2) FROM T", "SELECT SUBSTRING(SUBSTRING(A FROM 2 FOR 5) FROM 1 FOR 2) FROM T"},
    {"literal left alone", "SELECT 'SUBSTRING(x FROM 1 FOR 2)', 'a:b' FROM T",
     "SELECT 'SUBSTRING(x FROM 1 FOR 2)', 'a:b' FROM T", "SELECT 'SUBSTRING(x FROM 1 FOR 2)', 'a:b' FROM T"},
    {"quote in prefix literal", "WHERE SUBSTRING(C FROM 1 FOR 3) = 'a''b'", "WHERE (C >= 'a''b' AND C < 'a''b' || char(1114111))",
     "WHERE (C COLLATE \"C\" >= 'a''b' AND C COLLATE \"C\" < 'a''b' || chr(1114111))"},
    {"plain select", "SELECT  *  FROM  SYS_ID_TABLE", "SELECT  *  FROM  SYS_ID_TABLE", "SELECT  *  FROM  SYS_ID_TABLE"},
};

TEST(RewriteSql, Table)
{
    for (const auto& c : kRewrites) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zq::RewriteSql(QString::fromUtf8(c.sql), Dialect::Sqlite), QString::fromUtf8(c.sqlite));
        EXPECT_EQ(zq::RewriteSql(QString::fromUtf8(c.sql), Dialect::Postgres), QString::fromUtf8(c.postgres));
    }
}

// Names come back in upper case, one per placeholder and in order, so :a used twice is listed
// twice and each ? has its name at the same position. The quoted ':not', the :: cast and the text
// after -- must not count as placeholders.
TEST(ParseParams, NamesOutsideLiteralsOnly)
{
    const auto p = zq::ParseParams(QStringLiteral("update T set A = :a, B = ':not' where K = :OLD_K and X::text = :a -- :c"));
    EXPECT_EQ(p.names, (QStringList{"A", "OLD_K", "A"}));
    EXPECT_EQ(p.text, QStringLiteral("update T set A = ?, B = ':not' where K = ? and X::text = ? -- :c"));
    // With false as the second argument nothing is parsed: even :b, which stands outside the
    // literal, stays in the text.
    const auto raw = zq::ParseParams(QStringLiteral("select ':a' , :b"), false);
    EXPECT_TRUE(raw.names.isEmpty());
    EXPECT_EQ(raw.text, QStringLiteral("select ':a' , :b"));
}

TEST(SqlLiterals, QuoteEscapeDateWidth)
{
    EXPECT_EQ(zq::QuoteLiteral(QStringLiteral("a'b")), QStringLiteral("'a''b'"));
    // The backslash is escaped as well as the two wildcards; otherwise one already in the text
    // would act as an escape in the pattern.
    EXPECT_EQ(zq::EscapeLike(QStringLiteral("50%_\\x")), QStringLiteral("50\\%\\_\\\\x"));
    EXPECT_EQ(zq::DateLiteral(QDate(2008, 3, 1)), QStringLiteral("'2008-03-01'"));
    // Two ASCII letters take one byte each and three Chinese characters two each: 2 + 6 = 8.
    EXPECT_EQ(zq::Cp936Width(QStringLiteral("ab未审核")), 8);
}

struct ParamLookupCase {
    const char* name;
    std::vector<const char*> added;
    const char* asked;
    const char* found; // the name of the parameter found; nullptr when none is
};

// Two rows guard against folding case by ignoring one bit: 0x7F and '_' (0x5F), like 0x11 and '1'
// (0x31), differ by 0x20 just as a letter's two cases do, yet are different characters. The
// literal "a\x7f" "b" is split because the b would otherwise be read as a further hex digit.
const ParamLookupCase kParamLookups[] = {
    {"upper case asked lower", {"ROOM_ID", "AMOUNT", "NOTE"}, "room_id", "ROOM_ID"},
    {"mixed case", {"ROOM_ID", "amount", "NOTE"}, "aMoUnT", "AMOUNT"},
    {"one letter apart", {"A0", "A1", "B0", "B1"}, "b1", "B1"},
    {"a prefix is not the name", {"ROOM_ID", "ROOM"}, "room_i", nullptr},
    {"a longer name is not the name", {"ROOM"}, "ROOMS", nullptr},
    {"only letters have a case", {"A_B"}, "a\x7f" "b", nullptr},
    {"digits have no case", {"P1"}, "P\x11", nullptr},
    {"names beyond ASCII", {"金额", "ÄRE", "ID"}, "äre", "ÄRE"},
    {"a plain name among names beyond ASCII", {"金额", "ÄRE", "ID"}, "id", "ID"},
    {"a name beyond ASCII among plain names", {"ID", "NOTE"}, "金额", nullptr},
    {"Chinese name", {"ID", "金额"}, "金额", "金额"},
};

TEST(Params, NamesAreFoundWhateverTheirCase)
{
    for (const ParamLookupCase& c : kParamLookups) {
        SCOPED_TRACE(c.name);
        zq::Params p;
        // Giving each parameter a value binds it, so the last check can tell an old parameter from
        // one just added.
        for (int i = 0; i < int(c.added.size()); ++i) p.ParamByName(QString::fromUtf8(c.added[i])).SetValue(zq::Value(qint64(i)));
        const QString asked = QString::fromUtf8(c.asked);
        // The hint must only affect where the search starts, never its result, so each position is
        // tried, including one past the last parameter.
        for (int hint = 0; hint <= int(c.added.size()); ++hint) {
            SCOPED_TRACE(hint);
            // Find receives a pointer to this copy, so the loop counter stays out of its reach.
            int at = hint;
            const zq::Param* found = p.Find(asked, &at);
            if (!c.found) {
                EXPECT_EQ(found, nullptr);
                continue;
            }
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->Name(), QString::fromUtf8(c.found).toUpper());
            EXPECT_EQ(found, p.Find(asked));
        }
        // Taken before ParamByName, which adds a parameter when the name is not there: a miss must
        // raise the count by one and give an unbound parameter.
        const int count = p.Count();
        zq::Param& again = p.ParamByName(asked);
        EXPECT_EQ(p.Count(), c.found ? count : count + 1) << "a name asked for again is not added twice";
        EXPECT_EQ(again.IsBound(), c.found != nullptr);
    }
}

} // namespace
