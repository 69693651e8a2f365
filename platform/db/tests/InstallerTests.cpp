/*
 * Checks that laying out a database and upgrading one in place do what they report and leave
 * nothing half-done, on SQLite or on PostgreSQL as the test setup chooses. The tests mostly build
 * a throwaway TestDatabase, run the installer or Schema::Upgrade on it, and compare text taken
 * before and after: snapshot flattens the whole database for "nothing moved" checks, rowsOf
 * flattens one query for exact expected rows. The upgrade tests share kEarlier as the starting
 * layout and kLater as the schema brought in over it. The last tests read column types back and
 * ask the engine for its query plans.
 */
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Schema.h"
#include "schema/SchemaTexts.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zq;

namespace {

TEST(Installer, LaysOutTheSystemTablesAndMarksTheProgramFolder)
{
    zqtest::TestDatabase t;
    for (const char* table : {"SYS_ID_TABLE", "ZQ_DECIMAL_TABLE", "SYS_USER_TABLE", "SYS_COMPOSE_TABLE", "SYS_PROGRAM_TABLE",
                              "SYS_RIGHT_TABLE", "SYS_PRINT_NAME_TABLE", "SYS_COMPANY_TABLE"})
        EXPECT_TRUE(t.db().HasTable(QString::fromLatin1(table))) << table;
    // The install leaves traces outside the tables as well: a marker file and a DataFile folder in
    // the program folder, and the main alias pointing at the database folder. An alias nobody
    // registered gives an empty path, not an exception.
    EXPECT_TRUE(QFile::exists(QDir(t.programFolder()).filePath(Installer::kProgramFolderMarker)));
    EXPECT_TRUE(QDir(QDir(t.programFolder()).filePath(QStringLiteral("DataFile"))).exists());
    EXPECT_EQ(GetAliasPath(kMainAlias), t.databaseFolder());
    EXPECT_EQ(GetAliasPath(QStringLiteral("NoSuchAlias")), QString());
}

TEST(Installer, RefusesAnExistingDatabase)
{
    // On PostgreSQL the TestDatabase constructor has already laid out the system tables, so
    // creating over the same configuration must throw, and the user table must outlive the
    // refusal. The checks further down measure files on disk and make sense for SQLite only, hence
    // the early return.
    if (zqtest::UsePostgres()) {
        zqtest::TestDatabase t;
        EXPECT_THROW(Installer::CreatePostgres(t.db().Config(), SchemaTexts()), std::runtime_error);
        EXPECT_TRUE(t.db().HasTable(QStringLiteral("SYS_USER_TABLE")));
        return;
    }
    QTemporaryDir dir;
    // Set before the install, so that whatever reads the variable finds a path in the temporary
    // folder. It holds for the whole process, so a test that depends on it sets it for itself.
    qputenv("ZQROOM_CONF", dir.filePath(QStringLiteral("zqroom.conf")).toUtf8());
    const QString folder = dir.filePath(QStringLiteral("Database"));
    Installer::CreateSqlite(folder, SchemaTexts());
    QFile db(QDir(folder).filePath(QStringLiteral("ZQRoom.db")));
    const qint64 size = db.size();
    // QFile gives size 0 for a file that does not exist. Without this check a wrong file name
    // would let the comparison after the second install pass as 0 against 0.
    ASSERT_GT(size, 0);
    EXPECT_THROW(Installer::CreateSqlite(folder, SchemaTexts()), std::runtime_error);
    EXPECT_EQ(QFile(db.fileName()).size(), size);

    // A folder that holds no database but somebody's file is refused too, and the file has to stay
    // where it was.
    const QString other = dir.filePath(QStringLiteral("Other"));
    QDir().mkpath(other);
    QFile keep(QDir(other).filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("data");
    keep.close();
    EXPECT_THROW(Installer::CreateSqlite(other, SchemaTexts()), std::runtime_error);
    EXPECT_TRUE(QFile::exists(keep.fileName()));
}

} // namespace

namespace {

// The layout an earlier version made, and what this one adds to it.
const QString kEarlier = QStringLiteral(
    "CREATE TABLE T_A (ID VARCHAR(4) NOT NULL, NAME VARCHAR(10), AMOUNT NUMERIC(10,2), PRIMARY KEY (ID));\n"
    "CREATE INDEX T_A_NAME ON T_A (NAME);\n"
    "INSERT INTO T_A (ID, NAME, AMOUNT) VALUES ('1', '甲', 1.25);\n"
    "CREATE TABLE T_KEEP (K INTEGER NOT NULL, V DOUBLE, OLD VARCHAR(3), PRIMARY KEY (K));\n");
// What each part provokes: NOTE is NOT NULL although T_A already has rows; key '1' comes with
// other values than the stored row, while key '2' is new; T_KEEP no longer names OLD and wants V
// in another type. The semicolon inside 'x;y' must not end its statement. The partial index skips
// rows with a null or blank NOTE, so the old rows, which have nothing there, do not collide in it.
const QString kLater = QStringLiteral(
    "-- A longer name, more digits, a new column and a date; a column given another type.\n"
    "CREATE TABLE T_A (ID VARCHAR(4) NOT NULL, NAME VARCHAR(30), AMOUNT NUMERIC(14,2), NOTE VARCHAR(8) NOT NULL,\n"
    "  D DATE, PRIMARY KEY (ID));\n"
    "CREATE INDEX T_A_NAME ON T_A (NAME);\n"
    "CREATE INDEX T_A_D ON T_A (D);\n"
    "CREATE UNIQUE INDEX T_A_NOTE ON T_A (NOTE) WHERE TRIM(NOTE) <> '';\n"
    "INSERT INTO T_A (ID, NAME, AMOUNT) VALUES ('1', '改过的名称', 9);\n"
    "INSERT INTO T_A (ID, NAME, AMOUNT) VALUES ('2', '乙', 2.5);\n"
    "CREATE TABLE T_KEEP (K INTEGER NOT NULL, V NUMERIC(20,8), PRIMARY KEY (K));\n"
    "CREATE TABLE T_NEW (C VARCHAR(5) NOT NULL, N INTEGER, PRIMARY KEY (C));\n"
    "CREATE UNIQUE INDEX T_NEW_N ON T_NEW (N);\n"
    "INSERT INTO T_NEW (C, N) VALUES ('x;y', 1);\n");

// Every table with its columns as laid out, its indexes and its rows, each cell with
// its stored kind, in a stable order.
QStringList snapshot(Database& db)
{
    QStringList out;
    QStringList tables = db.Tables();
    // Upper case comes before the sort, so neither the text nor the order of the tables depends on
    // the case in which a backend reports its names.
    for (QString& t : tables) t = t.toUpper();
    tables.sort();
    for (const QString& table : tables) {
        QStringList columns;
        for (const TableColumn& c : db.Columns(table))
            columns << QStringLiteral("%1 %2%3").arg(c.name, DeclaredType(c), c.notNull ? QStringLiteral(" NOT NULL") : QString());
        out << table + QStringLiteral(": ") + columns.join(QStringLiteral(", "));
        out << QStringLiteral("  indexes ") + db.Indexes(table).join(QLatin1Char(' '));
        const ResultRows r = db.Select(QStringLiteral("SELECT * FROM %1").arg(table));
        QStringList rows;
        for (const auto& row : r.rows) {
            QStringList cells;
            // The number of the value's type stands before its text, so 1 held as text and 1 held
            // as a number give different cells. A null has no such number and cannot be mistaken
            // for the text "null". A blob goes in as hex, since its bytes need not be readable
            // text.
            for (const Value& v : row)
                cells << (v.isNull() ? QStringLiteral("null") : QStringLiteral("%1:%2").arg(int(v.type())).arg(v.type() == Value::Type::Blob ? QString::fromLatin1(v.toBlob().toHex()) : v.toString()));
            rows << QStringLiteral("  ") + cells.join(u'|');
        }
        // The SELECT has no ORDER BY, and a table rebuilt by an upgrade may return its rows in
        // another order; sorting the finished lines takes that out of the comparison.
        rows.sort();
        out << rows;
    }
    return out;
}

// Flattens a result into one line, cells parted by a bar and rows by a semicolon: two rows read
// "1|甲;8|丙". Rows stay in the order of the query, so a query that returns several needs its own
// ORDER BY. A null shows as the word null, an empty text as nothing.
QString rowsOf(Database& db, const QString& sql)
{
    QStringList out;
    for (const auto& row : db.Select(sql).rows) {
        QStringList cells;
        for (const Value& v : row) cells << (v.isNull() ? QStringLiteral("null") : v.toString());
        out << cells.join(u'|');
    }
    return out.join(u';');
}

// Gives each test a fresh database in the kEarlier layout, with one row in each table beyond the
// install row of T_A.
class SchemaUpgrade : public ::testing::Test {
protected:
    SchemaUpgrade() : t({kEarlier})
    {
        // Both values fill their columns to the limit: five Chinese characters count as ten in
        // VARCHAR(10), and 12345678.99 uses all ten digits of NUMERIC(10,2). A widening that cut
        // or rounded anything would show in this row.
        t.db().ExecRaw(QStringLiteral("INSERT INTO T_A (ID, NAME, AMOUNT) VALUES ('7', '五字宽名称', 12345678.99)"));
        t.db().ExecRaw(QStringLiteral("INSERT INTO T_KEEP (K, V, OLD) VALUES (1, 0.1, 'abc')"));
    }
    zqtest::TestDatabase t;
};

TEST_F(SchemaUpgrade, AddsWhatIsMissingAndWidensWithEveryRowKept)
{
    Database& db = t.db();
    const QString before = rowsOf(db, QStringLiteral("SELECT ID, NAME, AMOUNT FROM T_A ORDER BY ID"));
    const Schema::UpgradeReport report = Schema::Upgrade(db, {kLater});
    // The list is compared in order: for T_A first the added columns, then the widened ones, the
    // indexes and the row, and only then T_NEW. The row that comes with T_NEW gets no entry beside
    // "table T_NEW added".
    EXPECT_EQ(report.changes, (QStringList{QStringLiteral("column T_A.NOTE added"), QStringLiteral("column T_A.D added"),
                                           QStringLiteral("column T_A.NAME widened from VARCHAR(10) to VARCHAR(30)"),
                                           QStringLiteral("column T_A.AMOUNT widened from NUMERIC(10,2) to NUMERIC(14,2)"),
                                           QStringLiteral("index T_A_D added"), QStringLiteral("index T_A_NOTE added"),
                                           QStringLiteral("row added to T_A"),
                                           QStringLiteral("table T_NEW added"), QStringLiteral("index T_NEW_N added")}));
    // A column whose type differs is left alone and reported here, not converted. OLD, which
    // kLater no longer names, appears in neither list; the query on T_KEEP below shows that it and
    // its value are still there.
    EXPECT_EQ(report.kept, QStringList{QStringLiteral("T_KEEP.V kept as DOUBLE (the schema has NUMERIC(20,8))")});

    QStringList layout;
    for (const TableColumn& c : db.Columns(QStringLiteral("T_A"))) layout << c.name + QLatin1Char(' ') + DeclaredType(c);
    EXPECT_EQ(layout, (QStringList{QStringLiteral("ID VARCHAR(4)"), QStringLiteral("NAME VARCHAR(30)"), QStringLiteral("AMOUNT NUMERIC(14,2)"),
                                   QStringLiteral("NOTE VARCHAR(8)"), QStringLiteral("D DATE")}));
    // The stored rows as they were (the install row of key 1 was not put back), the new one beside them.
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT ID, NAME, AMOUNT FROM T_A WHERE ID <> '2' ORDER BY ID")), before);
    // The row for key '2' names no NOTE, and kLater declares NOTE as NOT NULL. It still goes in
    // and reads back null, so a column added to an existing table does not refuse a missing value.
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT ID, NAME, NOTE, D FROM T_A WHERE ID = '2'")), QStringLiteral("2|乙|null|null"));
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT K, V, OLD FROM T_KEEP")), QStringLiteral("1|0.1|abc"));
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT C, N FROM T_NEW")), QStringLiteral("x;y|1"));
    // This index was there before and so is in no change list, but it covers a column that was
    // widened and must come through that.
    EXPECT_TRUE(db.Indexes(QStringLiteral("T_A")).contains(QStringLiteral("T_A_NAME")));

    // The widths are checked at their new sizes, the new column too.
    db.ExecRaw(QStringLiteral("UPDATE T_A SET NAME = '十五个汉字宽的名称正好三十字宽', NOTE = '12345678' WHERE ID = '2'"));
    struct Case {
        const char* name;
        const char* sql;
    } tooWide[] = {
        {"name of 31", "UPDATE T_A SET NAME = 'x十五个汉字宽的名称正好三十字宽' WHERE ID = '2'"},
        {"note of 9", "UPDATE T_A SET NOTE = '123456789' WHERE ID = '2'"},
        {"new table", "INSERT INTO T_NEW (C) VALUES ('汉字汉字')"},
    };
    for (const Case& c : tooWide) {
        SCOPED_TRACE(c.name);
        // Caught by hand because the kind matters: EXPECT_THROW would also accept a DbError raised
        // for some other reason, such as a mistyped column.
        try {
            db.ExecRaw(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "accepted";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbErrorKind::ValueTooLarge) << e.nativeText().toStdString();
        }
    }
    // The unique index holds.
    EXPECT_THROW(db.ExecRaw(QStringLiteral("INSERT INTO T_NEW (C, N) VALUES ('z', 1)")), DbError);
}

TEST_F(SchemaUpgrade, ASecondRunChangesNothing)
{
    Schema::Upgrade(t.db(), {kLater});
    // Taken after the first run, so the comparison covers the second run alone. T_KEEP.V still
    // differs from the schema at that point, and Changed() has to be false all the same.
    const QStringList after = snapshot(t.db());
    const Schema::UpgradeReport again = Schema::Upgrade(t.db(), {kLater});
    EXPECT_FALSE(again.Changed()) << again.changes.join(u'\n').toStdString();
    EXPECT_EQ(snapshot(t.db()), after);
}

TEST_F(SchemaUpgrade, AFailingStatementLeavesTheDatabaseAsItWas)
{
    const QStringList before = snapshot(t.db());
    const QString bad = QStringLiteral("CREATE INDEX T_BAD ON NO_SUCH_TABLE (X);");
    // The cases differ in how much has been done when the failure comes: nothing, the T_A columns,
    // or all of kLater. section() cuts kLater just before the index on D, so the second case fails
    // with T_A already altered. In the last case the key 'y' is free but N = 1 is taken, so the
    // data breaks the unique index while the statement itself is well formed.
    struct Case {
        const char* name;
        QStringList texts;
    } cases[] = {
        {"first", {bad, kLater}},
        {"after the widening", {kLater.section(QStringLiteral("CREATE INDEX T_A_D"), 0, 0), bad, kLater}},
        {"last", {kLater, bad}},
        {"a row the table refuses", {kLater, QStringLiteral("INSERT INTO T_NEW (C, N) VALUES ('y', 1);")}},
    };
    // The database is not rebuilt between cases. Each one starts from what the rollback before it
    // left, so a leftover would also disturb the cases that follow.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(Schema::Upgrade(t.db(), c.texts), DbError);
        EXPECT_FALSE(t.db().InTransaction());
        EXPECT_EQ(snapshot(t.db()), before);
    }
    // Nothing is left half-done: the upgrade still goes through afterwards.
    EXPECT_TRUE(Schema::Upgrade(t.db(), {kLater}).Changed());
}

// A unique index asked for over rows that already break it is left out and reported; the
// rows and the rest of the upgrade stay. Without such rows it is added.
TEST(SchemaUpgradeUnique, AnIndexTheStoredRowsBreakIsLeftOutAndReported)
{
    // The plain index stands second on purpose: it is added only if the upgrade carries on after
    // the unique one was turned down.
    const QString oneName = QStringLiteral("CREATE UNIQUE INDEX T_A_ONE_NAME ON T_A (NAME);\n"
                                           "CREATE INDEX T_A_AMOUNT ON T_A (AMOUNT);\n");
    for (const bool twice : {true, false}) {
        SCOPED_TRACE(twice ? "a name held twice" : "every name once");
        zqtest::TestDatabase fresh({kEarlier});
        Database& db = fresh.db();
        // The install row '1' already has the name 甲. Giving row '8' the same name breaks the
        // unique index, while 丙 leaves every name single.
        db.ExecRaw(QStringLiteral("INSERT INTO T_A (ID, NAME) VALUES ('8', '%1')").arg(twice ? QStringLiteral("甲") : QStringLiteral("丙")));
        const QStringList before = snapshot(db);
        const Schema::UpgradeReport report = Schema::Upgrade(db, {kEarlier + oneName});
        EXPECT_EQ(report.kept, twice ? QStringList{QStringLiteral("index T_A_ONE_NAME not added: rows of T_A hold one value twice")}
                                     : QStringList{});
        EXPECT_EQ(db.Indexes(QStringLiteral("T_A")).contains(QStringLiteral("T_A_ONE_NAME")), !twice);
        EXPECT_TRUE(db.Indexes(QStringLiteral("T_A")).contains(QStringLiteral("T_A_AMOUNT")));
        EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT ID, NAME FROM T_A ORDER BY ID")),
                  twice ? QStringLiteral("1|甲;8|甲") : QStringLiteral("1|甲;8|丙"));
        EXPECT_FALSE(db.InTransaction());
        // The snapshot differs in both passes, since T_A_AMOUNT is added either way.
        EXPECT_NE(snapshot(db), before);
    }
}

