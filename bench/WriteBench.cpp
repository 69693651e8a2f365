// Writing many rows through the layer, each beside the same statements prepared once and
// run through the sqlite3 C API in the same program:
//
// - InsertCached: 100,000 rows appended to a dataset field by field and sent with one
//   ApplyUpdates (the update object's insert text), beside a bare prepared insert in one
//   transaction;
// - InsertExec: the same rows through Database::Exec with bound parameters in one
//   transaction;
// - UpdateCached: every row of an open dataset edited (its amounts) and sent by key with
//   one ApplyUpdates (the update object's modify text: every column set, keyed by
//   :OLD_key), beside the same update prepared once.
//
// On two tables: the 20-column row of the dataset benchmark, and the installed charges-due
// table with its size checks and indexes. Each reports the medians of its runs (layer_ms,
// bare_ms) and their ratio. Run with --benchmark_counters_tabular=true.

#include "BenchSupport.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlText.h"
#include "schema/SchemaTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace {

using bench::kRows;

const QString kName = QStringLiteral("ZQRoomDataBase");

// rows[r][c] is the cell of columns[c], and amounts holds zero-based positions in columns. The key
// must be one of the columns, since the update benchmark looks up its position there.
struct Table {
    QString name;
    QString key;
    QStringList columns;
    std::vector<int> amounts; // the columns an update changes
    std::vector<std::vector<zq::Value>> rows;
};

// A text of the row that fits the column's declared width.
QString textCell(int r, int width)
{
    // Cutting from the end drops the last digits: at width 4, row 12345 gives R12345 and is cut to
    // R123. Rows may then share a text, so a key column must be wide enough for the longest row
    // number.
    QString s = (width >= 10 ? QStringLiteral("住户") : QStringLiteral("R")) + QString::number(r);
    while (!s.isEmpty() && zq::Cp936Width(s) > width) s.chop(1);
    return s;
}

// Holds a temporary database with two connections to its one file, the layer's and a bare sqlite3
// one, and the rows of both tables in memory. Each side sees what the other has committed, so
// either can empty or refill a table for the next run.
class Fixture {
public:
    Fixture()
    {
        const QString folder = QDir(dir_.path()).filePath(QStringLiteral("Database"));
        qputenv("ZQROOM_CONF", QDir(dir_.path()).filePath(QStringLiteral("zqroom.conf")).toUtf8());
        zq::Installer::CreateSqlite(folder, SchemaTexts());
        file_ = QDir(folder).filePath(QStringLiteral("ZQRoom.db"));
        zq::AliasConfig c;
        c.driver = QStringLiteral("SQLITE");
        c.path = folder;
        db_ = &zq::Database::OpenWith(kName, c);
        db_->ExecRaw(bench::BigTableDdl());

        big_.name = QStringLiteral("T_BIG");
        big_.key = QStringLiteral("ID");
        big_.columns = bench::BigTableColumns();
        // Positions within BigTableColumns(); they must stay on numeric columns, because an update
        // reads each as a double and adds 1.
        big_.amounts = {5, 6, 7, 8, 9};
        big_.rows.resize(kRows);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < bench::kCols; ++c) big_.rows[r].push_back(bench::BigCell(r, c));

