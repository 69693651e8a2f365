// The list grid on a large dataset, beside a plain QTableView over the same dataset's
// model painting the same cells (same columns, widths and row height, each cell drawn by a
// delegate as the grid draws its own) on the offscreen platform:
//
// - FirstPaint: an open dataset of 100,000 rows with "@Sum" footers on its 8 money
//   columns, from binding the view to its first frame drawn (the grid's footer row
//   included);
// - Scroll: 50 frames, each a page down and a synchronous repaint, on 50,000 rows.
//
// Each reports the medians of its runs (layer_ms: the grid, bare_ms: the plain view)
// and their ratio. Run with --benchmark_counters_tabular=true.

#include "OffscreenMain.h"
#include "BenchSupport.h"
#include "PlainView.h"

#include "framework/grids/TZQNDBGrid.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DatasetModel.h"

#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kMoney = 8;
constexpr int kFrames = 50;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// T_GRID: an id, a name and eight amounts at the money columns' scale.
zq::Database& database()
{
    static zq::Database* db = nullptr;
    if (db) return *db;
    zq::AliasConfig c;
    c.driver = QStringLiteral("SQLITE");
    c.path = folder().path();
    db = &zq::Database::OpenWith(QStringLiteral("ZQRoomDataBase"), c, true);
    QString ddl = QStringLiteral("CREATE TABLE T_GRID (ID INTEGER PRIMARY KEY, NAME VARCHAR(20)");
    QString values = QStringLiteral("x, 'room ' || x");
    for (int i = 1; i <= kMoney; ++i) {
        ddl += QStringLiteral(", A%1 NUMERIC(20,8)").arg(i);
        values += QStringLiteral(", (x % %1) * 1.25 + 0.1 - %2").arg(97 + i).arg(i);
    }
    db->ExecRaw(ddl + QLatin1Char(')'));
    db->ExecRaw(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000) "
                               "INSERT INTO T_GRID SELECT %1 FROM c").arg(values));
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
    QStringList names{QStringLiteral("ID"), QStringLiteral("NAME")};
    for (int i = 1; i <= kMoney; ++i) names << QStringLiteral("A%1").arg(i);
    for (const QString& name : names) {
        TFieldsData r;
        r.FieldName = name;
        r.Caption = name;
        r.Kind = QStringLiteral("N");
        if (name.startsWith(QLatin1Char('A'))) {
            r.Footer = QStringLiteral("@Sum");
            r.Decimals = QStringLiteral("2");
        }
        rules.push_back(r);
    }
    return MakeRules(std::move(rules));
}

// The grid as a list window shows it.
std::unique_ptr<TZQNDBGrid> makeGrid(zq::Dataset& ds)
{
    auto grid = std::make_unique<TZQNDBGrid>();
    grid->SetFieldsData(sumRules());
    grid->resize(1200, 700);
    grid->SetDataSet(&ds);
    grid->LoadGridLayout();
    return grid;
}

// A plain view of the same cells: the grid's row height, row header and column widths,
// and its cells drawn as the grid draws them.
std::unique_ptr<QTableView> makePlain(zq::DatasetModel& model, const TZQNDBGrid& like)
{
    auto view = std::make_unique<QTableView>();
    std::vector<bool> numbers;
    for (int c = 0; c < model.columnCount(); ++c) {
        const zq::FieldType t = model.dataset().FieldAt(c).DataType();
        numbers.push_back(t == zq::FieldType::Integer || t == zq::FieldType::Float || t == zq::FieldType::Numeric);
    }
    bench::ShapeLikeGrid(*view, numbers, like);
    view->setModel(&model);
    for (int c = 0; c < model.columnCount(); ++c) view->setColumnWidth(c, like.columnWidth(c));
    return view;
}

void BM_FirstPaint(benchmark::State& state)
{
    auto ds = open(100000);
    // The plain view's widths and row height come from a grid made beforehand.
    auto pattern = makeGrid(*ds);
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            clock.start();
            auto grid = makeGrid(*ds);
            benchmark::DoNotOptimize(grid->grab());
            grid->SetDataSet(nullptr);
        },
        [&](QElapsedTimer& clock) {
            clock.start();
            zq::DatasetModel model(*ds);
            auto view = makePlain(model, *pattern);
            benchmark::DoNotOptimize(view->grab());
            view->setModel(nullptr);
        });
    if (pattern->FooterText(2).isEmpty()) state.SkipWithError("no footer sum");
    state.counters["rows"] = ds->RecordCount();
    pattern->SetDataSet(nullptr);
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

// Frames of a page down (back to the top at the end) and a synchronous repaint.
void scroll(QAbstractItemView& view, QElapsedTimer& clock)
{
    view.show();
    QApplication::processEvents();
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(0);
    clock.start();
    for (int i = 0; i < kFrames; ++i) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        view.viewport()->repaint();
    }
}

void BM_Scroll(benchmark::State& state)
{
    auto ds = open(50000);
    auto grid = makeGrid(*ds);
    grid->FillEmptyRows = true;
    zq::DatasetModel model(*ds);
    auto view = makePlain(model, *grid);
    bench::Pair pair;
    pair.run(
        state, [&](QElapsedTimer& clock) { scroll(*grid, clock); }, [&](QElapsedTimer& clock) { scroll(*view, clock); });
    state.counters["frames"] = kFrames;
    grid->SetDataSet(nullptr);
    view->setModel(nullptr);
}
BENCHMARK(BM_Scroll)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

} // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
