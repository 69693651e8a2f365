/*
 * Checks how a column rule and the user's values become a search condition, or a refusal, and
 * checks the cleaning of typed text and the choice of relations beside it. The main test walks one
 * table of cases, compares condition and error text, and runs those conditions that stand alone as
 * SQL against a three-row table to count the matches. The other SQL dialects are compared as text
 * only. Spacing is part of what is compared, so a harmless-looking blank in the builder can fail
 * many cases.
 */
#include "framework/find/FindConditions.h"

#include "platform/db/Schema.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// `alt` plays a different part from kind to kind: the entries of a value list ("A01;B01" under
// "B"), or the column that is really searched ("CODE" under "ES"). Alias and the subquery fields
// keep their defaults, and a case that needs them sets them afterwards.
TFieldsData column(const char* field, const char* kind, const char* findKind, const char* alt = "")
{
    TFieldsData r;
    r.FieldName = QString::fromUtf8(field);
    r.Caption = QString::fromUtf8(field);
    r.Kind = QString::fromUtf8(kind);
    r.FindKind = QString::fromUtf8(findKind);
    r.AltText = QString::fromUtf8(alt);
    return r;
}

// `relation` is the SQL operator, not the caption from the relation list. `id` and `value` stand
// for a pick from the pop-up, while `text` is what the box holds now, so a `text` that differs
// from `value` plays a pick edited afterwards. The braces fill FindValues by position, so its
// member order matters here.
FindValues V(const char* relation, const char* text, const char* year = "", const char* month = "",
             const char* id = "", const char* value = "")
{
    return {relation, QString::fromUtf8(text), year, month, QString::fromUtf8(id), QString::fromUtf8(value)};
}

// A refused case leaves `condition` empty and names its refusal by a key that errorText turns into
// the real message.
struct ConditionCase {
    const char* name;
    TFieldsData rule;
    FindValues values;
    FindStyle style;
    const char* condition; // expected text; empty when refused
    const char* error;     // expected refusal
    int rows;              // rows of FIND_T it selects; -1: not run
};

// Three rows whose dates and amounts tell the year-month and day numbers apart.
const char* kTable =
    "CREATE TABLE FIND_T (ID INTEGER PRIMARY KEY, NAME VARCHAR(20), AMOUNT NUMERIC(12,2), DAY DATE, "
    "MONTH_TEXT VARCHAR(20), CODE VARCHAR(10));"
    "INSERT INTO FIND_T VALUES (1, 'O''Brien', 12.5, '2000-10-15', '2000年10月', 'A01');"
    "INSERT INTO FIND_T VALUES (2, '王五', 300, '2001-01-03', '2001年01月', 'A02');"
    "INSERT INTO FIND_T VALUES (3, 'Brown', 7, '2000-08-08', '2000年08月', 'B01');"
    "CREATE TABLE FIND_SUB (CODE VARCHAR(10), LABEL VARCHAR(20));"
    "INSERT INTO FIND_SUB VALUES ('A01', '东区');"
    "INSERT INTO FIND_SUB VALUES ('B01', '西区');";

