#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "schema/SchemaTexts.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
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
    EXPECT_TRUE(QFile::exists(QDir(t.programFolder()).filePath(Installer::kProgramFolderMarker)));
    EXPECT_TRUE(QDir(QDir(t.programFolder()).filePath(QStringLiteral("DataFile"))).exists());
    EXPECT_EQ(GetAliasPath(kMainAlias), t.databaseFolder());
    EXPECT_EQ(GetAliasPath(QStringLiteral("NoSuchAlias")), QString());
}

TEST(Installer, RefusesAnExistingDatabase)
{
    if (zqtest::UsePostgres()) {
        zqtest::TestDatabase t;
        EXPECT_THROW(Installer::CreatePostgres(t.db().Config(), SchemaTexts()), std::runtime_error);
        EXPECT_TRUE(t.db().HasTable(QStringLiteral("SYS_USER_TABLE")));
        return;
    }
    QTemporaryDir dir;
    qputenv("ZQROOM_CONF", dir.filePath(QStringLiteral("zqroom.conf")).toUtf8());
    const QString folder = dir.filePath(QStringLiteral("Database"));
    Installer::CreateSqlite(folder, SchemaTexts());
    QFile db(QDir(folder).filePath(QStringLiteral("ZQRoom.db")));
    const qint64 size = db.size();
    ASSERT_GT(size, 0);
    EXPECT_THROW(Installer::CreateSqlite(folder, SchemaTexts()), std::runtime_error);
    EXPECT_EQ(QFile(db.fileName()).size(), size);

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

// The plan the engine makes for a statement, as one text.
QString planOf(zq::Database& db, const QString& sql)
{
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
    if (db.dialect() == Dialect::Postgres) db.ExecRaw(QStringLiteral("SET enable_seqscan = off"));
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
        EXPECT_TRUE(plan.contains(QStringLiteral("INDEX"), Qt::CaseInsensitive)) << plan.toStdString();
        EXPECT_FALSE(plan.contains(QStringLiteral("Seq Scan")) || plan.startsWith(QStringLiteral("SCAN"))) << plan.toStdString();
    }
    if (db.dialect() == Dialect::Postgres) db.ExecRaw(QStringLiteral("RESET enable_seqscan"));
}

} // namespace
