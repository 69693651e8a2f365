// The report engine filling 10,000 records of ten cells into pages (the counting run and
// the run that stores them, as every preview and print does), beside a bare walk over the
// same rows formatting the same values into the same CP936 texts.

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/os/Cp936.h"
#include "reports/NumberFormat.h"
#include "reports/TReportControl.h"
#include "reports/TReportRunTime.h"

#include <QApplication>
#include <QBuffer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRecords = 10000;
// The order matters: the first two columns are plain values, those from index 2 on are amounts,
// and the template's sums name a column by its index plus one.
const char* const kColumns[] = {"ID", "NAME", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"};
const QString kPicture = QStringLiteral("#,##0.00");

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

zq::Dataset& rows()
{
    static std::unique_ptr<zq::Dataset> ds;
    // Both benchmarks share this one open dataset, cursor included, so whichever runs first builds
    // the table, outside its timed loop.
    if (ds)
        return *ds;
    zq::AliasConfig c;
    c.driver = QStringLiteral("SQLITE");
    c.path = folder().path();
    zq::Database& db = zq::Database::OpenWith(QStringLiteral("ZQRoomDataBase"), c, true);
    db.ExecRaw(QStringLiteral("CREATE TABLE T_BENCH (ID INTEGER PRIMARY KEY, NAME VARCHAR(20), A1 NUMERIC(12,2), "
                              "A2 NUMERIC(12,2), A3 NUMERIC(12,2), A4 NUMERIC(12,2), A5 NUMERIC(12,2), "
                              "A6 NUMERIC(12,2), A7 NUMERIC(12,2), A8 NUMERIC(12,2))"));
    // Row 1 holds 0.01, 1.25, 0.142857..., 0.1, -0.5, 3.3, 12345.67 and 100, so the amounts
    // include negative ones and ones with more than two decimals. The blank after each modulo sign
    // keeps arg() from reading it as a place marker.
    db.ExecRaw(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                              "INSERT INTO T_BENCH SELECT x, '住户' || x, (x % 1000) / 100.0, (x % 37) * 1.25, "
                              "x / 7.0, 0.1, (x % 3) - 1.5, x * 3.3, 12345.67, (x % 11) * 100 FROM c")
                   .arg(kRecords));
    ds = std::make_unique<zq::Dataset>();
    ds->SetSQL(QStringLiteral("SELECT * FROM T_BENCH ORDER BY ID"));
    ds->Open();
    return *ds;
}

// A detail line of the ten fields (the amounts with a picture), page sums and totals.
QByteArray benchTemplate()
{
    TReportControl grid;
    grid.SetPageSize(758 * 2, 1037);
    grid.NewTable(10, 4);
    grid.Line(0)->Cell(0)->SetText(QStringLiteral("物业收费明细"));
    grid.Line(0)->Cell(9)->SetText(QStringLiteral("<PageNum/>"));
    for (int i = 0; i < 10; ++i) {
        TReportCell* c = grid.Line(1)->Cell(i);
        // The D before the dot is the name BM_ReportBuild gives to AddDataSet; the two must agree.
        c->SetText(QStringLiteral("#D.") + QString::fromLatin1(kColumns[i]));
        if (i >= 2)
            c->SetDisplayFormat(kPicture.toLatin1());
    }
    for (int i = 2; i < 10; ++i) {
        // Columns count from one here: index 2, which is A1, becomes SUMPAGE(3).
        grid.Line(2)->Cell(i)->SetText(QStringLiteral("`SUMPAGE(%1)").arg(i + 1));
        grid.Line(3)->Cell(i)->SetText(QStringLiteral("`SUM(%1)").arg(i + 1));
    }
    grid.RelayoutLines();
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    grid.SaveToStream(out, 0);
    return out.data();
}

void BM_ReportBuild(benchmark::State& state)
{
    zq::Dataset& ds = rows();
    TReportRunTime engine;
    // The buffer reads this array in place, so the array must outlive it.
    QByteArray bytes = benchTemplate();
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    engine.LoadFromStream(in, 0);
    engine.AddDataSet(QStringLiteral("D"), &ds);
    int pages = 0;
    for (auto _ : state) {
        // The first run's page count is handed to the second, so the two cannot be swapped.
        const int count = engine.BuildPages(false, 0);
        pages = engine.BuildPages(true, count);
        benchmark::DoNotOptimize(engine.PageStream(pages));
    }
    state.counters["pages"] = pages;
    state.SetItemsProcessed(state.iterations() * kRecords * 10);
}
BENCHMARK(BM_ReportBuild)->Unit(benchmark::kMillisecond);

void BM_BareWalk(benchmark::State& state)
{
    zq::Dataset& ds = rows();
    std::vector<zq::Field*> fields;
    // The fields are looked up by name once, before the timed loop, so the walk pays for no name
    // lookups.
    for (const char* name : kColumns)
        fields.push_back(&ds.FieldByName(QString::fromLatin1(name)));
    for (auto _ : state) {
        QByteArray out;
        // First() rewinds the shared cursor; without it a second iteration would start at the end
        // and format nothing.
        for (ds.First(); !ds.Eof(); ds.Next())
            for (size_t i = 0; i < fields.size(); ++i) {
                // Dereferencing the parsed amount needs a number in each of these cells, which
                // holds because the generated rows have no NULLs.
                const QString text = i < 2 ? fields[i]->AsString()
                                           : zq::reports::FormatNumber(kPicture, *Decimal::parse(fields[i]->AsString()));
                out += zq::ToCp936(text);
            }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kRecords * 10);
}
BENCHMARK(BM_BareWalk)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is built, so this must come first.
    // A platform set from outside is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
