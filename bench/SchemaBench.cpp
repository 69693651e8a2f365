// Lookups on the largest tables of the installed schema: 200,000 charges due over
// 20,000 rooms in a region tree of 4 estates, 20 regions and 100 buildings.
//
// - Region subtree: the charges due of the rooms under a node, with the node condition
//   as the registers write it (SUBSTRING(B.ROOM_TYPE_ID FROM 1 FOR n) = 'L'), which the
//   layer turns into a range on the room's indexed code; beside the bare range of the
//   same rows written by hand (B.ROOM_TYPE_ID >= L AND < the next sibling's code).
// - Room link: the charges due of one room by ROOM_RECORD_ID, beside the same rows read
//   as a range of the key.
//
// Each reports "ratio" (register form ÷ bare range; the schema holds it at 2 or below).
// A lookup whose plan is not an index search stops with an error. SQLite always runs;
// PostgreSQL runs when ZQ_PG_PORT names a server (ZQ_PG_HOST, ZQ_PG_USER as for the tests,
// scripts/pg-server starts one). Run with --benchmark_counters_tabular=true.
//
// The room table belongs to the rooms' schema; where that is not laid out yet, the few
// room columns the lookups need are made here.

#include "BenchSupport.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Schema.h"
#include "schema/SchemaTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kRooms = 20000;
constexpr int kDuesPerRoom = 10;
constexpr int kRoomsPerBuilding = kRooms / 100;

const QString kName = zq::kMainDatabase;

enum class Backend { Sqlite, Postgres };

// The room table as far as the lookups need it, for a schema that does not lay it out.
const QString kRoomTable = QStringLiteral(
    "CREATE TABLE ZQ_ROOM_TABLE (ROOM_RECORD_ID VARCHAR(16) NOT NULL, ROOM_TYPE_ID VARCHAR(16), "
    "ROOM_ID VARCHAR(20), CLIENT_NAME VARCHAR(30), ROOM_ORDER VARCHAR(20), ROOM_ADD VARCHAR(120), "
    "CLIENT_PAY_SURPLUS NUMERIC(20,8), PRIMARY KEY (ROOM_RECORD_ID));"
    "CREATE INDEX ZQ_ROOM_TABLE_REGION ON ZQ_ROOM_TABLE (ROOM_TYPE_ID);");

// Rooms: building b = room / 200 sits in estate b / 25 + 1, region (b / 5) % 5 + 1 and
// building b % 5 + 1 of that region, each part of the code three digits. Charges due:
// ten periods per room, written period by period over all rooms as a batch run would;
// their identifiers run room by room so that the key range of one room is known.
QStringList fillStatements(Backend b)
{
    QStringList sql;
    if (b == Backend::Sqlite) {
        sql << QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {ROOMS} - 1) "
            "INSERT INTO ZQ_ROOM_TABLE (ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, CLIENT_NAME, ROOM_ORDER, CLIENT_PAY_SURPLUS) "
            "SELECT printf('R%06d', i), printf('%03d%03d%03d', i / {PER} / 25 + 1, (i / {PER} / 5) % 5 + 1, i / {PER} % 5 + 1), "
            "printf('%d', i % {PER} + 1), '住户' || i, printf('%09d', i), 0 FROM n")
            << QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {ROOMS} * {DUES} - 1) "
            "INSERT INTO ZQ_CLIENT_OUGHT_MONEY_TABLE (CHARGE_OUGHT_ID, ROOM_RECORD_ID, CHARGE_MONTH, CLIENT_NAME, "
            "CHARGE_ITEM_NAME, CHARGE_TYPE_ID, CHARGE_MONEY, CHARGE_PAY_MONEY, CHARGE_OWE_MONEY, STATUS) "
            "SELECT printf('%07d', (i % {ROOMS}) * {DUES} + i / {ROOMS}), printf('R%06d', i % {ROOMS}), "
            "printf('2024年%02d月', i / {ROOMS} + 1), '住户' || (i % {ROOMS}), '物业管理费', '001001', "
            "12.5 + (i % 7), 0, 12.5 + (i % 7), '已审核' FROM n");
    } else {
        sql << QStringLiteral(
            "INSERT INTO ZQ_ROOM_TABLE (ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, CLIENT_NAME, ROOM_ORDER, CLIENT_PAY_SURPLUS) "
            "SELECT 'R' || lpad(i::text, 6, '0'), lpad((i / {PER} / 25 + 1)::text, 3, '0') || lpad(((i / {PER} / 5) % 5 + 1)::text, 3, '0') "
            "|| lpad((i / {PER} % 5 + 1)::text, 3, '0'), (i % {PER} + 1)::text, '住户' || i, lpad(i::text, 9, '0'), 0 "
            "FROM generate_series(0, {ROOMS} - 1) AS i")
            << QStringLiteral(
            "INSERT INTO ZQ_CLIENT_OUGHT_MONEY_TABLE (CHARGE_OUGHT_ID, ROOM_RECORD_ID, CHARGE_MONTH, CLIENT_NAME, "
            "CHARGE_ITEM_NAME, CHARGE_TYPE_ID, CHARGE_MONEY, CHARGE_PAY_MONEY, CHARGE_OWE_MONEY, STATUS) "
            "SELECT lpad(((i % {ROOMS}) * {DUES} + i / {ROOMS})::text, 7, '0'), 'R' || lpad((i % {ROOMS})::text, 6, '0'), "
            "'2024年' || lpad((i / {ROOMS} + 1)::text, 2, '0') || '月', '住户' || (i % {ROOMS}), '物业管理费', '001001', "
            "12.5 + (i % 7), 0, 12.5 + (i % 7), '已审核' FROM generate_series(0, {ROOMS} * {DUES} - 1) AS i");
    }
    for (QString& s : sql)
        s.replace(QLatin1String("{ROOMS}"), QString::number(kRooms))
            .replace(QLatin1String("{DUES}"), QString::number(kDuesPerRoom))
            .replace(QLatin1String("{PER}"), QString::number(kRoomsPerBuilding));
    return sql;
}

