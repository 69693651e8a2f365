// Opening and walking a large table: the dataset beside a bare forward-only QSqlQuery
// and a bare sqlite3 walk of the same rows. This program is the one place outside the
// database layer that uses QtSql, since the bare walk is what the dataset is measured by.

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 20;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString dbFile() { return QDir(folder().path()).filePath(QStringLiteral("ZQRoom.db")); }

// 100,000 rows of 20 columns: an id, 4 integers, 5 amounts and 10 short texts.
void makeTable()
{
    static bool done = false;
    if (done) return;
    done = true;
    sqlite3* db = nullptr;
    sqlite3_open(dbFile().toUtf8().constData(), &db);
    QString ddl = QStringLiteral("CREATE TABLE T_BIG (ID INTEGER PRIMARY KEY");
    for (int i = 1; i < 5; ++i) ddl += QStringLiteral(", N%1 INTEGER").arg(i);
    for (int i = 0; i < 5; ++i) ddl += QStringLiteral(", A%1 NUMERIC(14,2)").arg(i);
    for (int i = 0; i < 10; ++i) ddl += QStringLiteral(", S%1 VARCHAR(20)").arg(i);
    ddl += QLatin1Char(')');
    sqlite3_exec(db, ddl.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    QString ins = QStringLiteral("INSERT INTO T_BIG VALUES (?");
    for (int i = 1; i < kCols; ++i) ins += QStringLiteral(",?");
    ins += QLatin1Char(')');
    sqlite3_prepare_v2(db, ins.toUtf8().constData(), -1, &st, nullptr);
    for (int r = 0; r < kRows; ++r) {
        sqlite3_bind_int64(st, 1, r);
        for (int i = 1; i < 5; ++i) sqlite3_bind_int64(st, i + 1, r * i);
        for (int i = 0; i < 5; ++i) sqlite3_bind_double(st, 6 + i, (r % 1000) * 1.25 + i / 100.0);
        for (int i = 0; i < 10; ++i) {
            const QByteArray s = QStringLiteral("房间%1-%2").arg(r).arg(i).toUtf8();
            sqlite3_bind_text(st, 11 + i, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4096;
}

void BM_DatasetOpenWalk(benchmark::State& state)
{
    makeTable();
    zq::AliasConfig c;
    c.driver = QStringLiteral("SQLITE");
    c.path = folder().path();
    zq::Database::OpenWith(QStringLiteral("ZQRoomDataBase"), c);
    double perRow = 0;
    for (auto _ : state) {
        const long before = residentBytes();
        zq::Dataset ds;
        ds.SetSQL(QStringLiteral("SELECT  *  FROM  T_BIG"));
        ds.Open();
        perRow = std::max(perRow, double(residentBytes() - before) / kRows);
        qint64 sum = 0;
        for (ds.First(); !ds.Eof(); ds.Next())
            for (int i = 0; i < kCols; ++i) sum += ds.FieldAt(i).AsValue().type() == zq::Value::Type::Null ? 0 : 1;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["bytes_per_row"] = perRow;
    state.counters["rows"] = kRows;
    zq::Database::Remove(QStringLiteral("ZQRoomDataBase"));
}

void BM_QSqlQueryWalk(benchmark::State& state)
{
    makeTable();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(dbFile());
        db.open();
        for (auto _ : state) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT  *  FROM  T_BIG"));
            qint64 sum = 0;
            while (q.next())
                for (int i = 0; i < kCols; ++i) sum += q.value(i).isNull() ? 0 : 1;
            benchmark::DoNotOptimize(sum);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    state.counters["rows"] = kRows;
}

void BM_Sqlite3Walk(benchmark::State& state)
{
    makeTable();
    sqlite3* db = nullptr;
    sqlite3_open(dbFile().toUtf8().constData(), &db);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT  *  FROM  T_BIG", -1, &st, nullptr);
        qint64 sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < kCols; ++i) {
                if (sqlite3_column_type(st, i) == SQLITE_TEXT) sum += sqlite3_column_bytes(st, i);
                else sum += sqlite3_column_int64(st, i);
            }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_close(db);
    state.counters["rows"] = kRows;
}

BENCHMARK(BM_DatasetOpenWalk)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QSqlQueryWalk)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Sqlite3Walk)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