// The expected counts depend on the rows of kTable. For example, year and month from 200010 on
// match rows 1 (200010) and 2 (200101) but not row 3 (200008), which gives 2. Changing or adding a
// row means recounting the cases that run.
std::vector<ConditionCase> cases()
{
    // The rule searches FIND_SUB by LABEL and hands back CODE: "东" matches "东区" with code A01,
    // which is row 1 of FIND_T.
    TFieldsData ds = column("ID", "C", "DS", "CODE");
    ds.SubTable = "FIND_SUB";
    ds.SubSelectField = "CODE";
    ds.SubWhereField = "LABEL";
    // Its condition names the alias F, which the counting query doesn't declare, so that case is
    // compared as text only.
    TFieldsData aliased = column("NAME", "C", "T");
    aliased.Alias = "F";
    // The styles differ in spacing: Multi mostly writes two blanks after the operator where Single
    // writes one.
    const FindStyle M = FindStyle::Multi;
    const FindStyle S = FindStyle::Single;
    // List kinds end in a closing bracket that nothing here opens, so they carry -1 rows; "LBS" is
    // the exception, as its id " IN ('A01', 'A02'" brings the open bracket. For "BF" the id is a
    // template: "*" gives way to the ordinary text condition, so " (ID > 1 AND * ) " becomes "(ID
    // > 1 AND NAME =  'Brown' )", and "ID < 3@" loses its "@" and is used as it stands.
    return {
        {"text equals, quote doubled", column("NAME", "C", "T"), V("=", "O'Brien"), M, "NAME =  'O''Brien'", "", 1},
        {"text equals single style", column("NAME", "C", "T"), V("=", "O'Brien"), S, "NAME = 'O''Brien'", "", 1},
        {"text like contains", column("NAME", "C", "T"), V("Like", "Br"), M, "NAME Like  '%Br%'", "", 2},
        {"like with a quote", column("NAME", "C", "T"), V("Like", "'Br"), S, "NAME Like '%''Br%'", "", 1},
        {"like on a number column compares its text", column("AMOUNT", "N", "T"), V("Like", "2.5"), S,
         "CAST(AMOUNT AS VARCHAR(40)) Like '%2.5%'", "", 1},
        {"like on a date column compares its text", column("DAY", "D", "T"), V("Like", "-08-"), M,
         "CAST(DAY AS VARCHAR(40)) Like  '%-08-%'", "", 1},
        {"BT on a date column", column("DAY", "D", "BT"), V("=", "2001"), M, "CAST(DAY AS VARCHAR(40)) LIKE '%2001%'", "", 1},
        {"alias prefix", aliased, V("<>", "x"), S, "F.NAME <> 'x'", "", -1},
        {"number compares as number", column("AMOUNT", "N", "T"), V(">=", "12.50"), M, "AMOUNT >=  12.5", "", 2},
        {"number pasted with SQL refused", column("AMOUNT", "N", "T"), V("=", "1 OR 1=1"), M, "", "BadNumber", -1},
        {"number with letters refused", column("AMOUNT", "N", "T"), V("=", "12a"), S, "", "BadNumber", -1},
        {"empty text refused", column("NAME", "C", "T"), V("=", "  "), M, "", "NoValue", -1},
        {"no relation refused", column("NAME", "C", "T"), V("", "x"), M, "", "NoRelation", -1},
        {"list closes with blank", column("NAME", "C", "LS"), V("=", "Brown"), M, "NAME =  'Brown') ", "", -1},
        {"list closes bare single", column("NAME", "C", "BLS"), V("=", "Brown"), S, "NAME = 'Brown')", "", -1},
        {"value list", column("CODE", "C", "B", "A01;B01"), V("=", "B01"), M, "CODE =  'B01'", "", 1},
        {"year month on date", column("DAY", "D", "Y", "年月"), V(">=", "", "2000", "10"), M,
         "100 * EXTRACT(YEAR FROM DAY) + EXTRACT(MONTH FROM DAY) >=  200010", "", 2},
        {"year month tells Oct 2000 from Jan 2001", column("DAY", "D", "Y", "年月"), V("<=", "", "2000", "10"), S,
         "100 * EXTRACT(YEAR FROM DAY) + EXTRACT(MONTH FROM DAY) <= 200010", "", 2},
        {"year month on text", column("MONTH_TEXT", "C", "Y", "年月"), V("=", "", "2000", "08"), S,
         "MONTH_TEXT = '2000年08月'", "", 1},
        {"year of 2 digits refused", column("DAY", "D", "Y", "年月"), V("=", "", "00", "10"), M, "", "BadYear", -1},
        {"month of 1 digit refused", column("DAY", "D", "Y", "年月"), V("=", "", "2000", "8"), M, "", "BadMonth", -1},
        {"empty year refused", column("DAY", "D", "Y", "年月"), V("=", "", "", "08"), M, "", "NoYear", -1},
        {"date day number", column("DAY", "D", "D"), V("=", "2000-08-08"), M,
         "(10000 * EXTRACT(YEAR FROM DAY) +100 * EXTRACT(Month FROM DAY)) + EXTRACT(DAY FROM DAY) =  20000808", "", 1},
        {"date of 8 characters refused", column("DAY", "D", "D"), V("=", "2000-8-8"), M, "", "BadDate", -1},
        {"date that is none refused", column("DAY", "D", "D"), V("=", "2000-02-30"), S, "", "BadDate", -1},
        {"empty date refused", column("DAY", "D", "D"), V("=", ""), S, "", "NoDate", -1},
        {"date on a text column", column("MONTH_TEXT", "C", "D"), V("=", "2000-08-08"), S, "MONTH_TEXT = '2000-08-08'", "", 0},
        {"date column under T as literal", column("DAY", "D", "T"), V(">=", "2000-09-01"), S, "DAY >= '2000-09-01'", "", 2},
        {"subquery like", ds, V("Like", "东"), S, "CODE IN (SELECT CODE FROM FIND_SUB WHERE LABEL Like '%东%') ", "", 1},
        {"subquery equals", ds, V("=", "西区"), M, "CODE IN (SELECT CODE FROM FIND_SUB WHERE LABEL =  '西区') ", "", 1},
        {"picked id quoted", column("NAME", "C", "ES", "CODE"), V("=", "东区", "", "", "A'01", "东区"), S, "CODE = 'A''01'", "", 0},
        {"picked id starts with", column("NAME", "C", "ES", "CODE"), V("Like", "东区", "", "", "A0", "东区"), S,
         "CODE Like 'A0%'", "", 2},
        {"picked id of a number column", column("AMOUNT", "N", "ES", "ID"), V("=", "x", "", "", "2 OR 1=1", "x"), S, "",
         "BadNumber", -1},
        {"nothing picked", column("NAME", "C", "ES", "CODE"), V("=", "东区"), S, "", "NoPopup", -1},
        {"picked value edited", column("NAME", "C", "ES", "CODE"), V("=", "东", "", "", "A01", "东区"), S, "",
         "PopupEdited", -1},
        {"BS takes the id as it stands", column("CODE", "C", "BS"), V("=", "东区", "", "", "CODE IN ('A01')", "东区"), M,
         "CODE IN ('A01')", "", 1},
        {"BF with @ is the id", column("NAME", "C", "BF"), V("Like", "x", "", "", "ID < 3@", "x"), M, "ID < 3", "", 2},
        {"BF with * wraps the T condition", column("NAME", "C", "BF"), V("=", "Brown", "", "", " (ID > 1 AND * ) ", "Brown"),
         M, "(ID > 1 AND NAME =  'Brown' )", "", 1},
        {"BT contains whatever the relation", column("NAME", "C", "BT"), V("=", " O'B "), M, "NAME LIKE '%O''B%'", "", 1},
        {"list date closes the day number", column("ID", "N", "DLS", "DAY"), V("<=", "2000-08-08"), M,
         "ID (10000 * EXTRACT(YEAR FROM DAY) +100 * EXTRACT(Month FROM DAY)) + EXTRACT(DAY FROM DAY) <=  20000808)", "", -1},
        {"list value box closes bare", column("NAME", "C", "LDT"), V("=", "x"), M, "NAME =  'x')", "", -1},
        {"list pick closes bare", column("NAME", "C", "ELS", "CODE"), V("=", "东区", "", "", "A01", "东区"), M,
         "CODE =  'A01')", "", -1},
        {"read-only pick as ES", column("NAME", "C", "ESB", "CODE"), V("=", "东区", "", "", "B01", "东区"), M,
         "CODE =  'B01'", "", 1},
        {"list condition of the field and the id", column("CODE", "C", "LBS"), V("=", "区", "", "", " IN ('A01', 'A02'", "区"),
         M, "CODE IN ('A01', 'A02')", "", 2},
        {"number under S compares as number", column("AMOUNT", "N", "S"), V("<>", "7"), S, "AMOUNT <> 7", "", 2},
    };
}

