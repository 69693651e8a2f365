/*
 * Checks text and lookups built on tree codes that take three characters a level. The first tests
 * compare returned strings only; those on the Trees fixture insert rows into a test database and
 * query them. The child conditions are checked both ways, first as exact text and then by the
 * number of rows they select. Most tests are tables of named cases, and the name is put into
 * SCOPED_TRACE so that a failure tells which row broke.
 */
#include "core/TreeCodes.h"

#include "core/DbHelpers.h"
#include "platform/db/Database.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// The counting queries find the database by this name while the rows are inserted through
// tdb.db(), so the counts hold only if both lead to the same test database.
const QString Db = QStringLiteral("ZQRoomDataBase");

// Whole strings are compared, blanks included, so a change in spacing fails here even where SQL
// would not care. The FOR length is 3 × level: level 2 gives 6, level 4 gives 12. Level 0, and -1
// for regions, gives an empty text, which means no restriction.
TEST(ChildConditions, ExactTextsAtEveryLevel)
{
    struct Case {
        const char* name;
        // A plain function pointer lets the three builders share one table, so they must keep the
        // same signature: code, level, alias.
        QString (*condition)(const QString&, int, const QString&);
        const char* code;
        int level;
        const char* alias;
        const char* expected;
    };
    // In the last row the code 0'1 has three characters. Doubling the quote makes the literal
    // longer, but SQL reads it back as one character, so the length compared stays 3.
    const Case cases[] = {
        {"root, any code", RoomTypeChildCondition, "001002", 0, "B", ""},
        {"below the root level", RoomTypeChildCondition, "001", -1, "", ""},
        {"region level 1", RoomTypeChildCondition, "001", 1, "", " SUBSTRING(ROOM_TYPE_ID FROM 1  FOR  3) = '001'"},
        {"region level 2 with alias", RoomTypeChildCondition, "001002", 2, "B",
         " SUBSTRING(B.ROOM_TYPE_ID FROM 1  FOR  6) = '001002'"},
        {"region level 3", RoomTypeChildCondition, "001002003", 3, "",
         " SUBSTRING(ROOM_TYPE_ID FROM 1  FOR  9) = '001002003'"},
        {"region level 4 with alias", RoomTypeChildCondition, "001002003004", 4, "R",
         " SUBSTRING(R.ROOM_TYPE_ID FROM 1  FOR  12) = '001002003004'"},
        {"department level 0", CompanyChildCondition, "001", 0, "A", ""},
        {"department level 1", CompanyChildCondition, "001", 1, "", " SUBSTRING(COMPANY_ID FROM 1  FOR  3) = '001'"},
        {"department with alias has two blanks after FROM", CompanyChildCondition, "001002", 2, "A",
         " SUBSTRING(A.COMPANY_ID FROM  1  FOR  6) = '001002'"},
        {"department level 4", CompanyChildCondition, "001002003004", 4, "",
         " SUBSTRING(COMPANY_ID FROM 1  FOR  12) = '001002003004'"},
        {"category level 0", ChargeTypeChildCondition, "001", 0, "", ""},
        {"category level 1 with alias", ChargeTypeChildCondition, "001", 1, "C",
         " SUBSTRING(C.CHARGE_TYPE_ID FROM 1  FOR  3) = '001'"},
        {"category level 3", ChargeTypeChildCondition, "001002003", 3, "",
         " SUBSTRING(CHARGE_TYPE_ID FROM 1  FOR  9) = '001002003'"},
        {"a quote in the code is doubled", RoomTypeChildCondition, "0'1", 1, "",
         " SUBSTRING(ROOM_TYPE_ID FROM 1  FOR  3) = '0''1'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.condition(QString::fromUtf8(c.code), c.level, QString::fromUtf8(c.alias)), QString::fromUtf8(c.expected));
    }
}

// Here the caller passes no level and the code itself decides: nine characters give FOR 9. G001 is
// not cut by length; like the empty code it yields no condition.
TEST(ChildConditions, LevelFromTheCode)
{
    struct Case {
        const char* name;
        const char* code;
        const char* expected;
    };
    const Case cases[] = {
        {"first level", "001", " SUBSTRING(ROOM_TYPE_ID FROM 1  FOR  3) = '001'"},
        {"nine characters", "001002003", " SUBSTRING(ROOM_TYPE_ID FROM 1  FOR  9) = '001002003'"},
        {"root is the whole tree", "G001", ""},
        {"empty code", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RoomTypeCodeCondition(QString::fromUtf8(c.code), QString()), QString::fromUtf8(c.expected));
    }
}

// The match is case-sensitive: "Date" gives D but "date" gives C. Memo and the empty type give C
// as well.
TEST(FieldTypeToFindType, Letters)
{
    const std::pair<const char*, const char*> cases[] = {
        {"String", "C"}, {"Integer", "N"}, {"Float", "N"}, {"Date", "D"}, {"Memo", "C"}, {"", "C"}, {"date", "C"},
    };
    for (const auto& [type, letter] : cases) {
        SCOPED_TRACE(type);
        EXPECT_EQ(FieldTypeToFindType(QString::fromUtf8(type)), QString::fromUtf8(letter));
    }
}

// The database is a member, so it exists before SetUp runs and outlives the test body. Two tests
// insert region 901 under the same primary key, so they rely on no rows being carried from one
// test to the next.
class Trees : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the region and category tables are created here, and only when absent. The company
        // and program tables used below must already come with the test database.
        auto& db = tdb.db();
        if (!db.HasTable(QStringLiteral("ZQ_ROOM_TYPE_TABLE")))
            db.Exec(QStringLiteral("CREATE TABLE ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID VARCHAR(16) NOT NULL PRIMARY KEY, "
                                   "PRIOR_ID VARCHAR(16), ORDER_ID INTEGER, ROOM_TYPE_NAME VARCHAR(40))"));
        if (!db.HasTable(QStringLiteral("ZQ_CHARGE_TYPE_TABLE")))
            db.Exec(QStringLiteral("CREATE TABLE ZQ_CHARGE_TYPE_TABLE (CHARGE_TYPE_ID VARCHAR(16) NOT NULL PRIMARY KEY, "
                                   "PRIOR_ID VARCHAR(16), ORDER_ID INTEGER, CHARGE_TYPE_NAME VARCHAR(40))"));
    }
    // Adds one tree row to a table of the caller's choice. The three trees share the column names
    // PRIOR_ID and ORDER_ID; only the key and name columns differ and have to be passed.
    void node(const char* table, const char* key, const char* nameColumn, const char* code, const char* prior, int order,
              const char* name)
    {
        zq::Params p{{QStringLiteral("C"), zq::Value(code)}, {QStringLiteral("P"), zq::Value(prior)},
                     {QStringLiteral("O"), zq::Value(order)}, {QStringLiteral("N"), zq::Value(name)}};
        // Table and column names cannot be bound as parameters, so they are put into the text and
        // must be literals from the tests. The values are bound.
        tdb.db().Exec(QStringLiteral("INSERT INTO %1 (%2, PRIOR_ID, ORDER_ID, %3) VALUES (:C, :P, :O, :N)")
                          .arg(QString::fromUtf8(table), QString::fromUtf8(key), QString::fromUtf8(nameColumn)),
                      p);
    }
    void region(const char* code, const char* prior, int order, const char* name)
    {
        node("ZQ_ROOM_TYPE_TABLE", "ROOM_TYPE_ID", "ROOM_TYPE_NAME", code, prior, order, name);
    }
    zqtest::TestDatabase tdb;
};

