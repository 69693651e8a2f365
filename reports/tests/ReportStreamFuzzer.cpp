// Coverage-guided fuzzing of the template stream reader (clang's libFuzzer):
//   zq_report_stream_fuzzer -max_len=65536 corpus/
// Every input is read into a fresh template; one that reads is written and read again,
// which must succeed and give the same bytes. Only ETemplateFormatError may leave the
// reader.

#include "reports/ReportStream.h"
#include "reports/TReportTemplate.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray Written(const TReportTemplate& t)
{
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    zq::reports::WriteTemplate(out, 0, t);
    return out.data();
}

} // namespace

// Fontconfig keeps what it looked up for the face names it was asked for until the
// process ends; that is no leak of the reader's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The text layout needs fonts, which need an application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QBuffer in;
    in.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    in.open(QIODevice::ReadOnly);
    TReportTemplate t;
    try {
        if (zq::reports::ReadTemplate(in, 0, t) != zq::reports::ReadResult::Read)
            return 0;
    } catch (const zq::reports::ETemplateFormatError&) {
        return 0;
    }
    const QByteArray once = Written(t);
    QBuffer again;
    again.setData(once);
    again.open(QIODevice::ReadOnly);
    TReportTemplate back;
    try {
        if (zq::reports::ReadTemplate(again, 0, back) != zq::reports::ReadResult::Read || Written(back) != once)
            std::abort();
    } catch (const zq::reports::ETemplateFormatError&) {
        std::abort();
    }
    return 0;
}
