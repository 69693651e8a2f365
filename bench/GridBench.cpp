// The list grid on large datasets: recalculating five exact sum footers over 100,000
// rows, and scrolling a 50,000-row grid page by page (frames drawn per second on the
// offscreen platform); each beside the same work on a plain QTableView without footers.

#include "framework/grids/TZQNDBGrid.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetModel.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// T_GRID: an id, a name and five two-decimal amounts per row.
zq::Database& database()
{
    static zq::Database* db = nullptr;
    if (db) return *db;
    zq::AliasConfig c;
    c.driver = QStringLiteral("SQLITE");
    c.path = folder().path();
    db = &zq::Database::OpenWith(QStringLiteral("ZQRoomDataBase"), c, true);
    db->ExecRaw(QStringLiteral("CREATE TABLE T_GRID (ID INTEGER PRIMARY KEY, NAME VARCHAR(20), A1 NUMERIC(12,2), "
                               "A2 NUMERIC(12,2), A3 NUMERIC(12,2), A4 NUMERIC(12,2), A5 NUMERIC(12,2))"));
    db->ExecRaw(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000) "
                               "INSERT INTO T_GRID SELECT x, 'room ' || x, (x % 1000) / 100.0, (x % 37) * 1.25, "
                               "x / 7.0, 0.1, (x % 3) - 1.5 FROM c"));
    return *db;
}

std::unique_ptr<zq::Dataset> open(int rows)
{
    database();
    auto ds = std::make_unique<zq::Dataset>();
    ds->SetSQL(QStringLiteral("SELECT * FROM T_GRID WHERE ID <= %1 ORDER BY ID").arg(rows));
    ds->Open();
    return ds;
}

TFieldsDataArray sumRules()
{
    std::vector<TFieldsData> rules;
    for (const char* name : {"ID", "NAME", "A1", "A2", "A3", "A4", "A5"}) {
        TFieldsData r;
        r.FieldName = QString::fromLatin1(name);
        r.Caption = r.FieldName;
        r.Kind = QStringLiteral("N");
        if (r.FieldName.startsWith(QLatin1Char('A'))) {
            r.Footer = QStringLiteral("@Sum");
            r.Decimals = QStringLiteral("2");
        }
        rules.push_back(r);
    }
    return MakeRules(std::move(rules));
}

void BM_GridFooterRecalc(benchmark::State& state)
{
    auto ds = open(100000);
    TZQNDBGrid grid;
    grid.SetFieldsData(sumRules());
    grid.SetDataSet(ds.get());
    grid.LoadGridLayout();
    for (auto _ : state) {
        grid.RecalcSummary();
        benchmark::DoNotOptimize(grid.FooterText(2));
    }
    state.SetItemsProcessed(state.iterations() * 100000 * 5);
}
BENCHMARK(BM_GridFooterRecalc)->Unit(benchmark::kMillisecond);

// The same five sums as doubles through a plain view's model, with no footer at all.
void BM_PlainViewDoubleSums(benchmark::State& state)
{
    auto ds = open(100000);
    zq::DatasetModel model(*ds);
    QTableView view;
    view.setModel(&model);
    for (auto _ : state) {
        double sums[5] = {};
        for (int r = 0; r < model.rowCount(); ++r)
            for (int k = 0; k < 5; ++k) sums[k] += model.data(model.index(r, 2 + k), Qt::DisplayRole).toDouble();
        benchmark::DoNotOptimize(sums);
    }
    state.SetItemsProcessed(state.iterations() * 100000 * 5);
}
BENCHMARK(BM_PlainViewDoubleSums)->Unit(benchmark::kMillisecond);

// One frame: a page down (back to the top at the end) and a synchronous repaint.
void scrollFrames(benchmark::State& state, QAbstractItemView& view)
{
    view.resize(900, 600);
    view.show();
    QApplication::processEvents();
    QScrollBar* bar = view.verticalScrollBar();
    qint64 frames = 0;
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        view.viewport()->repaint();
        ++frames;
    }
    state.counters["frames_per_second"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

void BM_GridScroll(benchmark::State& state)
{
    auto ds = open(50000);
    TZQNDBGrid grid;
    grid.SetFieldsData(sumRules());
    grid.FillEmptyRows = true;
    grid.SetDataSet(ds.get());
    grid.LoadGridLayout();
    scrollFrames(state, grid);
    grid.SetDataSet(nullptr);
}
BENCHMARK(BM_GridScroll)->Unit(benchmark::kMillisecond);

void BM_PlainViewScroll(benchmark::State& state)
{
    auto ds = open(50000);
    zq::DatasetModel model(*ds);
    QTableView view;
    view.setModel(&model);
    scrollFrames(state, view);
    view.setModel(nullptr);
}
BENCHMARK(BM_PlainViewScroll)->Unit(benchmark::kMillisecond);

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
