/*
 * Feeds hand-built broken containers to TZQBackupFile::Restore and checks how it ends: the result
 * or raised error, the code reported, and the files left on disk. Cases() builds a table of
 * containers with the Bytes builder, and the first test runs its rows through a file, a memory
 * stream or both. Two further tests cover a target that is a symbolic link and entries that
 * inflate beyond their announced size. The fixture's bf and errors are reused from row to row, so
 * errors is cleared and the run folder rebuilt before a row starts.
 */
#include "shell/backup/TZQBackupFile.h"
#include "shell/backup/BackupFormat.h"
#include "shell/backup/tests/BackupTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <climits>
#include <gtest/gtest.h>

using namespace zq;
using namespace zq::backup;
using namespace zq::backup::test;

namespace {

// Failed means that Restore returned false, Raised that it threw EZQBackupError. Damage inside an
// entry's data usually gives Failed while restoring, but Raised when the same entry is being
// skipped.
enum class Outcome { Restored, Failed, Raised };

// A code of 0 goes with Restored, and also with a Failed restore that stopped without reporting an
// error, as when the next volume is not there. The listed files include partial ones, which stay
// in the target after a failure.
struct HostileCase {
    const char* name;
    QByteArray container;
    Outcome outcome;
    int code;            // the error code, or the raised code
    QStringList files;   // what the target folder holds afterwards
    bool skipping = false; // restore with rmExisting into an empty folder: every entry is read past
    enum Transport { Both, FileOnly, StreamOnly } transport = Both;
};

// A total that bounds none of the entries below.
Bytes Head(qint32 count = 1)
{
    // 1 << 20 bytes is far more than the entries built on this header hold, so the total cannot be
    // what stops them.
    return Bytes{}.header("", 1 << 20, count);
}

// The date is 1 January 2008, 00:00 in packed form: 28 << 25, 1 << 21 and 1 << 16.
Bytes OneEntry(const QByteArray& name = "x.db")
{
    return Head().entry(name, 0x38210000);
}

// An entry is a length-prefixed name, a date, the magic and then blocks, each led by its length:
// positive for compressed, negative for raw, 0 for the end of the stream. One more 0, where the
// next name length would stand, ends the container, which is why many rows close with two zeros.
// INT_MIN has rows of its own because it has no positive counterpart in 32 bits, so a reader that
// simply negates a raw length would overflow.
QList<HostileCase> Cases()
{
    // Exactly one full block of data, so that a row using it breaks just the part its name tells.
    const QByteArray table = TableBytes(16384, 9);
    const QByteArray block = Compress2(table, 1);
    QList<HostileCase> c = {
        {"empty container", {}, Outcome::Raised, 3, {}},
        {"title length negative", Bytes{}.i32(-1).b, Outcome::Raised, 3, {}},
        {"title length past the end", Bytes{}.i32(INT_MAX).raw("abc").b, Outcome::Raised, 3, {}},
        {"header cut after the title", Bytes{}.text("t").i32(5).b, Outcome::Raised, 3, {}},
        {"name length negative", Head().i32(-5).b, Outcome::Raised, 5, {}},
        {"name length most negative", Head().i32(INT_MIN).b, Outcome::Raised, 5, {}},
        {"name length huge", Head().i32(INT_MAX).b, Outcome::Raised, 5, {}},
        {"name past the end", Head().i32(60000).raw("abc").b, Outcome::Raised, 3, {}},
        {"date missing", Head().text("x.db").b, Outcome::Raised, 3, {}},
        {"no magic while restoring", OneEntry().raw(QByteArray("EC3\0", 4)).i32(0).i32(0).b, Outcome::Failed, 1, {"x.db"}},
        {"no magic while skipping", OneEntry().raw(QByteArray("EC3\0", 4)).i32(0).i32(0).b, Outcome::Raised, 5, {}, true},
        {"magic without its zero", OneEntry().raw("EC2X").i32(0).i32(0).b, Outcome::Failed, 1, {"x.db"}},
        {"magic cut short", OneEntry().raw("EC").b, Outcome::Failed, 1, {"x.db"}},
        {"block length most negative", OneEntry().magic().i32(INT_MIN).b, Outcome::Failed, 1, {"x.db"}},
        {"block length most negative, skipped", OneEntry().magic().i32(INT_MIN).b, Outcome::Raised, 5, {}, true},
        {"block longer than a block", OneEntry().magic().i32(16385).raw(QByteArray(16385, 'a')).i32(0).i32(0).b,
         Outcome::Failed, 1, {"x.db"}},
        {"raw block longer than a block", OneEntry().magic().i32(-16385).raw(QByteArray(16385, 'a')).i32(0).i32(0).b,
         Outcome::Failed, 1, {"x.db"}},
        {"raw block longer than a block, skipped", OneEntry().magic().i32(-16385).raw(QByteArray(16385, 'a')).i32(0).i32(0).b,
         Outcome::Raised, 5, {}, true},
        {"compressed block that is no zlib", OneEntry().magic().text("not zlib at all").i32(0).i32(0).b, Outcome::Failed, 6, {"x.db"}},
        {"compressed block past 16384 bytes", OneEntry().magic().text(Compress2(QByteArray(16385, '\0'), 9)).i32(0).i32(0).b,
         Outcome::Failed, 6, {"x.db"}},
        {"compressed block cut", OneEntry().magic().text(block.left(block.size() / 2)).i32(0).i32(0).b, Outcome::Failed, 6, {"x.db"}},
        {"block past the end", OneEntry().magic().i32(1000).raw("0123456789").b, Outcome::Failed, 1, {"x.db"}},
        {"block past the end, skipped", OneEntry().magic().i32(-1000).raw("0123456789").b, Outcome::Raised, 3, {}, true},
        {"stream end missing", OneEntry().magic().text(block).b, Outcome::Failed, 1, {"x.db"}},
        {"stream end missing, skipped", OneEntry().magic().text(block).b, Outcome::Raised, 3, {}, true},
        {"end mark missing", OneEntry().stream(table).b, Outcome::Raised, 3, {"x.db"}},
        {"total negative admits no byte", Bytes{}.header("", -7, 1).entry("x.db", 0).stream(table).i32(0).b, Outcome::Failed, 5,
         {"x.db"}},
        {"total negative, empty file", Bytes{}.header("", -7, 1).entry("x.db", 0).stream("").i32(0).b, Outcome::Restored, 0, {"x.db"}},
        {"total cut to the field's maximum bounds nothing", Bytes{}.header("", INT_MAX, 1).entry("x.db", 0).stream(table).i32(0).b,
         Outcome::Restored, 0, {"x.db"}},
        {"garbage date", Head().entry("x.db", -1).stream("x").i32(0).b, Outcome::Restored, 0, {"x.db"}},
        {"name climbing out keeps its file name", OneEntry("..\\..\\..\\evil.db").stream("e").i32(0).b, Outcome::Restored, 0,
         {"evil.db"}},
        {"volume mark in a stream", Head().text("NEXT:DISK002").stream("x").i32(0).b, Outcome::Raised, 5, {}, false,
         HostileCase::StreamOnly},
    };
    // Names that do not name a file of the target folder.
    for (const char* bad : {".", "..", "c:\\zq\\..", "c:", "d:x.db", "c:\\zq\\", "/srv/zq/"})
        c.append({bad, OneEntry(bad).stream("x").i32(0).b, Outcome::Failed, 1, {}});
    // The explicit length keeps the zero and the b; built from the bare literal, the name would
    // end at "a".
    c.append({"zero in the name", OneEntry(QByteArray("a\0b", 3)).stream("x").i32(0).b, Outcome::Failed, 1, {}});
    // Volume marks in a file container.
    c.append({"volume mark going back", Head().text("NEXT:DISK001").b, Outcome::Raised, 5, {}, false, HostileCase::FileOnly});
    // The container is volume 1, so the one mark that may follow is DISK002. Neither an earlier
    // number nor a gap is accepted.
    c.append({"volume mark skipping a volume", Head().text("NEXT:DISK003").b, Outcome::Raised, 5, {}, false, HostileCase::FileOnly});
    // The number must be three decimal digits; letters, or a fourth digit as in the next row, make
    // the mark invalid.
    c.append({"volume mark with letters", Head().text("NEXT:DISK0A2").b, Outcome::Raised, 5, {}, false, HostileCase::FileOnly});
    c.append({"volume mark with four digits", Head().text("NEXT:DISK0002").b, Outcome::Raised, 5, {}, false, HostileCase::FileOnly});
    // The mark itself is valid, but no in.002 lies beside in.bak. The restore returns false with
    // code 0, and no error is reported.
    c.append({"volume never inserted", Head().text("NEXT:DISK002").b, Outcome::Failed, 0, {}, false, HostileCase::FileOnly});
    return c;
}

class Hostile : public BackupTest {};

// The three ways to end exclude each other: a returned false with a code reports that code once
// through errors, while a raised error carries its code itself and leaves errors empty. In either
// case bf must be idle again, ready for the next row.
TEST_F(Hostile, BrokenContainersEndWithTheirCodeAndLeaveNothingOpen)
{
    for (const HostileCase& c : Cases()) {
        for (bool viaFile : {true, false}) {
            // A volume mark leads to another file, so such rows depend on the transport: in a
            // stream even the valid DISK002 is refused.
            if ((c.transport == HostileCase::FileOnly && !viaFile) || (c.transport == HostileCase::StreamOnly && viaFile))
                continue;
            SCOPED_TRACE(std::string(c.name) + (viaFile ? " (file)" : " (stream)"));
            // The folder listings below are exact, so leftovers of an earlier row would fail this
            // one.
            QDir(path("run")).removeRecursively();
            const QString target = folder("run/target");
            const QString file = path("run/in.bak");
            WriteFile(file, c.container);
            errors.clear();
            bf.setRestoreMode(c.skipping ? TZQBackupFile::rmExisting : TZQBackupFile::rmAll);
            const int openBefore = OpenFileCount();
            Outcome outcome = Outcome::Failed;
            // No row expects -1, so a path that sets no code cannot pass by accident.
            int code = -1;
            try {
                const bool ok = viaFile ? bf.Restore(file, target) : restoreFromMemory(c.container, target);
                outcome = ok ? Outcome::Restored : Outcome::Failed;
                code = bf.errorCode();
                // (An empty list is compared by its emptiness: this Qt's list compare
                // hands memcmp a null pointer for two empty lists.)
                if (code)
                    EXPECT_EQ(errors, QList<int>{code});
                else
                    EXPECT_TRUE(errors.isEmpty());
            } catch (const EZQBackupError& e) {
                outcome = Outcome::Raised;
                code = e.code();
                EXPECT_EQ(e.text(), TZQBackupFile::ErrorText(e.code()));
                EXPECT_TRUE(errors.isEmpty());
            }
            EXPECT_EQ(int(outcome), int(c.outcome));
            EXPECT_EQ(code, c.code);
            EXPECT_FALSE(bf.busy());
            // Counted on both the returning and the throwing path, this shows that neither the
            // container nor a half-written target file is left open.
            EXPECT_EQ(OpenFileCount(), openBefore);
            EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), c.files);
            // A file written one level above the target would show up in this listing.
            EXPECT_EQ(QDir(path("run")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      (QStringList{"in.bak", "target"}));
        }
    }
}

