// The maintenance-works manager's project grid on a large office: 100,000 projects in
// 5,000 buildings of 100 estates. A refresh of the grid reads the projects under the node
// joined with their building and its estate, with the date-time texts, in the start order
// (empty starts last), and the grid sums its footers (a count, the cost); beside it the
// bare SQLite run of the same statement (the dialect's rewriting applied, every cell read
// as a value). At the root and at one estate. Reports the medians (layer_ms, bare_ms) and
// their ratio. Run with --benchmark_counters_tabular=true.

#include "OffscreenMain.h"
#include "EdificeOffice.h"

#include "core/Globals.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/SqlText.h"
#include "recordcard/RecordCardLists.h"
#include "recordcard/RecordCardOwner.h"
#include "records/maintenance/ProjectDescriptor.h"
#include "records/maintenance/TRoomProjectForm.h"

#include <QRadioButton>

#include <memory>

namespace {

bench::EdificeOffice& office()
{
    static bench::EdificeOffice o(20);
    return o;
}

// `estate` empty: the root.
void projectGrid(benchmark::State& state, const QString& estate)
{
    office();
    CurrentUserId = QStringLiteral("B01");
    CurrentUserIsAdmin = true;
    std::unique_ptr<TRoomProjectForm> manager(CreateForm<TRoomProjectForm>(nullptr));
    manager->ZQTreeView->BuildTree();
    QTreeWidgetItem* root = manager->ZQTreeView->topLevelItem(0);
    QTreeWidgetItem* node = root;
    for (int i = 0; !estate.isEmpty() && i < root->childCount(); ++i)
        if (manager->ZQTreeView->NodeId(root->child(i)) == estate) node = root->child(i);
    manager->ZQTreeView->setCurrentItem(node);
    manager->RadioButton2->setChecked(true);
    const TRecordCardDescriptor& d = ProjectDescriptor();
    const QString condition = estate.isEmpty() ? QString() : OwnerNodeCondition(d, estate, 1);
    const QString bareText = zq::RewriteSql(
        RecordSelect(d, TRecordListKind::Register, {}, condition, {}, EmptyDatesLast(d, d.DefaultSort)), zq::Dialect::Sqlite);
    qint64 rows = 0;
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            clock.start();
            manager->RefreshProjectQuery();
            benchmark::DoNotOptimize(bench::WalkCells(manager->QyProject));
            benchmark::DoNotOptimize(manager->DBGrid2->FooterText(manager->DBGrid2->ColumnOfField(QStringLiteral("PROJECT_NUMBER_FIELD1"))));
            rows = manager->QyProject.RecordCount();
        },
        [&](QElapsedTimer& clock) {
            clock.start();
            benchmark::DoNotOptimize(bench::ReadAllBare(office().bare(), bareText));
        });
    state.counters["rows"] = double(rows);
}

void BM_ProjectGridRoot(benchmark::State& state) { projectGrid(state, QString()); }
void BM_ProjectGridEstate(benchmark::State& state) { projectGrid(state, QStringLiteral("007")); }
BENCHMARK(BM_ProjectGridRoot)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_ProjectGridEstate)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

} // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