// A path is expected from the top down: 901002003 has the parent 901002, which has 901, and the
// three names are joined in the order 901, 901002, 901002003. Nothing is expected for G001.
TEST_F(Trees, NamePathsStartBelowTheRoot)
{
    // The orders 11 and 2 differ in digits to show the padding: each becomes three digits, so the
    // order path of 901002 is 011 followed by 002.
    region("901", "G001", 11, "阳光花园");
    region("901002", "901", 2, "A区");
    region("901002003", "901002", 3, "1栋");
    region("902001", "902", 1, "孤儿"); // its parent is missing
    // A walk that stopped only at a missing parent would never end on this row; the expected
    // result is its name once.
    region("903", "903", 1, "自环");    // its own parent
    // The codes 901 and 901001 are used again in the other two trees, so a lookup in the wrong
    // table would return a wrong name. Categories are joined with a dash, departments with nothing
    // between.
    node("ZQ_CHARGE_TYPE_TABLE", "CHARGE_TYPE_ID", "CHARGE_TYPE_NAME", "901", "G001", 1, "水费");
    node("ZQ_CHARGE_TYPE_TABLE", "CHARGE_TYPE_ID", "CHARGE_TYPE_NAME", "901001", "901", 1, "冷水");
    node("SYS_COMPANY_TABLE", "COMPANY_ID", "COMPANY_NAME", "901", "G001", 1, "财务部");
    node("SYS_COMPANY_TABLE", "COMPANY_ID", "COMPANY_NAME", "901001", "901", 1, "收费组");

    struct Case {
        const char* name;
        QString (*path)(const QString&);
        const char* code;
        const char* expected;
    };
    const Case cases[] = {
        {"first level is its own name", RoomTypeNamePath, "901", "阳光花园"},
        {"third level joins three names", RoomTypeNamePath, "901002003", "阳光花园A区1栋"},
        {"missing node", RoomTypeNamePath, "999", ""},
        {"missing parent ends the path", RoomTypeNamePath, "902001", "孤儿"},
        {"a row that is its own parent ends", RoomTypeNamePath, "903", "自环"},
        {"order path", RoomTypeOrderPath, "901002", "011002"},
        {"categories with a dash", ChargeTypeNamePath, "901001", "水费-冷水"},
        {"departments", CompanyNamePath, "901001", "财务部收费组"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.path(QString::fromUtf8(c.code)), QString::fromUtf8(c.expected));
    }
}