QString errorText(const char* key)
{
    const QString k = QString::fromUtf8(key);
    if (k == "BadNumber") return FindText::BadNumber;
    if (k == "NoValue") return FindText::NoValue;
    if (k == "NoRelation") return FindText::NoRelation;
    if (k == "BadYear") return FindText::BadYear;
    if (k == "BadMonth") return FindText::BadMonth;
    if (k == "NoYear") return FindText::NoYear;
    if (k == "BadDate") return FindText::BadDate;
    if (k == "NoDate") return FindText::NoDate;
    if (k == "NoPopup") return FindText::NoPopup;
    if (k == "PopupEdited") return FindText::PopupEdited;
    // An unknown key comes back unchanged, so a mistyped one fails the comparison and shows itself
    // in the output.
    return k;
}

TEST(FindConditions, TextsAndRowsOnRealTables)
{
    zqtest::TestDatabase t;
    // Applied once for the whole table; the cases only read, so their order doesn't matter.
    zq::Schema::Apply(t.db(), {kTable});
    for (const ConditionCase& c : cases()) {
        SCOPED_TRACE(c.name);
        const FindCondition got = BuildFindCondition(c.rule, c.values, urStandard, c.style);
        EXPECT_EQ(got.condition, QString::fromUtf8(c.condition));
        // Qt treats a null and an empty string as equal, so an accepted case passes whichever of
        // the two the builder leaves in `error`.
        EXPECT_EQ(got.error, QString(*c.error ? errorText(c.error) : QString()));
        // A case that was wrongly refused has already failed above; running its empty condition
        // would only add an SQL error.
        if (c.rows >= 0 && got.ok()) {
            const qint64 n = t.db().SelectValue("SELECT COUNT(*) FROM FIND_T WHERE " + got.condition).toInt();
            EXPECT_EQ(n, c.rows);
        }
    }
}