// One installed database with the generated rows, open as ZQRoomDataBase while a
// backend's benchmarks run; removed with everything it made.
class Fixture {
public:
    explicit Fixture(Backend b) : backend_(b)
    {
        qputenv("ZQROOM_CONF", QDir(dir_.path()).filePath(QStringLiteral("zqroom.conf")).toUtf8());
        try {
            install();
        } catch (...) {
            dropPostgres();
            throw;
        }
    }

    ~Fixture() { dropPostgres(); }

    Backend backend() const { return backend_; }
    bool roomTableMade() const { return roomTableMade_; }
    zq::Database& db() { return zq::Database::ByName(kName); }

    static bool PostgresConfigured() { return bench::PostgresConfigured(); }

private:
    void install()
    {
        config_.path = QDir(dir_.path()).filePath(QStringLiteral("Database"));
        if (backend_ == Backend::Sqlite) {
            config_.driver = QStringLiteral("SQLITE");
            zq::Installer::CreateSqlite(config_.path, SchemaTexts());
        } else {
            pgName_ = QStringLiteral("zqbench_schema_%1").arg(QCoreApplication::applicationPid());
            admin([this](zq::Database& a) {
                a.ExecRaw(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(pgName_));
                a.ExecRaw(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(pgName_));
            });
            const QString folder = config_.path;
            config_ = pgServer(pgName_);
            config_.path = folder;
            zq::Installer::CreatePostgres(config_, SchemaTexts());
        }
        zq::Database& db = zq::Database::OpenWith(kName, config_);
        roomTableMade_ = !db.HasTable(QStringLiteral("ZQ_ROOM_TABLE"));
        if (roomTableMade_) zq::Schema::Apply(db, {kRoomTable});
        zq::Transaction t(db);
        for (const QString& sql : fillStatements(backend_)) db.ExecRaw(sql);
        t.commit();
        db.ExecRaw(QStringLiteral("ANALYZE"));
    }

    void dropPostgres()
    {
        zq::Database::Remove(kName);
        if (pgName_.isEmpty()) return;
        try {
            admin([this](zq::Database& a) { a.ExecRaw(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgName_)); });
        } catch (...) {
        }
        pgName_.clear();
    }

    static zq::AliasConfig pgServer(const QString& database) { return bench::PgConfig(database); }

    template <class F>
    static void admin(F&& work)
    {
        const QString name = QStringLiteral("ZQBenchAdmin");
        zq::Database& a = zq::Database::OpenWith(name, pgServer(QStringLiteral("postgres")));
        try {
            work(a);
        } catch (...) {
            zq::Database::Remove(name);
            throw;
        }
        zq::Database::Remove(name);
    }

    Backend backend_;
    QTemporaryDir dir_;
    zq::AliasConfig config_;
    QString pgName_;
    bool roomTableMade_ = false;
};

