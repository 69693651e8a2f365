// The backup and restore commands end to end, beside the same work done bare:
//
// - BackupCommand: a database of one 100,000-row table (the 20-column row of the dataset
//   benchmark) written into a container (WriteBackupContainer), beside a bare ATTACH of a
//   new file, one INSERT ... SELECT of the table into it and zlib level 1 (the program's
//   level) over the file in 16,384-byte blocks;
// - RestoreCommand: that container restored (RestoreBackupContainer), beside the blocks
//   inflated into a file, ATTACH and one INSERT ... SELECT into the emptied table in a
//   transaction;
// - ContainerPack / ContainerUnpack: the container component alone on 100 MB of table
//   files at the program's level, beside bare zlib over the same blocks (one state, reset
//   between blocks);
// - RestoreTenMillionRows: one 10,000,000-row table restored once; reports the peak
//   resident size of the restore (peak_rss_MB) and the container's size.
//
// Each pair reports the medians of its runs (layer_ms, bare_ms) and their ratio. Run
// with --benchmark_counters_tabular=true.

#include "OffscreenMain.h"
#include "BenchSupport.h"

#include "platform/db/Database.h"
#include "shell/BackupCommands.h"
#include "shell/backup/TZQBackupFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <malloc.h>
#include <string>
#include <random>
#include <zlib.h>

namespace {

constexpr int kBlock = 16384;

// One database folder with its table, open under a name of its own.
class LiveDatabase {
public:
    explicit LiveDatabase(const QString& name) : name_(name)
    {
        folder_ = QDir(dir_.path()).filePath(QStringLiteral("Database"));
        QDir().mkpath(folder_);
        zq::AliasConfig c;
        c.driver = QStringLiteral("SQLITE");
        c.path = folder_;
        db_ = &zq::Database::OpenWith(name_, c, true);
    }
    ~LiveDatabase() { zq::Database::Remove(name_); }
    zq::Database& db() { return *db_; }
    QString file() const { return QDir(folder_).filePath(QStringLiteral("ZQRoom.db")); }
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

private:
    QTemporaryDir dir_;
    QString name_;
    QString folder_;
    zq::Database* db_ = nullptr;
};

LiveDatabase& bigTable()
{
    static LiveDatabase live(QStringLiteral("ZQBenchBackup"));
    static bool filled = false;
    if (!filled) {
        filled = true;
        live.db().ExecRaw(bench::BigTableDdl());
        sqlite3* bare = bench::OpenBare(live.file());
        sqlite3_exec(bare, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(bare, "INSERT INTO T_BIG VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
        for (int r = 0; r < bench::kRows; ++r) {
            for (int c = 0; c < bench::kCols; ++c) bench::BindBare(st, c + 1, bench::BigCell(r, c));
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(bare, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(bare);
    }
    return live;
}

void exec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) qFatal("bare: %s", error);
}

// zlib over one block at a time, each block a stream of its own as the container has it;
// one state kept and reset between blocks, as zlib's own users do. Packs at level 1 (the
// program's level) or unpacks.
template <bool Pack>
class BlockZlib {
public:
    BlockZlib()
    {
        if ((Pack ? deflateInit(&z_, Z_BEST_SPEED) : inflateInit(&z_)) != Z_OK) qFatal("bare: zlib set-up");
    }
    ~BlockZlib() { Pack ? deflateEnd(&z_) : inflateEnd(&z_); }
    BlockZlib(const BlockZlib&) = delete;
    BlockZlib& operator=(const BlockZlib&) = delete;
    // The length of what `n` bytes of `in` became in `out`, which has `room` bytes.
    uLong run(const void* in, uLong n, Bytef* out, uLong room)
    {
        Pack ? deflateReset(&z_) : inflateReset(&z_);
        z_.next_in = static_cast<Bytef*>(const_cast<void*>(in));
        z_.avail_in = uInt(n);
        z_.next_out = out;
        z_.avail_out = uInt(room);
        if ((Pack ? deflate(&z_, Z_FINISH) : inflate(&z_, Z_FINISH)) != Z_STREAM_END) qFatal("bare: zlib");
        return room - z_.avail_out;
    }

private:
    z_stream z_{};
};

// zlib level 1 (the program's level) over a file, block by block, each written with its
// length.
void packFile(const QString& from, const QString& to)
{
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) qFatal("bare: cannot open the files");
    std::vector<char> plain(kBlock);
    std::vector<Bytef> packed(compressBound(kBlock));
    BlockZlib<true> z;
    for (;;) {
        const qint64 n = in.read(plain.data(), kBlock);
        if (n <= 0) break;
        const uLong len = z.run(plain.data(), uLong(n), packed.data(), uLong(packed.size()));
        const quint32 header[2] = {quint32(n), quint32(len)};
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        out.write(reinterpret_cast<const char*>(packed.data()), qint64(len));
    }
}

void unpackFile(const QString& from, const QString& to)
{
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) qFatal("bare: cannot open the files");
    std::vector<Bytef> plain(kBlock);
    std::vector<char> packed(compressBound(kBlock));
    BlockZlib<false> z;
    quint32 header[2];
    while (in.read(reinterpret_cast<char*>(header), sizeof header) == sizeof header) {
        in.read(packed.data(), header[1]);
        const uLong len = z.run(packed.data(), header[1], plain.data(), kBlock);
        out.write(reinterpret_cast<const char*>(plain.data()), qint64(len));
    }
}

QString untypedColumns()
{
    return bench::BigTableColumns().join(QLatin1Char(','));
}

// The table into a file of its own by ATTACH and one INSERT ... SELECT, then packed.
void bareBackup(sqlite3* bare, const QString& tableFile, const QString& packed)
{
    exec(bare, QStringLiteral("ATTACH DATABASE '%1' AS b").arg(tableFile));
    exec(bare, QStringLiteral("PRAGMA b.synchronous = OFF"));
    exec(bare, QStringLiteral("CREATE TABLE b.T_BIG (%1)").arg(untypedColumns()));
    exec(bare, QStringLiteral("INSERT INTO b.T_BIG SELECT * FROM main.T_BIG"));
    exec(bare, QStringLiteral("DETACH DATABASE b"));
    packFile(tableFile, packed);
}

void BM_BackupCommand(benchmark::State& state)
{
    LiveDatabase& live = bigTable();
    const QString container = live.path(QStringLiteral("backup"));
    const QString tableFile = live.path(QStringLiteral("T_BIG.db"));
    const QString packed = live.path(QStringLiteral("bare.pack"));
    sqlite3* bare = bench::OpenBare(live.file());
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            clock.start();
            if (!WriteBackupContainer(live.db(), container)) state.SkipWithError("the backup failed");
        },
        [&](QElapsedTimer& clock) {
            QFile::remove(tableFile);
            clock.start();
            bareBackup(bare, tableFile, packed);
        });
    sqlite3_close(bare);
    state.counters["container_MB"] = double(QFile(container).size()) / (1024 * 1024);
    state.counters["bare_MB"] = double(QFile(packed).size()) / (1024 * 1024);
}
BENCHMARK(BM_BackupCommand)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();