// A restore writes no file through a link: the link could point anywhere.
TEST_F(Hostile, TargetThatIsALinkIsNotWrittenThrough)
{
    const QString outside = path("outside.db");
    WriteFile(outside, "keep me");
    const QString target = folder("target");
    // The link bears the name that OneEntry() stores by default, so the restore meets it exactly
    // where it wants to write.
    ASSERT_TRUE(QFile::link(outside, target + "/x.db"));
    EXPECT_FALSE(restoreFromMemory(OneEntry().stream("evil").i32(0).b, target));
    EXPECT_EQ(errors, QList<int>{1});
    EXPECT_EQ(ReadAll(outside), QByteArray("keep me"));
}

// A few hundred bytes of container that inflate to megabytes: the restore stops at the
// header's total, or at the size the file list stored for the entry, before the excess
// reaches the disk.
TEST_F(Hostile, EntriesThatInflateBeyondWhatWasListedStopBeforeTheExcessIsWritten)
{
    // A full block of zeros shrinks to a few bytes, so 200 of them stay under the 20000 bytes
    // checked below yet inflate to 3276800.
    const QByteArray zeros(16384, '\0');
    // Ends the entry's stream but not the container, so entries can be chained; the caller adds
    // the closing zero.
    auto bomb = [&](Bytes b, int blocks) {
        b.magic();
        const QByteArray block = Compress2(zeros, 9);
        for (int i = 0; i < blocks; ++i) b.text(block);
        return b.i32(0);
    };
    // The file list travels as an entry of its own ahead of the files, and the header's count
    // leaves it out: the rows below count 1 or 2 with the list not included.
    auto list = [](const QByteArray& lines) { return Bytes{}.entry("FILE:LIST", 0).stream(lines); };
    struct Case {
        const char* name;
        QByteArray container;
        bool restored;
        QList<qint64> sizes; // of x.db and y.db afterwards, -1 when absent
    };
    // A block is refused whole, before any of it is written. With a total of 20000 the first 16384
    // bytes pass and the second block would make 32768, so x.db stays at 16384. With 40000, x.db
    // takes 32768 and y.db's first block would reach 49152, so y.db is created but stays empty.
    // Where 100 bytes are listed, a block of 101 leaves 0. An unlisted entry is bound by the
    // header's total alone.
    const Case cases[] = {
        {"beyond the header's total", bomb(Bytes{}.header("", 20000, 1).entry("x.db", 0), 200).i32(0).b, false, {16384, -1}},
        {"the second entry passes the total", bomb(bomb(Bytes{}.header("", 40000, 2).entry("x.db", 0), 2).entry("y.db", 0), 2).i32(0).b,
         false, {32768, 0}},
        {"beyond the listed size",
         Bytes{}.header("", 1 << 30, 1).raw(list("x.db\t0=100\r\n").b).entry("x.db", 0).stream(QByteArray(101, 'a')).i32(0).b, false,
         {0, -1}},
        {"at the listed size, an unlisted entry beside it",
         Bytes{}.header("", 1 << 30, 2).raw(list("x.db\t0=100\r\n").b).entry("x.db", 0).stream(QByteArray(100, 'a')).entry("y.db", 0)
             .stream(QByteArray(5000, 'b')).i32(0).b,
         true, {100, 5000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("run")).removeRecursively();
        const QString target = folder("run/target");
        const QString file = path("run/in.bak");
        WriteFile(file, c.container);
        EXPECT_LT(c.container.size(), 20000);
        errors.clear();
        EXPECT_EQ(bf.Restore(file, target), c.restored);
        EXPECT_EQ(bf.errorCode(), c.restored ? 0 : TZQBackupFile::errInvalidBackup);
        if (c.restored)
            EXPECT_TRUE(errors.isEmpty());
        else
            EXPECT_EQ(errors, QList<int>{TZQBackupFile::errInvalidBackup});
        const QString names[] = {"x.db", "y.db"};
        for (int i = 0; i < 2; ++i) {
            const QFileInfo fi(target + u'/' + names[i]);
            // An absent file gives -1 and an empty one 0, which separates an entry that was never
            // reached from one stopped at its first block.
            EXPECT_EQ(fi.exists() ? fi.size() : -1, c.sizes[i]) << names[i].toStdString();
        }
    }
}

} // namespace
