#include "shell/backup/TZQBackupFile.h"
#include "shell/backup/tests/BackupTestSupport.h"
#include "tests/support/ByteMutator.h"

#include <QDir>
#include <QFileInfo>

#include <climits>
#include <gtest/gtest.h>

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
    // Lengths that matter to the container: block sizes, name limits, signs.
    zqtest::ByteMutator m(20240517, {0, 1, -1, 4, 12, 16384, 16385, -16384, -16385, INT_MIN, INT_MAX, 65535, 65536});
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
