#include "platform/sheet/NumberCells.h"
#include "platform/sheet/SheetBuilder.h"

#include <QByteArray>
#include <QFile>

#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace zq::sheet_detail {
namespace {

const char* const kSheetPart = "xl/worksheets/sheet1.xml";
// The deflate level libxlsxwriter's zip packer stores every part at: zlib's default.
constexpr zip_uint32_t kWriterLevel = 6;

// As "%.15G" writes it, in any locale: "80.555", "57.77", "1e+20".
QByteArray fifteenDigitText(double value)
{
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    return QByteArray(buf, qsizetype(r.ptr - buf));
}

// Exactly what the library prints: the C library's "%.16G" in the current locale.
QByteArray libraryText(double value)
{
    char buf[40];
    const int n = std::snprintf(buf, sizeof buf, "%.16G", value);
    return n > 0 && n < int(sizeof buf) ? QByteArray(buf, n) : QByteArray();
}

// A scientific text in two views of the buffer it was written into: the mantissa without
// its trailing zeros, and the exponent. Views, not copies: every number cell of an export
// passes here.
struct Scientific {
    std::string_view mantissa;
    std::string_view exponent;
    bool operator==(const Scientific&) const = default;
};

Scientific withoutTrailingZeros(const char* begin, const char* end)
{
    const char* e = std::find(begin, end, 'e');
    const char* last = e;
    while (last > begin && last[-1] == '0') --last;
    if (last > begin && last[-1] == '.') --last;
    return {std::string_view(begin, std::size_t(last - begin)), std::string_view(e, std::size_t(end - e))};
}

} // namespace

bool NeedsFifteenDigits(double value)
{
    // The library's 16 significant digits against 15, both in scientific form, without the
    // zeros the library's %G drops.
    char sixteen[40], fifteen[40];
    const auto a = std::to_chars(sixteen, sixteen + sizeof sixteen, value, std::chars_format::scientific, 15);
    const auto b = std::to_chars(fifteen, fifteen + sizeof fifteen, value, std::chars_format::scientific, 14);
    if (a.ec != std::errc() || b.ec != std::errc()) return false;
    return withoutTrailingZeros(sixteen, a.ptr) != withoutTrailingZeros(fifteen, b.ptr);
}

bool WriteFifteenDigitNumbers(const QString& path, std::vector<NumberCell> cells)
{
    if (cells.empty()) return true;
    std::stable_sort(cells.begin(), cells.end(), [](const NumberCell& x, const NumberCell& y) {
        return x.row != y.row ? x.row < y.row : x.column < y.column;
    });
    // The last entry of each cell: the one written last.
    std::vector<NumberCell> last;
    last.reserve(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (i + 1 == cells.size() || cells[i + 1].row != cells[i].row || cells[i + 1].column != cells[i].column)
            last.push_back(cells[i]);

    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), 0, &error);
    if (!zip) return false;
    const zip_int64_t index = zip_name_locate(zip, kSheetPart, 0);
    zip_stat_t st;
    zip_stat_init(&st);
    if (index < 0 || zip_stat_index(zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        zip_discard(zip);
        return false;
    }
    QByteArray sheet(qsizetype(st.size), '\0');
    zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(index), 0);
    const zip_int64_t read = file ? zip_fread(file, sheet.data(), st.size) : -1;
    if (file) zip_fclose(file);
    if (read != zip_int64_t(st.size)) {
        zip_discard(zip);
        return false;
    }

    // The library writes the cells in the order of their rows and columns, a number cell
    // as <c r="B2"> or <c r="B2" s="1">, then <v>text</v>; a cell of another kind carries
    // a t="…" and is left alone.
    QByteArray out;
    out.reserve(sheet.size() + sheet.size() / 64);
    qsizetype copied = 0;
    qsizetype from = 0;
    for (const NumberCell& c : last) {
        const QByteArray opening = "<c r=\"" + CellName(c.row, c.column).toLatin1() + '"';
        const qsizetype at = sheet.indexOf(opening, from);
        if (at < 0) continue;
        const qsizetype close = sheet.indexOf('>', at);
        if (close < 0) break;
        from = close;
        const QByteArrayView tag(sheet.constData() + at, close - at);
        if (tag.contains(QByteArrayView(" t=\"")) || tag.endsWith('/')) continue;
        const qsizetype valueAt = close + 1;
        if (!QByteArrayView(sheet).sliced(valueAt).startsWith(QByteArrayView("<v>"))) continue;
        const qsizetype valueEnd = sheet.indexOf("</v>", valueAt);
        if (valueEnd < 0) break;
        const QByteArrayView held(sheet.constData() + valueAt + 3, valueEnd - valueAt - 3);
        if (held != QByteArrayView(libraryText(c.value))) continue;
        out.append(sheet.constData() + copied, valueAt + 3 - copied);
        out.append(fifteenDigitText(c.value));
        copied = valueEnd;
        from = valueEnd;
    }
    if (copied == 0) {
        zip_discard(zip);
        return true;
    }
    out.append(sheet.constData() + copied, sheet.size() - copied);

    zip_source_t* source = zip_source_buffer(zip, out.constData(), zip_uint64_t(out.size()), 0);
    if (!source) {
        zip_discard(zip);
        return false;
    }
    // The part goes in anew rather than replaced: libzip deflates a replaced entry at its
    // best level whatever level is asked, many times slower on a large sheet, while an
    // added one takes the level asked here: the writer's own, so that the file is as
    // compact as the library leaves a file that needs no such rewrite.
    const zip_int64_t added = zip_delete(zip, zip_uint64_t(index)) == 0 ? zip_file_add(zip, kSheetPart, source, 0) : -1;
    if (added < 0) {
        zip_source_free(source);
        zip_discard(zip);
        return false;
    }
    if (zip_set_file_compression(zip, zip_uint64_t(added), ZIP_CM_DEFLATE, kWriterLevel) != 0) {
        zip_discard(zip);
        return false;
    }
    // The buffer is read here, while `out` still holds it.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        return false;
    }
    return true;
}

} // namespace zq::sheet_detail
