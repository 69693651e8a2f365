// The room import's memory on a hostile workbook: a .xlsx of about 250 kB whose one cell
// holds 250 million characters (the shared strings inflate to 250 MB).
//
// - ReaderAlone: the .xlsx reader on the file, nothing else: its peak resident size over
//   the size before (the bare baseline).
// - ImportWindow: the import window choosing the same file, to its refusal naming the cell.
//
// Each reports its peak growth in MB (peak_MB), the part's inflated size (inflated_MB) and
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

// Returns the resident size now, with the high-water mark set down to it.
long ResetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return bench::ResidentBytes();
}

struct HostileBook {
    QTemporaryDir dir;
    QString path;
    qint64 inflated = 0;

    HostileBook()
    {
        const QByteArray head = "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                "<si><t>房号</t></si><si><t>";
        const QByteArray tail = "</t></si></sst>";
        const QString strings = dir.filePath(QStringLiteral("sharedStrings.xml"));
        {
            QFile f(strings);
            f.open(QIODevice::WriteOnly);
            f.write(head);
            const QByteArray block(1 << 20, 'a');
            for (qint64 left = kCharacters; left > 0; left -= block.size()) f.write(block.constData(), qMin<qint64>(left, block.size()));
            f.write(tail);
            inflated = f.size();
        }
        const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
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
            {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?><worksheet " + ns + "><sheetData>"
                                         "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>备注</t></is></c></row>"
                                         "<row r=\"2\"><c r=\"A2\"><v>101</v></c><c r=\"B2\" t=\"s\"><v>1</v></c></row>"
                                         "</sheetData></worksheet>"},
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
        zip_close(z);
        QFile::remove(strings);
    }
};

HostileBook& Book()
{
    static HostileBook book;
    return book;
}

double ReaderPeakMB = 0;

void Report(benchmark::State& state, double peakMB)
{
    state.counters["peak_MB"] = peakMB;
    state.counters["inflated_MB"] = double(Book().inflated) / (1 << 20);
    state.counters["file_kB"] = double(QFile(Book().path).size()) / 1024;
}

void BM_ReaderAlone(benchmark::State& state)
{
    double peak = 0;
    for (auto _ : state) {
        const long before = ResetPeak();
        const zq::SheetResult r = zq::XlsxReader().ReadFirstSheet(Book().path);
        peak = double(bench::PeakResidentBytes() - before) / (1 << 20);
        if (r.error != zq::SheetError::TextTooLong || r.cell != QLatin1String("B2")) state.SkipWithError("not refused by its cell");
    }
    ReaderPeakMB = peak;
    Report(state, peak);
}
BENCHMARK(BM_ReaderAlone)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportWindow(benchmark::State& state)
{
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
            w.OpenExcelFile(Book().path);
        }
        peak = double(bench::PeakResidentBytes() - before) / (1 << 20);
        if (!said.contains(QStringLiteral("单元格B2"))) state.SkipWithError("the window did not name the cell");
    }
    SetMessageResponder(previous);
    Report(state, peak);
    state.counters["ratio"] = ReaderPeakMB > 0 ? peak / ReaderPeakMB : 0;
    state.counters["of_inflated"] = peak / (double(Book().inflated) / (1 << 20));
}
BENCHMARK(BM_ImportWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Book();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