// Traces the id "X*Y@Z": the part from "@" on is dropped, "*" becomes the text condition, and the
// "Like" the user chose is replaced by "=", giving "XNAME =  'x'Y". The flag is what makes the
// dialog show and lock "equal".
TEST(FindConditions, BFWithAtFixesTheRelation)
{
    const FindCondition c = BuildFindCondition(column("NAME", "C", "BF"), V("Like", "x", "", "", "X*Y@Z", "x"), urStandard,
                                               FindStyle::Multi);
    EXPECT_TRUE(c.relationFixedEqual);
    EXPECT_EQ(c.condition, "XNAME =  'x'Y");
}

TEST(FindConditions, OtherDialects)
{
    struct Case {
        const char* name;
        TFieldsData rule;
        FindValues values;
        TSqlType type;
        FindStyle style;
        const char* condition;
    };
    // The same date is written three ways: as a plain literal for SQL Server, with YEAR, MONTH and
    // DAY for Access, and with EXTRACT in the standard cases above. The number 20000808 is 10000 *
    // 2000 + 100 * 8 + 8. ISNULL appears in the Multi style only.
    const Case cases[] = {
        {"server number isnull", column("AMOUNT", "N", "T"), V("=", "5"), urSql_Server, FindStyle::Multi, "ISNULL(AMOUNT,0) =  5"},
        {"server no isnull single", column("AMOUNT", "N", "T"), V("=", "5"), urSql_Server, FindStyle::Single, "AMOUNT = 5"},
        {"server date as text", column("DAY", "D", "D"), V("=", "2000-08-08"), urSql_Server, FindStyle::Single,
         "DAY = '2000-08-08'"},
        {"server year month", column("DAY", "D", "Y"), V("=", "", "2000", "10"), urSql_Server, FindStyle::Single,
         "100 * Datepart(yy, DAY) + Datepart(mm, DAY) = 200010"},
        {"access day number", column("DAY", "D", "D"), V("=", "2000-08-08"), urAccess, FindStyle::Single,
         "(10000 * YEAR(DAY) +100 * MONTH(DAY)) + DAY(DAY) = 20000808"},
        {"access year month", column("DAY", "D", "Y"), V("=", "", "2000", "10"), urAccess, FindStyle::Single,
         "100 * YEAR(DAY) + MONTH(DAY) = 200010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildFindCondition(c.rule, c.values, c.type, c.style).condition, QString::fromUtf8(c.condition));
    }
}

TEST(FindConditions, CleanTypedText)
{
    struct Case {
        const char* name;
        const char* text;
        FindStyle style;
        const char* cleaned;
    };
    // Text up to a semicolon is cut off, at most three times: "a;b;c;d;e" loses "a;", "b;" and
    // "c;" and keeps "d;e". The full-width question mark ends the text in the Single style but is
    // an ordinary character in Multi.
    const Case cases[] = {
        {"full-width semicolon", "ab；cd", FindStyle::Multi, "cd"},
        {"between ; and ?", ";abc?", FindStyle::Multi, "abc"},
        {"trimmed", "  x  ", FindStyle::Multi, "x"},
        {"three semicolons at most", "a;b;c;d;e", FindStyle::Multi, "d;e"},
        {"full-width question mark single", "abc？def", FindStyle::Single, "abc"},
        {"full-width question mark multi kept", "abc？def", FindStyle::Multi, "abc？def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CleanFindText(QString::fromUtf8(c.text), c.style), QString::fromUtf8(c.cleaned));
    }
}

TEST(FindConditions, RelationListWithoutLike)
{
    struct Case {
        const char* name;
        TFieldsData rule;
        bool withoutLike;
    };
    // True means FieldChange takes "like" out of the relation list. Neither the data type nor the
    // kind decides alone: "T" loses it for numbers but not for text, while a number column under
    // "DS" keeps it. The builder itself still accepts "Like" on a number column, as the first
    // table shows.
    const Case cases[] = {
        {"number T", column("A", "N", "T"), true},   {"text T", column("A", "C", "T"), false},
        {"text D", column("A", "C", "D"), true},     {"text S", column("A", "C", "S"), false},
        {"number DS", column("A", "N", "DS"), false}, {"text ES", column("A", "C", "ES"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindWithoutLike(c.rule), c.withoutLike);
    }
}

} // namespace