std::unique_ptr<Fixture>& current() { static std::unique_ptr<Fixture> f; return f; }

// Each backend's fixture is made once, by the first benchmark of that backend, and
// replaced when the other backend's benchmarks begin.
Fixture* fixture(benchmark::State& state, Backend b)
{
    auto& f = current();
    if (f && f->backend() == b) return f.get();
    f.reset();
    try {
        f = std::make_unique<Fixture>(b);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
    std::fprintf(stderr, "%s: %s\n", b == Backend::Sqlite ? "SQLite" : "PostgreSQL",
                 f->roomTableMade() ? "the room table is not in the schema; the benchmark made its lookup columns"
                                    : "the room table of the schema");
    return f.get();
}

// The plan of a statement, one line per step, through the layer's rewriting.
QString plan(zq::Database& db, const QString& sql)
{
    const QString prefix = db.dialect() == zq::Dialect::Sqlite ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN ");
    const zq::ResultRows rows = db.Select(prefix + sql);
    QStringList lines;
    for (const auto& row : rows.rows) {
        QStringList cells;
        for (const zq::Value& v : row) cells << v.toString();
        lines << cells.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('\n'));
}

// True when the plan reaches the table under `alias` through an index condition on
// `column` (a range or an equality), not by reading the table whole.
bool searchesByIndex(zq::Database& db, const QString& plan, const QString& alias, const QString& column)
{
    const QStringList lines = plan.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (db.dialect() == zq::Dialect::Sqlite) {
            if (line.contains(QStringLiteral("SEARCH %1 USING").arg(alias)) && line.contains(QStringLiteral("(%1").arg(column)))
                return true;
        } else if (line.contains(QLatin1String("Index Cond")) && line.contains(column.toLower())) {
            return true;
        }
    }
    return false;
}

qint64 openWalk(const QString& sql, int* rows)
{
    QElapsedTimer t;
    t.start();
    zq::Dataset ds;
    ds.SetDatabaseName(kName);
    ds.SetSQL(sql);
    ds.Open();
    double sum = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) sum += ds.FieldAt(1).AsFloat();
    benchmark::DoNotOptimize(sum);
    *rows = ds.RecordCount();
    return t.nsecsElapsed();
}

// A region node of the given level below the root and the code of its next sibling.
struct Node {
    QString code;
    QString next;
};

Node nodeOfLevel(int level)
{
    const QStringList parts{QStringLiteral("002"), QStringLiteral("003"), QStringLiteral("004")};
    QString code = parts.mid(0, level).join(QString());
    QString next = code.left(code.size() - 3) + QStringLiteral("%1").arg(code.right(3).toInt() + 1, 3, 10, QLatin1Char('0'));
    return {code, next};
}

const QString kDuesOfRooms = QStringLiteral(
    "SELECT A.CHARGE_OUGHT_ID, A.CHARGE_MONEY, A.CHARGE_MONTH, B.ROOM_ID FROM ZQ_CLIENT_OUGHT_MONEY_TABLE A, ZQ_ROOM_TABLE B "
    "WHERE A.ROOM_RECORD_ID = B.ROOM_RECORD_ID AND ");

