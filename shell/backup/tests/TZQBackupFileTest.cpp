/*
 * Tests the component's settings, the exact bytes of its containers, the round trip of files, the
 * choice of names, its events and its failures. Many tests build the expected container with Bytes
 * and compare it whole; others parse what was written or restore a handmade container and look at
 * the target folder. Most operations go through memory, by way of the fixture's helpers, which set
 * and clear the component's stream around one call. Results are read from the recorded error codes
 * and percentages, which add up over operations, so tests clear them in between.
 */
#include "shell/backup/TZQBackupFile.h"
#include "platform/os/Cp936.h"
#include "shell/backup/BackupFormat.h"
#include "shell/backup/tests/BackupTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <unistd.h>

#include <gtest/gtest.h>
#include <zlib.h>

using namespace zq;
using namespace zq::backup;
using namespace zq::backup::test;

namespace {

// One fixed local time, so that a container can be predicted byte for byte and the date of a
// restored file compared with it.
const QDateTime kStamp(QDate(2008, 3, 14), QTime(9, 26, 52), Qt::LocalTime);

QByteArray Stored(const QString& path)
{
    // Lower case comes before the encoding: in code page 936 the second byte of a character may
    // equal an ASCII capital, and lowering the encoded bytes would change the character.
    return ToCp936(QFileInfo(path).absoluteFilePath().toLower());
}

TEST(TZQBackupFileDefaults, AreThoseOfANewComponent)
{
    TZQBackupFile bf;
    EXPECT_EQ(bf.Version(), QStringLiteral("5.00"));
    // The setter has no effect on the value: the version still reads 5.00 afterwards.
    bf.setVersion(QStringLiteral("6.00"));
    EXPECT_EQ(bf.property("Version").toString(), QStringLiteral("5.00"));
    EXPECT_TRUE(bf.BackupTitle().isEmpty());
    EXPECT_EQ(bf.BackupMode(), TZQBackupFile::bmAll);
    EXPECT_EQ(bf.CompressionLevel(), TZQBackupFile::clFastest);
    EXPECT_EQ(bf.RestoreMode(), TZQBackupFile::rmAll);
    EXPECT_EQ(bf.MaxSize(), 0);
    EXPECT_FALSE(bf.SetArchiveFlag());
    EXPECT_FALSE(bf.RestoreFullPath());
    EXPECT_FALSE(bf.SaveFileID());
    EXPECT_EQ(bf.Volumes(), TZQBackupFile::vmSingle);
    EXPECT_FALSE(bf.busy());
    EXPECT_EQ(bf.errorCode(), 0);
    EXPECT_EQ(bf.currentVolume(), 1);
    // Choosing the incremental mode also turns on the archive flag, which is off by default.
    bf.setBackupMode(TZQBackupFile::bmIncremental);
    EXPECT_TRUE(bf.SetArchiveFlag());
}

TEST(TZQBackupFileDefaults, ErrorTexts)
{
    const char* texts[] = {"不能读文件", "覆盖文件失败", "不能读备份的文件", "不能写备份的文件",
                           "无效的备份文件", "压缩错误", "不能建立临时文件去保存文件标示"};
    for (int code = 1; code <= 7; ++code) {
        SCOPED_TRACE(code);
        // Codes start at 1 and the array at 0. Code 0 stands for no error and has an empty text.
        EXPECT_EQ(TZQBackupFile::ErrorText(code), QString::fromUtf8(texts[code - 1]));
    }
    EXPECT_TRUE(TZQBackupFile::ErrorText(0).isEmpty());
}

TEST(TZQBackupFileReport, UsesTheEventElseTheErrorBox)
{
    TZQBackupFile bf;
    QStringList boxes;
    bf.ShowErrorBox = [&](const QString& t) { boxes << t; };
    bf.ReportError(4);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("不能写备份的文件")});
    QList<int> codes;
    bf.OnError = [&](TZQBackupFile* sender, qint32 code, const QString& text) {
        EXPECT_EQ(sender, &bf);
        EXPECT_EQ(text, TZQBackupFile::ErrorText(code));
        codes << code;
    };
    // With the event set the box must stay silent, so its count remains 1 from the report before.
    bf.ReportError(6);
    EXPECT_EQ(codes, QList<int>{6});
    EXPECT_EQ(boxes.size(), 1);
}

class Golden : public BackupTest {};