// Runs the conditions on a small tree. 901 selects itself and three descendants, 901001 itself and
// one child, and 902 must stay out of both.
TEST_F(Trees, SubtreeConditionsSelectTheSubtree)
{
    region("901", "G001", 1, "a");
    region("901001", "901", 1, "b");
    region("901001001", "901001", 1, "c");
    region("901002", "901", 2, "d");
    region("902", "G001", 2, "e");
    // The condition follows WHERE directly, so it must not be empty; only levels from 1 are used.
    // The table is aliased B, which suits conditions with that alias and those without one.
    auto count = [&](const QString& condition) {
        return QueryNumber(Db, QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_TYPE_TABLE B WHERE ") + condition).units();
    };
    EXPECT_EQ(count(RoomTypeChildCondition(QStringLiteral("901"), 1, QStringLiteral("B"))), 4);
    EXPECT_EQ(count(RoomTypeChildCondition(QStringLiteral("901001"), 2, QStringLiteral("B"))), 2);
    EXPECT_EQ(count(RoomTypeCodeCondition(QStringLiteral("901001001"), QString())), 1);
    // A code holding a quote is only a value.
    EXPECT_EQ(count(RoomTypeChildCondition(QStringLiteral("9'1"), 1, QString())), 0);
    node("SYS_COMPANY_TABLE", "COMPANY_ID", "COMPANY_NAME", "901", "G001", 1, "x");
    // Runs the form with two blanks after FROM, to show that the database accepts it.
    EXPECT_EQ(QueryNumber(Db, QStringLiteral("SELECT COUNT(*) FROM SYS_COMPANY_TABLE A WHERE ") +
                                  CompanyChildCondition(QStringLiteral("901"), 1, QStringLiteral("A")))
                  .units(),
              1);
}

// The reading cases come first because SetProgramName below changes the name of program 1. Program
// 2 is a row with an empty name, which differs from program 9, which has no row.
TEST_F(Trees, ProgramNames)
{
    tdb.db().Exec(QStringLiteral("INSERT INTO SYS_PROGRAM_TABLE (COMPOSE_ID, PROGRAM_ID, PROGRAM_NAME) "
                                 "VALUES (99, 1, '物业报修管理')"));
    tdb.db().Exec(QStringLiteral("INSERT INTO SYS_PROGRAM_TABLE (COMPOSE_ID, PROGRAM_ID, PROGRAM_NAME) VALUES (99, 2, '')"));
    struct Case {
        const char* name;
        const char* group;
        const char* program;
        const char* suffix;
        const char* expected;
    };
    // The suffix is cut only where the name has it, otherwise the name comes back whole. A group
    // that is not a number gives an empty name, like a missing row.
    const Case cases[] = {
        {"suffix cut", "99", "1", "管理", "物业报修"},
        {"suffix absent", "99", "1", "查询", "物业报修管理"},
        {"empty suffix", "99", "1", "", "物业报修管理"},
        {"missing row", "99", "9", "管理", ""},
        {"not a number", "x", "1", "管理", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetProgramName(QString::fromUtf8(c.group), QString::fromUtf8(c.program), QString::fromUtf8(c.suffix)),
                  QString::fromUtf8(c.expected));
    }
    // The caller gives the name without its suffix, and the suffix is added when storing: reading
    // with an empty suffix shows the whole stored text, quote included.
    EXPECT_TRUE(SetProgramName(QStringLiteral("维修'单"), QStringLiteral("99"), QStringLiteral("1"), QStringLiteral("管理")));
    EXPECT_EQ(GetProgramName(QStringLiteral("99"), QStringLiteral("1"), QString()), QStringLiteral("维修'单管理"));
    // Both a row with an empty name and a missing row are refused; the read after them shows that
    // program 2 is still empty.
    EXPECT_FALSE(SetProgramName(QStringLiteral("x"), QStringLiteral("99"), QStringLiteral("2"), QStringLiteral("管理")));
    EXPECT_FALSE(SetProgramName(QStringLiteral("x"), QStringLiteral("99"), QStringLiteral("9"), QStringLiteral("管理")));
    EXPECT_EQ(GetProgramName(QStringLiteral("99"), QStringLiteral("2"), QString()), QString());
    EXPECT_EQ(CutProgramSuffix(QStringLiteral("家庭成员查询"), QStringLiteral("查询")), QStringLiteral("家庭成员"));
}

} // namespace
