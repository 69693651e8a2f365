/*
 * Exercises the database layer: what SQL texts return, how errors are classified, how transactions
 * nest, when kept statements are reused and how rows are copied between databases. The fixture
 * tests start from the T_TREE rows that SetUp lays down and mostly read results back through
 * column(), which flattens a row into one text. Expected lists and counts depend on those six
 * seeded rows, so a change to the seed reaches far down. The alias test stands apart: it steers
 * the code through an environment variable and a temporary file.
 */
#include "platform/db/Backend.h"
#include "platform/db/Dataset.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/TableUtils.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

using namespace zq;

namespace {

// A longer code begins with the code of its parent, so a subtree is found by comparing a prefix:
// '001002' covers itself and '001002001'. The last row has neither date nor amount, which keeps it
// out of the date comparisons, while its code serves the search for a serial number after a
// prefix.
const char* kTreeSchema = R"(
CREATE TABLE T_TREE (
  CODE VARCHAR(16) NOT NULL,
  NAME VARCHAR(10),
  D DATE,
  AMOUNT NUMERIC(14,2),
  PRIMARY KEY (CODE)
);
CREATE INDEX T_TREE_CODE ON T_TREE (CODE);
CREATE TABLE T_CHILD (
  ID INTEGER NOT NULL,
  CODE VARCHAR(16) REFERENCES T_TREE (CODE),
  PRIMARY KEY (ID)
);
INSERT INTO T_TREE VALUES ('001', '东区', '2008-01-15', 10.5);
INSERT INTO T_TREE VALUES ('001001', '一栋', '2008-02-01', 2.675);
INSERT INTO T_TREE VALUES ('001002', '二栋', '2007-12-31', 0.1);
INSERT INTO T_TREE VALUES ('001002001', '101', '2008-02-29', 0.2);
INSERT INTO T_TREE VALUES ('002', '西区', '2009-06-30', 100);
INSERT INTO T_TREE VALUES ('SF2008030041', 'n', NULL, NULL);
)";

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { Schema::Apply(t.db(), {QString::fromUtf8(kTreeSchema)}); }

    // Gives one text per row with the cells joined by '|'. A NULL cell becomes an empty text, so a
    // row ending in NULL ends with the bar, and a NULL cannot be told from an empty string here.
    QStringList column(const QString& sql, const Params& p = {})
    {
        QStringList out;
        for (const auto& row : t.db().Select(sql, p).rows) {
            QStringList cells;
            for (const Value& v : row) cells << v.toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    zqtest::TestDatabase t;
};

struct QuotedCase {
    const char* name;
    const char* sql;
    QStringList rows;
};

// Texts as the windows write them run unchanged on both backends.
TEST_F(DatabaseTest, QuotedTextsGiveTheSameRows)
{
    // Two of the cases by number: positions 9 to 12 of 'SF2008030041' are "0041", and 2008-02-29
    // gives 2008 * 100 + 2 = 200802. A NULL date makes the whole key NULL, which no comparison
    // accepts. The literal that contains a colon and the word SUBSTRING must come back untouched,
    // neither taken for a parameter nor rewritten.
    const QuotedCase cases[] = {
        {"subtree level 1", "SELECT CODE FROM T_TREE WHERE  SUBSTRING(CODE FROM 1  FOR  3) = '001' ORDER BY CODE",
         {"001", "001001", "001002", "001002001"}},
        {"subtree level 2 with alias", "SELECT A.CODE FROM T_TREE A WHERE  SUBSTRING(A.CODE FROM  1  FOR  6) = '001002' ORDER BY A.CODE",
         {"001002", "001002001"}},
        {"serial after prefix", "SELECT MAX(SubString(CODE FROM 9 FOR 4)) From T_TREE WHERE SubString(CODE FROM 3 FOR 6)= '200803' AND  SubString(CODE FROM 1 FOR 2) = 'SF'",
         {"0041"}},
        {"year-month key", "SELECT CODE FROM T_TREE WHERE EXTRACT(YEAR FROM D)*100+EXTRACT(MONTH FROM D) = 200802 ORDER BY CODE",
         {"001001", "001002001"}},
        {"date key", "SELECT CODE FROM T_TREE WHERE EXTRACT(YEAR FROM D)*10000+EXTRACT(MONTH FROM D)*100+EXTRACT(DAY FROM D) <= 20080115 ORDER BY CODE",
         {"001", "001002"}},
        {"date literal", "SELECT CODE FROM T_TREE WHERE D >= '2008-02-01' AND D < '2009-01-01' ORDER BY CODE",
         {"001001", "001002001"}},
        {"literal with colon and substring text", "SELECT 'a:b', 'SUBSTRING(x FROM 1 FOR 2)' FROM T_TREE WHERE CODE = '002'",
         {"a:b|SUBSTRING(x FROM 1 FOR 2)"}},
        {"sums exact", "SELECT SUM(AMOUNT) FROM T_TREE WHERE CODE = '001002' OR CODE = '001002001'", {"0.3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList got = column(QString::fromUtf8(c.sql));
        // This case is compared as a number with a tolerance. Added as binary doubles, 0.1 and 0.2
        // make 0.30000000000000004, and column() would print those digits, while an exact NUMERIC
        // sum gives 0.3.
        if (QString::fromUtf8(c.name) == QLatin1String("sums exact")) {
            ASSERT_EQ(got.size(), 1);
            EXPECT_NEAR(got[0].toDouble(), 0.3, 1e-9);
            continue;
        }
        EXPECT_EQ(got, c.rows);
    }
    // A Dataset takes the same statement with its doubled spaces, and its count includes the row
    // whose date and amount are NULL.
    Dataset all;
    all.SetSQL(QStringLiteral("SELECT  *  FROM  ") + QStringLiteral("T_TREE"));
    all.Open();
    EXPECT_EQ(all.RecordCount(), 6);
    EXPECT_EQ(all.FieldAt(0).FieldName(), QStringLiteral("CODE"));
}

TEST_F(DatabaseTest, HostileTextsRoundTripThroughParametersAndLike)
{
    // Between them the values hold both kinds of quote, a statement end, a comment start, the two
    // LIKE wildcards, the escape character itself and a text that looks like a parameter name.
    const QStringList values = {QStringLiteral("a'b\"c;--"), QStringLiteral("50%"), QStringLiteral("5_0"),
                                QStringLiteral("back\\slash"), QStringLiteral(":NAME")};
    int id = 100;
    for (const QString& v : values)
        t.db().Exec(QStringLiteral("INSERT INTO T_TREE (CODE, NAME) VALUES (:C, :N)"),
                    {{QStringLiteral("C"), QString::number(id++)}, {QStringLiteral("N"), v}});
    // A decoy for the LIKE searches: '500' would match both "5_0" and "50%" if their wildcards
    // were not escaped, and the result would then hold two rows.
    t.db().Exec(QStringLiteral("INSERT INTO T_TREE (CODE, NAME) VALUES ('900', '500')"));
    for (const QString& v : values) {
        SCOPED_TRACE(v.toStdString());
        EXPECT_EQ(column(QStringLiteral("SELECT NAME FROM T_TREE WHERE NAME = :N"), {{QStringLiteral("N"), v}}), QStringList{v});
        // Escaping covers the value alone. The outer percent signs are added afterwards, so they
        // stay wildcards and the search finds the value anywhere in the name.
        const QString pattern = QLatin1Char('%') + EscapeLike(v) + QLatin1Char('%');
        EXPECT_EQ(column(QStringLiteral("SELECT NAME FROM T_TREE WHERE NAME LIKE :P ESCAPE '\\'"), {{QStringLiteral("P"), pattern}}),
                  QStringList{v});
    }
}

TEST_F(DatabaseTest, ErrorsComeBackByKind)
{
    // Runs a statement that must fail and returns the kind of its error. When nothing is thrown it
    // records a failure and returns Other, which none of the expectations below asks for, so the
    // comparison fails as well.
    auto kindOf = [&](const QString& sql) {
        try {
            t.db().ExecRaw(sql);
        } catch (const DbError& e) {
            return e.kind();
        }
        ADD_FAILURE() << "no error for " << sql.toStdString();
        return DbErrorKind::Other;
    };
    EXPECT_EQ(kindOf(QStringLiteral("INSERT INTO T_TREE (CODE) VALUES ('001')")), DbErrorKind::KeyViolation);
    // A child row now points at '002', so deleting that parent breaks the foreign key.
    t.db().ExecRaw(QStringLiteral("INSERT INTO T_CHILD VALUES (1, '002')"));
    EXPECT_EQ(kindOf(QStringLiteral("DELETE FROM T_TREE WHERE CODE = '002'")), DbErrorKind::ReferencedRow);
    // NAME is 10 wide: five Chinese characters fit, six do not; eleven ASCII do not.
    t.db().ExecRaw(QStringLiteral("UPDATE T_TREE SET NAME = '一二三四五' WHERE CODE = '001'"));
    EXPECT_EQ(kindOf(QStringLiteral("UPDATE T_TREE SET NAME = '一二三四五六' WHERE CODE = '001'")), DbErrorKind::ValueTooLarge);
    EXPECT_EQ(kindOf(QStringLiteral("UPDATE T_TREE SET NAME = 'abcdefghijk' WHERE CODE = '001'")), DbErrorKind::ValueTooLarge);
    // Both refused updates must have left the five-character name in place, neither cut short nor
    // replaced.
    EXPECT_EQ(column(QStringLiteral("SELECT NAME FROM T_TREE WHERE CODE = '001'")), QStringList{QStringLiteral("一二三四五")});
}

// A NUL would cut a statement or a value short in either engine: it is refused before.
TEST_F(DatabaseTest, NulCharactersAreRefusedAsInvalidInput)
{
    // The NUL is joined on as a QChar, so the string really holds three characters. The calls
    // below carry it in a parameter, in a query text and in a raw statement, since each of these
    // takes its own way in.
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    EXPECT_THROW(t.db().Exec(QStringLiteral("UPDATE T_TREE SET NAME = :N WHERE CODE = '001'"), {{QStringLiteral("N"), nul}}),
                 ConvertError);
    EXPECT_THROW(t.db().Select(QStringLiteral("SELECT NAME FROM T_TREE WHERE NAME = '") + nul + QStringLiteral("'")),
                 ConvertError);
    EXPECT_THROW(t.db().ExecRaw(QStringLiteral("DELETE FROM T_TREE WHERE CODE = '001") + QChar(0) + QStringLiteral("' OR 1=1")),
                 ConvertError);
    // The name and the row count are unchanged, so none of the refused statements ran, not even
    // the part before the NUL.
    EXPECT_EQ(column(QStringLiteral("SELECT NAME FROM T_TREE WHERE CODE = '001'")), QStringList{QStringLiteral("东区")});
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM T_TREE")).toInt(), 6);
    // Bytes may hold any value.
    t.db().Exec(QStringLiteral("CREATE TABLE T_BLOB (ID INTEGER PRIMARY KEY, DATA %1)")
                    .arg(t.db().dialect() == Dialect::Postgres ? QStringLiteral("BYTEA") : QStringLiteral("BLOB")));
    // The length 3 is given because a QByteArray built from the bare literal would end at the NUL.
    EXPECT_NO_THROW(t.db().Exec(QStringLiteral("INSERT INTO T_BLOB VALUES (1, :D)"),
                                {{QStringLiteral("D"), Value::blob(QByteArray("a\0b", 3))}}));
}

// Each case writes its own configuration file, points ZQROOM_CONF at it and reads the main alias.
// A refused alias must give no value and a message with the offending key, the file and the
// section, and Database::Open must fail with the same message.
TEST(AliasConfig, AliasesThatCannotWorkAreRefusedNamingFileAndKey)
{
    struct Case {
        const char* name;
        const char* section;
        const char* problem; // part of the message; nullptr: taken
    };
    // A missing Driver is accepted, a missing Path is not, and a Path of blanks counts as missing.
    // The message gives the unknown driver in capitals, whatever the spelling in the file.
    const Case cases[] = {
        {"complete SQLite alias", "[ZQARoomLink]\nDriver=SQLITE\nPath=/data/zq\n", nullptr},
        {"no Driver means SQLite", "[ZQARoomLink]\nPath=/data/zq\n", nullptr},
        {"no Path", "[ZQARoomLink]\nDriver=SQLITE\n", "Path="},
        {"empty Path", "[ZQARoomLink]\nDriver=POSTGRES\nHost=h\nPath=  \n", "Path="},
        {"unknown Driver", "[ZQARoomLink]\nDriver=Paradox\nPath=/data/zq\n", "Driver=PARADOX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString conf = dir.filePath(QStringLiteral("zqroom.conf"));
        qputenv("ZQROOM_CONF", conf.toUtf8());
        QFile f(conf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.section);
        // Closing flushes the buffered text to disk; without it ReadAlias could find an empty
        // file.
        f.close();
        QString problem;
        const auto alias = ReadAlias(kMainAlias, &problem);
        if (!c.problem) {
            EXPECT_TRUE(alias.has_value());
            EXPECT_TRUE(problem.isEmpty());
            continue;
        }
        EXPECT_FALSE(alias.has_value());
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem))) << problem.toStdString();
        EXPECT_TRUE(problem.contains(QDir::toNativeSeparators(conf))) << problem.toStdString();
        EXPECT_TRUE(problem.contains(QStringLiteral("[ZQARoomLink]"))) << problem.toStdString();
        try {
            Database::Open(QStringLiteral("ZQBadAlias"), kMainAlias);
            ADD_FAILURE() << "opened";
        } catch (const DbError& e) {
            EXPECT_EQ(e.nativeText(), problem);
        }
    }
    // The variable belongs to the whole process, and the folder it names is gone by now, so tests
    // that run later must not inherit it.
    qunsetenv("ZQROOM_CONF");
}

// The inner transaction ends without a commit and takes back its own insert alone: '778' vanishes
// while '777' stays for the outer commit. In the second block the outermost level ends
// uncommitted, and the deletion is undone.
TEST_F(DatabaseTest, TransactionsNestAndRollBack)
{
    {
        Transaction outer(t.db());
        t.db().ExecRaw(QStringLiteral("INSERT INTO T_TREE (CODE) VALUES ('777')"));
        {
            Transaction inner(t.db());
            t.db().ExecRaw(QStringLiteral("INSERT INTO T_TREE (CODE) VALUES ('778')"));
        } // inner rolled back
        outer.commit();
    }
    EXPECT_EQ(column(QStringLiteral("SELECT CODE FROM T_TREE WHERE CODE IN ('777','778')")), QStringList{QStringLiteral("777")});
    {
        Transaction rolled(t.db());
        t.db().ExecRaw(QStringLiteral("DELETE FROM T_TREE WHERE CODE = '777'"));
    }
    EXPECT_EQ(column(QStringLiteral("SELECT CODE FROM T_TREE WHERE CODE = '777'")), QStringList{QStringLiteral("777")});
}

TEST_F(DatabaseTest, TableUtilities)
{
    const QStringList tables = TableUtils::ListTables(t.db());
    EXPECT_TRUE(tables.contains(QStringLiteral("T_TREE"), Qt::CaseInsensitive));
    // kTreeSchema does not create this table; it has to be there from the setup of the database
    // itself.
    EXPECT_TRUE(tables.contains(QStringLiteral("SYS_ID_TABLE"), Qt::CaseInsensitive));
    // A table by any spelling of its name; a view, a part of a name or a longer text is none.
    t.db().ExecRaw(QStringLiteral("CREATE VIEW V_TREE AS SELECT CODE FROM T_TREE"));
    const std::pair<const char*, bool> named[] = {{"T_TREE", true}, {"t_Tree", true}, {"V_TREE", false},
                                                  {"T_TRE", false}, {"T_TREE%", false}, {"T_TREE; SELECT 1", false}};
    for (const auto& [name, found] : named) EXPECT_EQ(t.db().HasTable(QString::fromLatin1(name)), found) << name;
    t.db().ExecRaw(QStringLiteral("DROP VIEW V_TREE"));
    // An empty text is the answer for a table without problems.
    EXPECT_EQ(TableUtils::Verify(t.db(), QStringLiteral("T_TREE")), QString());
    TableUtils::Rebuild(t.db(), QStringLiteral("T_TREE"));
    TableUtils::Pack(t.db(), QStringLiteral("T_TREE"));
    // The argument must name a table as a whole, so a name with a second statement behind it is
    // refused with an error, and T_TREE is still there for the steps below.
    EXPECT_THROW(TableUtils::Rebuild(t.db(), QStringLiteral("T_TREE; DROP TABLE T_TREE")), DbError);

    // Exclusive use: another workstation cannot write until it ends.
    Database& other = t.openSecond();
    // Shortens the wait for a lock so that the blocked write fails quickly. Zero means no waiting
    // in SQLite, but in PostgreSQL it means waiting without limit, hence 100 milliseconds there.
    if (other.dialect() == Dialect::Sqlite) other.ExecRaw(QStringLiteral("PRAGMA busy_timeout = 0"));
    else other.ExecRaw(QStringLiteral("SET lock_timeout = 100"));
    TableUtils::BeginExclusive(t.db(), QStringLiteral("T_TREE"));
    try {
        other.ExecRaw(QStringLiteral("INSERT INTO T_TREE (CODE) VALUES ('x1')"));
        ADD_FAILURE() << "write went through an exclusive lock";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::Locked);
    }
    // The rollback ends the exclusive use. The same insert then succeeds with the same key, which
    // also shows that the refused attempt stored nothing.
    t.db().Rollback();
    other.ExecRaw(QStringLiteral("INSERT INTO T_TREE (CODE) VALUES ('x1')"));
}

} // namespace

