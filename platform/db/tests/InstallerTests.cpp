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
