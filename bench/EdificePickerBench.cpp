// The building picker on a large office: 5,000 buildings under 100 estates of a region
// tree of 2,000 nodes. The picker reads every building anew at each showing, with its
// estate's name from the region table (outer-joined), its column rules from the field
// table and the user's grid layout; beside it the bare SQLite run of the same statement
// (the dialect's rewriting applied, every cell read as a value). Reports the medians of
// both (layer_ms, bare_ms) and their ratio. Run with --benchmark_counters_tabular=true.

#include "BenchSupport.h"
#include "InstalledOffice.h"

#include "core/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"
#include "recordcard/RecordCardLists.h"
#include "records/buildings/EdificeDescriptor.h"
#include "records/buildings/EdificeHost.h"
#include "records/buildings/TSelectEdifictForm.h"

#include <QApplication>

#include <memory>

namespace {

constexpr int kEstates = 100;
constexpr int kNodes = 2000; // the estates and the regions below them
constexpr int kBuildings = 5000;

class Office {
public:
    Office()
    {
        zq::Database& db = bench::InstallOffice();
        zq::Transaction tx(db);
        bench::AddEstates(db, kEstates);
        db.ExecRaw(QStringLiteral("WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r WHERE x < %1) "
                                    "INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) "
                                    "SELECT printf('%03d%03d', (x % %2) + 1, x / %2 + 1), printf('%03d', (x % %2) + 1), "
                                    "'片区' || x, x / %2 + 1 FROM r")
                         .arg(kNodes - kEstates)
                         .arg(kEstates));
        // One building in a hundred has lost its estate row.
        db.ExecRaw(QStringLiteral("WITH RECURSIVE b(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM b WHERE x < %1) "
                                    "INSERT INTO ZQ_EDIFICE_TABLE (EDIFICE_RECORD_ID, ROOM_TYPE_ID, EDIFICE_NAME, EDIFICE_ORDER, "
                                    "EDIFICE_TEXT_FIELD1, EDIFICE_TEXT_FIELD2, EDIFICE_NUMBER_FIELD1, EDIFICE_NUMBER_FIELD2, "
                                    "EDIFICE_NUMBER_FIELD3, EDIFICE_NUMBER_FIELD4, EDIFICE_TEXT_NOTE, STATUS, CREATE_NAME, CREATE_DATE) "
                                    "SELECT 'N' || x, CASE WHEN x % 100 = 0 THEN '999' ELSE printf('%03d', (x % %2) + 1) END, "
                                    "x || '号楼', printf('%03d%03d', (x % %2) + 1, x / %2 + 1), '框架', '200' || (x % 10), "
                                    "(x % 30) + 1, (x % 6) + 1, (x % 900) * 12.5, (x % 200) + 20, '', "
                                    "CASE WHEN x % 2 = 0 THEN '已审核' ELSE '未审核' END, '管理员', '2024-01-01' FROM b")
                         .arg(kBuildings)
                         .arg(kEstates));
        tx.commit();
        SeedEdificeFieldTable();
        bare_ = bench::OpenBare(bench::OfficeDatabaseFile());
    }
    ~Office() { sqlite3_close(bare_); }

    sqlite3* bare() { return bare_; }

private:
    sqlite3* bare_ = nullptr;
};

Office& office()
{
    static Office o;
    return o;
}

void BM_PickerShowing(benchmark::State& state)
{
    office();
    CurrentUserId = QStringLiteral("B01");
    std::unique_ptr<TSelectEdifictForm> picker(CreateForm<TSelectEdifictForm>(nullptr));
    const TRecordCardDescriptor& d = EdificeDescriptor();
    const QString bareText =
        zq::RewriteSql(RecordSelect(d, TRecordListKind::Register, {}, {}, {}, d.DefaultSort), zq::Dialect::Sqlite);
    qint64 rows = 0;
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            clock.start();
            picker->RefreshQuery();
            benchmark::DoNotOptimize(bench::WalkCells(picker->Query));
            rows = picker->Query.RecordCount();
        },
        [&](QElapsedTimer& clock) {
            clock.start();
            benchmark::DoNotOptimize(bench::ReadAllBare(office().bare(), bareText));
        });
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PickerShowing)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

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
