/*
 * Runs the zq file helpers on real files and checks both what they return and what is left on
 * disk. Each Folder test gets its own temporary directory from the fixture; Touch fills it, a
 * helper acts on it, and exists looks at the outcome. The clean-up tests turn on a marker file
 * that must lie in the folder before anything is deleted. The ParentFolderOf test only compares
 * path texts, so it needs no fixture.
 */
#include "platform/os/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString Marker = QStringLiteral(".zqroom-program-folder");

// Makes missing parent folders first, because QFile does not, and replaces earlier content. A
// failed ASSERT leaves only Touch, not the calling test.
void Touch(const QString& path, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

class Folder : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running on an unusable directory.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& rel) const { return QDir(dir_.path()).filePath(rel); }
    bool exists(const QString& rel) const { return QFileInfo::exists(path(rel)); }
    // Made anew for each test and removed with its contents afterwards, so no test sees another's
    // files.
    QTemporaryDir dir_;
};

TEST_F(Folder, TableFileCleanUpDeletesOnlyStrayTableFilesOfAProgramFolder)
{
    // The last two lie one level down: a table file in a subfolder, and a folder whose own name
    // ends like a table file.
    for (const char* name : {"ROOM.DB", "memo.mb", "SYS_BACK_TABLE.DB", "note.txt", "ZQRoom.db", "ZQRoom.db-journal",
                             "Database/INSIDE.DB", "Sub.DB/file.txt"})
        Touch(path(QString::fromUtf8(name)));
    Touch(path(Marker));
    // The keep list spells the name in another case than ZQRoom.db on disk, so it has to match
    // regardless of case. The 2 counts ROOM.DB and memo.mb.
    EXPECT_EQ(zq::RemoveTableFiles(dir_.path(), Marker, {QStringLiteral("zqroom.DB")}), 2);

    struct Case {
        const char* name;
        bool kept;
    };
    // SYS_BACK_TABLE.DB stays although the keep list does not name it.
    const Case cases[] = {
        {"ROOM.DB", false},          {"memo.mb", false},      {"SYS_BACK_TABLE.DB", true},
        {"note.txt", true},          {"ZQRoom.db", true},     {"ZQRoom.db-journal", true},
        {"Database/INSIDE.DB", true}, {"Sub.DB/file.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exists(QString::fromUtf8(c.name)), c.kept);
    }
}

TEST_F(Folder, TableFileCleanUpLeavesAFolderWithoutTheMarkerAlone)
{
    Touch(path(QStringLiteral("ROOM.DB")));
    EXPECT_EQ(zq::RemoveTableFiles(dir_.path(), Marker), 0);
    EXPECT_TRUE(exists(QStringLiteral("ROOM.DB")));
    // A folder named like the marker is no marker.
    QDir().mkpath(path(Marker));
    EXPECT_EQ(zq::RemoveTableFiles(dir_.path(), Marker), 0);
    EXPECT_TRUE(exists(QStringLiteral("ROOM.DB")));
    EXPECT_EQ(zq::RemoveTableFiles(QString(), Marker), 0);
}

// The link's name matches a table file but its target lies outside the folder. The result 0 shows
// that the link is not counted as a deleted file either.
TEST_F(Folder, TableFileCleanUpDoesNotFollowLinks)
{
    QTemporaryDir outside;
    Touch(QDir(outside.path()).filePath(QStringLiteral("REAL.DB")));
    Touch(path(Marker));
    ASSERT_TRUE(QFile::link(QDir(outside.path()).filePath(QStringLiteral("REAL.DB")), path(QStringLiteral("LINK.DB"))));
    EXPECT_EQ(zq::RemoveTableFiles(dir_.path(), Marker), 0);
    EXPECT_TRUE(QFileInfo::exists(QDir(outside.path()).filePath(QStringLiteral("REAL.DB"))));
}

// Any number of trailing separators is ignored, a folder directly under the root gives "/", and a
// bare name has no parent and gives empty text.
TEST(ParentFolderOf, WithOrWithoutTrailingSeparator)
{
    EXPECT_EQ(zq::ParentFolderOf(QStringLiteral("/srv/zq/Database")), QStringLiteral("/srv/zq"));
    EXPECT_EQ(zq::ParentFolderOf(QStringLiteral("/srv/zq/Database/")), QStringLiteral("/srv/zq"));
    EXPECT_EQ(zq::ParentFolderOf(QStringLiteral("/srv/zq/Database//")), QStringLiteral("/srv/zq"));
    EXPECT_EQ(zq::ParentFolderOf(QStringLiteral("/Database")), QStringLiteral("/"));
    EXPECT_EQ(zq::ParentFolderOf(QStringLiteral("Database")), QString());
}

TEST_F(Folder, RemovePathDeletesFilesAndFoldersWithContents)
{
    Touch(path(QStringLiteral("a/b/c.txt")));
    Touch(path(QStringLiteral("f.txt")));
    EXPECT_TRUE(zq::RemovePath(path(QStringLiteral("a"))));
    EXPECT_FALSE(exists(QStringLiteral("a")));
    EXPECT_TRUE(zq::RemovePath(path(QStringLiteral("f.txt"))));
    EXPECT_FALSE(exists(QStringLiteral("f.txt")));
    // A missing or empty path is reported as a failure, not as already removed.
    EXPECT_FALSE(zq::RemovePath(path(QStringLiteral("missing"))));
    EXPECT_FALSE(zq::RemovePath(QString()));
}

TEST_F(Folder, CopyPathCopiesFoldersAndReplacesFiles)
{
    Touch(path(QStringLiteral("src/x.txt")), "new");
    Touch(path(QStringLiteral("src/sub/y.txt")));
    QDir().mkpath(path(QStringLiteral("existing")));
    Touch(path(QStringLiteral("existing/src/x.txt")), "old");

    // The target folder exists, so src is copied into it under its own name and merges with the
    // existing/src already there.
    EXPECT_TRUE(zq::CopyPath(path(QStringLiteral("src")), path(QStringLiteral("existing"))));
    QFile replaced(path(QStringLiteral("existing/src/x.txt")));
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_EQ(replaced.readAll(), QByteArray("new"));
    EXPECT_TRUE(exists(QStringLiteral("existing/src/sub/y.txt")));

    // The target does not exist, so it becomes the copy itself: fresh/sub/y.txt, not
    // fresh/src/sub/y.txt.
    EXPECT_TRUE(zq::CopyPath(path(QStringLiteral("src")), path(QStringLiteral("fresh"))));
    EXPECT_TRUE(exists(QStringLiteral("fresh/sub/y.txt")));

    EXPECT_TRUE(zq::CopyPath(path(QStringLiteral("src/x.txt")), path(QStringLiteral("copy.txt"))));
    EXPECT_TRUE(exists(QStringLiteral("copy.txt")));

    EXPECT_FALSE(zq::CopyPath(path(QStringLiteral("missing")), path(QStringLiteral("t"))));
    // A folder cannot be copied into its own subfolder, where the copy would become part of its
    // source.
    EXPECT_FALSE(zq::CopyPath(path(QStringLiteral("src")), path(QStringLiteral("src/sub"))));
}

} // namespace