// The smallest container: one empty file, no title.
TEST_F(Golden, EmptyFileIsMagicAndStreamEnd)
{
    const QString src = folder("src");
    WriteFile(src + "/ZQ.DB", {}, kStamp);
    const QByteArray name = Stored(src + "/ZQ.DB");
    // The first zero below ends the file's data stream, the second ends the container. The sizes
    // add up to 32 bytes and the name: 12 for the header, 4 for the name's length, 4 for the date,
    // 4 for the magic and 4 for each zero.
    const QByteArray expected = Bytes{}
                                    .header("", 0, 1)
                                    .entry(name, PackFileDate(kStamp))
                                    .magic()
                                    .i32(0)
                                    .i32(0)
                                    .b;
    const QByteArray written = backupToMemory(src);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written.size(), 32 + name.size());
    EXPECT_EQ(bf.filesDone(), 1);
}

// The same container with the nine-byte name of an older backup: 41 bytes,
// restored into a folder by its file name and dated as stored.
TEST_F(Golden, FortyOneByteContainerRestores)
{
    const qint32 date = PackFileDate(kStamp);
    const QByteArray container = Bytes{}.header("", 0, 1).entry("c:\\abc.db", date).magic().i32(0).i32(0).b;
    ASSERT_EQ(container.size(), 41);
    const QString target = folder("target");
    EXPECT_TRUE(restoreFromMemory(container, target));
    // An empty result proves that the file exists, since ReadAll returns a marker text for a
    // missing one.
    EXPECT_EQ(ReadAll(target + "/abc.db"), QByteArray());
    EXPECT_EQ(FileAge(target + "/abc.db"), date);
    EXPECT_EQ(bf.filesDone(), 1);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Golden, OneByteFileIsOneCompressedBlock)
{
    const QString src = folder("src");
    WriteFile(src + "/one", "A", kStamp);
    bf.setBackupTitle(QStringLiteral("物业公司"));
    // The title's four characters are stored as eight bytes. Zlib turns the single byte into more
    // than one, yet the block stays compressed: what counts is whether the result exceeds 16384
    // bytes, not whether it is shorter than the source.
    const QByteArray expected = Bytes{}
                                    .header("\xce\xef\xd2\xb5\xb9\xab\xcb\xbe", 1, 1)
                                    .entry(Stored(src + "/one"), PackFileDate(kStamp))
                                    .magic()
                                    .text(Compress2("A", 1))
                                    .i32(0)
                                    .i32(0)
                                    .b;
    EXPECT_EQ(backupToMemory(src), expected);
}

TEST_F(Golden, IncompressibleBlockIsStoredRaw)
{
    const QString src = folder("src");
    // Exactly one full block of noise. Compressing it adds bytes, so the result passes 16384 and
    // the block is stored as it is under a negative length.
    const QByteArray random = RandomBytes(16384, 7);
    WriteFile(src + "/r", random, kStamp);
    const ParsedContainer p = ParseContainer({backupToMemory(src)});
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.total, 16384);
    ASSERT_EQ(p.entries.size(), 1);
    ASSERT_EQ(p.entries[0].streams.size(), 1);
    const auto& blocks = p.entries[0].streams[0];
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(blocks[0].length, -16384);
    EXPECT_EQ(blocks[0].bytes, random);
}