// ---------------------------------------------------------------- kept statements

namespace {

// The rows a statement still has to give, as "CODE" texts.
QStringList remaining(zq::detail::Statement& st)
{
    QStringList out;
    while (st.next()) out << QString::fromUtf8(st.textAt(0));
    return out;
}

} // namespace

// Kept statements are shared by their text, but a statement carries its own cursor and bound
// values. If a second user got the one still being stepped, the first walk would be rebound and
// restarted. The test therefore stops the first walk after one row, runs two more users on the
// same text, and then finishes the first.
TEST_F(DatabaseTest, AStatementInUseIsNeverHandedToASecondUser)
{
    const QString sql = QStringLiteral("SELECT CODE FROM T_TREE WHERE CODE < :TOP ORDER BY CODE");
    const Params top{{QStringLiteral("TOP"), QStringLiteral("002")}};
    detail::StatementLease first = t.db().PrepareBound(sql, top);
    first->execute();
    ASSERT_TRUE(first->next());
    EXPECT_EQ(QString::fromUtf8(first->textAt(0)), QStringLiteral("001"));
    {
        // The same text while the first still steps: statements of their own, run to the end.
        detail::StatementLease second = t.db().PrepareBound(sql, {{QStringLiteral("TOP"), QStringLiteral("001002")}});
        EXPECT_NE(second.get(), first.get());
        second->execute();
        EXPECT_EQ(remaining(*second), (QStringList{"001", "001001"}));
        // Both leases are still held here, so the dataset is a third user of the text at the same
        // time.
        Dataset ds;
        ds.SetSQL(sql);
        ds.ParamByName(QStringLiteral("TOP")).SetAsString(QStringLiteral("001002"));
        ds.Open();
        EXPECT_EQ(ds.RecordCount(), 2) << "a dataset opened on the same text";
    }
    EXPECT_EQ(remaining(*first), (QStringList{"001001", "001002", "001002001"})) << "the first walk goes on undisturbed";
    // The bare pointer is kept for the comparison below and not used to reach the statement.
    // Assigning an empty lease hands the statement back, and the next request for the same text
    // must then receive that very object.
    detail::Statement* kept = first.get();
    first = {};
    EXPECT_EQ(t.db().PrepareBound(sql, top).get(), kept) << "handed back, the statement serves the next use";
}