void BM_RestoreCommand(benchmark::State& state)
{
    LiveDatabase& live = bigTable();
    const QString container = live.path(QStringLiteral("backup"));
    const QString tableFile = live.path(QStringLiteral("T_BIG.db"));
    const QString packed = live.path(QStringLiteral("bare.pack"));
    if (!WriteBackupContainer(live.db(), container)) {
        state.SkipWithError("the backup failed");
        return;
    }
    sqlite3* bare = bench::OpenBare(live.file());
    QFile::remove(tableFile);
    bareBackup(bare, tableFile, packed);
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            clock.start();
            if (!RestoreBackupContainer(live.db(), container)) state.SkipWithError("the restore failed");
        },
        [&](QElapsedTimer& clock) {
            QFile::remove(tableFile);
            clock.start();
            unpackFile(packed, tableFile);
            exec(bare, QStringLiteral("ATTACH DATABASE '%1' AS b").arg(tableFile));
            exec(bare, QStringLiteral("BEGIN IMMEDIATE"));
            exec(bare, QStringLiteral("DELETE FROM main.T_BIG"));
            exec(bare, QStringLiteral("INSERT INTO main.T_BIG (%1) SELECT %1 FROM b.T_BIG").arg(untypedColumns()));
            exec(bare, QStringLiteral("COMMIT"));
            exec(bare, QStringLiteral("DETACH DATABASE b"));
        });
    sqlite3_close(bare);
    if (live.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM T_BIG")).toInt() != bench::kRows)
        state.SkipWithError("the table lost rows");
}
BENCHMARK(BM_RestoreCommand)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();

// ---------------------------------------------------------------- the container alone

constexpr qint64 kTotal = 100LL * 1024 * 1024;
constexpr int kFiles = 10;

// Fixed-width rows of a room and charges table: numbers, codes, CP936 names, padding;
// about as compressible as the database's own table files.
QByteArray tableRows(qint64 n, quint32 seed)
{
    std::mt19937 rng(seed);
    QByteArray b;
    b.reserve(n + 256);
    for (int row = 0; b.size() < n; ++row) {
        b += QByteArray::number(100000 + row).rightJustified(12, '0');
        b += "G001" + QByteArray::number(int(rng() % 999)).rightJustified(3, '0');
        b += QByteArray::number(int(rng() % 300000) / 100.0, 'f', 2).rightJustified(12, ' ');
        b += "\xce\xef\xd2\xb5\xb7\xd1" + QByteArray::number(int(rng() % 60)).leftJustified(6, ' ');
        b += QByteArray::number(2000 + int(rng() % 25)) + "-" + QByteArray::number(1 + int(rng() % 12)).rightJustified(2, '0');
        b += (rng() % 3 == 0) ? "\xce\xb4\xc9\xf3\xba\xcb" : "\xd2\xd1\xc9\xf3\xba\xcb";
        b += QByteArray(int(rng() % 32), '\0');
    }
    b.truncate(n);
    return b;
}