TEST_F(SchemaUpgrade, RefusesAStatementItCannotBringUpToDate)
{
    const QStringList before = snapshot(t.db());
    // The DELETE stands behind all of kLater, so the snapshot shows that neither the real changes
    // before it nor the delete itself were kept.
    EXPECT_THROW(Schema::Upgrade(t.db(), {kLater, QStringLiteral("DELETE FROM T_A;")}), DbError);
    EXPECT_EQ(snapshot(t.db()), before);
}

TEST(InstallerUpgrade, RefusesWhatHoldsNoDatabaseOfTheSystem)
{
    QTemporaryDir dir;
    qputenv("ZQROOM_CONF", dir.filePath(QStringLiteral("zqroom.conf")).toUtf8());
    AliasConfig none;
    none.driver = QStringLiteral("SQLITE");
    none.path = dir.filePath(QStringLiteral("Nothing"));
    // Opening a missing SQLite file normally creates it, so a refusal alone is not enough: the
    // path must still not exist afterwards.
    EXPECT_THROW(Installer::Upgrade(none, SchemaTexts()), std::runtime_error);
    EXPECT_FALSE(QFileInfo::exists(none.path));

    // The second kind of refusal: a database that opens but has none of the system's tables. The
    // table list shows that nothing was added before the upgrade gave up.
    zqtest::TestDatabase other({QStringLiteral("CREATE TABLE T_OTHER (A INTEGER);")});
    const AliasConfig config = other.db().Config();
    EXPECT_THROW(Installer::Upgrade(config, SchemaTexts()), std::runtime_error);
    EXPECT_EQ(other.db().Tables(), QStringList{QStringLiteral("T_OTHER")});
}

