/*
 * Checks how a backup is cut into volumes of a maximum size and joined again on restore. The tests
 * write a set into a temporary folder, collect its volumes from disk, have the independent parser
 * judge them and then restore the set to compare the files. The fixture selects the size-limited
 * mode and records each disk number asked for, so the prompts of a backup and of its restore can
 * be compared with the volumes found. Other tests break the sequence on purpose: by Cancel, by a
 * missing volume, by a limit that is too small and by an altered mark.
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

// The recorded disk numbers add up over operations, so a test clears them before the one it looks
// at.
class Volumes : public BackupTest {
protected:
    // The volumes of the set that begins with `first`, in order.
    static QList<QByteArray> ReadVolumes(const QString& first)
    {
        QList<QByteArray> volumes{ReadAll(first)};
        QString name = first;
        // Each name is derived from the one before, as set.bak, set.002, set.003, and the walk
        // ends at the first gap. Volumes left by an earlier, longer set of the same name would be
        // read too.
        for (int n = 2; n <= 999; ++n) {
            name = VolumeFileName(name, n);
            if (!QFileInfo::exists(name))
                break;
            volumes << ReadAll(name);
        }
        return volumes;
    }

    // Files of the given sizes; even ones random, odd ones table rows.
    QMap<QString, QByteArray> MakeFiles(const QString& src, const QList<int>& sizes, int nameLength = 8)
    {
        QMap<QString, QByteArray> files;
        for (int i = 0; i < sizes.size(); ++i) {
            // Index 0 with length 8 gives f00xxxxx.db. The names are lower case because restored
            // files take the stored lower-case name and are looked up by these keys.
            const QString name = QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0')).leftJustified(nameLength, u'x') + ".db";
            const QByteArray data = i % 2 ? TableBytes(sizes[i], quint32(i)) : RandomBytes(sizes[i], quint32(i));
            WriteFile(src + u'/' + name, data);
            files.insert(name, data);
        }
        return files;
    }

    void SetUp() override
    {
        BackupTest::SetUp();
        bf.setVolumes(TZQBackupFile::vmMaxSize);
        // The bool is left as it comes, and the operation then goes on with the next volume.
        bf.OnNeedDisk = [this](TZQBackupFile*, quint16 disk, bool&) { asked << disk; };
    }

    QList<int> asked;
};

TEST_F(Volumes, SmallMaximumGivesSeveralVolumesNoneOverIt)
{
    // Random data hardly compresses: 100000 bytes are six full blocks and 1696 bytes. A full raw
    // block takes 4 + 16384 bytes, so 40000 holds two of them and not three, which forces at least
    // three volumes. In the last case an empty file costs 16 bytes plus a name of at least 153, so
    // 200 of them add over 33800 bytes to the first 30000.
    struct Case {
        const char* name;
        qint32 maxSize;
        QList<int> sizes;
        int nameLength;
    } cases[] = {
        {"one random file across volumes", 40000, {100000}, 8},
        {"table data and empty files", 33000, {70000, 0, 0, 0, 20000, 17000, 0, 1}, 8},
        {"many small files with long names", 32768, QList<int>(40, 1500), 120},
        // Entries of empty files need no block; they fill the end of a volume
        // until the next entry no longer fits.
        {"empty files at the end of a volume", 40000, QList<int>{30000} + QList<int>(200, 0), 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Volumes of the case before would otherwise be counted by ReadVolumes.
        QDir(path("run")).removeRecursively();
        const QString src = folder("run/src");
        const QMap<QString, QByteArray> files = MakeFiles(src, c.sizes, c.nameLength);
        bf.setMaxSize(c.maxSize);
        asked.clear();
        const QString set = path("run/set.bak");
        ASSERT_TRUE(bf.Backup(src, set, true));
        const QList<QByteArray> volumes = ReadVolumes(set);
        ASSERT_GE(volumes.size(), 2);
        for (const QByteArray& v : volumes)
            EXPECT_LE(v.size(), c.maxSize);
        // Volume 1 is opened without a prompt, so four volumes mean prompts for 2, 3 and 4, on
        // backup and on restore alike.
        QList<int> expected;
        for (int n = 2; n <= volumes.size(); ++n)
            expected << n;
        EXPECT_EQ(asked, expected);
        const ParsedContainer p = ParseContainer(volumes);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.count, files.size());

        asked.clear();
        const QString target = folder("run/target");
        ASSERT_TRUE(bf.Restore(set, target));
        EXPECT_EQ(asked, expected);
        EXPECT_EQ(bf.filesDone(), files.size());
        for (auto it = files.begin(); it != files.end(); ++it) {
            SCOPED_TRACE(qPrintable(it.key()));
            // Compared inside EXPECT_TRUE so that a failure does not print the whole contents.
            EXPECT_TRUE(ReadAll(target + u'/' + it.key()) == it.value());
        }
        EXPECT_TRUE(errors.isEmpty());
    }
}

TEST_F(Volumes, CancelAtTheDiskPromptStopsWithoutAnErrorCode)
{
    const QString src = folder("src");
    const auto files = MakeFiles(src, {60000, 60000});
    bf.setMaxSize(40000);
    const QString set = path("set.bak");
    ASSERT_TRUE(bf.Backup(src, set, true));
    // With fewer than three volumes the prompt for disk 3, where the handler below cancels, would
    // never come.
    ASSERT_GE(ReadVolumes(set).size(), 3);

    bf.OnNeedDisk = [this](TZQBackupFile*, quint16 disk, bool& goOn) {
        asked << disk;
        // Disk 2 is accepted and disk 3 refused, so both operations stop at their second prompt.
        goOn = disk < 3;
    };
    asked.clear();
    const QString target = folder("target");
    EXPECT_FALSE(bf.Restore(set, target));
    EXPECT_EQ(asked, (QList<int>{2, 3}));
    EXPECT_EQ(bf.errorCode(), 0);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(bf.busy());

    asked.clear();
    const QString other = path("other.bak");
    EXPECT_FALSE(bf.Backup(src, other, true));
    EXPECT_EQ(asked, (QList<int>{2, 3}));
    EXPECT_EQ(bf.errorCode(), 0);
    EXPECT_TRUE(errors.isEmpty());
    // The prompt comes before the next file is made: volume 2 was accepted and exists, volume 3
    // was refused and does not.
    EXPECT_TRUE(QFileInfo::exists(path("other.002")));
    EXPECT_FALSE(QFileInfo::exists(path("other.003")));
    EXPECT_FALSE(ParseContainer(ReadVolumes(other)).endMark);
}

TEST_F(Volumes, BuiltInPromptAsksForEachDiskByNumber)
{
    const QString src = folder("src");
    MakeFiles(src, {100000});
    bf.setMaxSize(40000);
    // Without the event the component turns to ShowDiskBox, whose return value is the answer.
    bf.OnNeedDisk = nullptr;
    QStringList texts;
    bf.ShowDiskBox = [&](const QString& text) {
        texts << text;
        return true;
    };
    const QString set = path("set.bak");
    ASSERT_TRUE(bf.Backup(src, set, true));
    const int volumes = int(ReadVolumes(set).size());
    ASSERT_GE(volumes, 3);
    QStringList expected;
    for (int n = 2; n <= volumes; ++n)
        expected << QStringLiteral("请插入一个空白的磁盘%1并且按《确定》按钮继续。").arg(n);
    EXPECT_EQ(texts, expected);
    texts.clear();
    ASSERT_TRUE(bf.Restore(set, folder("target")));
    EXPECT_EQ(texts, expected);

    // With no box to ask, the answer is Cancel.
    bf.ShowDiskBox = nullptr;
    EXPECT_FALSE(bf.Restore(set, folder("target2")));
    EXPECT_EQ(bf.errorCode(), 0);
    EXPECT_FALSE(bf.Backup(src, path("other.bak"), true));
    EXPECT_EQ(bf.errorCode(), 0);
}

TEST_F(Volumes, VolumeThatNeverComesIsCodeOne)
{
    const QString src = folder("src");
    MakeFiles(src, {60000});
    bf.setMaxSize(40000);
    const QString set = path("set.bak");
    ASSERT_TRUE(bf.Backup(src, set, true));
    ASSERT_TRUE(QFile::remove(path("set.002")));
    asked.clear();
    EXPECT_FALSE(bf.Restore(set, folder("target")));
    // Ten copies of the number 2, not a list of 10 and 2: the restore asks ten times for the
    // missing volume and then reports code 1.
    EXPECT_EQ(asked, QList<int>(10, 2));
    EXPECT_EQ(errors, QList<int>{1});
    EXPECT_FALSE(bf.busy());
}

TEST_F(Volumes, ModeIsChosenBySettingNotByName)
{
    const QString src = folder("src");
    MakeFiles(src, {60000});
    struct Case {
        const char* name;
        TZQBackupFile::TVolumeMode mode;
        qint32 maxSizeBefore;
        QString file;
        qint32 maxSizeAfter;
        QStringList hints;
    } cases[] = {
        {"single resets the size", TZQBackupFile::vmSingle, 40000, QStringLiteral("A.bak"), 0, {}},
        {"drive letter in the name is just a name", TZQBackupFile::vmSingle, 0, QStringLiteral("b.bak"), 0, {}},
        {"drive A", TZQBackupFile::vmDriveA, 0, QStringLiteral("x.bak"), 1400000, {QStringLiteral("请插入一个空白的软盘到驱动器A")}},
        {"drive B", TZQBackupFile::vmDriveB, 0, QStringLiteral("y.bak"), 1400000, {QStringLiteral("请插入一个空白的软盘到驱动器B")}},
        {"size zero is one file", TZQBackupFile::vmMaxSize, 0, QStringLiteral("z.bak"), 0, {}},
    };
    // The size is set after the mode, so the value read after the backup shows which of the two
    // wins: single mode brings 40000 back to 0, and the drive modes turn 0 into 1400000. The
    // source of 60000 bytes fits one volume in each case, hence no disk prompt.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList hints;
        bf.ShowHintBox = [&](const QString& t) { hints << t; };
        bf.setVolumes(c.mode);
        bf.setMaxSize(c.maxSizeBefore);
        asked.clear();
        ASSERT_TRUE(bf.Backup(src, path(c.file), true));
        EXPECT_EQ(bf.MaxSize(), c.maxSizeAfter);
        EXPECT_EQ(hints, c.hints);
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_TRUE(ParseContainer({ReadAll(path(c.file))}).ok);
    }
}

TEST_F(Volumes, MaximumTooSmallForABlockIsCodeFour)
{
    const QString src = folder("src");
    MakeFiles(src, {60000});
    // The first test of this suite works with 32768; 20000 is refused, and no container is left
    // behind.
    bf.setMaxSize(20000);
    EXPECT_FALSE(bf.Backup(src, path("set.bak"), true));
    EXPECT_EQ(errors, QList<int>{4});
    EXPECT_FALSE(QFileInfo::exists(path("set.bak")));
}

TEST_F(Volumes, StreamIsNeverSplit)
{
    const QString src = folder("src");
    const auto files = MakeFiles(src, {60000, 60000});
    bf.setMaxSize(40000);
    // The limit of 40000 still stands, yet a container written to a stream stays in one piece with
    // no marks.
    const ParsedContainer p = ParseContainer({backupToMemory(src)});
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(p.marks.isEmpty());
    EXPECT_TRUE(asked.isEmpty());
}

// A mark in volume 1 changed to name volume 3: reading on in volume 3 would give a file
// without the bytes of volume 2.
TEST_F(Volumes, AMarkThatSkipsAVolumeStopsTheRestore)
{
    const QString src = folder("src");
    MakeFiles(src, {100000});
    bf.setMaxSize(40000);
    const QString set = path("set.bak");
    ASSERT_TRUE(bf.Backup(src, set, true));
    // Volume 3 must really exist, so that the stop is due to the wrong number and not to a missing
    // file.
    ASSERT_GE(ReadVolumes(set).size(), 3);
    QByteArray first = ReadAll(set);
    const qsizetype mark = first.lastIndexOf("NEXT:DISK002");
    ASSERT_GT(mark, 0);
    // Both marks are 12 bytes long, so the length stored before the name stays right and only the
    // number changes.
    first.replace(mark, 12, "NEXT:DISK003");
    WriteFile(set, first);

    asked.clear();
    const QString target = folder("target");
    try {
        bf.Restore(set, target);
        ADD_FAILURE() << "the restore went on";
    } catch (const EZQBackupError& e) {
        // This refusal arrives as an exception, not as a false result, and busy() must be cleared
        // all the same.
        EXPECT_EQ(e.code(), TZQBackupFile::errInvalidBackup);
    }
    EXPECT_TRUE(asked.isEmpty()) << "no volume asked for";
    EXPECT_FALSE(bf.busy());
}

} // namespace