struct Files {
    QTemporaryDir dir;
    QString source;
    std::vector<QByteArray> files;

    Files()
    {
        source = dir.path() + QStringLiteral("/data");
        QDir().mkpath(source);
        for (int i = 0; i < kFiles; ++i) {
            files.push_back(tableRows(kTotal / kFiles, quint32(i)));
            QFile f(source + QStringLiteral("/TABLE%1.DB").arg(i));
            if (!f.open(QIODevice::WriteOnly) || f.write(files.back()) != files.back().size())
                qFatal("cannot write the benchmark data");
        }
    }
    QString container() const { return dir.path() + QStringLiteral("/bench.bak"); }
    QString target() const { return dir.path() + QStringLiteral("/restored"); }
};

Files& theFiles()
{
    static Files files;
    return files;
}

// The component as the commands set it up: the fastest level.
void setUp(zq::TZQBackupFile& bf) { bf.setCompressionLevel(zq::TZQBackupFile::clFastest); }

void BM_ContainerPack(benchmark::State& state)
{
    Files& d = theFiles();
    zq::TZQBackupFile bf;
    setUp(bf);
    std::vector<Bytef> out(compressBound(kBlock));
    BlockZlib<true> z;
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            clock.start();
            if (!bf.Backup(d.source, d.container(), true)) state.SkipWithError("backup failed");
        },
        [&](QElapsedTimer& clock) {
            clock.start();
            qint64 packed = 0;
            for (const QByteArray& file : d.files)
                for (qsizetype at = 0; at < file.size(); at += kBlock) {
                    const uLong n = uLong(qMin<qsizetype>(kBlock, file.size() - at));
                    packed += qint64(z.run(file.constData() + at, n, out.data(), uLong(out.size())));
                }
            benchmark::DoNotOptimize(packed);
        });
    state.counters["container_MB"] = double(QFile(d.container()).size()) / (1024 * 1024);
}
BENCHMARK(BM_ContainerPack)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_ContainerUnpack(benchmark::State& state)
{
    Files& d = theFiles();
    zq::TZQBackupFile bf;
    setUp(bf);
    if (!bf.Backup(d.source, d.container(), true)) {
        state.SkipWithError("backup failed");
        return;
    }
    std::vector<QByteArray> blocks;
    for (const QByteArray& file : d.files)
        for (qsizetype at = 0; at < file.size(); at += kBlock) {
            QByteArray out(qsizetype(compressBound(kBlock)), '\0');
            uLongf len = uLongf(out.size());
            const uLong n = uLong(qMin<qsizetype>(kBlock, file.size() - at));
            compress2(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(file.constData() + at), n,
                      Z_BEST_SPEED);
            out.truncate(qsizetype(len));
            blocks.push_back(out);
        }
    std::vector<Bytef> plain(kBlock);
    BlockZlib<false> z;
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            clock.start();
            if (!bf.Restore(d.container(), d.target())) state.SkipWithError("restore failed");
        },
        [&](QElapsedTimer& clock) {
            clock.start();
            for (const QByteArray& b : blocks) {
                z.run(b.constData(), uLong(b.size()), plain.data(), kBlock);
                benchmark::DoNotOptimize(plain.data());
            }
        });
}
BENCHMARK(BM_ContainerUnpack)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// ---------------------------------------------------------------- a very large table

void BM_RestoreTenMillionRows(benchmark::State& state)
{
    constexpr int kMany = 10000000;
    LiveDatabase live(QStringLiteral("ZQBenchBackupLarge"));
    live.db().ExecRaw(QStringLiteral("CREATE TABLE T_TEN (ID INTEGER NOT NULL PRIMARY KEY, CODE VARCHAR(10), AMOUNT NUMERIC(20,8))"));
    live.db().ExecRaw(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "INSERT INTO T_TEN SELECT i, 'R' || (i % 20000), (i % 997) * 1.25 FROM n").arg(kMany));
    const QString container = live.path(QStringLiteral("large"));
    if (!WriteBackupContainer(live.db(), container)) {
        state.SkipWithError("the backup failed");
        return;
    }
    live.db().ExecRaw(QStringLiteral("DELETE FROM T_TEN"));
    double peak = 0;
    for (auto _ : state) {
        malloc_trim(0);
        { std::ofstream("/proc/self/clear_refs") << "5"; }
        const long before = bench::ResidentBytes();
        if (!RestoreBackupContainer(live.db(), container)) state.SkipWithError("the restore failed");
        peak = double(bench::PeakResidentBytes()) / (1024 * 1024);
        state.counters["growth_MB"] = double(bench::PeakResidentBytes() - before) / (1024 * 1024);
    }
    state.counters["peak_rss_MB"] = peak;
    state.counters["container_MB"] = double(QFile(container).size()) / (1024 * 1024);
    if (live.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM T_TEN")).toInt() != kMany) state.SkipWithError("rows lost");
}
BENCHMARK(BM_RestoreTenMillionRows)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