TEST_F(Golden, BlocksEqualCompress2AtTheChosenLevel)
{
    const QString src = folder("src");
    // One byte more than a full block, so there are two blocks and the second holds a single byte.
    const QByteArray zeros(16385, '\0');
    WriteFile(src + "/z", zeros, kStamp);
    struct Case {
        const char* name;
        TZQBackupFile::TCompressionLevel level;
        int zlibLevel;
    } cases[] = {
        {"none", TZQBackupFile::clNone, 0},
        {"fastest", TZQBackupFile::clFastest, 1},
        {"default", TZQBackupFile::clDefault, Z_DEFAULT_COMPRESSION},
        {"max", TZQBackupFile::clMax, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bf.setCompressionLevel(c.level);
        const ParsedContainer p = ParseContainer({backupToMemory(src)});
        ASSERT_TRUE(p.ok);
        ASSERT_EQ(p.entries.size(), 1);
        const auto& blocks = p.entries[0].streams[0];
        ASSERT_EQ(blocks.size(), 2);
        // The expected form follows from the size of the compressed result. At level 0 zlib only
        // wraps the data, so 16384 bytes grow past the limit and the block is raw; at the other
        // levels the zeros shrink and the block must equal the compress2 output.
        const QByteArray first = Compress2(zeros.left(16384), c.zlibLevel);
        if (first.size() <= 16384) {
            EXPECT_EQ(blocks[0].length, first.size());
            EXPECT_EQ(blocks[0].bytes, first);
        } else { // stored blocks of level 0 outgrow the buffer
            EXPECT_EQ(blocks[0].length, -16384);
        }
        // One byte stays far below the limit even at level 0, so this block is compressed in each
        // case.
        EXPECT_EQ(blocks[1].bytes, Compress2(QByteArray(1, '\0'), c.zlibLevel));
        EXPECT_EQ(EntryData(p.entries[0]), zeros);
    }
}

TEST_F(Golden, FileListComesFirstUncountedAndIsNeverRestored)
{
    const QString src = folder("src");
    WriteFile(src + "/a.db", "alpha", kStamp);
    WriteFile(src + "/b.db", TableBytes(20000, 1), kStamp);
    bf.setSaveFileID(true);
    const QByteArray container = backupToMemory(src);
    const ParsedContainer p = ParseContainer({container});
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.entries.size(), 3);
    EXPECT_EQ(p.count, 2);
    EXPECT_EQ(p.entries[0].name, QByteArray("FILE:LIST"));
    // A line of the list holds the stored name, a tab, the packed date in decimal, an equals sign,
    // the size and a line end.
    const QByteArray age = QByteArray::number(PackFileDate(kStamp));
    const QByteArray list = Stored(src + "/a.db") + "\t" + age + "=5\r\n" + Stored(src + "/b.db") + "\t" + age + "=20000\r\n";
    EXPECT_EQ(EntryData(p.entries[0]), list);
    // The list's own bytes are part of the total, as progress is measured against it, while the
    // count covers the two real files only.
    EXPECT_EQ(p.total, 5 + 20000 + list.size());
    EXPECT_EQ(bf.filesDone(), 2);

    QStringList asked;
    // The event must not offer the list entry: a handler sees only files that can be restored.
    bf.OnRestoreFile = [&](TZQBackupFile*, QString& name, qint32, bool&) { asked << QFileInfo(name).fileName(); };
    const QString target = folder("target");
    EXPECT_TRUE(restoreFromMemory(container, target));
    EXPECT_EQ(asked, (QStringList{"a.db", "b.db"}));
    EXPECT_EQ(QDir(target).entryList(QDir::Files), (QStringList{"a.db", "b.db"}));
    EXPECT_EQ(bf.filesDone(), 2);
}

TEST_F(Golden, FileListTemporaryFileThatCannotBeMadeIsCodeSeven)
{
    const QString src = folder("src");
    WriteFile(src + "/a.db", "alpha");
    // A temporary folder that is a file: nothing can be made in it.
    const QByteArray saved = qgetenv("TMPDIR");
    WriteFile(path("not-a-folder"), "x");
    qputenv("TMPDIR", QFile::encodeName(path("not-a-folder")));
    bf.setSaveFileID(true);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    bf.OutputStream = &out;
    // The result is held and checked later, so that the environment is restored first and later
    // tests find it unchanged.
    const bool ok = bf.Backup(src, TZQBackupFile::StreamName(), true);
    if (saved.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", saved);
    EXPECT_FALSE(ok);
    EXPECT_EQ(errors, QList<int>{7});
    EXPECT_FALSE(bf.busy());
}

// ---------------------------------------------------------------- round trip

struct RoundTripCase {
    qint64 size;
    TZQBackupFile::TCompressionLevel level;
};

// Combines the usual fixture with a parameter, so each size and level runs as a test of its own
// with a fresh folder and component.
class RoundTrip : public BackupTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, RestoresEveryByteAndTheDate)
{
    const RoundTripCase c = GetParam();
    // Table rows with a stretch of noise, so raw and compressed blocks mix.
    QByteArray data = TableBytes(c.size, quint32(c.size));
    // The noise covers exactly the second block, which is then stored raw between compressed ones.
    // Only the sizes 81927 and 3 MiB are long enough for it.
    if (c.size > 3 * 16384)
        data.replace(16384, 16384, RandomBytes(16384, 5));
    const QString src = folder("src");
    WriteFile(src + "/Data.DB", data, kStamp);
    bf.setCompressionLevel(c.level);
    ASSERT_TRUE(bf.Backup(src, path("out.bak"), true));
    const ParsedContainer p = ParseContainer({ReadAll(path("out.bak"))});
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.entries.size(), 1);
    // Rounded up to whole blocks: 0 bytes give 0, 16384 give 1 and 16385 give 2.
    EXPECT_EQ(p.entries[0].streams[0].size(), (c.size + 16383) / 16384);
    for (const ParsedBlock& b : p.entries[0].streams[0])
        EXPECT_LE(qAbs(b.length), 16384);

    const QString target = folder("target");
    // Drops the values of the backup, so that the checks below see the restore alone.
    percents.clear();
    ASSERT_TRUE(bf.Restore(path("out.bak"), target));
    // The source was Data.DB; with no such file in the target, the stored lower-case name is used.
    const QString restored = target + "/data.db";
    EXPECT_TRUE(ReadAll(restored) == data);
    EXPECT_EQ(FileAge(restored), PackFileDate(kStamp));
    EXPECT_TRUE(errors.isEmpty());
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_EQ(percents.back(), 100);
    // Progress may repeat a value but never go back.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
}

