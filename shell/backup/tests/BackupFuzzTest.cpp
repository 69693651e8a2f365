#include "shell/backup/TZQBackupFile.h"
#include "shell/backup/tests/BackupTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <climits>
#include <gtest/gtest.h>
#include <random>

using namespace zq;
using namespace zq::backup::test;

namespace {

constexpr int kInputs = 100000;

// Real containers to start from: small, so that many mutations run quickly,
// and varied, so that every kind of item is there to be broken.
QList<QByteArray> Seeds(const QString& work)
{
    QList<QByteArray> seeds;
    const struct {
        QList<QByteArray> files;
        TZQBackupFile::TCompressionLevel level;
        bool fileList;
    } sets[] = {
        {{QByteArray(), "A"}, TZQBackupFile::clFastest, false},
        {{RandomBytes(300, 1), TableBytes(600, 2)}, TZQBackupFile::clDefault, true},
        {{TableBytes(17000, 3)}, TZQBackupFile::clMax, false},
        {{RandomBytes(40, 4), QByteArray(5000, 'z'), QByteArray()}, TZQBackupFile::clNone, true},
    };
    int n = 0;
    for (const auto& s : sets) {
        const QString src = work + QStringLiteral("/seed%1").arg(n++);
        QDir().mkpath(src);
        for (int i = 0; i < s.files.size(); ++i)
            WriteFile(src + QStringLiteral("/File%1.db").arg(i), s.files[i]);
        TZQBackupFile bf;
        bf.setCompressionLevel(s.level);
        bf.setSaveFileID(s.fileList);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        bf.OutputStream = &out;
        EXPECT_TRUE(bf.Backup(src, TZQBackupFile::StreamName(), true));
        seeds << out.data();
        QDir(src).removeRecursively();
    }
    // A first volume that goes on in a second.
    seeds << Bytes{}.header("t", 20, 1).entry("c:\\a.db", 0).stream("first part", false).text("NEXT:DISK002").b;
    return seeds;
}

class Mutator {
public:
    explicit Mutator(quint32 seed) : rng_(seed) {}

    QByteArray mutate(QByteArray b, const QList<QByteArray>& seeds)
    {
        const int steps = 1 + int(pick(4));
        for (int s = 0; s < steps; ++s) {
            const qsizetype at = b.isEmpty() ? 0 : qsizetype(pick(quint32(b.size())));
            switch (pick(8)) {
            case 0: // flip a bit
                if (!b.isEmpty())
                    b[at] = char(b[at] ^ (1 << pick(8)));
                break;
            case 1: { // a byte that matters to lengths
                static const char values[] = {0, 1, 0x7F, char(0x80), char(0xFF), 0x40, 0x3F};
                if (!b.isEmpty())
                    b[at] = values[pick(sizeof values)];
                break;
            }
            case 2: { // a length that matters
                static const qint32 values[] = {0, 1, -1, 4, 12, 16384, 16385, -16384, -16385, INT_MIN, INT_MAX, 65535, 65536};
                const qint32 v = values[pick(sizeof values / sizeof values[0])];
                for (int i = 0; i < 4; ++i)
                    if (at + i < b.size())
                        b[at + i] = char((quint32(v) >> (8 * i)) & 0xFF);
                break;
            }
            case 3: // cut short
                b.truncate(at);
                break;
            case 4: { // a few random bytes
                QByteArray add(qsizetype(1 + pick(16)), '\0');
                for (char& ch : add)
                    ch = char(pick(256));
                b.insert(at, add);
                break;
            }
            case 5: // drop a stretch
                b.remove(at, qsizetype(1 + pick(32)));
                break;
            case 6: // repeat a stretch
                b.insert(at, b.mid(at, qsizetype(1 + pick(64))));
                break;
            case 7: { // splice in part of another container
                const QByteArray& other = seeds[pick(quint32(seeds.size()))];
                const qsizetype from = qsizetype(pick(quint32(other.size())));
                b = b.left(at) + other.mid(from);
                break;
            }
            }
        }
        return b;
    }

    quint32 pick(quint32 n) { return n ? quint32(rng_() % n) : 0; }

private:
    std::mt19937 rng_;
};

void Empty(const QString& folder)
{
    QDir d(folder);
    for (const QFileInfo& fi : d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (fi.isDir() && !fi.isSymLink())
            QDir(fi.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(fi.absoluteFilePath());
    }
}

TEST(BackupFuzz, MutatedContainersEndCleanly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<QByteArray> seeds = Seeds(dir.path());
    const QString target = dir.path() + "/target";
    const QString file = dir.path() + "/in.bak";
    const QString next = dir.path() + "/in.002";
    QDir().mkpath(target);
    const int openBefore = OpenFileCount();

    TZQBackupFile bf;
    bf.OnError = [](TZQBackupFile*, qint32, const QString&) {};
    Mutator m(20240517);
    bf.OnNeedDisk = [&](TZQBackupFile*, quint16, bool& goOn) { goOn = m.pick(2) == 0; };
    int raised = 0, failed = 0, restored = 0;
    for (int i = 0; i < kInputs; ++i) {
        const QByteArray input = m.mutate(seeds[i % seeds.size()], seeds);
        bf.setRestoreMode(TZQBackupFile::TRestoreMode(i % 5));
        // One input in sixteen goes through a file, with a mutated second volume beside it.
        const bool viaFile = i % 16 == 0;
        QBuffer in;
        if (viaFile) {
            WriteFile(file, input);
            WriteFile(next, m.mutate(Bytes{}.stream("second part").i32(0).b, seeds));
        } else {
            in.setData(input);
            in.open(QIODevice::ReadOnly);
            bf.InputStream = &in;
        }
        try {
            (bf.Restore(viaFile ? file : TZQBackupFile::StreamName(), target) ? restored : failed)++;
        } catch (const EZQBackupError& e) {
            ASSERT_TRUE(e.code() == 3 || e.code() == 5) << "input " << i;
            ++raised;
        }
        bf.InputStream = nullptr;
        ASSERT_FALSE(bf.busy()) << "input " << i;
        Empty(target);
    }
    EXPECT_EQ(OpenFileCount(), openBefore);
    // Nothing was written beside the target folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"in.002", "in.bak", "target"}));
    // Every outcome was reached; a mutator that only ever broke the header
    // would test very little.
    EXPECT_GT(restored, kInputs / 100);
    EXPECT_GT(failed, kInputs / 100);
    EXPECT_GT(raised, kInputs / 100);
}

} // namespace
