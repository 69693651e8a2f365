// The charge item register's batch: one item of formula 1080 given to 20,000 rooms (the
// rooms found, their areas, the fixed items they hold, the amount of each room, one row
// written a room in one transaction), beside a bare prepared insert of the same rows with
// the same values, worked out beforehand, through the sqlite3 C API in one transaction.
// Reports the medians of the runs (layer_ms, bare_ms) and their ratio. Run with
// --benchmark_counters_tabular=true.

#include "BenchSupport.h"

#include "core/Globals.h"
#include "fees/ChargeItemAssignment.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "schema/SchemaTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Times one batch assignment of a charge item against the least SQL that writes the same rows. The
// fixture fills a database in a temporary folder through the program's connection and keeps, for
// each room, the texts the bare insert will write. Both sides then fill the same table, each
// through its own connection, and the table is emptied before each clock starts. Afterwards the
// batch runs once more, and one room's amount and the row count decide whether the result stands.
constexpr int kRooms = 20000;
const QString kName = QStringLiteral("ZQRoomDataBase");
const QString kItem = QStringLiteral("物业管理费");

class Fixture {
public:
    // The order matters: the settings path is set and the schema created before the database is
    // opened, and the rooms are committed before the bare connection opens the same file.
    Fixture()
    {
        const QString folder = QDir(dir_.path()).filePath(QStringLiteral("Database"));
        qputenv("ZQROOM_CONF", QDir(dir_.path()).filePath(QStringLiteral("zqroom.conf")).toUtf8());
        zq::Installer::CreateSqlite(folder, SchemaTexts());
        zq::AliasConfig c;
        c.driver = QStringLiteral("SQLITE");
        c.path = folder;
        db_ = &zq::Database::OpenWith(kName, c);
        CurrentUserName = QStringLiteral("批处理员");
        WorkDate = QStringLiteral("2024-03-05");

        // The price, cycle, explanation and type given here are repeated as literals in
        // bareInsert, and the price again in the sum below, so they must change together.
        db_->Exec(QStringLiteral("INSERT INTO ZQ_CHARGE_ITEM_TABLE (CHARGE_ITEM_RECORD_ID, CHARGE_TYPE_ID, CHARGE_ITEM_NAME, "
                                 "CHARGE_CYCLE, CHARGE_PRICE, CHARGE_EXPLAIN, CHARGE_MODULUS, CHARGE_MIN_NUMBER, CALCULATE_EXP) "
                                 "VALUES ('E240101000001', '001', :ITEM, '1个月', 1.35, '按套内面积', 0, 0, 1080)"),
                  {{QStringLiteral("ITEM"), kItem}});
        zq::Transaction t(*db_);
        for (int r = 0; r < kRooms; ++r) {
            // Areas run from 50 to 174.5 in steps of an eighth and repeat after 997 rooms; the
            // default six significant digits hold each exactly. Room 9 gets 50 + 9 / 8 = 51.125.
            const QString area = QString::number(50 + (r % 997) / 8.0);
            db_->Exec(QStringLiteral("INSERT INTO ZQ_ROOM_TABLE (ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, CLIENT_NAME, "
                                     "ROOM_INSIDE_AREA, ROOM_BUILD_AREA) VALUES (:ID, :TYPE, :ROOM, :CLIENT, :AREA, :AREA)"),
                      {{QStringLiteral("ID"), QStringLiteral("R%1").arg(r, 11, 10, QLatin1Char('0'))},
                       {QStringLiteral("TYPE"), QStringLiteral("001%1").arg(r % 40 + 1, 3, 10, QLatin1Char('0'))},
                       {QStringLiteral("ROOM"), QString::number(r)},
                       {QStringLiteral("CLIENT"), QStringLiteral("住户%1").arg(r)},
                       {QStringLiteral("AREA"), area}});
            // What the batch writes for the room: the area, the sum and the amount rounded
            // to one decimal, as the bare insert is given them.
            const double money = std::round(area.toDouble() * 1.35 * 10) / 10;
            // Kept ready so that the bare insert spends no timed work on the sums. For room 9,
            // 51.125 × 1.35 = 69.01875, which rounds to 69.0.
            rows_.push_back({QStringLiteral("R%1").arg(r, 11, 10, QLatin1Char('0')), area, QString::number(money, 'f', 1)});
        }
        t.commit();
        bare_ = bench::OpenBare(QDir(folder).filePath(QStringLiteral("ZQRoom.db")));
    }

