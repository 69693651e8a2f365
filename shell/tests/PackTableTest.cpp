/*
 * Runs the packer against a real test database and checks what it leaves behind: the surviving
 * rows, the free space, the transaction state and the locks. Tests that need a conflict open a
 * second connection, which holds one table in an exclusive transaction while the first connection
 * packs. Such a hold lasts until the second connection rolls back, so the order of hold, pack and
 * rollback matters. A few checks depend on the dialect, because SQLite locks and compacts a whole
 * file while a server works table by table.
 */
#include "shell/TZQPackTable.h"

#include "core/ExceptionHandler.h"
#include "platform/db/Errors.h"
#include "platform/db/TableUtils.h"
#include "shell/TExclusiveTable.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using zq::Database;
using zq::DbError;
using zq::Dialect;

class PackTableTest : public ::testing::Test {
protected:
    // The name is pasted into the SQL text, so pass only fixed table names.
    qint64 count(const QString& table) { return t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }

    // Another workstation's connection that holds the table until its transaction ends.
    Database& holdElsewhere(const QString& table)
    {
        Database& other = t.openSecond();
        // The packer's own connection must fail at once rather than wait for the lock.
        if (t.db().dialect() == Dialect::Sqlite) t.db().ExecRaw(QStringLiteral("PRAGMA busy_timeout = 0"));
        // The transaction stays open on return; the caller must call Rollback() on the returned
        // connection to free the table.
        zq::TableUtils::BeginExclusive(other, table);
        return other;
    }

    // GoogleTest builds a new fixture for each test, so this object and its connections are not
    // shared between tests.
    zqtest::TestDatabase t;
};

TEST_F(PackTableTest, PackAllGivesBackTheSpaceOfDeletedRowsAndKeepsTheOthers)
{
    Database& db = t.db();
    db.ExecRaw(QStringLiteral("CREATE TABLE SCRATCH_ROWS (NOTE VARCHAR(200))"));
    db.StartTransaction();
    for (int i = 0; i < 2000; ++i)
        db.Exec(QStringLiteral("INSERT INTO SCRATCH_ROWS (NOTE) VALUES (:N)"),
                {{QStringLiteral("N"), QStringLiteral("row %1 ").arg(i).repeated(20)}});
    db.Commit();
    const qint64 kept = count(QStringLiteral("SYS_USER_TABLE"));
    // The pattern matches numbers that start with 1: 1, 10 to 19, 100 to 199 and 1000 to 1999.
    // That is 1111 of the 2000 rows, so 889 stay.
    db.ExecRaw(QStringLiteral("DELETE FROM SCRATCH_ROWS WHERE NOTE LIKE 'row 1%'"));
    const qint64 left = count(QStringLiteral("SCRATCH_ROWS"));

    TZQPackTable pack;
    pack.DataBase = &db;
    pack.PackAll();

    EXPECT_EQ(count(QStringLiteral("SYS_USER_TABLE")), kept);
    EXPECT_EQ(count(QStringLiteral("SCRATCH_ROWS")), left);
    EXPECT_FALSE(db.InTransaction());
    if (db.dialect() == Dialect::Sqlite) {
        // Deleted rows leave their pages on SQLite's free list; a count of zero means the file no
        // longer carries them.
        EXPECT_EQ(db.SelectValue(QStringLiteral("PRAGMA freelist_count")).toInt(), 0);
    }
    // Nothing of the run stays held: another workstation writes at once.
    Database& other = t.openSecond();
    other.ExecRaw(QStringLiteral("DELETE FROM SCRATCH_ROWS"));
}

TEST_F(PackTableTest, ATableHeldElsewhereStopsPackAllWithTheEngineError)
{
    Database& other = holdElsewhere(QStringLiteral("SYS_USER_TABLE"));
    TZQPackTable pack;
    pack.DataBase = &t.db();
    try {
        pack.PackAll();
        ADD_FAILURE() << "packed a table another workstation holds";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), zq::DbErrorKind::Locked);
        // A table open elsewhere, not a write that waited for another writer.
        zqtest::ScopedResponder answers;
        // This must run inside the handler, since std::current_exception() is null once the catch
        // block ends.
        HandleAppException(nullptr, std::current_exception());
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("有未关闭的数据表")});
    }
    EXPECT_FALSE(t.db().InTransaction());
    other.Rollback();
    // The same packer object runs again after the refusal; an exception here would fail the test.
    pack.PackAll();
}

TEST_F(PackTableTest, TheBackupTableIsNeverTakenWhateverItsCase)
{
    // SQLite holds every table in one file, so only a server can hold one table alone.
    if (t.db().dialect() == Dialect::Sqlite) GTEST_SKIP() << "one lock for the whole file";
    for (const char* name : {"SYS_BACK_TABLE", "sys_back_table", "Sys_Back_Table"}) {
        SCOPED_TRACE(name);
        const QString table = QString::fromLatin1(name);
        t.db().ExecRaw(QStringLiteral("CREATE TABLE %1 (BACK_NAME VARCHAR(50))").arg(table));
        Database& other = holdElsewhere(table);
        TZQPackTable pack;
        pack.DataBase = &t.db();
        EXPECT_NO_THROW(pack.PackAll());
        // The hold must end before the DROP, which needs the table for itself. Dropping it also
        // frees the name for the next spelling on servers that ignore case.
        other.Rollback();
        t.db().ExecRaw(QStringLiteral("DROP TABLE %1").arg(table));
    }
}

TEST_F(PackTableTest, PackTableRefusesATableNotOpenOrNoLongerATable)
{
    Database& db = t.db();
    db.ExecRaw(QStringLiteral("CREATE TABLE SCRATCH_ROWS (NOTE VARCHAR(20))"));
    db.ExecRaw(QStringLiteral("CREATE VIEW USER_NAMES AS SELECT USE_NAME FROM SYS_USER_TABLE"));
    enum class Step { None, Open, OpenThenDrop };
    struct Case {
        const char* name;
        Step step;
        QString text;
    } cases[] = {
        {"closed", Step::None, QStringLiteral("维护数据库时表必须被打开")},
        {"gone once opened", Step::OpenThenDrop, QStringLiteral("必须是Paradox 或 dBASE 数据库才能维护")},
        {"open and packed", Step::Open, QString()},
    };
    TZQPackTable pack;
    pack.DataBase = &db;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table lives for one pass only, so its end undoes the drop of the second case before
        // the third case opens SCRATCH_ROWS again.
        TExclusiveTable table(db);
        table.TableName = QStringLiteral("SCRATCH_ROWS");
        if (c.step != Step::None) table.Open();
        // Dropped inside the table's own transaction: closing the table brings it back.
        if (c.step == Step::OpenThenDrop) db.ExecRaw(QStringLiteral("DROP TABLE SCRATCH_ROWS"));
        try {
            pack.PackTable(table);
            // Reached only when nothing was thrown, so a case that expects a refusal text fails
            // here.
            EXPECT_TRUE(c.text.isEmpty());
            EXPECT_TRUE(table.Active());
        } catch (const DbError& e) {
            EXPECT_EQ(e.nativeText(), c.text);
        }
    }
    EXPECT_TRUE(db.HasTable(QStringLiteral("SCRATCH_ROWS")));
    // A view cannot be taken as a table at all.
    TExclusiveTable view(db);
    view.TableName = QStringLiteral("USER_NAMES");
    EXPECT_THROW(view.Open(), DbError);
}

} // namespace
