// Opening and walking a large table: a dataset opened on 100,000 rows of 20 columns and
// every cell read as a value, beside the same rows read by the engine's own C API in the
// same program (the sqlite3 step loop; libpq), each cell made the same value a program
// holding Qt types gets (texts as QString). On PostgreSQL also beside a forward-only
// QSqlQuery on QPSQL reading every value. This program is the one place outside the
// database layer that uses QtSql, since QSqlQuery is what the dataset is measured by.
//
// Each reports the medians of its runs (layer_ms, bare_ms), their ratio and the bytes
// a row takes in the dataset. PostgreSQL runs when ZQ_PG_PORT names a server (ZQ_PG_HOST,
// ZQ_PG_USER as for the tests; scripts/pg-server starts one). Run with
// --benchmark_counters_tabular=true.

#include "BenchSupport.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using bench::kCols;
using bench::kRows;

const QString kSelect = QStringLiteral("SELECT  *  FROM  T_BIG");

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString dbFile() { return QDir(folder().path()).filePath(QStringLiteral("ZQRoom.db")); }

void makeSqliteTable()
{
    static bool done = false;
    if (done) return;
    done = true;
    sqlite3* db = nullptr;
    sqlite3_open(dbFile().toUtf8().constData(), &db);
    sqlite3_exec(db, bench::BigTableDdl().toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    QString ins = QStringLiteral("INSERT INTO T_BIG VALUES (?");
    for (int i = 1; i < kCols; ++i) ins += QStringLiteral(",?");
    ins += QLatin1Char(')');
    sqlite3_prepare_v2(db, ins.toUtf8().constData(), -1, &st, nullptr);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) bench::BindBare(st, c + 1, bench::BigCell(r, c));
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Every cell of every row as a value, as the windows read a dataset.
qint64 walk(zq::Dataset& ds)
{
    qint64 sum = 0;
    for (ds.First(); !ds.Eof(); ds.Next())
        for (int i = 0; i < kCols; ++i) sum += ds.FieldAt(i).AsValue().type() == zq::Value::Type::Null ? 0 : 1;
    return sum;
}

// Opens and walks the table on the named database; the bytes a row takes go to *perRow.
void layerOpenWalk(QElapsedTimer& clock, const QString& database, double* perRow)
{
    clock.start();
    const long before = bench::ResidentBytes();
    zq::Dataset ds;
    ds.SetDatabaseName(database);
    ds.SetSQL(kSelect);
    ds.Open();
    *perRow = std::max(*perRow, double(bench::ResidentBytes() - before) / kRows);
    benchmark::DoNotOptimize(walk(ds));
}

void BM_OpenWalkSqlite(benchmark::State& state)
{
    makeSqliteTable();
    zq::AliasConfig c;
    c.driver = QStringLiteral("SQLITE");
    c.path = folder().path();
    zq::Database::OpenWith(QStringLiteral("ZQRoomDataBase"), c);
    sqlite3* db = bench::OpenBare(dbFile());
    double perRow = 0;
    bench::Pair pair;
    pair.run(
        state, [&](QElapsedTimer& clock) { layerOpenWalk(clock, QStringLiteral("ZQRoomDataBase"), &perRow); },
        [&](QElapsedTimer& clock) {
            clock.start();
            benchmark::DoNotOptimize(bench::ReadAllBare(db, QStringLiteral("SELECT  *  FROM  T_BIG")));
        });
    sqlite3_close(db);
    state.counters["bytes_per_row"] = perRow;
    zq::Database::Remove(QStringLiteral("ZQRoomDataBase"));
}

// ---------------------------------------------------------------- PostgreSQL

bool postgresConfigured() { return bench::PostgresConfigured(); }

zq::AliasConfig pgConfig(const QString& database) { return bench::PgConfig(database); }

// A database of its own on the server holding the table, dropped at the end.
class PgFixture {
public:
    PgFixture() : name_(QStringLiteral("zqbench_dataset_%1").arg(QCoreApplication::applicationPid()))
    {
        admin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name_));
        admin(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name_));
        zq::Database& db = zq::Database::OpenWith(kDb, pgConfig(name_));
        db.ExecRaw(bench::BigTableDdl());
        QString fill = QStringLiteral("INSERT INTO T_BIG SELECT r");
        for (int i = 1; i < 5; ++i) fill += QStringLiteral(", r * %1").arg(i);
        for (int i = 0; i < 5; ++i) fill += QStringLiteral(", (r % 1000) * 1.25 + ") + QString::number(i / 100.0);
        for (int i = 0; i < 10; ++i) fill += QStringLiteral(", '房间' || r || '-") + QString::number(i) + QLatin1Char('\'');
        db.ExecRaw(fill + QStringLiteral(" FROM generate_series(0, %1) AS r").arg(kRows - 1));
        db.ExecRaw(QStringLiteral("ANALYZE T_BIG"));
    }
    ~PgFixture()
    {
        zq::Database::Remove(kDb);
        try {
            admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
        } catch (...) {
        }
    }
    const QString& name() const { return name_; }
    static inline const QString kDb = QStringLiteral("ZQBenchPostgres");