    zq::Database& db() { return *db_; }

    void empty() { db_->Exec(QStringLiteral("DELETE FROM ZQ_ROOM_CHARGE_ITEM_TABLE")); }

    void bareInsert()
    {
        // Without this transaction SQLite would commit each row by itself, and the commits would
        // swamp the cost being compared.
        sqlite3_exec(bare_, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(bare_,
                           "INSERT INTO ZQ_ROOM_CHARGE_ITEM_TABLE (ROOM_RECORD_ID, CHARGE_ITEM_NAME, CHARGE_TYPE_ID, "
                           "CHARGE_CYCLE, CHARGE_PRICE, CHARGE_EXPLAIN, CHARGE_MODULUS, CHARGE_MIN_NUMBER, CHARGE_MOVE_DATA, "
                           "CHARGE_WEAR, CHARGE_SUM_DATA, CHARGE_MONEY, CREATE_NAME, CREATE_DATE) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &st, nullptr);
        for (const Row& r : rows_) {
            // The order follows the statement's column list, fourteen values for fourteen
            // placeholders. The null goes to CHARGE_WEAR, and the area fills both CHARGE_MOVE_DATA
            // and CHARGE_SUM_DATA.
            const zq::Value values[] = {r.id,  kItem, QStringLiteral("001"), QStringLiteral("1个月"), QStringLiteral("1.35"),
                                        QStringLiteral("按套内面积"), QStringLiteral("0"), QStringLiteral("0"), r.area,
                                        zq::Value(), r.area, r.money, CurrentUserName, WorkDate};
            for (int c = 0; c < 14; ++c) bench::BindBare(st, c + 1, values[c]);
            if (sqlite3_step(st) != SQLITE_DONE) qFatal("bare insert: %s", sqlite3_errmsg(bare_));
            // A stepped statement must be reset before it can be bound and run again for the next
            // room.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(bare_, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    struct Row {
        QString id, area, money;
    };
    QTemporaryDir dir_;
    zq::Database* db_ = nullptr;
    sqlite3* bare_ = nullptr;
    std::vector<Row> rows_;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_AssignItemToRooms(benchmark::State& state)
{
    // The first call builds the fixture, so the 20,000 rooms are laid down before a clock runs.
    Fixture& f = fixture();
    bench::Pair pair;
    const DecimalRule rule{1, QStringLiteral("四舍五入")};
    pair.run(
        state,
        [&](QElapsedTimer& t) {
            f.empty();
            t.start();
            AssignChargeItemToRooms(kItem, QString(), rule);
        },
        [&](QElapsedTimer& t) {
            f.empty();
            t.start();
            f.bareInsert();
        });
    // Runs over the rows the last timed run left, without emptying the table, so the count below
    // is right only if the batch leaves one row a room and not a second set.
    AssignChargeItemToRooms(kItem, QString(), rule);
    const QString money = f.db()
                              .SelectValue(QStringLiteral("SELECT CHARGE_MONEY FROM ZQ_ROOM_CHARGE_ITEM_TABLE "
                                                          "WHERE ROOM_RECORD_ID = 'R00000000009'"))
                              .toString();
    const qint64 n = f.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_CHARGE_ITEM_TABLE")).toInt();
    // The amount is compared as text, so 69.0 would not pass for 69.
    if (n != kRooms || money != QStringLiteral("69"))
        state.SkipWithError(QStringLiteral("%1 rooms, room 9 owes %2").arg(n).arg(money).toStdString().c_str());
}

BENCHMARK(BM_AssignItemToRooms)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// The exit code is 0 even when the check fails; the failure shows only in the benchmark's report.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("rooms", "20,000 rooms, one item of formula 1080 given to all of them");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
