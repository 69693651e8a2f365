/*
 * Turns a report template into a byte stream and back. ReadTemplate wraps ReadInto, which loads
 * the rest of the device into memory, walks it with a Reader, creates the whole grid of lines and
 * cells, fills it record by record, checks the merged areas and then has the layout recomputed.
 * WriteTemplate builds the complete stream in a Writer and hands it to the device in one call. The
 * two walk the same fields in the same order, so a field added to one must be added to the other
 * and to the minimum record sizes. Pictures carry no stored length; BmpExtent derives it from
 * their own headers.
 */
#include "reports/ReportStream.h"

#include "platform/os/FileOps.h"
#include "reports/TReportTemplate.h"

#include <QFileDevice>
#include <QHash>
#include <QIODevice>

#include <cstring>

namespace zq::reports {

namespace {

// Bounds of the stored values the layout computes with. Widths, heights, page sizes and
// margins of a real page are a few thousand pixels; a text inset or a border width a
// few pixels.
constexpr qint32 kMaxExtent = 1 << 24;
// Limits text insets and border widths alike. ReadInto refuses a value above it, while
// WriteTemplate clamps to it, so both sides have to share this one constant.
constexpr qint32 kMaxInset = 1000;

// Four integers (index, minimum height, dragged height, top) and one rectangle make 32 bytes. It
// must match what ReadInto takes per line, because the cell count check relies on it.
constexpr qint64 kLineRecordBytes = 4 * 4 + 16;
constexpr qint64 kTrailerBytes = 5 * 4;

// The smallest size a cell record can have in the given version, that is with empty texts, no
// picture and no covered cells. ReadInto divides the remaining bytes by it to refuse impossible
// cell counts before it allocates cells. A figure too large here would refuse good streams.
qint64 MinCellBytes(quint16 magic)
{
    // text inset to alignments, text length, font, owner pair, covered count
    const qint64 v1 = 4 * 4 + 2 * 16 + 3 * 4 + 4 * (1 + 4) + 5 * 4 + 4 + TLogFont::kSize + 2 * 4 + 4;
    if (magic == kMagicV1)
        return v1;
    // The second version adds the length prefix of the display format, 4 bytes even when the
    // format is empty.
    if (magic == kMagicV2)
        return v1 + 4;
    // The third version adds the one-byte picture flag on top of the format length.
    return v1 + 4 + 1;
}

// A cursor over the loaded bytes. The reading methods check the bytes left before touching them,
// so a short stream ends in ETemplateFormatError and not in a read past the buffer. The array is
// held by reference and must outlive the reader.
class Reader {
public:
    Reader(const QByteArray& data) : data_(data) {}

    qint64 left() const { return data_.size() - pos_; }
    qint64 pos() const { return pos_; }
    // Unchecked pointer to the next unread byte. Callers either call need() first or pass left()
    // along as the limit.
    const char* here() const { return data_.constData() + pos_; }