std::vector<RoundTripCase> RoundTripCases()
{
    std::vector<RoundTripCase> cases;
    // Sizes on both sides of a block's edge, an empty file, a short last block and a file of many
    // blocks; with four levels this makes 28 cases.
    for (qint64 size : {qint64(0), qint64(1), qint64(16383), qint64(16384), qint64(16385), qint64(5 * 16384 + 7),
                        qint64(3 * 1024 * 1024)})
        for (auto level : {TZQBackupFile::clNone, TZQBackupFile::clFastest, TZQBackupFile::clDefault, TZQBackupFile::clMax})
            cases.push_back({size, level});
    return cases;
}

std::string RoundTripName(const ::testing::TestParamInfo<RoundTripCase>& info)
{
    // Indexed by the enum's value, so a new level needs its text at the matching position.
    // Googletest takes only letters, digits and underscores here, and the names must differ from
    // each other.
    static const char* const levels[] = {"Fastest", "None", "Default", "Max"};
    return "Bytes" + std::to_string(info.param.size) + "_" + levels[info.param.level];
}

INSTANTIATE_TEST_SUITE_P(SizesAndLevels, RoundTrip, ::testing::ValuesIn(RoundTripCases()), RoundTripName);

// ---------------------------------------------------------------- names and lists

class Names : public BackupTest {};

// The file system is case-sensitive: stored names are lower case, but the
// files are read and restored under their own names.
TEST_F(Names, MixedCaseFilesAreBackedUpAndRestoredInPlace)
{
    const QString src = folder("src");
    WriteFile(src + "/ZQRoom.DB", "new rooms", kStamp);
    WriteFile(src + "/Sys_User.MB", "new users", kStamp);
    const QByteArray container = backupToMemory(src);
    const ParsedContainer p = ParseContainer({container});
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.entries.size(), 2);
    EXPECT_EQ(p.entries[0].name, Stored(src + "/Sys_User.MB"));
    EXPECT_EQ(EntryData(p.entries[0]), QByteArray("new users"));
    EXPECT_EQ(EntryData(p.entries[1]), QByteArray("new rooms"));

    const QString target = folder("target");
    // The stored name is zqroom.db. It must find this file despite the case, replace its contents
    // and keep its name, not put a second file beside it.
    WriteFile(target + "/ZQROOM.db", "old rooms");
    EXPECT_TRUE(restoreFromMemory(container, target));
    // QDir sorts without regard to case by default, which puts the s before the Z.
    EXPECT_EQ(QDir(target).entryList(QDir::Files), (QStringList{"sys_user.mb", "ZQROOM.db"}));
    EXPECT_EQ(ReadAll(target + "/ZQROOM.db"), QByteArray("new rooms"));
}

TEST_F(Names, NamesThatDifferOnlyInCaseAreTwoFiles)
{
    const QString src = folder("src");
    WriteFile(src + "/A.db", "upper");
    WriteFile(src + "/a.db", "lower");
    const ParsedContainer p = ParseContainer({backupToMemory(src)});
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.count, 2);
    ASSERT_EQ(p.entries.size(), 2);
    EXPECT_EQ(p.entries[0].name, p.entries[1].name);
    // Both entries carry the same lower-case name, so only their data tells them apart. Sorting
    // leaves open which of the two comes first in the container.
    QList<QByteArray> data{EntryData(p.entries[0]), EntryData(p.entries[1])};
    std::sort(data.begin(), data.end());
    EXPECT_EQ(data, (QList<QByteArray>{"lower", "upper"}));
}

