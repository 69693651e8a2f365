// The payments' statistics on a large office: the bill-line sums per item, room and
// resident over 1.2 million lines (20,000 rooms, 12 bills each, 5 lines a bill) opened as
// the window opens its sum view, beside the bare GROUP BY stepped through the sqlite3 C API
// with every cell read; and the receipt ledger of 5,000 rooms by 24 charge types built
// into its rows, beside its grouped statement alone stepped the same way. Reports the
// medians of the runs (layer_ms, bare_ms) and their ratio. Run with
// --benchmark_counters_tabular=true.

#include "BenchSupport.h"

#include "charges/ChargeLedger.h"
#include "core/Globals.h"
#include "core/TZQQuery.h"
#include "payments/BillStatistics.h"
#include "payments/ReceiptLedger.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "schema/SchemaTexts.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

// Times two statistics paths of the payments code, each against a raw SQLite run over the same
// data. A Fixture builds a temporary database, registers it with the query layer under this name
// and also holds a raw sqlite3 handle on the file, which writes the test rows and later runs the
// bare statements. Each benchmark keeps its own static Fixture and hands a layer callback and a
// bare callback to bench::Pair. Both callbacks prepare what they need, start the clock themselves
// and store a row count, which is checked after the runs, so a side that returned the wrong rows
// is reported as an error.
const QString kName = QStringLiteral("ZQRoomDataBase");

