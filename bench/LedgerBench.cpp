// The charges-due ledger of an estate: 3,000 rooms × 12 periods × 20 charge items (36,000
// ledger rows, 720,000 charges due, two of the items metered with the reading and usage
// columns shown), built into its in-memory dataset, beside the bare SQL of the same build
// through the sqlite3 C API: the grouped item query, the grouped row query and the region's
// charges due, each stepped through with every column read. Reports the medians of the runs
// (layer_ms, bare_ms) and their ratio. Run with --benchmark_counters_tabular=true.

#include "BenchSupport.h"

#include "charges/ChargeLedger.h"
#include "core/TreeCodes.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "schema/SchemaTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

// Times the building of a charges-due ledger against the bare reading of the rows it rests on. The
// fixture fills a database in a temporary folder through the sqlite3 connection, then prepares the
// region query and the dataset that each build reuses. The layer's side rebuilds that dataset
// through the program's connection, while the bare side steps through three statements and adds up
// the bytes read. Neither side changes the stored rows, so the runs can follow one another with no
// cleaning between them.
constexpr int kRooms = 3000;
constexpr int kMonths = 12;
constexpr int kItems = 20;
const QString kName = QStringLiteral("ZQRoomDataBase");

class Fixture {
public:
    // The installer must have created the schema before either connection is opened. The rows are
    // written through the bare connection and committed, which is what lets the program's
    // connection see them.
    Fixture()
    {
        const QString folder = QDir(dir_.path()).filePath(QStringLiteral("Database"));
        qputenv("ZQROOM_CONF", QDir(dir_.path()).filePath(QStringLiteral("zqroom.conf")).toUtf8());
        zq::Installer::CreateSqlite(folder, SchemaTexts());
        zq::AliasConfig c;
        c.driver = QStringLiteral("SQLITE");
        c.path = folder;
        db_ = &zq::Database::OpenWith(kName, c);
        bare_ = bench::OpenBare(QDir(folder).filePath(QStringLiteral("ZQRoom.db")));

        sqlite3_exec(bare_, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(bare_,
                     "INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) "
                     "VALUES ('001', 'G001', '东区', 1)",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* room = nullptr;
        sqlite3_prepare_v2(bare_,
                           "INSERT INTO ZQ_ROOM_TABLE (ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, ROOM_ADD, CLIENT_NAME, ROOM_ORDER) "
                           "VALUES (?, '001001', ?, ?, ?, ?)",
                           -1, &room, nullptr);
        sqlite3_stmt* due = nullptr;
        sqlite3_prepare_v2(bare_,
                           "INSERT INTO ZQ_CLIENT_OUGHT_MONEY_TABLE (CHARGE_OUGHT_ID, ROOM_RECORD_ID, CHARGE_MONTH, CLIENT_NAME, "
                           "CHARGE_ITEM_NAME, CHARGE_TYPE_ID, STATUS, CHARGE_START_DATA, CHARGE_END_DATA, CHARGE_MOVE_DATA, "
                           "CHARGE_MONEY, CHARGE_PAY_MONEY, CHARGE_OWE_MONEY) VALUES (?, ?, ?, ?, ?, '001', '已审核', ?, ?, ?, ?, ?, ?)",
                           -1, &due, nullptr);
        qint64 id = 0;
        // Rooms carry type 001001, a child of estate 001, so the region condition takes them all.
        // A hundred rooms share a building: room 250 stands in building 250 / 100 + 1 = 3.
        for (int r = 0; r < kRooms; ++r) {
            const QString roomId = QStringLiteral("R%1").arg(r, 11, 10, QLatin1Char('0'));
            const QString client = QStringLiteral("住户%1").arg(r);
            bench::BindBare(room, 1, roomId);
            bench::BindBare(room, 2, QString::number(r));
            bench::BindBare(room, 3, QStringLiteral("东区%1栋").arg(r / 100 + 1));
            bench::BindBare(room, 4, client);
            // Padded to six digits so that sorting the text gives the numeric order; unpadded, 10
            // would come before 2.
            bench::BindBare(room, 5, QStringLiteral("%1").arg(r, 6, 10, QLatin1Char('0')));
            sqlite3_step(room);
            sqlite3_reset(room);
            for (int m = 0; m < kMonths; ++m) {
                const QString month = QStringLiteral("2024年%1月").arg(m + 1, 2, 10, QLatin1Char('0'));
                for (int i = 0; i < kItems; ++i) {
                    const bool metered = i < 2;
                    // Each period's opening reading is the closing one of the period before: for m
                    // = 2 the readings are 1040 and 1060, with a usage of 20.
                    const qint64 start = 1000 + m * 20;
                    // The counter is raised before use and runs on across rooms, periods and
                    // items, so the ids are unique, from 1 to 720,000.
                    bench::BindBare(due, 1, QStringLiteral("D%1").arg(++id, 11, 10, QLatin1Char('0')));
                    bench::BindBare(due, 2, roomId);
                    bench::BindBare(due, 3, month);
                    bench::BindBare(due, 4, client);
                    bench::BindBare(due, 5, QStringLiteral("项目%1").arg(i + 1, 2, 10, QLatin1Char('0')));
                    // Only the first two items carry readings. The others get nulls, not zeros, so
                    // the item query's sum of readings is null for them and -720,000 for a metered
                    // item (36,000 charges of -20).
                    bench::BindBare(due, 6, metered ? zq::Value(start) : zq::Value());
                    bench::BindBare(due, 7, metered ? zq::Value(start + 20) : zq::Value());
                    bench::BindBare(due, 8, metered ? zq::Value(qint64(20)) : zq::Value());
                    bench::BindBare(due, 9, zq::Value(12.5 + i));
                    // The paid part goes 0, 0.1, 0.2 with the period and the owed part is the
                    // rest: the first item in the third period is 12.5 due, 0.2 paid and 12.3
                    // owed.
                    bench::BindBare(due, 10, zq::Value(0.1 * (m % 3)));
                    bench::BindBare(due, 11, zq::Value(12.5 + i - 0.1 * (m % 3)));
                    sqlite3_step(due);
                    sqlite3_reset(due);
                }
            }
        }
        sqlite3_finalize(room);
        sqlite3_finalize(due);
        sqlite3_exec(bare_, "COMMIT", nullptr, nullptr, nullptr);
        // Run after the rows are in, so that the planner's statistics describe the full tables and
        // not empty ones.
        sqlite3_exec(bare_, "ANALYZE", nullptr, nullptr, nullptr);

        // This condition and the literal region in bare() must select the same rooms, or the two
        // sides would read different amounts of data.
        query_.RegionCondition = RoomTypeChildCondition(QStringLiteral("001"), 1, QString());
        query_.Switches.ShowReadings = true;
        query_.Switches.ShowUsage = true;
        ledger_.SetDatabaseName(kName);
    }

    // Closes the ledger of the run before, then prepares and opens the dataset before the build
    // fills it. The caller's clock is already running, so the closing counts as part of the
    // layer's time. An outcome other than Built ends the program.
    int build()
    {
        ledger_.Close();
        PrepareLedgerDataset(ledger_);
        ledger_.Open();
        if (BuildLedger(*db_, ledger_, query_) != LedgerOutcome::Built) qFatal("the ledger was not built");
        return ledger_.RecordCount();
    }

    // The three statements of a build, every row stepped through and every column read.
    qint64 bare()
    {
        // The region's condition as the connection hands it to SQLite.
        const QString region = QStringLiteral("SUBSTR(ROOM_TYPE_ID, 1, 3) = '001'");
        // Ends in AND because each statement adds the region straight after it.
        const QString join = QStringLiteral(" FROM ZQ_CLIENT_OUGHT_MONEY_TABLE A, ZQ_ROOM_TABLE B  WHERE A.ROOM_RECORD_ID = "
                                            "B.ROOM_RECORD_ID AND ");
        // The first statement gives one row an item, 20 in all. The second gives one a room and
        // period, 36,000, since a room keeps one resident throughout. The third is not grouped and
        // returns all 720,000 charges, so it carries most of the reading.
        const QStringList statements = {
            QStringLiteral("SELECT A.CHARGE_ITEM_NAME,SUM(A.CHARGE_START_DATA - A.CHARGE_END_DATA) AS METER_DATA ") + join +
                region + QStringLiteral(" GROUP BY A.CHARGE_ITEM_NAME ORDER BY A.CHARGE_ITEM_NAME"),
            QStringLiteral("SELECT B.ROOM_ADD,B.ROOM_ID,B.ROOM_ORDER,A.CLIENT_NAME,A.CHARGE_MONTH,A.ROOM_RECORD_ID,"
                           "SUM(CHARGE_MONEY) AS CHARGE_MONEY,SUM(CHARGE_PAY_MONEY) AS CHARGE_PAY_MONEY,SUM(CHARGE_OWE_MONEY) "
                           "AS CHARGE_OWE_MONEY") +
                join + region +
                QStringLiteral(" GROUP BY B.ROOM_ADD,B.ROOM_ID,B.ROOM_ORDER,A.CLIENT_NAME,A.CHARGE_MONTH,A.ROOM_RECORD_ID "
                               "ORDER BY B.ROOM_ORDER,B.ROOM_ID,A.CLIENT_NAME,A.CHARGE_MONTH"),
            QStringLiteral("SELECT A.CHARGE_OUGHT_ID,A.CHARGE_ITEM_NAME,A.ROOM_RECORD_ID,A.CLIENT_NAME,A.CHARGE_MONTH,"
                           "A.CHARGE_START_DATA,A.CHARGE_END_DATA,A.CHARGE_MOVE_DATA,A.CHARGE_MONEY") +
                join + region,
        };
        qint64 bytes = 0;
        for (const QString& sql : statements) {
            const QByteArray text = sql.toUtf8();
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(bare_, text.constData(), -1, &st, nullptr) != SQLITE_OK) qFatal("%s", sqlite3_errmsg(bare_));
            const int columns = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < columns; ++c) {
                    // The text is asked for first because that call converts a number to text, and
                    // the byte count then measures the converted form. A null cell gives a null
                    // pointer and counts as 0.
                    const unsigned char* cell = sqlite3_column_text(st, c);
                    bytes += cell ? sqlite3_column_bytes(st, c) : 0;
                }
            sqlite3_finalize(st);
        }
        return bytes;
    }

private:
    // Declared first and so destroyed last: the folder is removed only after the ledger dataset is
    // gone.
    QTemporaryDir dir_;
    zq::Database* db_ = nullptr;
    sqlite3* bare_ = nullptr;
    LedgerQuery query_;
    zq::Dataset ledger_;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_BuildLedger(benchmark::State& state)
{
    // Fetched before the timed pairs, so that the filling of the 720,000 charges stays out of both
    // clocks.
    Fixture& f = fixture();
    bench::Pair pair;
    int rows = 0;
    qint64 bytes = 0;
    pair.run(
        state,
        [&](QElapsedTimer& t) {
            t.start();
            rows = f.build();
        },
        [&](QElapsedTimer& t) {
            t.start();
            bytes = f.bare();
        });
    // Checks the last run of each side: 3,000 × 12 = 36,000 ledger rows, and a bare read that
    // returned some text.
    if (rows != kRooms * kMonths || bytes == 0)
        state.SkipWithError(QStringLiteral("%1 ledger rows").arg(rows).toStdString().c_str());
    state.counters["rows"] = rows;
}

BENCHMARK(BM_BuildLedger)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// The application object is made before the benchmarks run and outlives them, and the fixture is
// first built inside that run.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("ledger", "3,000 rooms × 12 periods × 20 items: 36,000 rows of 720,000 charges due");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