TEST_F(Names, FolderSourceTakesFilesOnlyAndNotTheBackupItself)
{
    const QString src = folder("src");
    WriteFile(src + "/a.db", "a");
    WriteFile(src + "/.hidden", "h");
    WriteFile(src + "/star*name", "s");
    folder("src/sub");
    WriteFile(src + "/sub/deep.db", "deep");
    // The target already lies in the source folder, so a listing would find it; the container must
    // not take itself in.
    WriteFile(src + "/out.bak", "an older backup");
    ASSERT_TRUE(bf.Backup(src, src + "/out.bak", true));
    const ParsedContainer p = ParseContainer({ReadAll(src + "/out.bak")});
    ASSERT_TRUE(p.ok);
    QStringList names;
    for (const ParsedEntry& e : p.entries)
        names << QFileInfo(FromCp936(e.name)).fileName();
    EXPECT_EQ(names, (QStringList{".hidden", "a.db", "star*name"}));
}

TEST_F(Names, PatternMatchesWithoutCaseAndListsSubFoldersFirst)
{
    const QString src = folder("src");
    WriteFile(src + "/top.db", "t");
    WriteFile(src + "/TOP2.DB", "T");
    WriteFile(src + "/note.txt", "n");
    folder("src/b");
    WriteFile(src + "/b/b.db", "b");
    folder("src/a/inner");
    WriteFile(src + "/a/a.db", "a");
    WriteFile(src + "/a/inner/i.db", "i");
    // With /s the walk goes down before it lists: a/inner gives i.db, then a gives a.db, then b
    // gives b.db, and the files of src come last. The names read back in lower case, so TOP2.DB
    // appears as top2.db.
    struct Case {
        const char* name;
        QString spec;
        QStringList files;
    } cases[] = {
        {"one folder", src + "/*.db", {"top.db", "top2.db"}},
        {"one file", src + "/note.txt", {"note.txt"}},
        {"sub-folders first, at any depth", src + "/*.DB /s", {"i.db", "a.db", "b.db", "top.db", "top2.db"}},
        {"switch in capitals", src + "/*.txt /S", {"note.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // False makes the source a pattern, with an optional switch, and not a folder.
        const ParsedContainer p = ParseContainer({backupToMemory(c.spec, false)});
        ASSERT_TRUE(p.ok);
        QStringList names;
        for (const ParsedEntry& e : p.entries)
            names << QFileInfo(FromCp936(e.name)).fileName();
        EXPECT_EQ(names, c.files);
        EXPECT_EQ(p.count, c.files.size());
    }
}

TEST_F(Names, RestoreFlattensStoredPathsAndTheLaterEntryWins)
{
    // The total of 11 is 5 bytes for "first" and 6 for "second". The paths differ in folder, in
    // separator and in case, but both come down to same.db in the target. One stream is compressed
    // and the other raw, so both kinds are read.
    const QByteArray container = Bytes{}
                                     .header("", 11, 2)
                                     .entry("c:\\zq\\one\\same.db", 0x38210000)
                                     .stream("first")
                                     .entry("/srv/two/SAME.DB", 0x38210000)
                                     .stream("second", false)
                                     .i32(0)
                                     .b;
    const QString target = folder("target");
    EXPECT_TRUE(restoreFromMemory(container, target));
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{"same.db"});
    EXPECT_EQ(ReadAll(target + "/same.db"), QByteArray("second"));
    // Both entries count as done although only one file remains.
    EXPECT_EQ(bf.filesDone(), 2);
}

// ---------------------------------------------------------------- events and state

class Events : public BackupTest {};

TEST_F(Events, ProgressRunsFromZeroToOneHundred)
{
    const QString src = folder("src");
    WriteFile(src + "/a", TableBytes(4 * 16384, 1));
    WriteFile(src + "/b", TableBytes(4 * 16384, 2));
    QStringList names;
    // Replaces the fixture's handler, so it has to record the percentages itself besides the
    // names.
    bf.OnProgress = [&](TZQBackupFile* sender, const QString& name, int percent, bool&) {
        EXPECT_TRUE(sender->busy());
        names << QFileInfo(name).fileName();
        percents << percent;
    };
    const QByteArray container = backupToMemory(src);
    // Eight blocks make up the total, so one is worth 12.5 percent, rounded down: 12, 25, 37 and
    // so on. The 0 before the first block and the second 100 at the close come with an empty name.
    EXPECT_EQ(percents, (QList<int>{0, 12, 25, 37, 50, 62, 75, 87, 100, 100}));
    EXPECT_EQ(names, (QStringList{"", "a", "a", "a", "a", "b", "b", "b", "b", ""}));
    EXPECT_FALSE(bf.busy());
    percents.clear();
    EXPECT_TRUE(restoreFromMemory(container, folder("target")));
    // A restore has no opening call with 0; its first report follows the first block.
    EXPECT_EQ(percents, (QList<int>{12, 25, 37, 50, 62, 75, 87, 100, 100}));
}

TEST_F(Events, ProgressOfAnEmptyTotalIsZero)
{
    // A header that claims no bytes at all admits no byte: the first block stops the
    // restore (code 5), and the progress said 0 up to then.
    const QByteArray container = Bytes{}.header("", 0, 1).entry("x.db", 0).stream(TableBytes(40000, 1)).i32(0).b;
    EXPECT_FALSE(restoreFromMemory(container, folder("target")));
    EXPECT_EQ(errors, QList<int>{TZQBackupFile::errInvalidBackup});
    // The refused block makes no report of its own. The one value is the closing 100, which comes
    // after a failure too.
    EXPECT_EQ(percents, (QList<int>{100}));
    // A backup of empty files has a total of 0 too.
    const QString src = folder("src");
    WriteFile(src + "/empty.db", {});
    percents.clear();
    backupToMemory(src);
    // Without blocks only the opening and the closing call remain.
    EXPECT_EQ(percents, (QList<int>{0, 100}));
}

// Sizes add up in 64 bits; the header's 32-bit field holds the largest value it can.
TEST_F(Events, TotalAboveTheHeaderFieldIsClamped)
{
    const QString src = folder("src");
    // 3221225472 bytes, more than the 2147483647 that a signed 32-bit field can hold.
    const qint64 big = 3LL * 1024 * 1024 * 1024;
    {
        QFile f(src + "/big.db"); // sparse: no disk space is used
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(big));
    }
    WriteFile(src + "/small.db", "x");
    // Stop at the first block: the header is written by then.
    bf.OnProgress = [&](TZQBackupFile*, const QString& name, int percent, bool& goOn) {
        percents << percent;
        // The opening call has an empty name and goes on; the first block carries the file's name
        // and stops the backup, so the 3 GiB are not read through.
        goOn = name.isEmpty();
    };
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    bf.OutputStream = &out;
    EXPECT_FALSE(bf.Backup(src, TZQBackupFile::StreamName(), true));
    bf.OutputStream = nullptr;
    // The component keeps the full sum, one byte more than the big file, although the header is
    // clamped.
    EXPECT_EQ(bf.totalSize(), big + 1);
    const ParsedContainer p = ParseContainer({out.data()});
    EXPECT_EQ(p.total, INT_MAX);
    EXPECT_EQ(p.count, 2);
    // The opening call, the first block, whose share rounds down to 0, and the closing call that
    // follows a stop as well.
    EXPECT_EQ(percents, (QList<int>{0, 0, 100}));
}