// Owns the temporary folder and the raw handle; db_ only points at the database that OpenWith
// returned and is not deleted here.
class Fixture {
public:
    // Writes rooms × bills × lines detail rows. A line takes charge type l % types, so when lines
    // equals types, as in both benchmarks, each line of a bill has a type of its own.
    Fixture(int rooms, int bills, int lines, int types) : rooms_(rooms)
    {
        const QString folder = QDir(dir_.path()).filePath(QStringLiteral("Database"));
        qputenv("ZQROOM_CONF", QDir(dir_.path()).filePath(QStringLiteral("zqroom.conf")).toUtf8());
        zq::Installer::CreateSqlite(folder, SchemaTexts());
        zq::AliasConfig c;
        c.driver = QStringLiteral("SQLITE");
        // The alias takes the folder, while the raw handle below needs the path of the file inside
        // it.
        c.path = folder;
        db_ = &zq::Database::OpenWith(kName, c);
        bare_ = bench::OpenBare(QDir(folder).filePath(QStringLiteral("ZQRoom.db")));
        auto exec = [this](const char* sql) { sqlite3_exec(bare_, sql, nullptr, nullptr, nullptr); };
        auto prepare = [this](const char* sql) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(bare_, sql, -1, &st, nullptr) != SQLITE_OK) qFatal("%s", sqlite3_errmsg(bare_));
            return st;
        };
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the bind; b is gone when the lambda
        // returns, long before the statement is stepped.
        auto text = [](sqlite3_stmt* st, int i, const QString& s) {
            const QByteArray b = s.toUtf8();
            sqlite3_bind_text(st, i, b.constData(), b.size(), SQLITE_TRANSIENT);
        };
        // The reset is needed before the next row's binds, since SQLite refuses to bind to a
        // statement that has been stepped and not reset. Any result but SQLITE_DONE ends the
        // program, so no benchmark runs on partly inserted rows.
        auto done = [this](sqlite3_stmt* st) {
            if (sqlite3_step(st) != SQLITE_DONE) qFatal("%s", sqlite3_errmsg(bare_));
            sqlite3_reset(st);
        };
        // One transaction spans all the inserts. Otherwise each of the more than a million rows
        // would be committed on its own.
        exec("BEGIN");
        exec("INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) VALUES ('001', 'G001', '东区', 1)");
        sqlite3_stmt* type = prepare("INSERT INTO ZQ_CHARGE_TYPE_TABLE (CHARGE_TYPE_ID, PRIOR_ID, CHARGE_TYPE_NAME, ORDER_ID) "
                                     "VALUES (?, 'G001', ?, ?)");
        for (int t = 0; t < types; ++t) {
            text(type, 1, typeId(t));
            text(type, 2, QStringLiteral("类别%1").arg(t + 1));
            sqlite3_bind_int(type, 3, t + 1);
            done(type);
        }
        sqlite3_stmt* room = prepare("INSERT INTO ZQ_ROOM_TABLE (ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, CLIENT_NAME, ROOM_ORDER, "
                                     "ROOM_ADD) VALUES (?, ?, ?, ?, ?, '东区')");
        sqlite3_stmt* bill = prepare("INSERT INTO ZQ_CLIENT_PAY_MASTER_TABLE (PAY_RECORD_ID, ROOM_RECORD_ID, CLIENT_PAY_ID, "
                                     "CLIENT_PAY_DATE, CLIENT_NAME, CLIENT_PAY_MONEY, STATUS) VALUES (?, ?, ?, '2024-01-15', ?, ?, "
                                     "'已付款')");
        sqlite3_stmt* line = prepare("INSERT INTO ZQ_CLIENT_PAY_DETAIL_TABLE (PAY_RECORD_ID, DETAIL_RECORD_ID, CHARGE_ITEM_NAME, "
                                     "CHARGE_TYPE_ID, CHARGE_MOVE_DATA, CHARGE_WEAR, CHARGE_SUM_DATA, CHARGE_MONTH_NUMBER, "
                                     "CHARGE_MONEY, CURRENTLY_PAY_MONEY, CHARGE_AMERCEF_MONEY, CHARGE_SUM_MONEY, "
                                     "CHARGE_REDUCTION_MONEY, CHARGE_REAL_MONEY) VALUES (?, ?, ?, ?, 3, 0, 3, 1, ?, ?, 0, ?, 0, ?)");
        // Runs on across rooms, so bill ids stay unique: the first is P00000000001, and with 12
        // bills a room the second room starts at 13.
        int billNo = 0;
        for (int r = 0; r < rooms; ++r) {
            const QString id = QStringLiteral("R%1").arg(r, 11, 10, QLatin1Char('0'));
            text(room, 1, id);
            // The rooms are spread over 40 ids that all begin with 001: room 0 gets 001001, room
            // 39 gets 001040 and room 40 gets 001001 again. The ledger's region test on the first
            // three characters therefore selects every room.
            text(room, 2, QStringLiteral("001%1").arg(r % 40 + 1, 3, 10, QLatin1Char('0')));
            text(room, 3, QString::number(r));
            text(room, 4, QStringLiteral("住户%1").arg(r));
            // Padded to six digits so that text order is also numeric order; unpadded, 10 would
            // sort before 9.
            text(room, 5, QStringLiteral("%1").arg(r, 6, 10, QLatin1Char('0')));
            done(room);
            for (int b = 0; b < bills; ++b) {
                const QString pay = QStringLiteral("P%1").arg(++billNo, 11, 10, QLatin1Char('0'));
                text(bill, 1, pay);
                text(bill, 2, id);
                text(bill, 3, pay);
                text(bill, 4, QStringLiteral("住户%1").arg(r));
                // A flat 12.5 a line, 62.5 for five lines, set apart from the amounts of the lines
                // themselves.
                sqlite3_bind_double(bill, 5, lines * 12.5);
                done(bill);
                for (int l = 0; l < lines; ++l) {
                    text(line, 1, pay);
                    sqlite3_bind_int(line, 2, l + 1);
                    text(line, 3, QStringLiteral("项目%1").arg(l + 1));
                    text(line, 4, typeId(l % types));
                    const double money = 10 + (r + l) % 7 + 0.25;
                    // Parameters 5 to 8 are the four money columns left open in the statement; the
                    // penalty and the reduction are fixed at 0, so all four carry the same amount.
                    for (int k = 5; k <= 8; ++k) sqlite3_bind_double(line, k, money);
                    done(line);
                }
            }
        }
        // sqlite3_close refuses to close a connection that still has unfinalized statements, so
        // they are released here.
        for (sqlite3_stmt* st : {type, room, bill, line}) sqlite3_finalize(st);
        exec("COMMIT");
        // Runs once the rows are in, so the statistics it gathers for SQLite's query planner
        // describe the full tables.
        exec("ANALYZE");
    }
    // The body runs before the members are destroyed, so the handle is closed before dir_ removes
    // the folder with the file.
    ~Fixture() { sqlite3_close(bare_); }

    zq::Database& db() { return *db_; }

    // Steps the statement and reads every cell as the layer would keep it.
    int bareSelect(const QString& sql)
    {
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(bare_, text.constData(), -1, &st, nullptr) != SQLITE_OK) qFatal("%s", sqlite3_errmsg(bare_));
        int rows = 0;
        const int columns = sqlite3_column_count(st);
        // One row's buffer, overwritten by each row: every cell is copied, but the result set is
        // not kept.
        std::vector<QByteArray> cells;
        cells.resize(size_t(columns));
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c)
                cells[size_t(c)] = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
            ++rows;
        }
        sqlite3_finalize(st);
        return rows;
    }

