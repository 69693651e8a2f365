// The parking register on a large office: 20,000 spaces in 50 estates, one in a hundred of
// them of an estate deleted since. Each pair opens the register's statement as the window
// builds it (the parking descriptor, its default field rows, its column rules and its
// default order, empty dates last) through the query layer and reads every cell, beside the
// bare SQLite run of the same statement (the dialect's rewriting applied, every cell read
// as a value):
//
// - RegisterRoot: every space with its estate's name (left-joined);
// - RegisterEstate: the spaces of one estate (its own estate column).
//
// Each reports the medians of its runs (layer_ms, bare_ms) and their ratio. Run with
// --benchmark_counters_tabular=true.

#include "BenchSupport.h"

#include "core/TZQQuery.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlText.h"
#include "recordcard/RecordCardFieldTable.h"
#include "recordcard/RecordCardLists.h"
#include "recordcard/RecordCardOwner.h"
#include "records/parking/ClientParkingSpaceDescriptor.h"
#include "schema/SchemaTexts.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

constexpr int kEstates = 50;
constexpr int kSpaces = 20000;
const QString kName = QStringLiteral("ZQRoomDataBase");

class Office {
public:
    Office()
    {
        const QString folder = QDir(dir_.path()).filePath(QStringLiteral("Database"));
        qputenv("ZQROOM_CONF", QDir(dir_.path()).filePath(QStringLiteral("zqroom.conf")).toUtf8());
        zq::Installer::CreateSqlite(folder, SchemaTexts());
        file_ = QDir(folder).filePath(QStringLiteral("ZQRoom.db"));
        zq::AliasConfig c;
        c.driver = QStringLiteral("SQLITE");
        c.path = folder;
        db_ = &zq::Database::OpenWith(kName, c);
        zq::Transaction tx(*db_);
        db_->ExecRaw(QStringLiteral("WITH RECURSIVE e(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM e WHERE x < %1) "
                                    "INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) "
                                    "SELECT printf('%03d', x), 'G001', '小区' || x, x FROM e")
                         .arg(kEstates));
        // Estate 051 is no node of the tree: its spaces list at the root alone.
        db_->ExecRaw(QStringLiteral(
                         "WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < %1) "
                         "INSERT INTO ZQ_CLIENT_PARKING_SPACE_TABLE (PARKING_RECORD_ID, ROOM_TYPE_ID, PARKING_ID, "
                         "PARKING_START_DATE, PARKING_START_TIME, PARKING_TEXT_FIELD1, PARKING_TEXT_FIELD2, PARKING_TEXT_FIELD3, "
                         "PARKING_TEXT_FIELD4, PARKING_TEXT_FIELD5, PARKING_ROOM_ADD, STATUS, CREATE_NAME, CREATE_DATE) "
                         "SELECT 'A' || x, CASE WHEN x % 100 = 0 THEN '051' ELSE printf('%03d', (x % %2) + 1) END, "
                         "printf('P%06d', x), CASE WHEN x % 10 = 0 THEN NULL ELSE printf('2024-%02d-%02d', (x % 12) + 1, "
                         "(x % 28) + 1) END, '08:00', '地下' || (x % 3) || '层', '京A' || x, '白色', '车主' || x, "
                         "'1380000' || x, '小区' || ((x % %2) + 1) || '号楼 住户' || x, "
                         "CASE WHEN x % 2 = 0 THEN '已审核' ELSE '未审核' END, '管理员', '2024-01-01' FROM s")
                         .arg(kSpaces)
                         .arg(kEstates));
        tx.commit();
        TRecordCardFieldTable(ClientParkingSpaceDescriptor()).Seed(true);
        bare_ = bench::OpenBare(file_);
    }
    ~Office()
    {
        sqlite3_close(bare_);
        zq::Database::Remove(kName);
    }

    sqlite3* bare() { return bare_; }

private:
    QTemporaryDir dir_;
    QString file_;
    zq::Database* db_ = nullptr;
    sqlite3* bare_ = nullptr;
};

Office& office()
{
    static Office o;
    return o;
}

// Every cell read as the grid reads it.
qint64 walk(zq::Dataset& ds)
{
    qint64 n = 0;
    for (int r = 0; r < ds.RecordCount(); ++r)
        for (const zq::Field* f : ds.Fields()) n += ds.CellValue(r, f->FieldNo()).isNull() ? 0 : 1;
    return n;
}

void runPair(benchmark::State& state, const QString& nodeCondition)
{
    const TRecordCardDescriptor& d = ClientParkingSpaceDescriptor();
    office();
    zq::Dataset fields;
    fields.SetSQL(d.FieldTableSelect());
    fields.Open();
    const TRecordCardColumns columns = BuildRecordCardColumns(d, FieldRowsOf(fields), TRecordListKind::Register);
    const QString sql = RecordSelect(d, TRecordListKind::Register, QString(), nodeCondition, QString(), EmptyDatesLast(d, d.DefaultSort));
    const QString bareText = zq::RewriteSql(sql, zq::Dialect::Sqlite);
    qint64 rows = 0;
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            zq::UpdateSql update;
            TZQQuery query;
            query.UpdateObject = &update;
            query.CachedUpdates = true;
            PrepareRecordQuery(query, d, TRecordListKind::Register);
            query.SetFieldsData(columns.Rules);
            query.SetSQL(sql);
            clock.start();
            query.OpenWithHooks();
            benchmark::DoNotOptimize(walk(query));
            rows = query.RecordCount();
        },
        [&](QElapsedTimer& clock) {
            clock.start();
            benchmark::DoNotOptimize(bench::ReadAllBare(office().bare(), bareText));
        });
    state.counters["rows"] = double(rows);
}

void BM_RegisterRoot(benchmark::State& state) { runPair(state, QString()); }
BENCHMARK(BM_RegisterRoot)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_RegisterEstate(benchmark::State& state)
{
    runPair(state, OwnerNodeCondition(ClientParkingSpaceDescriptor(), QStringLiteral("007"), 1));
}
BENCHMARK(BM_RegisterEstate)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