TEST_F(Events, ProgressCanStopBothOperationsWithoutAnErrorCode)
{
    const QString src = folder("src");
    WriteFile(src + "/a", TableBytes(5 * 16384, 1));
    WriteFile(src + "/b", TableBytes(16384, 2));
    // Made before the handler below is set, so that the restore has a whole container to work on.
    const QByteArray full = backupToMemory(src);
    int calls = 0;
    bf.OnProgress = [&](TZQBackupFile*, const QString&, int, bool& goOn) {
        // In the backup the third call follows the second block, because the first call is the
        // opening one. In the restore there is no opening call, so the third follows the third
        // block.
        if (++calls == 3)
            goOn = false;
    };
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    bf.OutputStream = &out;
    EXPECT_FALSE(bf.Backup(src, TZQBackupFile::StreamName(), true));
    bf.OutputStream = nullptr;
    EXPECT_EQ(bf.errorCode(), 0);
    EXPECT_FALSE(bf.busy());
    const ParsedContainer cut = ParseContainer({out.data()});
    EXPECT_FALSE(cut.endMark);
    ASSERT_EQ(cut.entries.size(), 1);
    // Two blocks were written before the stop, and the stream has no closing zero.
    EXPECT_EQ(cut.entries[0].streams[0].size(), 2);

    calls = 0;
    const QString target = folder("target");
    EXPECT_FALSE(restoreFromMemory(full, target));
    EXPECT_EQ(bf.errorCode(), 0);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{"a"});
    // The part written so far stays on disk: three blocks, 49152 bytes of the 81920.
    EXPECT_EQ(QFileInfo(target + "/a").size(), 3 * 16384);
}

