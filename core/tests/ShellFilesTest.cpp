/*
 * Exercises the folder clean-up, copy and delete functions on real files in temporary folders.
 * Each test lays out small files with Touch, calls the function, then checks both its return value
 * and what is left on disk.
 */
#include "core/ShellFiles.h"

#include "core/DbHelpers.h"
#include "platform/os/FileOps.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// ASSERT needs a void function and leaves only this one, so the calling test carries on after a
// failure. The destructor of f closes the file, so it is written out and no longer open when a
// test deletes it.
void Touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

TEST(DeleteTableFiles, CleansTheInstalledProgramFolderAndNothingElse)
{
    if (zqtest::UsePostgres())
        GTEST_SKIP() << "the program folder of a PostgreSQL database is the shared folder";
    zqtest::TestDatabase tdb;
    const QDir program(tdb.programFolder());
    const QDir database(tdb.databaseFolder());
    // The folder start-up derives from the alias folder, with or without a trailing separator.
    EXPECT_EQ(QDir(zq::ParentFolderOf(tdb.databaseFolder() + QLatin1Char('/'))), program);
    EXPECT_EQ(QDir(zq::ParentFolderOf(tdb.databaseFolder())), program);

    Touch(program.filePath(QStringLiteral("ROOM.DB")));
    Touch(program.filePath(QStringLiteral("room.mb")));
    Touch(program.filePath(QStringLiteral("SYS_BACK_TABLE.DB")));
    // Lies one level below the program folder, so it also shows that cleaning the parent does not
    // reach into subfolders.
    Touch(database.filePath(QStringLiteral("OTHER.DB")));
    // Two of the three files count: ROOM.DB and the lower-case room.mb go, SYS_BACK_TABLE.DB
    // stays.
    EXPECT_EQ(DeleteTableFiles(program.path()), 2);
    EXPECT_FALSE(program.exists(QStringLiteral("ROOM.DB")));
    EXPECT_FALSE(program.exists(QStringLiteral("room.mb")));
    EXPECT_TRUE(program.exists(QStringLiteral("SYS_BACK_TABLE.DB")));

    // The database folder is no program folder: its files stay, the database keeps working.
    EXPECT_EQ(DeleteTableFiles(database.path()), 0);
    EXPECT_TRUE(database.exists(QStringLiteral("OTHER.DB")));
    EXPECT_TRUE(database.exists(QStringLiteral("ZQRoom.db")));
    EXPECT_TRUE(ExecSql(QStringLiteral("ZQRoomDataBase"), QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('a', 'b')")));
}

TEST(DeleteFolderCopyFolder, ThroughTheFileOperations)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    // Creates src and sub together; Touch can't create missing folders.
    QDir().mkpath(d.filePath(QStringLiteral("src/sub")));
    Touch(d.filePath(QStringLiteral("src/sub/a.txt")));
    EXPECT_TRUE(CopyFolder(d.filePath(QStringLiteral("src")), d.filePath(QStringLiteral("copy"))));
    // The contents of src land directly in copy, giving copy/sub/a.txt and not copy/src/sub/a.txt.
    EXPECT_TRUE(QFileInfo::exists(d.filePath(QStringLiteral("copy/sub/a.txt"))));
    EXPECT_TRUE(DeleteFolder(d.filePath(QStringLiteral("src"))));
    EXPECT_FALSE(QFileInfo::exists(d.filePath(QStringLiteral("src"))));
    // Deleting a folder that is already gone reports false.
    EXPECT_FALSE(DeleteFolder(d.filePath(QStringLiteral("src"))));
}

} // namespace