private:
    // Shared by the type rows and the bill lines so that their ids agree: 0 becomes 001 and 23
    // becomes 024.
    static QString typeId(int t) { return QStringLiteral("%1").arg(t + 1, 3, 10, QLatin1Char('0')); }

    QTemporaryDir dir_;
    zq::Database* db_ = nullptr;
    sqlite3* bare_ = nullptr;
    int rooms_;
};

void BM_LineSumView(benchmark::State& state)
{
    // Static, so the 1.2 million lines are written once, on the first call.
    static Fixture f(20000, 12, 5, 5);
    const QString sql = LineSumSelect() + LineSumGroupBy + LineDefaultOrder;
    bench::Pair pair;
    int shown = 0, bare = 0;
    pair.run(
        state,
        [&](QElapsedTimer& t) {
            TZQQuery sums;
            sums.SetDatabaseName(kName);
            sums.SetFieldsData(LineSumFieldsData());
            sums.SetSQL(sql);
            // Started after the query is set up, so the timing covers opening it and counting its
            // rows.
            t.start();
            sums.OpenWithHooks();
            shown = sums.RecordCount();
        },
        [&](QElapsedTimer& t) {
            t.start();
            bare = f.bareSelect(sql);
        });
    // 20,000 rooms × 5 item names make 100,000 groups; a room's 12 bills fold into the same five.
    if (shown != 100000 || bare != shown)
        state.SkipWithError(QStringLiteral("%1 sums shown, %2 bare").arg(shown).arg(bare).toStdString().c_str());
}

void BM_ReceiptLedger(benchmark::State& state)
{
    // One bill a room with 24 lines, one for each type: 120,000 lines.
    static Fixture f(5000, 1, 24, 24);
    ReceiptLedgerQuery q;
    // This exact text also goes into the cells statement below, where the replace finds it and
    // swaps in the SQLite form. A condition worded differently there would be left as it is.
    q.RegionCondition = ReceiptRegionCondition(QStringLiteral("001"), 1, true, QString());
    q.Mode = ReceiptLedgerMode::ByType;
    // The grouped statement the build runs for its cells.
    const QString cells = QStringLiteral("SELECT D.ROOM_ADD,D.ROOM_ID,D.ROOM_ORDER,B.CLIENT_NAME,B.ROOM_RECORD_ID,A.CHARGE_TYPE_ID,"
                                         "SUM(A.CHARGE_REAL_MONEY) AS CHARGE_REAL_MONEY FROM ZQ_CLIENT_PAY_DETAIL_TABLE A INNER "
                                         "JOIN ZQ_CLIENT_PAY_MASTER_TABLE B ON A.PAY_RECORD_ID = B.PAY_RECORD_ID INNER JOIN "
                                         "ZQ_ROOM_TABLE D ON B.ROOM_RECORD_ID = D.ROOM_RECORD_ID  WHERE ") +
                          q.RegionCondition +
                          QStringLiteral(" GROUP BY D.ROOM_ADD,D.ROOM_ID,D.ROOM_ORDER,B.CLIENT_NAME,B.ROOM_RECORD_ID,"
                                         "A.CHARGE_TYPE_ID ORDER BY D.ROOM_ORDER,D.ROOM_ID,B.CLIENT_NAME,B.ROOM_RECORD_ID");
    // The prefix test as the connection rewrites it for SQLite.
    const QString bareCells = QString(cells).replace(q.RegionCondition, QStringLiteral(" substr(D.ROOM_TYPE_ID,1,3) = '001'"));
    bench::Pair pair;
    int rows = 0, bare = 0;
    pair.run(
        state,
        [&](QElapsedTimer& t) {
            // A new dataset for each run, prepared and opened before the clock starts, so only the
            // build is timed.
            zq::Dataset ledger;
            ledger.SetDatabaseName(kName);
            PrepareReceiptDataset(ledger);
            ledger.Open();
            QStringList titles;
            t.start();
            if (BuildReceiptLedger(f.db(), ledger, q, titles) != ReceiptOutcome::Built) qFatal("no ledger");
            rows = ledger.RecordCount();
        },
        [&](QElapsedTimer& t) {
            t.start();
            bare = f.bareSelect(bareCells);
        });
    // The two sides count different things: the ledger has one row a room, while the bare
    // statement returns one row for each room and type, 5000 × 24 = 120,000.
    if (rows != 5000 || bare != 5000 * 24)
        state.SkipWithError(QStringLiteral("%1 ledger rows, %2 bare cells").arg(rows).arg(bare).toStdString().c_str());
}

// Iterations are fixed because each run is long, and manual time reports the durations handed to
// the library instead of the whole loop's.
BENCHMARK(BM_LineSumView)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiptLedger)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("lines", "20,000 rooms × 12 bills × 5 lines; the ledger 5,000 rooms × 24 types");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
