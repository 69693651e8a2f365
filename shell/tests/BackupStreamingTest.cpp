#include "shell/BackupCommands.h"

#include "platform/db/Schema.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <malloc.h>
#include <string>

namespace {

// The resident size and its peak since the last reset, in bytes, from the kernel's view
// of this process.
qint64 statusBytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string wanted = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(wanted, 0) == 0) return std::stoll(line.substr(wanted.size())) * 1024;
    return -1;
}

// Starts a new peak: from now on the peak is what is resident now, memory freed before
// given back first, so that it cannot hide what comes next.
bool resetPeak()
{
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return bool(clear);
}

// AddressSanitizer keeps freed memory aside for a while: under it the resident size says
// nothing about what the commands hold, and only their results are checked.
#if defined(__SANITIZE_ADDRESS__)
#define ZQ_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZQ_UNDER_ASAN 1
#endif
#endif
#ifdef ZQ_UNDER_ASAN
constexpr bool kMeasured = false;
#else
constexpr bool kMeasured = true;
#endif

constexpr int kRows = 40000;
constexpr int kTextBytes = 1024;

// 40,000 rows of a kilobyte of text each: some 40 MB as stored, twice that as Qt texts.
// A command that read the table whole would need far more than the bound below.
void fill(zq::Database& db)
{
    zq::Schema::Apply(db, {QStringLiteral("CREATE TABLE T_BULK (ID INTEGER NOT NULL, NOTE TEXT, PRIMARY KEY (ID));")});
    if (db.dialect() == zq::Dialect::Postgres)
        db.ExecRaw(QStringLiteral("INSERT INTO T_BULK SELECT i, repeat(md5(i::text), 32) FROM generate_series(1, %1) AS i").arg(kRows));
    else
        db.ExecRaw(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                  "INSERT INTO T_BULK SELECT i, hex(randomblob(%2)) FROM n").arg(kRows).arg(kTextBytes / 2));
}

QString fingerprint(zq::Database& db)
{
    return db.SelectValue(QStringLiteral("SELECT COUNT(*) || '/' || SUM(LENGTH(NOTE)) || '/' || MIN(NOTE) || '/' || MAX(NOTE) FROM T_BULK"))
        .toString();
}

TEST(BackupStreaming, ALargeTableIsBackedUpAndRestoredInBoundedMemory)
{
    ASSERT_TRUE(resetPeak()) << "the kernel lets no process reset its peak";
    zqtest::TestDatabase t;
    zq::Database& db = t.db();
    fill(db);
    const QString before = fingerprint(db);
    QTemporaryDir backups;
    const QString file = QDir(backups.path()).filePath(QStringLiteral("bulk"));
    // Far below the table's own size: what the commands hold stays the same however
    // large a table is.
    constexpr qint64 kBound = 32LL * 1024 * 1024;

    resetPeak();
    const qint64 beforeBackup = statusBytes("VmRSS");
    ASSERT_TRUE(WriteBackupContainer(db, file));
    if (kMeasured) {
        EXPECT_LT(statusBytes("VmHWM") - beforeBackup, kBound) << "backup";
    }

    db.ExecRaw(QStringLiteral("DELETE FROM T_BULK WHERE ID > 10"));
    resetPeak();
    const qint64 beforeRestore = statusBytes("VmRSS");
    ASSERT_TRUE(RestoreBackupContainer(db, file));
    if (kMeasured) {
        EXPECT_LT(statusBytes("VmHWM") - beforeRestore, kBound) << "restore";
    }
    EXPECT_EQ(fingerprint(db), before);
}

} // namespace
