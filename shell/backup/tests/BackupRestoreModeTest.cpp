/*
 * Checks how the restore mode decides, file by file, whether a stored file replaces what is in the
 * target folder. The first test backs up one file and restores it in five modes against a target
 * that is missing, older, equal or newer, checking the decision offered to OnRestoreFile and then
 * the result on disk. The second makes sure that skipping an entry leaves the reader at the start
 * of the next. Mode and handler stay set in the shared bf, so they are assigned before a restore
 * relies on them.
 */
#include "shell/backup/TZQBackupFile.h"
#include "shell/backup/BackupFormat.h"
#include "shell/backup/tests/BackupTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zq;
using namespace zq::backup;
using namespace zq::backup::test;

namespace {

// The order matters: these values index ModeCase::restores.
enum Target { Missing, Older, Equal, Newer };

struct ModeCase {
    const char* name;
    TZQBackupFile::TRestoreMode mode;
    bool restores[4]; // by Target
};

const ModeCase kModes[] = {
    {"all", TZQBackupFile::rmAll, {true, true, true, true}},
    {"no overwrite", TZQBackupFile::rmNoOverwrite, {true, false, false, false}},
    {"newer", TZQBackupFile::rmNewer, {true, true, false, false}},
    {"existing", TZQBackupFile::rmExisting, {false, true, true, true}},
    {"existing newer", TZQBackupFile::rmExistingNewer, {false, true, false, false}},
};

class RestoreModes : public BackupTest {};

TEST_F(RestoreModes, DecideByTheTargetAndItsPackedDate)
{
    // The stored date is in local time with two-second steps: a target one
    // second later packs to the same date and counts as equal.
    const QDateTime stored(QDate(2020, 6, 15), QTime(10, 20, 30), Qt::LocalTime);
    const struct {
        const char* name;
        Target target;
        QDateTime modified;
    } targets[] = {
        {"missing", Missing, {}},
        {"older", Older, stored.addDays(-2)},
        {"equal", Equal, stored.addSecs(1)},
        {"newer", Newer, stored.addDays(1)},
    };
    const QString src = folder("src");
    WriteFile(src + "/Room.db", "from the backup", stored);
    const QByteArray container = backupToMemory(src);

    for (const ModeCase& m : kModes) {
        SCOPED_TRACE(m.name);
        bf.setRestoreMode(m.mode);
        for (const auto& t : targets) {
            SCOPED_TRACE(t.name);
            QDir(path("target")).removeRecursively();
            const QString target = folder("target");
            // The case differs from the stored name on purpose: the restore must find this file
            // and write to it, not create room.db beside it.
            const QString file = target + "/ROOM.DB";
            if (t.target != Missing)
                WriteFile(file, "already there", t.modified);
            if (t.target == Equal) {
                // Makes sure that the file system kept the time that was set; otherwise the row
                // would not test equality.
                ASSERT_EQ(FileAge(file), PackFileDate(stored));
            }
            bool offered = false;
            // The handler is called for files about to be skipped too, with doRestore already
            // holding the mode's decision. It captures locals of this loop by reference, so it has
            // to be set anew for each restore.
            bf.OnRestoreFile = [&](TZQBackupFile*, QString& name, qint32 date, bool& doRestore) {
                EXPECT_EQ(date, PackFileDate(stored));
                EXPECT_EQ(doRestore, m.restores[t.target]);
                EXPECT_EQ(QFileInfo(name).fileName(), t.target == Missing ? "room.db" : "ROOM.DB");
                offered = true;
            };
            // Skipping is no failure: the restore returns true even when no file was written.
            EXPECT_TRUE(restoreFromMemory(container, target));
            EXPECT_TRUE(offered);
            const bool restored = m.restores[t.target];
            EXPECT_EQ(bf.filesDone(), restored ? 1 : 0);
            const QString result = t.target == Missing ? target + "/room.db" : file;
            if (restored) {
                EXPECT_EQ(ReadAll(result), QByteArray("from the backup"));
                EXPECT_EQ(FileAge(result), PackFileDate(stored));
            } else if (t.target == Missing) {
                EXPECT_TRUE(QDir(target).isEmpty());
            } else {
                EXPECT_EQ(ReadAll(result), QByteArray("already there"));
            }
            // A second file here would mean that ROOM.DB and room.db were taken for different
            // files.
            EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), t.target == Missing && !restored ? 0 : 1);
        }
    }
}

// A skipped file's data are read past: the entry after it still restores.
TEST_F(RestoreModes, SkippedFileDoesNotDisturbTheNext)
{
    const QDateTime stored(QDate(2020, 6, 15), QTime(10, 20, 30), Qt::LocalTime);
    const QString src = folder("src");
    // Larger than two blocks of 16384 bytes, so the skip has to pass over several blocks and not
    // just one.
    WriteFile(src + "/a.db", TableBytes(40000, 1), stored);
    WriteFile(src + "/b.db", RandomBytes(20000, 2), stored);
    const QByteArray container = backupToMemory(src);
    const QString target = folder("target");
    WriteFile(target + "/a.db", "newer", stored.addDays(1));
    WriteFile(target + "/b.db", "older", stored.addDays(-1));
    // In this mode a.db is skipped because the target is newer, and b.db is restored because it is
    // older.
    bf.setRestoreMode(TZQBackupFile::rmExistingNewer);
    EXPECT_TRUE(restoreFromMemory(container, target));
    EXPECT_EQ(ReadAll(target + "/a.db"), QByteArray("newer"));
    // With the comparison inside EXPECT_TRUE, a mismatch does not print both 20000-byte arrays.
    EXPECT_TRUE(ReadAll(target + "/b.db") == RandomBytes(20000, 2));
}

} // namespace