TEST_F(Events, RestoreFileMayRenameOrSkipButNotLeaveTheFolder)
{
    const QByteArray container = Bytes{}
                                     .header("", 12, 3)
                                     .entry("c:\\zq\\keep.db", 0x38210000)
                                     .stream("keep")
                                     .entry("c:\\zq\\skip.db", 0x38210000)
                                     .stream("skip")
                                     .entry("c:\\zq\\move.db", 0x38210000)
                                     .stream("move")
                                     .i32(0)
                                     .b;
    // The handler gets the full target path and a flag that starts as true. A new name below the
    // target is accepted and its folder created. One that leads outside stops the restore with
    // code 1, which leaves keep.db, restored before it, and never reaches move.db.
    struct Case {
        const char* name;
        std::function<void(QString&, bool&)> handler;
        bool ok;
        QStringList files;
        QList<int> errors;
    } cases[] = {
        {"rename into a sub-folder",
         [](QString& n, bool&) {
             if (n.endsWith("move.db"))
                 n = QFileInfo(n).path() + "/moved/here.db";
         },
         true, {"keep.db", "moved/here.db", "skip.db"}, {}},
        {"skip one", [](QString& n, bool& doIt) { doIt = !n.endsWith("skip.db"); }, true, {"keep.db", "move.db"}, {}},
        {"rename outside", [](QString& n, bool&) {
             if (n.endsWith("skip.db"))
                 n = QFileInfo(n).path() + "/../escaped.db";
         },
         false, {"keep.db"}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        // Files of the case before would otherwise appear in the list.
        QDir(path("t")).removeRecursively();
        const QString target = folder("t/target");
        bf.OnRestoreFile = [&](TZQBackupFile*, QString& n, qint32 date, bool& doIt) {
            EXPECT_EQ(date, 0x38210000);
            EXPECT_TRUE(doIt);
            c.handler(n, doIt);
        };
        EXPECT_EQ(restoreFromMemory(container, target), c.ok);
        QStringList files;
        // Goes into sub-folders, as one case moves a file into a new one.
        QDirIterator it(target, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(target).relativeFilePath(it.next());
        files.sort();
        EXPECT_EQ(files, c.files);
        // Nothing may appear beside the target: that is where escaped.db would be.
        EXPECT_EQ(QDir(path("t")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"target"});
        EXPECT_EQ(errors, c.errors);
    }
}

TEST_F(Events, FileRestoredSeesTheOpenFileBeforeItsDate)
{
    const QByteArray container = Bytes{}.header("", 4, 1).entry("a.db", 0x38210000).stream("data").i32(0).b;
    int calls = 0;
    bf.OnFileRestored = [&](TZQBackupFile*, QString& name, QFile*& file) {
        ++calls;
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->isOpen());
        EXPECT_EQ(QFileInfo(name).fileName(), QStringLiteral("a.db"));
        // The file is still open and positioned behind the restored data, so this text is
        // appended.
        file->write("+more");
    };
    const QString target = folder("target");
    EXPECT_TRUE(restoreFromMemory(container, target));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ReadAll(target + "/a.db"), QByteArray("data+more"));
    // The handler's write changed the modification time, so the stored date can only be there if
    // it was set after the event.
    EXPECT_EQ(FileAge(target + "/a.db"), 0x38210000);
}

class Failures : public BackupTest {};

TEST_F(Failures, ContainerThatCannotBeWrittenIsCodeFour)
{
    const QString src = folder("src");
    WriteFile(src + "/a", "a");
    EXPECT_FALSE(bf.Backup(src, path("missing/folder/out.bak"), true));
    EXPECT_EQ(errors, QList<int>{4});
    EXPECT_FALSE(bf.busy());

    errors.clear();
    // Opened for reading only, so the first write to it fails.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    bf.OutputStream = &readOnly;
    EXPECT_FALSE(bf.Backup(src, TZQBackupFile::StreamName(), true));
    EXPECT_EQ(errors, QList<int>{4});
}

