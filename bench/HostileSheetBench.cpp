// The room import's memory on hostile workbooks, each a small .xlsx that inflates to
// hundreds of MB:
//  - OneHugeCell: about 250 kB, whose one cell holds 250 million characters (the shared
//    strings inflate to 250 MB), refused by that cell;
//  - ManyLargeCells: about 300 kB, 8,000 cells of 30,000 characters each (240 MB
//    inflated), each within a cell's limit, refused for what they hold together.
//
// - ReaderAlone: the .xlsx reader on the file, nothing else: its peak resident size over
//   the size before (the bare baseline).
// - ImportWindow: the import window choosing the same file, to its refusal.
//
// Each reports its peak growth in MB (peak_MB), the parts' inflated size (inflated_MB) and
// ImportWindow its peak beside the reader's (ratio) and beside the inflated size
// (of_inflated). The peak is the kernel's high-water mark, reset before each run.

#include "BenchSupport.h"

#include "core/MessageHooks.h"
#include "platform/sheet/XlsxReader.h"
#include "rooms/TSelectRoomExcelIntoForm.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>
#include <zip.h>

#include <fstream>
#include <string>

namespace {

constexpr qint64 kCharacters = 250'000'000;
constexpr int kLargeCells = 8000;
constexpr int kLargeCellCharacters = 30000;

// Returns the resident size now, with the high-water mark set down to it.
long ResetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return bench::ResidentBytes();
}

enum Shape { OneHugeCell = 0, ManyLargeCells = 1 };

struct HostileBook {
    QTemporaryDir dir;
    QString path;
    qint64 inflated = 0;

    explicit HostileBook(Shape shape)
    {
        const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
        const QString strings = dir.filePath(QStringLiteral("sharedStrings.xml"));
        const QString sheet = dir.filePath(QStringLiteral("sheet1.xml"));
        {
            QFile f(strings);
            f.open(QIODevice::WriteOnly);
            f.write("<?xml version=\"1.0\"?><sst " + ns.left(ns.indexOf(' ')) + "><si><t>房号</t></si>");
            if (shape == OneHugeCell) {
                f.write("<si><t>");
                const QByteArray block(1 << 20, 'a');
                for (qint64 left = kCharacters; left > 0; left -= block.size()) f.write(block.constData(), qMin<qint64>(left, block.size()));
                f.write("</t></si>");
            } else {
                // Each text of its own, so that no two cells share one.
                const QByteArray filler(kLargeCellCharacters - 8, 'a');
                for (int i = 0; i < kLargeCells; ++i) f.write("<si><t>" + QByteArray::number(10'000'000 + i) + filler + "</t></si>");
            }
            f.write("</sst>");
            inflated += f.size();
        }
        {
            QFile f(sheet);
            f.open(QIODevice::WriteOnly);
            f.write("<?xml version=\"1.0\"?><worksheet " + ns + "><sheetData>"
                    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>备注</t></is></c></row>");
            const int rows = shape == OneHugeCell ? 1 : kLargeCells;
            for (int r = 0; r < rows; ++r)
                f.write("<row r=\"" + QByteArray::number(r + 2) + "\"><c><v>" + QByteArray::number(101 + r) + "</v></c><c t=\"s\"><v>" +
                        QByteArray::number(r + 1) + "</v></c></row>");
            f.write("</sheetData></worksheet>");
            inflated += f.size();
        }
        const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        const QList<QPair<QByteArray, QByteArray>> parts = {
            {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
            {"_rels/.rels", "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
            {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook " + ns + "><sheets><sheet name=\"物业\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels",
             "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
             "<Relationship Id=\"rId2\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        };
        path = dir.filePath(QStringLiteral("hostile.xlsx"));
        int error = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (const auto& [name, data] : parts) {
            void* copy = malloc(size_t(data.size()));
            memcpy(copy, data.constData(), size_t(data.size()));
            zip_file_add(z, name.constData(), zip_source_buffer(z, copy, zip_uint64_t(data.size()), 1), ZIP_FL_ENC_UTF_8);
        }
        zip_file_add(z, "xl/sharedStrings.xml", zip_source_file(z, QFile::encodeName(strings).constData(), 0, -1), 0);
        zip_file_add(z, "xl/worksheets/sheet1.xml", zip_source_file(z, QFile::encodeName(sheet).constData(), 0, -1), 0);
        zip_close(z);
        QFile::remove(strings);
        QFile::remove(sheet);
    }
};

HostileBook& Book(Shape shape)
{
    static HostileBook one(OneHugeCell);
    static HostileBook many(ManyLargeCells);
    return shape == OneHugeCell ? one : many;
}

// Whether the read was refused as the shape asks: the huge cell by its name, the many
// cells for their characters together.
bool RefusedAsExpected(Shape shape, const zq::SheetResult& r)
{
    return shape == OneHugeCell ? r.error == zq::SheetError::TextTooLong && r.cell == QLatin1String("B2")
                                : r.error == zq::SheetError::TooMuchText;
}

double ReaderPeakMB[2] = {0, 0};

void Report(benchmark::State& state, Shape shape, double peakMB)
{
    state.counters["peak_MB"] = peakMB;
    state.counters["inflated_MB"] = double(Book(shape).inflated) / (1 << 20);
    state.counters["file_kB"] = double(QFile(Book(shape).path).size()) / 1024;
}

void BM_ReaderAlone(benchmark::State& state)
{
    const Shape shape = Shape(state.range(0));
    double peak = 0;
    for (auto _ : state) {
        const long before = ResetPeak();
        const zq::SheetResult r = zq::XlsxReader().ReadFirstSheet(Book(shape).path);
        peak = double(bench::PeakResidentBytes() - before) / (1 << 20);
        if (!RefusedAsExpected(shape, r)) state.SkipWithError("not refused as expected");
    }
    ReaderPeakMB[shape] = peak;
    Report(state, shape, peak);
}
BENCHMARK(BM_ReaderAlone)->ArgName("many_large_cells")->Arg(OneHugeCell)->Arg(ManyLargeCells)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportWindow(benchmark::State& state)
{
    const Shape shape = Shape(state.range(0));
    QString said;
    const MessageResponder previous = SetMessageResponder([&](const MessageRequest& request) {
        said = request.text;
        return MessageAnswer::Ok;
    });
    double peak = 0;
    for (auto _ : state) {
        const long before = ResetPeak();
        {
            TSelectRoomExcelIntoForm w;
            w.Create();
            w.OpenExcelFile(Book(shape).path);
        }
        peak = double(bench::PeakResidentBytes() - before) / (1 << 20);
        const QString expected = shape == OneHugeCell ? QStringLiteral("单元格B2") : QStringLiteral("合计超过");
        if (!said.contains(expected)) state.SkipWithError("the window did not say why");
    }
    SetMessageResponder(previous);
    Report(state, shape, peak);
    state.counters["ratio"] = ReaderPeakMB[shape] > 0 ? peak / ReaderPeakMB[shape] : 0;
    state.counters["of_inflated"] = peak / (double(Book(shape).inflated) / (1 << 20));
}
BENCHMARK(BM_ImportWindow)->ArgName("many_large_cells")->Arg(OneHugeCell)->Arg(ManyLargeCells)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Book(OneHugeCell);
    Book(ManyLargeCells);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
