// The batch generation of charges due: January for 20,000 rooms that carry 5 fixed charge
// items each, one run an item (the fixed items read with their rooms, the period's rows
// looked up, each room's figures worked out, 100,000 charges due written), beside a bare
// prepared insert of the same 100,000 rows with the same values, worked out beforehand,
// through the sqlite3 C API in one transaction. Reports the medians of the runs (layer_ms,
// bare_ms) and their ratio. Run with --benchmark_counters_tabular=true.

#include "BenchSupport.h"

#include "charges/ChargeBatch.h"
#include "charges/ChargeDue.h"
#include "core/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "schema/SchemaTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

constexpr int kRooms = 20000;
constexpr int kItems = 5;
const QString kName = QStringLiteral("ZQRoomDataBase");

QString ItemName(int i) { return QStringLiteral("收费项目%1").arg(i + 1); }

ChargeBatchParameters January(int item)
{
    ChargeBatchParameters run;
    run.Month = QStringLiteral("2024年01月");
    run.ItemName = ItemName(item);
    run.StartDate = QStringLiteral("2024-01-01");
    run.EndDate = QStringLiteral("2024-01-31");
    run.Times = QStringLiteral("1");
    run.LimitDate = QStringLiteral("2024-02-15");
    run.NodeCode = QStringLiteral("001");
    run.NodeName = QStringLiteral("东区");
    run.Rule = DecimalRule{2, QStringLiteral("四舍五入")};
    return run;
}

class Fixture {
public:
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
        WorkDate = QStringLiteral("2024-01-20");

