#pragma once

// What the benchmarks share: the 20-column row they read and write, the timing of a
// layer run beside its bare baseline (medians, reported as a ratio), the resident size,
// and the CP936 width function a bare SQLite connection needs for the installed tables'
// size checks.

#include "platform/db/AliasConfig.h"
#include "platform/db/Database.h"
#include "platform/db/Value.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

constexpr int kRows = 100000;
constexpr int kCols = 20;

// 20 columns: an id, 4 integers, 5 amounts and 10 short texts.
inline QString BigTableDdl(const QString& table = QStringLiteral("T_BIG"))
{
    QString ddl = QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY").arg(table);
    for (int i = 1; i < 5; ++i) ddl += QStringLiteral(", N%1 INTEGER").arg(i);
    for (int i = 0; i < 5; ++i) ddl += QStringLiteral(", A%1 NUMERIC(14,2)").arg(i);
    for (int i = 0; i < 10; ++i) ddl += QStringLiteral(", S%1 VARCHAR(20)").arg(i);
    return ddl + QLatin1Char(')');
}

inline QStringList BigTableColumns()
{
    QStringList c{QStringLiteral("ID")};
    for (int i = 1; i < 5; ++i) c << QStringLiteral("N%1").arg(i);
    for (int i = 0; i < 5; ++i) c << QStringLiteral("A%1").arg(i);
    for (int i = 0; i < 10; ++i) c << QStringLiteral("S%1").arg(i);
    return c;
}

// Cell `col` of row `r` of the 20-column table; `round` varies the amounts between runs.
inline zq::Value BigCell(int r, int col, int round = 0)
{
    if (col == 0) return zq::Value(qint64(r));
    if (col < 5) return zq::Value(qint64(r) * col);
    if (col < 10) return zq::Value((r % 1000) * 1.25 + (col - 5) / 100.0 + round);
    return zq::Value(QStringLiteral("房间%1-%2").arg(r).arg(col - 10));
}

inline double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Times of the layer and of its bare baseline, one of each per iteration, taking turns
// at going first so that neither profits from what the other left in the caches.
class Pair {
public:
    template <class Layer, class Bare>
    void run(benchmark::State& state, Layer&& layer, Bare&& bare)
    {
        bool layerFirst = true;
        for (auto _ : state) {
            if (layerFirst) {
                layer_.push_back(time(layer));
                bare_.push_back(time(bare));
            } else {
                bare_.push_back(time(bare));
                layer_.push_back(time(layer));
            }
            layerFirst = !layerFirst;
            state.SetIterationTime((layer_.back() + bare_.back()) / 1e3);
        }
        const double l = Median(layer_), b = Median(bare_);
        state.counters["layer_ms"] = l;
        state.counters["bare_ms"] = b;
        state.counters["ratio"] = b > 0 ? l / b : 0;
    }

private:
    // Milliseconds of one run; the work itself says what it leaves out of the time by
    // doing it before it starts the clock it is given.
    template <class Work>
    static double time(Work& work)
    {
        QElapsedTimer t;
        work(t);
        return t.nsecsElapsed() / 1e6;
    }

    std::vector<double> layer_, bare_;
};

// The test PostgreSQL server that ZQ_PG_PORT names (ZQ_PG_HOST, ZQ_PG_USER as for the
// tests; scripts/pg-server starts one), on one of its databases.
inline bool PostgresConfigured() { return qEnvironmentVariableIntValue("ZQ_PG_PORT") > 0; }

inline zq::AliasConfig PgConfig(const QString& database)
{
    zq::AliasConfig c;
    c.driver = QStringLiteral("POSTGRES");
    c.host = qEnvironmentVariable("ZQ_PG_HOST", QStringLiteral("127.0.0.1"));
    c.port = qEnvironmentVariableIntValue("ZQ_PG_PORT");
    c.user = qEnvironmentVariable("ZQ_PG_USER", QStringLiteral("zqtest"));
    c.database = database;
    return c;
}

// Runs one statement on the server's "postgres" database (creating or dropping a database).
inline void PgAdmin(const QString& sql)
{
    const QString name = QStringLiteral("ZQBenchAdmin");
    zq::Database& a = zq::Database::OpenWith(name, PgConfig(QStringLiteral("postgres")));
    struct Close {
        QString n;
        ~Close() { zq::Database::Remove(n); }
    } close{name};
    a.ExecRaw(sql);
}

inline long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4096;
}

// The resident size's high-water mark (the kernel sets it down to the resident size when
// "5" is written to /proc/self/clear_refs).
inline long PeakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) * 1024;
    return -1;
}

// The width the size checks of the installed tables compare: an ASCII character 1, any
// other 2; registered on a bare connection as the program registers it on its own.
inline void Cp936WidthFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const unsigned char* p = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    int w = 0;
    for (int i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) { ++w; ++i; continue; }
        w += 2;
        i += c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    }
    sqlite3_result_int(ctx, w);
}

// A bare connection to a database file, set up as the program sets up its own.
inline sqlite3* OpenBare(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_create_function(db, "zq_width", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Cp936WidthFunction, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    return db;
}

// Binds a Value as a program holding its data in Qt types would: texts as UTF-8.
inline void BindBare(sqlite3_stmt* st, int i, const zq::Value& v)
{
    switch (v.type()) {
    case zq::Value::Type::Null: sqlite3_bind_null(st, i); break;
    case zq::Value::Type::Int: sqlite3_bind_int64(st, i, v.toInt()); break;
    case zq::Value::Type::Double: sqlite3_bind_double(st, i, v.toDouble()); break;
    case zq::Value::Type::Text: {
        const QByteArray b = v.toString().toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case zq::Value::Type::Blob: {
        const QByteArray b = v.toBlob();
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// Runs a select on a bare connection and reads every cell of every row as a value, as a
// program holding its rows in Qt types would; returns the cells that were not null.
inline qint64 ReadAllBare(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
    const int columns = sqlite3_column_count(st);
    qint64 cells = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < columns; ++i) {
            zq::Value v;
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: v = zq::Value(qint64(sqlite3_column_int64(st, i))); break;
            case SQLITE_FLOAT: v = zq::Value(sqlite3_column_double(st, i)); break;
            case SQLITE_TEXT:
                v = zq::Value(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                                sqlite3_column_bytes(st, i)));
                break;
            default: break;
            }
            cells += v.isNull() ? 0 : 1;
        }
    sqlite3_finalize(st);
    return cells;
}

} // namespace bench