TEST_F(DatabaseTest, ATableLaidOutAgainGetsFreshStatements)
{
    Database& db = t.db();
    db.ExecRaw(QStringLiteral("CREATE TABLE T_AGAIN (A INTEGER, B INTEGER)"));
    const QString insert = QStringLiteral("INSERT INTO T_AGAIN (A, B) VALUES (:A, :B)");
    const QString select = QStringLiteral("SELECT * FROM T_AGAIN ORDER BY A");
    const QString other = QStringLiteral("SELECT CODE FROM T_TREE WHERE CODE = :C");
    // Used twice, so that PostgreSQL keeps the insert prepared, its B typed integer.
    for (qint64 i = 1; i <= 2; ++i) db.Exec(insert, {{QStringLiteral("A"), i}, {QStringLiteral("B"), i * 10}});
    EXPECT_EQ(column(select), (QStringList{"1|10", "2|20"}));
    EXPECT_EQ(column(other, {{QStringLiteral("C"), QStringLiteral("001")}}), QStringList{"001"});
    // Counted after the insert, the select and the T_TREE query have run. Dropping T_AGAIN must
    // discard the first two and leave the third, hence the count less 2.
    const int kept = db.CachedStatements();

    // As a restore does: dropped and laid out again, here with other columns.
    db.ExecRaw(QStringLiteral("DROP TABLE T_AGAIN"));
    EXPECT_EQ(db.CachedStatements(), kept - 2) << "the table's statements go, the others stay";
    db.ExecRaw(QStringLiteral("CREATE TABLE T_AGAIN (A INTEGER, B VARCHAR(10), C VARCHAR(10))"));
    db.Exec(insert, {{QStringLiteral("A"), qint64(3)}, {QStringLiteral("B"), QStringLiteral("三")}});
    db.Exec(insert, {{QStringLiteral("A"), qint64(4)}, {QStringLiteral("B"), QStringLiteral("x")}});
    // The new column C was not filled, so the rows end in a bar. The star must be expanded afresh:
    // a select kept from the old layout would know two columns.
    EXPECT_EQ(column(select), (QStringList{"3|三|", "4|x|"}));
    EXPECT_EQ(db.Select(select).columns, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(column(other, {{QStringLiteral("C"), QStringLiteral("002")}}), QStringList{"002"});
}

TEST_F(DatabaseTest, RowsCopiedFromAnotherDatabaseOneByOne)
{
    QTemporaryDir folder;
    AliasConfig file;
    file.driver = QStringLiteral("SQLITE");
    file.path = folder.path();
    Database& other = Database::OpenWith(QStringLiteral("ZQCopyFile"), file, true);
    // Removes the connection on leaving the test, also when an exception ends it. Locals are
    // destroyed in reverse order, so the database is closed before the temporary folder declared
    // above is deleted; the other way round the file would still be open.
    struct Close {
        ~Close() { Database::Remove(QStringLiteral("ZQCopyFile")); }
    } close;
    // Columns without a type make SQLite store the values as they arrive, so the copied texts can
    // be compared with the source directly.
    other.ExecRaw(QStringLiteral("CREATE TABLE T_TREE (CODE, NAME, D, AMOUNT)"));

    // Out of this database (row by row from the server on PostgreSQL) into the file ...
    const QString all = QStringLiteral("SELECT CODE, NAME, D, AMOUNT FROM T_TREE ORDER BY CODE");
    const QStringList columns{QStringLiteral("CODE"), QStringLiteral("NAME"), QStringLiteral("D"), QStringLiteral("AMOUNT")};
    EXPECT_EQ(other.CopyRowsFrom(t.db(), all, QStringLiteral("T_TREE"), columns), 6);
    QStringList copied;
    // Builds the same texts as column(), which reads the fixture's database and cannot be used on
    // this one.
    for (const auto& row : other.Select(all).rows) {
        QStringList cells;
        for (const Value& v : row) cells << v.toString();
        copied << cells.join(QLatin1Char('|'));
    }
    const QStringList before = column(all);
    EXPECT_EQ(copied, before);

    // ... and back, into the emptied table, in one transaction.
    {
        Transaction tx(t.db());
        t.db().Exec(QStringLiteral("DELETE FROM T_TREE"));
        EXPECT_EQ(t.db().CopyRowsFrom(other, all, QStringLiteral("T_TREE"), columns), 6);
        tx.commit();
    }
    EXPECT_EQ(column(all), before);

    // SQLite can hold a NUL inside a text, so the bad value is made in the file. The target is
    // emptied first, which rules out a duplicate key as the reason for the failure.
    other.ExecRaw(QStringLiteral("INSERT INTO T_TREE VALUES ('003', 'a' || char(0) || 'b', NULL, NULL)"));
    t.db().Exec(QStringLiteral("DELETE FROM T_TREE"));
    EXPECT_THROW(t.db().CopyRowsFrom(other, all, QStringLiteral("T_TREE"), columns), ConvertError) << "a NUL character";
    // The query gives one column for four target columns; this mismatch is a database error, not a
    // conversion error.
    EXPECT_THROW(t.db().CopyRowsFrom(other, QStringLiteral("SELECT CODE FROM T_TREE"), QStringLiteral("T_TREE"), columns), DbError);
}
