// Backup and restore of 200 MB of table-like files at zlib's default level,
// beside bare compress2/uncompress of the same bytes in 16384-byte blocks:
// the gap is what the container, the file handling and the events cost.
//
//   bench_backup --benchmark_counters_tabular=true
//
// MB/s is reported as bytes_per_second of the source data.

#include "shell/backup/TZQBackupFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>
#include <zlib.h>

namespace {

constexpr qint64 kTotal = 200LL * 1024 * 1024;
constexpr int kFiles = 10;
constexpr int kBlock = 16384;

// Fixed-width rows of a room and charges table: numbers, codes, CP936 names,
// padding; about as compressible as the database's own table files.
QByteArray TableRows(qint64 n, quint32 seed)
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

// The data set, made once per process.
struct Data {
    QTemporaryDir dir;
    QString source;
    std::vector<QByteArray> files;

    Data()
    {
        source = dir.path() + QStringLiteral("/data");
        QDir().mkpath(source);
        for (int i = 0; i < kFiles; ++i) {
            files.push_back(TableRows(kTotal / kFiles, quint32(i)));
            QFile f(source + QStringLiteral("/TABLE%1.DB").arg(i));
            if (!f.open(QIODevice::WriteOnly) || f.write(files.back()) != files.back().size())
                qFatal("cannot write the benchmark data");
        }
    }
    QString container() const { return dir.path() + QStringLiteral("/bench.bak"); }
    QString target() const { return dir.path() + QStringLiteral("/restored"); }
};

Data& TheData()
{
    static Data data;
    return data;
}

void BM_Backup(benchmark::State& state)
{
    Data& d = TheData();
    zq::TZQBackupFile bf;
    bf.setCompressionLevel(zq::TZQBackupFile::clDefault);
    for (auto _ : state) {
        if (!bf.Backup(d.source, d.container(), true))
            state.SkipWithError("backup failed");
    }
    state.SetBytesProcessed(state.iterations() * kTotal);
    state.counters["container_MB"] = double(QFile(d.container()).size()) / (1024 * 1024);
}

void BM_Restore(benchmark::State& state)
{
    Data& d = TheData();
    zq::TZQBackupFile bf;
    bf.setCompressionLevel(zq::TZQBackupFile::clDefault);
    if (!bf.Backup(d.source, d.container(), true)) {
        state.SkipWithError("backup failed");
        return;
    }
    for (auto _ : state) {
        if (!bf.Restore(d.container(), d.target()))
            state.SkipWithError("restore failed");
    }
    state.SetBytesProcessed(state.iterations() * kTotal);
}

void BM_Compress2Blocks(benchmark::State& state)
{
    Data& d = TheData();
    std::vector<Bytef> out(compressBound(kBlock));
    qint64 packed = 0;
    for (auto _ : state) {
        packed = 0;
        for (const QByteArray& file : d.files) {
            for (qsizetype at = 0; at < file.size(); at += kBlock) {
                uLongf len = uLongf(out.size());
                const uLong n = uLong(qMin<qsizetype>(kBlock, file.size() - at));
                compress2(out.data(), &len, reinterpret_cast<const Bytef*>(file.constData() + at), n, Z_DEFAULT_COMPRESSION);
                packed += qint64(len);
            }
        }
        benchmark::DoNotOptimize(packed);
    }
    state.SetBytesProcessed(state.iterations() * kTotal);
    state.counters["container_MB"] = double(packed) / (1024 * 1024);
}

void BM_UncompressBlocks(benchmark::State& state)
{
    Data& d = TheData();
    std::vector<QByteArray> blocks;
    for (const QByteArray& file : d.files) {
        for (qsizetype at = 0; at < file.size(); at += kBlock) {
            QByteArray out(qsizetype(compressBound(kBlock)), '\0');
            uLongf len = uLongf(out.size());
            const uLong n = uLong(qMin<qsizetype>(kBlock, file.size() - at));
            compress2(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(file.constData() + at), n,
                      Z_DEFAULT_COMPRESSION);
            out.truncate(qsizetype(len));
            blocks.push_back(out);
        }
    }
    std::vector<Bytef> plain(kBlock);
    for (auto _ : state) {
        for (const QByteArray& b : blocks) {
            uLongf len = kBlock;
            uncompress(plain.data(), &len, reinterpret_cast<const Bytef*>(b.constData()), uLong(b.size()));
            benchmark::DoNotOptimize(plain.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * kTotal);
}

BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Compress2Blocks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UncompressBlocks)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