        dues_.name = QStringLiteral("ZQ_CLIENT_OUGHT_MONEY_TABLE");
        dues_.key = QStringLiteral("CHARGE_OUGHT_ID");
        // Names and types come from the installed table in its declared order, so the rows follow
        // the schema, and position c here is also field c of a SELECT *.
        const zq::ResultRows cols = db_->Select(QStringLiteral("SELECT name, type FROM pragma_table_info('%1')").arg(dues_.name));
        for (const auto& row : cols.rows) dues_.columns << row[0].toString().toUpper();
        dues_.rows.resize(kRows);
        // Goes column by column: each pass appends one cell to every row, which puts column c at
        // index c of each row.
        for (int c = 0; c < int(cols.rows.size()); ++c) {
            const QString type = cols.rows[c][1].toString().toUpper();
            if (type.startsWith(QLatin1String("NUMERIC"))) dues_.amounts.push_back(c);
            // The width is cut out of the declared type: VARCHAR(16) leaves "16)" after eight
            // characters, then 16. Other types get 0 and are told apart by name below.
            const int width = type.startsWith(QLatin1String("VARCHAR")) ? type.mid(8).chopped(1).toInt() : 0;
            for (int r = 0; r < kRows; ++r) {
                zq::Value v;
                // Dates stay within day 28 so that every month is valid: row 37 gives 2024-02-10.
                // Amounts repeat every 1000 rows and differ by column: row 1234 in column 6 gives
                // 234 * 1.25 + 0.06 = 292.56.
                if (width > 0) v = zq::Value(textCell(r, width));
                else if (type == QLatin1String("DATE")) v = zq::Value(QStringLiteral("2024-%1-%2").arg(r % 12 + 1, 2, 10, QLatin1Char('0')).arg(r % 28 + 1, 2, 10, QLatin1Char('0')));
                else if (type.startsWith(QLatin1String("NUMERIC"))) v = zq::Value((r % 1000) * 1.25 + c / 100.0);
                else v = zq::Value(qint64(r));
                dues_.rows[r].push_back(v);
            }
        }
        bare_ = bench::OpenBare(file_);
    }

    ~Fixture()
    {
        // Both connections are closed here, before the members go and dir_ removes the folder with
        // the database file.
        sqlite3_close(bare_);
        zq::Database::Remove(kName);
    }

    zq::Database& db() { return *db_; }
    sqlite3* bare() { return bare_; }
    Table& table(int which) { return which == 0 ? big_ : dues_; }

    static QString insertText(const Table& t, bool named)
    {
        // Named marks match the column names that BM_InsertExec binds by; question marks are bound
        // by position in bareInsert. Columns ID and X give (:ID,:X) or (?,?).
        QStringList marks;
        for (const QString& c : t.columns) marks << (named ? QLatin1Char(':') + c : QStringLiteral("?"));
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t.name, t.columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }

    static QString updateText(const Table& t)
    {
        // The key is set along with the other columns and then named again in WHERE, so n columns
        // need n + 1 bound values, the last being the key.
        QStringList sets;
        for (const QString& c : t.columns) sets << c + QStringLiteral(" = ?");
        return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(t.name, sets.join(QLatin1Char(',')), t.key);
    }

    void empty(const Table& t) { sqlite3_exec(bare_, ("DELETE FROM " + t.name.toStdString()).c_str(), nullptr, nullptr, nullptr); }

    // The table emptied and filled with its rows by the bare connection.
    void refill(const Table& t)
    {
        empty(t);
        bareInsert(t);
    }

    void bareInsert(const Table& t)
    {
        // One transaction around all rows, as on the layer's side; without it SQLite would commit
        // each insert by itself and the commits would swamp the time. Preparing and committing
        // count as part of the work.
        sqlite3_exec(bare_, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(bare_, insertText(t, false).toUtf8().constData(), -1, &st, nullptr);
        for (const auto& row : t.rows) {
            // SQLite numbers parameters from 1. A reset keeps the old bindings, but each row binds
            // every column anew, so nothing carries over.
            for (int c = 0; c < int(row.size()); ++c) bench::BindBare(st, c + 1, row[c]);
            if (sqlite3_step(st) != SQLITE_DONE) qFatal("bare insert: %s", sqlite3_errmsg(bare_));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(bare_, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    QTemporaryDir dir_;
    QString file_;
    zq::Database* db_ = nullptr;
    sqlite3* bare_ = nullptr;
    Table big_, dues_;
};

Fixture& fixture()
{
    // Built by the first benchmark that asks for it, before any clock starts, and shared by the
    // later ones; each run therefore has to put its table into a known state first.
    static Fixture f;
    return f;
}

void checkCount(benchmark::State& state, Fixture& f, const Table& t)
{
    // Reads through the layer's connection after the last run, so it sees the committed rows of
    // whichever side wrote last. Only their number is compared, not their values.
    const qint64 n = f.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.name)).toInt();
    if (n != kRows) state.SkipWithError(QStringLiteral("%1 rows written, not %2").arg(n).arg(kRows).toStdString().c_str());
}

void BM_InsertCached(benchmark::State& state)
{
    Fixture& f = fixture();
    Table& t = f.table(int(state.range(0)));
    // The dataset keeps a pointer to this object, so it must outlive each ds below. Made once
    // here, its texts are not part of the timed work.
    zq::UpdateSql update = zq::UpdateSql::ForTable(t.name, t.columns, {t.key});
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            f.empty(t);
            zq::Dataset ds;
            ds.SetSQL(QStringLiteral("SELECT * FROM %1").arg(t.name));
            ds.CachedUpdates = true;
            ds.UpdateObject = &update;
            ds.Open();
            // Started only after the table is emptied and the dataset opened, so the time covers
            // the appends, the posts and the sending of the cached rows.
            clock.start();
            for (const auto& row : t.rows) {
                ds.Append();
                for (int c = 0; c < int(row.size()); ++c) ds.FieldAt(c).SetValue(row[c]);
                ds.Post();
            }
            ds.ApplyUpdates();
        },
        [&](QElapsedTimer& clock) {
            f.empty(t);
            clock.start();
            f.bareInsert(t);
        });
    checkCount(state, f, t);
}