TEST(InstallerUpgrade, AFreshDatabaseIsUpToDate)
{
    zqtest::TestDatabase t;
    const QStringList before = snapshot(t.db());
    // Ties installing and upgrading together: a column or index that the installer writes one way
    // and the upgrade reads back another way would appear here as a change or a kept item on a
    // database just made.
    const Schema::UpgradeReport report = Installer::Upgrade(t.db().Config(), SchemaTexts());
    EXPECT_FALSE(report.Changed()) << report.changes.join(u'\n').toStdString();
    EXPECT_TRUE(report.kept.isEmpty()) << report.kept.join(u'\n').toStdString();
    EXPECT_EQ(snapshot(t.db()), before);
}

} // namespace

namespace {

// Each type the schema writes reads back in the schema's words on either backend.
TEST(TableColumns, ReadBackAsTheSchemaWritesThem)
{
    zqtest::TestDatabase t({QStringLiteral(
        "CREATE TABLE T_TYPES (A VARCHAR(20) NOT NULL, B CHAR(3), C INTEGER, D NUMERIC(14,2), E DOUBLE, F DATE, G TIMESTAMP, "
        "H TEXT, I BLOB, PRIMARY KEY (A));"
        "CREATE INDEX T_TYPES_C ON T_TYPES (C);")});
    QStringList got;
    // The name is given in lower case to show that the lookup ignores case. Each line reads name,
    // type, size, scale and NOT NULL as 0 or 1, so NUMERIC(14,2) without NOT NULL gives "D NUMERIC
    // 14 2 0".
    for (const TableColumn& c : t.db().Columns(QStringLiteral("t_types")))
        got << QStringLiteral("%1 %2 %3 %4 %5").arg(c.name, c.type).arg(c.size).arg(c.scale).arg(c.notNull);
    EXPECT_EQ(got, (QStringList{"A VARCHAR 20 0 1", "B CHAR 3 0 0", "C INTEGER 0 0 0", "D NUMERIC 14 2 0", "E DOUBLE 0 0 0",
                                "F DATE 0 0 0", "G TIMESTAMP 0 0 0", "H TEXT 0 0 0", "I BLOB 0 0 0"}));
    EXPECT_TRUE(t.db().Indexes(QStringLiteral("T_TYPES")).contains(QStringLiteral("T_TYPES_C")));
    // An unknown table gives an empty list, not an error.
    EXPECT_TRUE(t.db().Columns(QStringLiteral("NO_SUCH_TABLE")).isEmpty());
}

// The plan the engine makes for a statement, as one text.
QString planOf(zq::Database& db, const QString& sql)
{
    // PostgreSQL returns a plan as rows of a single text column. SQLite returns several columns
    // with the readable step in the last one, hence front() for one and back() for the other.
    const bool pg = db.dialect() == Dialect::Postgres;
    const zq::ResultRows rows = db.Select((pg ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + sql);
    QStringList lines;
    for (const auto& row : rows.rows) lines << (pg ? row.front() : row.back()).toString();
    return lines.join(u'\n');
}

// A link column's index serves equality tests and joins, and a tree code's index the
// subtree prefix ranges, on both backends.
TEST(Installer, TextIndexesServeEqualityAndPrefixRanges)
{
    zqtest::TestDatabase t;
    zq::Database& db = t.db();
    // The table is empty, and for so small a table the planner would choose a sequential scan even
    // with a fitting index. With that discouraged, a Seq Scan in the plan means that no index
    // could serve. The setting belongs to the session, so it is reset at the end.
    if (db.dialect() == Dialect::Postgres) db.ExecRaw(QStringLiteral("SET enable_seqscan = off"));
    // The statements pass through Schema::Statements so that the indexes get the form the schema
    // code gives them for this backend. A plain index on CODE cannot serve SUBSTRING over CODE as
    // written, so the prefix case passes only if the index or the query is brought into a matching
    // form on the way.
    for (const QString& stmt : Schema::Statements(QStringLiteral("CREATE TABLE T_IDX2 (CODE VARCHAR(30), LINK VARCHAR(20));"
                                                                 "CREATE INDEX T_IDX2_CODE ON T_IDX2 (CODE);"
                                                                 "CREATE INDEX T_IDX2_LINK ON T_IDX2 (LINK)"),
                                                  db.dialect()))
        db.ExecRaw(stmt);
    const struct {
        const char* name;
        const char* sql;
    } cases[] = {
        {"equality on a link", "SELECT * FROM T_IDX2 WHERE LINK = 'R001'"},
        {"prefix range of a code", "SELECT * FROM T_IDX2 WHERE SUBSTRING(CODE FROM 1 FOR 3) = '001'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString plan = planOf(db, QString::fromLatin1(c.sql));
        // Ignoring case lets one word match both "Index Scan" of PostgreSQL and "USING INDEX" of
        // SQLite. The word alone is not enough: SQLite also writes it for a walk through a whole
        // index, in a line that begins with SCAN, which the next check turns away.
        EXPECT_TRUE(plan.contains(QStringLiteral("INDEX"), Qt::CaseInsensitive)) << plan.toStdString();
        EXPECT_FALSE(plan.contains(QStringLiteral("Seq Scan")) || plan.startsWith(QStringLiteral("SCAN"))) << plan.toStdString();
    }
    if (db.dialect() == Dialect::Postgres) db.ExecRaw(QStringLiteral("RESET enable_seqscan"));
}

} // namespace