private:
    static void admin(const QString& sql) { bench::PgAdmin(sql); }
    QString name_;
};

std::unique_ptr<PgFixture>& pgHolder()
{
    static std::unique_ptr<PgFixture> f;
    return f;
}

PgFixture& pgFixture()
{
    if (!pgHolder()) pgHolder() = std::make_unique<PgFixture>();
    return *pgHolder();
}

QByteArray conninfo(const QString& database)
{
    const zq::AliasConfig c = pgConfig(database);
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4").arg(c.host).arg(c.port).arg(c.user, database).toUtf8();
}

// A value of a libpq text cell as the layer makes it: numbers by the column's type.
zq::Value pgValue(PGresult* r, int row, int i, Oid type)
{
    if (PQgetisnull(r, row, i)) return {};
    const char* s = PQgetvalue(r, row, i);
    switch (type) {
    case 20: case 21: case 23: return zq::Value(qint64(std::strtoll(s, nullptr, 10)));
    default: return zq::Value(QString::fromUtf8(s, PQgetlength(r, row, i)));
    }
}

void BM_OpenWalkPostgresBareLibpq(benchmark::State& state)
{
    PgFixture& f = pgFixture();
    PGconn* conn = PQconnectdb(conninfo(f.name()).constData());
    double perRow = 0;
    bench::Pair pair;
    pair.run(
        state, [&](QElapsedTimer& clock) { layerOpenWalk(clock, PgFixture::kDb, &perRow); },
        [&](QElapsedTimer& clock) {
            clock.start();
            PGresult* r = PQexecParams(conn, "SELECT  *  FROM  T_BIG", 0, nullptr, nullptr, nullptr, nullptr, 0);
            const int rows = PQntuples(r), n = PQnfields(r);
            std::vector<Oid> types(n);
            for (int i = 0; i < n; ++i) types[i] = PQftype(r, i);
            qint64 sum = 0;
            for (int row = 0; row < rows; ++row)
                for (int i = 0; i < n; ++i) sum += pgValue(r, row, i, types[i]).isNull() ? 0 : 1;
            PQclear(r);
            benchmark::DoNotOptimize(sum);
        });
    PQfinish(conn);
    state.counters["bytes_per_row"] = perRow;
}

void BM_OpenWalkPostgresQSqlQuery(benchmark::State& state)
{
    PgFixture& f = pgFixture();
    const zq::AliasConfig c = pgConfig(f.name());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench"));
        db.setHostName(c.host);
        db.setPort(c.port);
        db.setUserName(c.user);
        db.setDatabaseName(f.name());
        if (!db.open()) {
            state.SkipWithError("QPSQL does not open");
            return;
        }
        double perRow = 0;
        bench::Pair pair;
        pair.run(
            state, [&](QElapsedTimer& clock) { layerOpenWalk(clock, PgFixture::kDb, &perRow); },
            [&](QElapsedTimer& clock) {
                clock.start();
                QSqlQuery q(db);
                q.setForwardOnly(true);
                q.exec(kSelect);
                qint64 sum = 0;
                while (q.next())
                    for (int i = 0; i < kCols; ++i) sum += q.value(i).isNull() ? 0 : 1;
                benchmark::DoNotOptimize(sum);
            });
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}

BENCHMARK(BM_OpenWalkSqlite)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (postgresConfigured()) {
        benchmark::RegisterBenchmark("BM_OpenWalkPostgresQSqlQuery", BM_OpenWalkPostgresQSqlQuery)
            ->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();
        benchmark::RegisterBenchmark("BM_OpenWalkPostgresBareLibpq", BM_OpenWalkPostgresBareLibpq)
            ->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();
    } else {
        std::fprintf(stderr, "ZQ_PG_PORT is not set: the PostgreSQL walk is not measured\n");
    }
    benchmark::RunSpecifiedBenchmarks();
    pgHolder().reset();
    benchmark::Shutdown();
    return 0;
}