// Takes `budget` bytes, then refuses to write, like a full disk.
class FullDevice : public QIODevice {
public:
    explicit FullDevice(qint64 budget) : budget_(budget) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 n) override
    {
        // A write that would pass the budget is refused whole, and nothing of it is counted.
        if (written_ + n > budget_)
            return -1;
        written_ += n;
        Q_UNUSED(data);
        return n;
    }

private:
    qint64 budget_;
    qint64 written_ = 0;
};

TEST_F(Failures, ContainerWriteFailureIsCodeFourButAtTheDateCodeOne)
{
    const QString src = folder("src");
    WriteFile(src + "/one", "A");
    const qint64 name = Stored(src + "/one").size();
    const qint64 size = backupToMemory(src).size();
    // Each budget ends inside the item it is named after. The header takes 12 bytes and the name's
    // length 4, so the name starts at 16, the date at 16 + name, the magic at 20 + name and the
    // block at 24 + name. From the back, the last 4 bytes are the end mark and the 4 before them
    // the end of the stream. Only a failure at the date gives code 1.
    struct Case {
        const char* name;
        qint64 budget;
        int code;
    } cases[] = {
        {"header", 2, 4},
        {"name", 16 + name - 1, 4},
        {"date", 16 + name + 2, 1},
        {"magic", 20 + name + 2, 4},
        {"block", 24 + name + 6, 4},
        {"stream end", size - 6, 4},
        {"end mark", size - 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        FullDevice out(c.budget);
        bf.OutputStream = &out;
        EXPECT_FALSE(bf.Backup(src, TZQBackupFile::StreamName(), true));
        bf.OutputStream = nullptr;
        EXPECT_EQ(errors, QList<int>{c.code});
        EXPECT_FALSE(bf.busy());
    }
}

TEST_F(Failures, UnreadableSourceFileIsCodeOne)
{
    // Permissions do not stop the superuser, so the file would open and the test would fail for no
    // reason.
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every file";
    const QString src = folder("src");
    WriteFile(src + "/locked", "secret");
    // Leaves only the right to write, so the file can be found but not opened for reading.
    QFile::setPermissions(src + "/locked", QFileDevice::WriteOwner);
    EXPECT_FALSE(bf.Backup(src, path("out.bak"), true));
    EXPECT_EQ(errors, QList<int>{1});
}

TEST_F(Failures, MissingContainerIsFalseWithoutAReport)
{
    EXPECT_FALSE(bf.Restore(path("none.bak"), folder("target")));
    // The stream name with no stream set counts as a missing container too.
    EXPECT_FALSE(bf.Restore(TZQBackupFile::StreamName(), folder("target")));
    EXPECT_TRUE(errors.isEmpty());
    // Not even the closing 100 is sent when the container cannot be opened.
    EXPECT_TRUE(percents.isEmpty());
}

TEST_F(Failures, EmptyTargetFolderIsRefused)
{
    // The stored name is a full path into the test's own folder, so a restore that fell back on
    // stored paths would create back.db there and be noticed.
    const QByteArray container = Bytes{}.header("", 0, 1).entry(Stored(path("back.db")), 0).stream("x").i32(0).b;
    EXPECT_FALSE(restoreFromMemory(container, QString()));
    EXPECT_EQ(errors, QList<int>{1});
    EXPECT_FALSE(QFileInfo::exists(path("back.db")));
}

TEST_F(Failures, OperationsDoNotNest)
{
    const QString src = folder("src");
    WriteFile(src + "/a", TableBytes(3 * 16384, 1));
    int nested = 0;
    bf.OnProgress = [&](TZQBackupFile* sender, const QString&, int, bool&) {
        // The counter allows one attempt only, so a nested call that did run would not start
        // further ones from its own progress reports.
        if (sender->busy() && nested++ == 0) {
            EXPECT_FALSE(sender->Backup(src, path("other.bak"), true));
            EXPECT_FALSE(sender->Restore(path("out.bak"), path("t")));
        }
    };
    EXPECT_TRUE(bf.Backup(src, path("out.bak"), true));
    EXPECT_FALSE(QFileInfo::exists(path("other.bak")));
    // The refused calls must leave the running backup untouched: its container is still complete.
    EXPECT_TRUE(ParseContainer({ReadAll(path("out.bak"))}).ok);
}

} // namespace