        zq::Transaction t(*db_);
        db_->Exec(QStringLiteral("INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) "
                                 "VALUES ('001', 'G001', '东区', 1)"));
        for (int i = 0; i < kItems; ++i)
            db_->Exec(QStringLiteral("INSERT INTO ZQ_CHARGE_ITEM_TABLE (CHARGE_ITEM_RECORD_ID, CHARGE_TYPE_ID, CHARGE_ITEM_NAME, "
                                     "CHARGE_PRICE, CALCULATE_EXP) VALUES (:ID, '001', :NAME, 1.5, :EXP)"),
                      {{QStringLiteral("ID"), QStringLiteral("E24010100000%1").arg(i)},
                       {QStringLiteral("NAME"), ItemName(i)},
                       // Two of them with wear by coefficient.
                       {QStringLiteral("EXP"), i < 2 ? zq::Value(qint64(102203)) : zq::Value(qint64(102))}});
        for (int r = 0; r < kRooms; ++r) {
            const QString room = QStringLiteral("R%1").arg(r, 11, 10, QLatin1Char('0'));
            db_->Exec(QStringLiteral("INSERT INTO ZQ_ROOM_TABLE (ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, CLIENT_NAME, ROOM_ORDER) "
                                     "VALUES (:ID, :TYPE, :ROOM, :CLIENT, :ORDER)"),
                      {{QStringLiteral("ID"), room},
                       {QStringLiteral("TYPE"), QStringLiteral("001%1").arg(r % 40 + 1, 3, 10, QLatin1Char('0'))},
                       {QStringLiteral("ROOM"), QString::number(r)},
                       {QStringLiteral("CLIENT"), QStringLiteral("住户%1").arg(r)},
                       {QStringLiteral("ORDER"), QStringLiteral("%1").arg(r, 6, 10, QLatin1Char('0'))}});
            for (int i = 0; i < kItems; ++i) {
                // Metered items with readings, the others flat.
                const bool metered = i < 3;
                db_->Exec(QStringLiteral("INSERT INTO ZQ_ROOM_CHARGE_ITEM_TABLE (ROOM_RECORD_ID, CHARGE_ITEM_NAME, CHARGE_TYPE_ID, "
                                         "CHARGE_START_DATE, CHARGE_END_DATE, CHARGE_START_DATA, CHARGE_END_DATA, CHARGE_MOVE_DATA, "
                                         "CHARGE_MONTH_NUMBER, CHARGE_PRICE, CHARGE_MODULUS, CHARGE_MIN_NUMBER, CHARGE_EXPLAIN) "
                                         "VALUES (:ROOM, :ITEM, '001', '2024-01-01', '2024-01-31', :S, :E, :U, 1, 1.35, 0.05, 5, '说明')"),
                          {{QStringLiteral("ROOM"), room},
                           {QStringLiteral("ITEM"), ItemName(i)},
                           {QStringLiteral("S"), metered ? zq::Value(qint64(1000 + r % 97)) : zq::Value()},
                           {QStringLiteral("E"), metered ? zq::Value(qint64(1000 + r % 97 + r % 13)) : zq::Value()},
                           {QStringLiteral("U"), metered ? zq::Value(qint64(r % 13)) : zq::Value(qint64(1))}});
            }
        }
        t.commit();
        bare_ = bench::OpenBare(QDir(folder).filePath(QStringLiteral("ZQRoom.db")));
        monthMeter_.SetDatabaseName(kName);
    }

    zq::Database& db() { return *db_; }
    void empty() { db_->Exec(QStringLiteral("DELETE FROM ZQ_CLIENT_OUGHT_MONEY_TABLE")); }

    int generate()
    {
        int rows = 0;
        for (int i = 0; i < kItems; ++i) {
            const ChargeBatchOutcome out = GenerateChargesDue(monthMeter_, January(i));
            if (out.kind != ChargeBatchOutcome::Generated) qFatal("the generation of item %d failed", i);
            rows += out.Inserted;
        }
        return rows;
    }

    // The rows a generation wrote, as the bare insert is given them.
    void keepRows()
    {
        const zq::ResultRows r = db_->Select(QStringLiteral("SELECT ") + ChargeDueColumns().join(QStringLiteral(", ")) +
                                             QStringLiteral(" FROM ZQ_CLIENT_OUGHT_MONEY_TABLE"));
        rows_ = r.rows;
    }

    void bareInsert()
    {
        const QStringList columns = ChargeDueColumns();
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        const QByteArray sql = QStringLiteral("INSERT INTO ZQ_CLIENT_OUGHT_MONEY_TABLE (%1) VALUES (%2)")
                                   .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
                                   .toUtf8();
        sqlite3_exec(bare_, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(bare_, sql.constData(), -1, &st, nullptr);
        for (const auto& row : rows_) {
            for (int c = 0; c < int(row.size()); ++c) bench::BindBare(st, c + 1, row[c]);
            if (sqlite3_step(st) != SQLITE_DONE) qFatal("bare insert: %s", sqlite3_errmsg(bare_));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(bare_, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    QTemporaryDir dir_;
    zq::Database* db_ = nullptr;
    sqlite3* bare_ = nullptr;
    zq::Dataset monthMeter_;
    std::vector<std::vector<zq::Value>> rows_;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_GenerateChargesDue(benchmark::State& state)
{
    Fixture& f = fixture();
    f.empty();
    f.generate();
    f.keepRows();
    bench::Pair pair;
    int written = 0;
    pair.run(
        state,
        [&](QElapsedTimer& t) {
            f.empty();
            t.start();
            written = f.generate();
        },
        [&](QElapsedTimer& t) {
            f.empty();
            t.start();
            f.bareInsert();
        });
    f.empty();
    f.generate();
    const qint64 n = f.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_CLIENT_OUGHT_MONEY_TABLE")).toInt();
    if (n != kRooms * kItems || written != kRooms * kItems)
        state.SkipWithError(QStringLiteral("%1 rows written, %2 stored").arg(written).arg(n).toStdString().c_str());
}

BENCHMARK(BM_GenerateChargesDue)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("rooms", "20,000 rooms × 5 fixed charge items, January generated item by item");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
