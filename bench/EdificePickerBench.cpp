// The building picker on a large office: 5,000 buildings under 100 estates of a region
// tree of 2,000 nodes. The picker reads every building anew at each showing, with its
// estate's name from the region table (outer-joined), its column rules from the field
// table and the user's grid layout; beside it the bare SQLite run of the same statement
// (the dialect's rewriting applied, every cell read as a value). Reports the medians of
// both (layer_ms, bare_ms) and their ratio. Run with --benchmark_counters_tabular=true.

#include "OffscreenMain.h"
#include "EdificeOffice.h"

#include "core/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"
#include "recordcard/RecordCardLists.h"
#include "records/buildings/EdificeDescriptor.h"
#include "records/buildings/EdificeHost.h"
#include "records/buildings/TSelectEdifictForm.h"


#include <memory>

namespace {

bench::EdificeOffice& office()
{
    static bench::EdificeOffice o;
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

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
