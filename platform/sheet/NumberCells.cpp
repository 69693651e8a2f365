#include "platform/sheet/NumberCells.h"
#include "platform/sheet/SheetBuilder.h"

#include <QByteArray>
#include <QFile>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace zq::sheet_detail {
namespace {

const char* const kSheetPart = "xl/worksheets/sheet1.xml";
// The deflate level libxlsxwriter's zip packer stores every part at: zlib's default.
constexpr int kWriterLevel = 6;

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


// A sheet part deflated as one raw stream, with what the archive records of it.
struct Deflated {
    bool ok = false;
    QByteArray bytes;
    zip_uint64_t size = 0; // before deflating
    uLong crc = 0;
    zip_uint64_t at = 0; // read so far
    zip_error_t error;
};

// Deflates `data` at kWriterLevel as one raw stream, in slices of at least a few megabytes
// deflated side by side: each slice is primed with the 32 KB before it, as one stream
// would have them in its window, and all but the last end on a byte boundary (a sync
// flush), so that the slices one after the other are one stream of about the one
// stream's size.
Deflated deflateInSlices(const QByteArray& data)
{
    constexpr qsizetype kWindow = 32768;
    constexpr qsizetype kLeastSlice = qsizetype(4) << 20;
    const qsizetype total = data.size();
    const int threads = int(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, 8));
    const int slices = int(std::clamp<qsizetype>(total / kLeastSlice, 1, threads));
    const qsizetype length = total / slices;
    std::vector<QByteArray> out(static_cast<std::size_t>(slices));
    std::vector<char> done(static_cast<std::size_t>(slices), 0);
    auto deflateSlice = [&](int i) {
        const qsizetype begin = i * length;
        const qsizetype end = i + 1 == slices ? total : begin + length;
        z_stream z{};
        if (deflateInit2(&z, kWriterLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
        const qsizetype primed = std::min(begin, kWindow);
        if (primed > 0 &&
            deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(data.constData() + begin - primed), uInt(primed)) != Z_OK) {
            deflateEnd(&z);
            return;
        }
        QByteArray& slice = out[std::size_t(i)];
        // Room for the slice however it deflates, and for the sync flush's empty block.
        slice.resize(qsizetype(deflateBound(&z, uLong(end - begin))) + 16);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData() + begin));
        z.avail_in = uInt(end - begin);
        z.next_out = reinterpret_cast<Bytef*>(slice.data());
        z.avail_out = uInt(slice.size());
        const bool last = i + 1 == slices;
        const int r = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        const bool whole = z.avail_in == 0 && (last ? r == Z_STREAM_END : r == Z_OK);
        slice.resize(slice.size() - qsizetype(z.avail_out));
        deflateEnd(&z);
        done[std::size_t(i)] = whole ? 1 : 0;
    };
    std::vector<std::thread> workers;
    for (int i = 1; i < slices; ++i) {
        // A slice no thread can be started for is deflated here: the writer's Close, which
        // runs this, may run in a destructor and must not throw.
        try {
            workers.emplace_back(deflateSlice, i);
        } catch (const std::system_error&) {
            deflateSlice(i);
        }
    }
    deflateSlice(0);
    Deflated d;
    d.size = zip_uint64_t(total);
    d.crc = crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()), z_size_t(total));
    for (std::thread& w : workers) w.join();
    zip_error_init(&d.error);
    d.ok = std::all_of(done.begin(), done.end(), [](char c) { return c != 0; });
    if (!d.ok) return d;
    qsizetype size = 0;
    for (const QByteArray& slice : out) size += slice.size();
    d.bytes.reserve(size);
    for (QByteArray& slice : out) {
        d.bytes.append(slice);
        slice = QByteArray();
    }
    return d;
}

// libzip's source of a part given already deflated: its stat names the method, sizes and
// CRC, so that the archive stores the bytes as they are.
zip_int64_t deflatedSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* d = static_cast<Deflated*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        d->at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const zip_uint64_t n = std::min<zip_uint64_t>(length, zip_uint64_t(d->bytes.size()) - d->at);
        std::memcpy(data, d->bytes.constData() + d->at, std::size_t(n));
        d->at += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
        st->size = d->size;
        st->comp_size = zip_uint64_t(d->bytes.size());
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->crc = zip_uint32_t(d->crc);
        return zip_int64_t(sizeof(zip_stat_t));
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&d->error, data, length);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&d->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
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

    // The part goes in anew rather than replaced, already deflated at the writer's own
    // level, so that the file is as compact as the library leaves a file that needs no such
    // rewrite; deflated here in slices side by side, since one stream takes as long as the
    // library's whole writing of a large sheet.
    Deflated part = deflateInSlices(out);
    if (!part.ok) {
        zip_discard(zip);
        return false;
    }
    zip_source_t* source = zip_source_function(zip, deflatedSource, &part);
    if (!source) {
        zip_discard(zip);
        return false;
    }
    const zip_int64_t added = zip_delete(zip, zip_uint64_t(index)) == 0 ? zip_file_add(zip, kSheetPart, source, 0) : -1;
    if (added < 0) {
        zip_source_free(source);
        zip_discard(zip);
        return false;
    }
    // The part is read here, while `part` still holds it.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        return false;
    }
    return true;
}

} // namespace zq::sheet_detail