    void need(qint64 n, const char* what) const
    {
        // Comparing n with the bytes left, and not pos_ + n with the size, keeps a huge n from
        // overflowing the sum.
        if (n < 0 || n > left())
            throw ETemplateFormatError(QStringLiteral("the stream ends within the %1").arg(QLatin1String(what)));
    }
    qint32 i32(const char* what)
    {
        need(4, what);
        quint32 v = 0;
        // Assembled byte by byte, so the result does not depend on the byte order of the machine.
        // The cast to quint8 stops a char such as 0xFF from being sign-extended over the higher
        // bytes. Bytes 64 00 00 00 give 100, and FF FF FF FF gives -1.
        for (int i = 0; i < 4; ++i)
            v |= quint32(quint8(data_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return qint32(v);
    }
    // A value the layout computes with, within [low, high].
    qint32 bounded(const char* what, qint32 low, qint32 high)
    {
        // The value is refused, not clamped: a stream with such a number counts as damaged. The
        // writer does the opposite through Within().
        const qint32 v = i32(what);
        if (v < low || v > high)
            throw ETemplateFormatError(QStringLiteral("%1 %2 out of range").arg(QLatin1String(what)).arg(v));
        return v;
    }
    quint8 u8(const char* what)
    {
        need(1, what);
        return quint8(data_[pos_++]);
    }
    quint16 u16(const char* what)
    {
        need(2, what);
        // Low byte first: the bytes 57 AA give 0xAA57.
        const quint16 v = quint16(quint8(data_[pos_]) | (quint8(data_[pos_ + 1]) << 8));
        pos_ += 2;
        return v;
    }
    QByteArray bytes(qint64 n, const char* what)
    {
        need(n, what);
        const QByteArray b = data_.mid(pos_, n);
        pos_ += n;
        return b;
    }
    TRect rect(const char* what)
    {
        TRect r;
        r.Left = i32(what);
        r.Top = i32(what);
        r.Right = i32(what);
        r.Bottom = i32(what);
        return r;
    }
    // A length-prefixed text of at most 3000 bytes, taken up to its first zero byte.
    QByteArray text(const char* what)
    {
        const qint32 n = i32(what);
        if (n < 0 || n > kMaxCellTextBytes)
            throw ETemplateFormatError(QStringLiteral("%1 length %2").arg(QLatin1String(what)).arg(n));
        // The position moves past all n bytes even when the text is cut below. A length of 5
        // followed by "ab", a zero and "cd" yields "ab", and the next read starts after "cd".
        QByteArray t = bytes(n, what);
        const qsizetype zero = t.indexOf('\0');
        if (zero >= 0)
            t.truncate(zero);
        return t;
    }

private:
    const QByteArray& data_;
    qint64 pos_ = 0;
};

// Collects the stream in memory, each method being the counterpart of the Reader method of the
// same name. Nothing reaches the device until the whole template has been encoded.
class Writer {
public:
    void i32(qint32 v)
    {
        // The cast to unsigned makes the shift well defined for negative values, so -1 goes out as
        // four 0xFF bytes.
        for (int i = 0; i < 4; ++i)
            out.append(char((quint32(v) >> (8 * i)) & 0xFF));
    }
    void u8(quint8 v) { out.append(char(v)); }
    void u16(quint16 v)
    {
        out.append(char(v & 0xFF));
        out.append(char(v >> 8));
    }
    void rect(const TRect& r)
    {
        i32(r.Left);
        i32(r.Top);
        i32(r.Right);
        i32(r.Bottom);
    }
    void text(const QByteArray& t)
    {
        // The length prefix is taken from the cut text, so it matches the bytes that follow and
        // stays within the limit Reader::text() enforces.
        const QByteArray cut = CutCp936(t, kMaxCellTextBytes);
        i32(qint32(cut.size()));
        out.append(cut);
    }
    QByteArray out;
};

// The writer's counterpart of Reader::bounded(): an out-of-range value is moved to the nearer
// bound. With a range of 0 to 1000, -5 becomes 0 and 1200 becomes 1000.
qint32 Within(qint32 v, qint32 low, qint32 high)
{
    return qBound(low, v, high);
}

// Little-endian read from a raw pointer without any bounds check; BmpExtent tests the available
// size before calling it.
quint32 U32(const char* p)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(quint8(p[i])) << (8 * i);
    return v;
}

quint16 U16(const char* p)
{
    return quint16(quint8(p[0]) | (quint8(p[1]) << 8));
}

// Merged areas as the model has them: every link both ways, no cell covering itself,
// no owner covered, every covered cell in a line below its owner's.
void CheckMergedAreas(const TReportTemplate& t)
{
    // Filled for the whole grid first, because a damaged stream may name an owner in any line,
    // including one further down.
    QHash<const TReportCell*, int> lineOf;
    for (int i = 0; i < t.LineCount(); ++i)
        for (const auto& c : t.Line(i)->Cells)
            lineOf.insert(c.get(), i);
    for (int i = 0; i < t.LineCount(); ++i) {
        for (const auto& cell : t.Line(i)->Cells) {
            const TReportCell* c = cell.get();
            if (const TReportCell* owner = c->OwnerCell) {
                if (owner == c)
                    throw ETemplateFormatError(QStringLiteral("a cell covered by itself"));
                // Asking for exactly one entry refuses a missing back link and also a cell listed
                // twice by its owner.
                if (owner->CoveredCells.count(const_cast<TReportCell*>(c)) != 1)
                    throw ETemplateFormatError(QStringLiteral("a covered cell its owner does not list"));
                // Together the two conditions rule out chains: an owner has no owner itself, and a
                // covered cell covers nothing.
                if (owner->OwnerCell || c->CoveredCount() > 0)
                    throw ETemplateFormatError(QStringLiteral("an owner that is covered"));
                if (lineOf.value(owner) >= i)
                    throw ETemplateFormatError(QStringLiteral("a covered cell not below its owner"));
            }
            // The opposite direction: the loop above starts from covered cells and would miss an
            // owner listing a cell that names no owner or another one.
            for (const TReportCell* covered : c->CoveredCells) {
                if (covered == c)
                    throw ETemplateFormatError(QStringLiteral("a cell covering itself"));
                if (covered->OwnerCell != c)
                    throw ETemplateFormatError(QStringLiteral("a covered cell that names another owner"));
            }
        }
    }
}

} // namespace

ETemplateFormatError::ETemplateFormatError(const QString& detail)
    : std::runtime_error("格式不正确"), detail_(detail)
{
}

qint64 BmpExtent(const char* d, qint64 available)
{
    // 18 bytes are the 14-byte file header plus the 4-byte size of the info header, which is all
    // that is read before the header kind is known.
    if (available < 18 || d[0] != 'B' || d[1] != 'M')
        return -1;
    const quint32 headerSize = U32(d + 14);
    qint64 width = 0, height = 0;
    quint32 bits = 0, compression = 0, sizeImage = 0, colours = 0;
    qint64 tableEntry = 4;
    // The old core header has 16-bit dimensions, colour table entries of 3 bytes and no colour
    // count, so the table size follows from the bit depth alone: 8 bits mean 256 entries, 768
    // bytes.
    if (headerSize == 12) {
        if (available < 14 + 12)
            return -1;
        width = U16(d + 18);
        height = U16(d + 20);
        bits = U16(d + 24);
        tableEntry = 3;
        colours = bits <= 8 ? 1u << bits : 0;
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64 || headerSize == 108
               || headerSize == 124) {
        if (available < 14 + qint64(headerSize))
            return -1;
        width = qint32(U32(d + 18));
        // Read as signed, since a negative height marks an image stored top row first.
        height = qint32(U32(d + 22));
        bits = U16(d + 28);
        compression = U32(d + 30);
        sizeImage = U32(d + 34);
        colours = U32(d + 46);
        // A colour count of zero means the full table for the depth, so 4 bits give 16 entries.
        if (colours == 0 && bits >= 1 && bits <= 8)
            colours = 1u << bits;
    } else {
        return -1;
    }
    if (width < 0 || bits > 32)
        return -1;
    qint64 extent = 14 + qint64(headerSize) + qint64(colours) * tableEntry;
    // Masks after a plain info header: three for BI_BITFIELDS, four for BI_ALPHABITFIELDS.
    if (headerSize == 40 && compression == 3)
        extent += 12;
    else if (headerSize == 40 && compression == 6)
        extent += 16;
    // Done before the pixel size is worked out, so that available - extent below cannot be
    // negative.
    if (extent > available)
        return -1;
    qint64 pixels = 0;
    if (compression == 0 || compression == 3 || compression == 6) {
        // Rows are padded to whole 4-byte units. A width of 10 at 24 bits is 240 bits, which
        // rounds up to 8 units or 32 bytes.
        const qint64 stride = (width * bits + 31) / 32 * 4;
        const qint64 rows = height < 0 ? -height : height;
        // Dividing the space left by the stride avoids overflowing stride * rows, and the test for
        // a positive stride avoids dividing by zero when the width or depth is 0.
        if (stride > 0 && rows > (available - extent) / stride)
            return -1;
        pixels = stride * rows;
    } else {
        // The length of compressed pixels cannot be computed from the dimensions, so the size
        // stated in the header is used.
        pixels = sizeImage;
    }
    if (pixels > available - extent)
        return -1;
    return extent + pixels;
}

namespace {

ReadResult ReadInto(QIODevice& in, qint64 start, TReportTemplate& into);

// A refused stream may have left links that point one way only; the cells would follow
// them when they are freed.
void Unlink(TReportTemplate& t)
{
    for (const auto& line : t.LineList)
        for (const auto& c : line->Cells) {
            c->OwnerCell = nullptr;
            c->CoveredCells.clear();
        }
}

} // namespace

ReadResult ReadTemplate(QIODevice& in, qint64 start, TReportTemplate& into)
{
    // Catches everything, not only format errors: an allocation failure or an error from the
    // recalculation can leave half-made links as well. The exception is passed on unchanged once
    // the links are cleared.
    try {
        return ReadInto(in, start, into);
    } catch (...) {
        Unlink(into);
        throw;
    }
}

namespace {

ReadResult ReadInto(QIODevice& in, qint64 start, TReportTemplate& into)
{
    if (!in.seek(start))
        return ReadResult::WrongMagic;
    // Takes everything up to the end of the device, including whatever follows the template. The
    // final seek puts the position back to just after the trailer.
    const QByteArray data = in.readAll();
    Reader r(data);
    if (r.left() < 2)
        return ReadResult::WrongMagic;
    const quint16 magic = r.u16("mark");
    if (magic != kMagicV1 && magic != kMagicV2 && magic != kMagicV3)
        return ReadResult::WrongMagic;

    into.Zoom = r.i32("zoom");
    into.PageWidth = r.bounded("page width", 0, kMaxExtent);
    into.PageHeight = r.bounded("page height", 0, kMaxExtent);
    into.LeftMarginPx = r.bounded("left margin", 0, kMaxExtent);
    into.TopMarginPx = r.bounded("top margin", 0, kMaxExtent);
    into.RightMarginPx = r.bounded("right margin", 0, kMaxExtent);
    into.BottomMarginPx = r.bounded("bottom margin", 0, kMaxExtent);
    into.LeftMarginMm = r.bounded("left margin", 0, kMaxExtent);
    into.TopMarginMm = r.bounded("top margin", 0, kMaxExtent);
    into.RightMarginMm = r.bounded("right margin", 0, kMaxExtent);
    into.BottomMarginMm = r.bounded("bottom margin", 0, kMaxExtent);
    into.Reserved1 = r.u8("header");
    into.Reserved2 = r.i32("header");
    into.Reserved3 = r.i32("header");

    const qint32 lines = r.i32("line count");
    if (lines < 0)
        throw ETemplateFormatError(QStringLiteral("line count %1").arg(lines));
    // Each line needs a 4-byte cell count, so this bounds the line count before memory is reserved
    // for it. The 64-bit product cannot overflow.
    if (qint64(lines) * 4 > r.left())
        throw ETemplateFormatError(QStringLiteral("line count %1 beyond the stream").arg(lines));
    const qint64 cellBytes = MinCellBytes(magic);
    std::vector<qint32> counts;
    counts.reserve(size_t(lines));
    const qint64 afterCounts = r.left() - qint64(lines) * 4;
    // Running minimum of the bytes that must follow the count table: first all line records and
    // the trailer, then the cells of each line accepted so far.
    qint64 needed = qint64(lines) * kLineRecordBytes + kTrailerBytes;
    for (qint32 i = 0; i < lines; ++i) {
        const qint32 n = r.i32("cell count");
        if (n < 0)
            throw ETemplateFormatError(QStringLiteral("cell count %1").arg(n));
        if (n == 0)
            throw ETemplateFormatError(QStringLiteral("a line of 0 cells"));
        // Keeps a small stream from claiming millions of cells. With 1000 bytes after the counts
        // and 2 lines, 84 bytes are spoken for; if a cell took at least 200 bytes, the first line
        // could have (1000 - 84) / 200 = 4 cells. When the difference is negative the quotient is
        // zero or less, so any count is refused.
        if (n > (afterCounts - needed) / cellBytes)
            throw ETemplateFormatError(QStringLiteral("cell count %1 beyond the stream").arg(n));
        needed += qint64(n) * cellBytes;
        counts.push_back(n);
    }

    // Every line and cell exists before any record is read: references may point down.
    for (qint32 i = 0; i < lines; ++i) {
        auto line = std::make_unique<TReportLine>();
        line->ReportControl = &into;
        for (qint32 j = 0; j < counts[size_t(i)]; ++j)
            line->InsertCell(-1, std::make_unique<TReportCell>());
        into.LineList.push_back(std::move(line));
    }
    auto cellAt = [&](qint32 line, qint32 cell, const char* what) -> TReportCell* {
        // The line is tested before it is used to index counts; the order of these conditions
        // matters. Indexes are zero-based positions in the stream, not the stored LineIndex and
        // CellIndex.
        if (line < 0 || line >= lines || cell < 0 || cell >= counts[size_t(line)])
            throw ETemplateFormatError(QStringLiteral("%1 (%2, %3) outside the stream").arg(QLatin1String(what)).arg(line).arg(cell));
        return into.Line(line)->Cell(cell);
    };

    // Fills the cells created above in stream order. No field carries a tag, so one read too many
    // or too few shifts everything after it.
    for (qint32 i = 0; i < lines; ++i) {
        TReportLine* line = into.Line(i);
        line->LineIndex = r.i32("line record");
        line->MinHeight = r.i32("line record");
        line->DraggedHeight = r.bounded("line height", 0, kMaxExtent);
        line->LineTop = r.i32("line record");
        line->LineRect = r.rect("line record");
        for (qint32 j = 0; j < counts[size_t(i)]; ++j) {
            TReportCell* c = line->Cell(j);
            c->LeftMargin = r.bounded("text inset", 0, kMaxInset);
            c->CellIndex = r.i32("cell record");
            c->CellLeft = r.i32("cell record");
            c->CellWidth = r.bounded("cell width", 0, kMaxExtent);
            c->CellRect = r.rect("cell record");
            c->TextRect = r.rect("cell record");
            c->DraggedHeight = r.bounded("cell height", 0, kMaxExtent);
            c->MinHeight = r.i32("cell record");
            c->MergedTextHeight = r.i32("cell record");
            c->LeftLine = r.u8("cell record") != 0;
            c->LeftLineWidth = r.bounded("border width", 0, kMaxInset);
            c->TopLine = r.u8("cell record") != 0;
            c->TopLineWidth = r.bounded("border width", 0, kMaxInset);
            c->RightLine = r.u8("cell record") != 0;
            c->RightLineWidth = r.bounded("border width", 0, kMaxInset);
            c->BottomLine = r.u8("cell record") != 0;
            c->BottomLineWidth = r.bounded("border width", 0, kMaxInset);
            c->Diagonal = quint32(r.i32("cell record"));
            c->TextColor = quint32(r.i32("cell record"));
            c->BackColor = quint32(r.i32("cell record"));
            c->HorzAlign = r.i32("cell record");
            c->VertAlign = r.i32("cell record");
            c->CellText = r.text("text");
            if (magic != kMagicV1)
                c->DisplayFormat = r.text("format");
            if (magic == kMagicV3) {
                c->HasPicture = r.u8("picture flag") != 0;
                if (c->HasPicture) {
                    // The reader stands on the first byte of the image here. The extent found is
                    // also what tells where the font record begins.
                    const qint64 extent = BmpExtent(r.here(), r.left());
                    if (extent < 0)
                        throw ETemplateFormatError(QStringLiteral("a picture that is no BMP or reaches past the stream"));
                    c->SetPictureBmp(r.bytes(extent, "picture"));
                }
            }
            // FromBytes gets a bare pointer without a length, so the size is checked beforehand.
            // The bytes() call afterwards only moves the position on.
            r.need(TLogFont::kSize, "font");
            c->LogFont = TLogFont::FromBytes(r.here());
            r.bytes(TLogFont::kSize, "font");
            const qint32 ownerLine = r.i32("owner");
            const qint32 ownerCell = r.i32("owner");
            // A negative number in either half means the cell has no owner; the writer stores -1
            // for both.
            c->OwnerCell = ownerLine >= 0 && ownerCell >= 0 ? cellAt(ownerLine, ownerCell, "owner") : nullptr;
            const qint32 covered = r.i32("covered count");
            // Each reference takes 8 bytes, so a count the remaining stream cannot hold is refused
            // before the loop.
            if (covered < 0 || qint64(covered) * 8 > r.left())
                throw ETemplateFormatError(QStringLiteral("covered count %1").arg(covered));
            for (qint32 k = 0; k < covered; ++k) {
                const qint32 l = r.i32("covered cell");
                const qint32 m = r.i32("covered cell");
                c->CoveredCells.append(cellAt(l, m, "covered cell"));
            }
        }
    }
    into.PaperSize = r.i32("trailer");
    into.Orientation = r.i32("trailer");
    into.PaperLength = r.i32("trailer");
    into.PaperWidth = r.i32("trailer");
    into.TailLineIndex = r.i32("trailer");

    // Must come before the recalculation, which then works only on merged areas whose links agree,
    // and after all records, because the links of a cell may be completed by a later one.
    CheckMergedAreas(into);
    into.RecalculateAll();
    // Positions in the reader count from the start of the template: with start 100 and 500 bytes
    // consumed the device ends up at 600.
    in.seek(start + r.pos());
    return ReadResult::Read;
}

} // namespace

void WriteTemplate(QIODevice& out, qint64 start, const TReportTemplate& t)
{
    // Every value within what the reader takes, so that no template written is refused.
    auto extent = [](qint32 v) { return Within(v, 0, kMaxExtent); };
    auto inset = [](qint32 v) { return Within(v, 0, kMaxInset); };

    Writer w;
    w.u16(kMagicV3);
    w.i32(100);
    w.i32(extent(t.PageWidth));
    w.i32(extent(t.PageHeight));
    for (int v : {t.LeftMarginPx, t.TopMarginPx, t.RightMarginPx, t.BottomMarginPx, t.LeftMarginMm, t.TopMarginMm,
                  t.RightMarginMm, t.BottomMarginMm})
        w.i32(extent(v));
    w.u8(t.Reserved1);
    w.i32(t.Reserved2);
    w.i32(t.Reserved3);
    // A line without cells cannot be read back; the grid keeps none, and none is written.
    std::vector<const TReportLine*> lines;
    for (const auto& line : t.LineList)
        if (line->CellCount() > 0)
            lines.push_back(line.get());
    // Positions of every cell as written, for the owner and covered references.
    QHash<const TReportCell*, QPair<qint32, qint32>> where;
    for (size_t i = 0; i < lines.size(); ++i)
        for (int j = 0; j < lines[i]->CellCount(); ++j)
            where.insert(lines[i]->Cell(j), {qint32(i), j});
    w.i32(qint32(lines.size()));
    // All counts precede the first record, since the reader creates the whole grid before it
    // resolves references.
    for (const TReportLine* line : lines)
        w.i32(line->CellCount());
    for (const TReportLine* line : lines) {
        w.i32(line->LineIndex);
        w.i32(line->MinHeight);
        w.i32(extent(line->DraggedHeight));
        w.i32(line->LineTop);
        w.rect(line->LineRect);
        for (const auto& cell : line->Cells) {
            const TReportCell* c = cell.get();
            w.i32(inset(c->LeftMargin));
            w.i32(c->CellIndex);
            w.i32(c->CellLeft);
            w.i32(extent(c->CellWidth));
            w.rect(c->CellRect);
            w.rect(c->TextRect);
            w.i32(extent(c->DraggedHeight));
            w.i32(c->MinHeight);
            w.i32(c->MergedTextHeight);
            w.u8(c->LeftLine ? 1 : 0);
            w.i32(inset(c->LeftLineWidth));
            w.u8(c->TopLine ? 1 : 0);
            w.i32(inset(c->TopLineWidth));
            w.u8(c->RightLine ? 1 : 0);
            w.i32(inset(c->RightLineWidth));
            w.u8(c->BottomLine ? 1 : 0);
            w.i32(inset(c->BottomLineWidth));
            w.i32(qint32(c->Diagonal));
            w.i32(qint32(c->TextColor));
            w.i32(qint32(c->BackColor));
            w.i32(c->HorzAlign);
            w.i32(c->VertAlign);
            w.text(c->CellText);
            w.text(c->DisplayFormat);
            // The flag is set only when there are image bytes to follow. A flag without an image
            // would make the reader look for a BMP in the font bytes and refuse the stream.
            const bool picture = c->HasPicture && !c->PictureBmp().isEmpty();
            w.u8(picture ? 1 : 0);
            if (picture)
                w.out.append(c->PictureBmp());
            w.out.append(c->LogFont.ToBytes());
            const auto owner = c->OwnerCell ? where.constFind(c->OwnerCell) : where.constEnd();
            // An owner that is not among the written cells is stored as no owner, because the
            // reader would refuse a reference outside the stream.
            w.i32(owner == where.constEnd() ? -1 : owner->first);
            w.i32(owner == where.constEnd() ? -1 : owner->second);
            QList<QPair<qint32, qint32>> covered;
            for (const TReportCell* k : c->CoveredCells)
                if (const auto at = where.constFind(k); at != where.constEnd())
                    covered << *at;
            w.i32(qint32(covered.size()));
            for (const auto& pair : covered) {
                w.i32(pair.first);
                w.i32(pair.second);
            }
        }
    }
    w.i32(t.PaperSize);
    w.i32(t.Orientation);
    w.i32(t.PaperLength);
    w.i32(t.PaperWidth);
    w.i32(t.TailLineIndex);

    // A failed seek writes nothing. A short write counts as a failure too, and what the device
    // took by then stays there.
    if (!out.seek(start) || out.write(w.out) != w.out.size()) {
        // A file is named; the device's own text is English.
        const auto* file = qobject_cast<const QFileDevice*>(&out);
        // Devices that are not files, such as a memory buffer, and files without a name get the
        // general message.
        throw EFCreateError((file && !file->fileName().isEmpty() ? zq::FileNotWrittenText(file->fileName())
                                                                 : QStringLiteral("模板写入错误"))
                                .toStdString());
    }
}

} // namespace zq::reports