void BM_InsertExec(benchmark::State& state)
{
    Fixture& f = fixture();
    Table& t = f.table(int(state.range(0)));
    const QString insert = Fixture::insertText(t, true);
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            f.empty(t);
            clock.start();
            // Opened and committed within the clock, to match the BEGIN and COMMIT that bareInsert
            // is timed with. The parameters are built anew for each row and count as well.
            zq::Transaction tx(f.db());
            for (const auto& row : t.rows) {
                zq::Params p;
                for (int c = 0; c < int(row.size()); ++c) p.ParamByName(t.columns[c]).SetValue(row[c]);
                f.db().Exec(insert, p);
            }
            tx.commit();
        },
        [&](QElapsedTimer& clock) {
            f.empty(t);
            clock.start();
            f.bareInsert(t);
        });
    checkCount(state, f, t);
}

// The amounts of row r after an update.
zq::Value updated(const zq::Value& v) { return zq::Value(v.toDouble() + 1); }

void BM_UpdateCached(benchmark::State& state)
{
    Fixture& f = fixture();
    Table& t = f.table(int(state.range(0)));
    zq::UpdateSql update = zq::UpdateSql::ForTable(t.name, t.columns, {t.key});
    const int keyColumn = int(t.columns.indexOf(t.key));
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            // Puts the original amounts back before every run. Otherwise the layer would add 1 to
            // amounts already raised, while the bare side, which computes from the rows in memory,
            // would write values that are already there.
            f.refill(t);
            zq::Dataset ds;
            ds.SetSQL(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(t.name, t.key));
            ds.CachedUpdates = true;
            ds.UpdateObject = &update;
            ds.Open();
            clock.start();
            for (ds.First(); !ds.Eof(); ds.Next()) {
                ds.Edit();
                for (int c : t.amounts) {
                    zq::Field& field = ds.FieldAt(c);
                    field.SetValue(updated(field.AsValue()));
                }
                ds.Post();
            }
            ds.ApplyUpdates();
        },
        [&](QElapsedTimer& clock) {
            f.refill(t);
            clock.start();
            sqlite3* db = f.bare();
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, Fixture::updateText(t).toUtf8().constData(), -1, &st, nullptr);
            const int n = int(t.columns.size());
            for (const auto& row : t.rows) {
                for (int c = 0; c < n; ++c) {
                    // Every column is bound, changed or not, to do the same work as the layer's
                    // modify text; only the amounts get the raised value.
                    const bool amount = std::find(t.amounts.begin(), t.amounts.end(), c) != t.amounts.end();
                    bench::BindBare(st, c + 1, amount ? updated(row[c]) : row[c]);
                }
                // The mark after the SET list is the key in WHERE: with 20 columns, marks 1 to 20
                // set the row and 21 finds it.
                bench::BindBare(st, n + 1, row[keyColumn]);
                if (sqlite3_step(st) != SQLITE_DONE) qFatal("bare update: %s", sqlite3_errmsg(db));
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        });
    checkCount(state, f, t);
}

void tables(benchmark::internal::Benchmark* b)
{
    // Manual time is needed because an iteration also empties or refills tables, which the
    // library's own clock would count. The arguments 0 and 1 are the choices of Fixture::table.
    b->ArgName("table")->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_InsertCached)->Apply(tables);
BENCHMARK(BM_InsertExec)->Apply(tables);
BENCHMARK(BM_UpdateCached)->Apply(tables);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Printed with the report's heading as the key to the table argument; keep both texts in step
    // with Fixture::table.
    benchmark::AddCustomContext("table 0", "T_BIG, the 20-column row of the dataset benchmark");
    benchmark::AddCustomContext("table 1", "ZQ_CLIENT_OUGHT_MONEY_TABLE as the installer lays it out");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
