// The sheet export writing 50,000 rows of 20 columns (an id, 4 integers, 5 amounts and
// 10 short texts) into a workbook file with its serial-number column, beside a bare
// libxlsxwriter loop writing the same cells from the same dataset: the column titles,
// the serial numbers and every value as a number or a text, without the export's work
// of reading each value as text, trimming it and deciding its cell format.
//
// Reports the medians of its runs (layer_ms: TZQExcel::WriteFile, bare_ms: the loop)
// and their ratio. Run with --benchmark_counters_tabular=true.

#include "OffscreenMain.h"
#include "BenchSupport.h"

#include "framework/print/TZQExcel.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <memory>

namespace {

constexpr int kExportRows = 50000;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

zq::Dataset& rows()
{
    static std::unique_ptr<zq::Dataset> ds;
    if (ds) return *ds;
    zq::AliasConfig c;
    c.driver = QStringLiteral("SQLITE");
    c.path = folder().path();
    zq::Database& db = zq::Database::OpenWith(QStringLiteral("ZQRoomDataBase"), c, true);
    db.ExecRaw(bench::BigTableDdl());
    // The values of bench::BigCell, made by the engine in one statement.
    QString values = QStringLiteral("x");
    for (int col = 1; col < 5; ++col) values += QStringLiteral(", x * %1").arg(col);
    for (int col = 5; col < 10; ++col) values += QStringLiteral(", (x % 1000) * 1.25 + ") + QString::number((col - 5) / 100.0);
    for (int col = 10; col < 20; ++col) values += QStringLiteral(", '房间' || x || '-") + QString::number(col - 10) + QLatin1Char('\'');
    db.ExecRaw(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                              "INSERT INTO T_BIG SELECT %2 FROM c")
                   .arg(kExportRows)
                   .arg(values));
    ds = std::make_unique<zq::Dataset>();
    ds->SetSQL(QStringLiteral("SELECT * FROM T_BIG ORDER BY ID"));
    ds->Open();
    return *ds;
}

TExcelFieldArray columns()
{
    TExcelFieldArray out;
    for (const QString& name : bench::BigTableColumns()) out.push_back({name, QString(), QStringLiteral("列") + name});
    return out;
}

// The same cells written straight from the dataset's values.
bool bareWrite(const zq::Dataset& ds, const TExcelFieldArray& cols, const QString& path)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book) return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Export");
    worksheet_write_string(sheet, 0, 0, "序号", nullptr);
    for (size_t i = 0; i < cols.size(); ++i)
        worksheet_write_string(sheet, 0, lxw_col_t(i + 1), cols[i].Caption.toUtf8().constData(), nullptr);
    std::vector<int> fieldNos;
    for (const TExcelFieldName& c : cols) fieldNos.push_back(ds.FindField(c.Value)->FieldNo());
    for (int r = 0; r < ds.RecordCount(); ++r) {
        const lxw_row_t row = lxw_row_t(r + 1);
        worksheet_write_number(sheet, row, 0, r + 1, nullptr);
        for (size_t i = 0; i < fieldNos.size(); ++i) {
            const zq::Value v = ds.CellValue(r, fieldNos[i]);
            const lxw_col_t col = lxw_col_t(i + 1);
            switch (v.type()) {
            case zq::Value::Type::Int: worksheet_write_number(sheet, row, col, double(v.toInt()), nullptr); break;
            case zq::Value::Type::Double: worksheet_write_number(sheet, row, col, v.toDouble(), nullptr); break;
            case zq::Value::Type::Null: break;
            default: worksheet_write_string(sheet, row, col, v.toString().toUtf8().constData(), nullptr); break;
            }
        }
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

void BM_ExportSheet(benchmark::State& state)
{
    zq::Dataset& ds = rows();
    const TExcelFieldArray cols = columns();
    TZQExcel excel;
    excel.DataSet = &ds;
    excel.ReportName = QStringLiteral("Export");
    excel.ID = true;
    const QString layerFile = folder().filePath(QStringLiteral("layer.xlsx"));
    const QString bareFile = folder().filePath(QStringLiteral("bare.xlsx"));
    bool written = true;
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            clock.start();
            written = excel.WriteFile(layerFile, cols, {}, {}) && written;
        },
        [&](QElapsedTimer& clock) {
            clock.start();
            written = bareWrite(ds, cols, bareFile) && written;
        });
    if (!written) state.SkipWithError("a workbook was not written");
    state.counters["rows"] = ds.RecordCount();
    state.counters["cells"] = double(ds.RecordCount()) * double(cols.size() + 1);
    state.counters["layer_bytes"] = double(QFile(layerFile).size());
    state.counters["bare_bytes"] = double(QFile(bareFile).size());
}
BENCHMARK(BM_ExportSheet)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

} // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