void BM_RegionSubtree(benchmark::State& state, Backend b)
{
    Fixture* f = fixture(state, b);
    if (!f) return;
    const int level = int(state.range(0));
    const Node node = nodeOfLevel(level);
    const QString collate = b == Backend::Postgres ? QStringLiteral(" COLLATE \"C\"") : QString();
    const QString registers = kDuesOfRooms + QStringLiteral("SUBSTRING(B.ROOM_TYPE_ID FROM 1 FOR %1) = '%2'").arg(node.code.size()).arg(node.code);
    const QString bare = kDuesOfRooms + QStringLiteral("B.ROOM_TYPE_ID%1 >= '%2' AND B.ROOM_TYPE_ID%1 < '%3'").arg(collate, node.code, node.next);

    const QString p = plan(f->db(), registers);
    if (!searchesByIndex(f->db(), p, QStringLiteral("B"), QStringLiteral("ROOM_TYPE_ID"))) {
        state.SkipWithError(("the subtree condition is not an index range:\n" + p).toStdString().c_str());
        return;
    }
    qint64 tRegisters = 0, tBare = 0;
    int rows = 0, bareRows = 0;
    // The two forms take turns at going first, so that neither profits from the pages
    // the other has just read.
    bool registersFirst = true;
    for (auto _ : state) {
        if (registersFirst) {
            tRegisters += openWalk(registers, &rows);
            tBare += openWalk(bare, &bareRows);
        } else {
            tBare += openWalk(bare, &bareRows);
            tRegisters += openWalk(registers, &rows);
        }
        registersFirst = !registersFirst;
    }
    if (rows != bareRows || rows == 0) {
        state.SkipWithError(QStringLiteral("the subtree found %1 rows, the bare range %2").arg(rows).arg(bareRows).toStdString().c_str());
        return;
    }
    const double n = double(state.iterations());
    state.counters["rows"] = rows;
    state.counters["subtree_ms"] = tRegisters / n / 1e6;
    state.counters["bare_ms"] = tBare / n / 1e6;
    state.counters["ratio"] = double(tRegisters) / double(tBare);
}

void BM_RoomLink(benchmark::State& state, Backend b)
{
    Fixture* f = fixture(state, b);
    if (!f) return;
    auto room = [](int i) { return QStringLiteral("R%1").arg(i, 6, 10, QLatin1Char('0')); };
    auto link = [&](int i) {
        return QStringLiteral("SELECT CHARGE_OUGHT_ID, CHARGE_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE ROOM_RECORD_ID = '%1'").arg(room(i));
    };
    auto keyRange = [](int i) {
        return QStringLiteral("SELECT CHARGE_OUGHT_ID, CHARGE_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE "
                              "WHERE CHARGE_OUGHT_ID >= '%1' AND CHARGE_OUGHT_ID <= '%2'")
            .arg(i * kDuesPerRoom, 7, 10, QLatin1Char('0'))
            .arg(i * kDuesPerRoom + kDuesPerRoom - 1, 7, 10, QLatin1Char('0'));
    };
    const QString p = plan(f->db(), link(4321));
    if (!searchesByIndex(f->db(), p, QStringLiteral("ZQ_CLIENT_OUGHT_MONEY_TABLE"), QStringLiteral("ROOM_RECORD_ID"))) {
        state.SkipWithError(("the room link is not an index search:\n" + p).toStdString().c_str());
        return;
    }
    constexpr int kLookups = 200;
    qint64 tLink = 0, tKey = 0;
    int rows = 0, keyRows = 0;
    for (auto _ : state) {
        for (int k = 0; k < kLookups; ++k) {
            const int i = (k * 97) % kRooms;
            int r = 0, kr = 0;
            if (k % 2) {
                tLink += openWalk(link(i), &r);
                tKey += openWalk(keyRange(i), &kr);
            } else {
                tKey += openWalk(keyRange(i), &kr);
                tLink += openWalk(link(i), &r);
            }
            rows += r;
            keyRows += kr;
        }
    }
    if (rows != keyRows || rows == 0) {
        state.SkipWithError(QStringLiteral("the link found %1 rows, the key range %2").arg(rows).arg(keyRows).toStdString().c_str());
        return;
    }
    const double n = double(state.iterations()) * kLookups;
    state.counters["rows_per_lookup"] = rows / n;
    state.counters["link_us"] = tLink / n / 1e3;
    state.counters["key_range_us"] = tKey / n / 1e3;
    state.counters["ratio"] = double(tLink) / double(tKey);
}

void registerFor(Backend b, const char* suffix)
{
    benchmark::RegisterBenchmark((std::string("BM_RegionSubtree/") + suffix).c_str(), BM_RegionSubtree, b)
        ->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(10);
    benchmark::RegisterBenchmark((std::string("BM_RoomLink/") + suffix).c_str(), BM_RoomLink, b)
        ->Unit(benchmark::kMillisecond)->Iterations(5);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerFor(Backend::Sqlite, "sqlite");
    if (Fixture::PostgresConfigured())
        registerFor(Backend::Postgres, "postgres");
    else
        std::fprintf(stderr, "ZQ_PG_PORT is not set: the PostgreSQL lookups are not measured\n");
    benchmark::RunSpecifiedBenchmarks();
    current().reset();
    benchmark::Shutdown();
    return 0;
}
