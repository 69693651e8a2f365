/*
 * Writes report template streams from a spec, reads them back independently, and sets up small
 * grids with predictable text heights for tests. TemplateSpec::Bytes puts the fields out through
 * Out and ParseTemplate takes them in through In, so both must keep the same field order and
 * version conditions. In's failure flag stays set once a read does not fit, which lets the parser
 * test it at a few points instead of after each read. GridFixture supplies the grid that
 * BuildRichTemplate fills with varied content, and Save turns a grid into bytes.
 */
#include "reports/tests/ReportTestSupport.h"

#include "platform/os/Cp936.h"
#include "reports/ReportStream.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace zq::reports::test {

namespace {

struct Out {
    QByteArray b;
    // The lowest byte goes first, and shifting an unsigned copy writes a negative number as its
    // two's complement: 256 becomes 00 01 00 00 and -1 becomes FF FF FF FF.
    void i32(qint32 v)
    {
        for (int i = 0; i < 4; ++i)
            b.append(char((quint32(v) >> (8 * i)) & 0xFF));
    }
    void u8(quint8 v) { b.append(char(v)); }
    void rect(const TRect& r)
    {
        i32(r.Left);
        i32(r.Top);
        i32(r.Right);
        i32(r.Bottom);
    }
};

struct In {
    // Only a reference is kept, so the array must outlive the reader.
    const QByteArray& b;
    qint64 pos = 0;
    bool ok = true;
    // After one failure even a shorter read is refused: reads then give zeros or empty bytes and
    // pos stays put. The n >= 0 test makes a negative length from the stream a failure too.
    bool has(qint64 n)
    {
        ok = ok && n >= 0 && pos + n <= b.size();
        return ok;
    }
    qint32 i32()
    {
        if (!has(4))
            return 0;
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v |= quint32(quint8(b[pos + i])) << (8 * i);
        pos += 4;
        return qint32(v);
    }
    quint8 u8()
    {
        if (!has(1))
            return 0;
        return quint8(b[pos++]);
    }
    TRect rect()
    {
        TRect r;
        r.Left = i32();
        r.Top = i32();
        r.Right = i32();
        r.Bottom = i32();
        return r;
    }
    QByteArray bytes(qint64 n)
    {
        if (!has(n))
            return {};
        const QByteArray out = b.mid(pos, n);
        pos += n;
        return out;
    }
};

QByteArray Cp936(const char* utf8)
{
    return zq::ToCp936(QString::fromUtf8(utf8));
}

} // namespace

// With lfHeight -20 a line is 20 high and an ASCII character 10 wide, so eleven letters in a width
// of 100 take two lines and the result is 40.
int FakeMeasurer::TextHeight(const TLogFont& font, const QString& text, int width)
{
    // Recorded ahead of the empty check, so texts that yield height 0 are listed as well.
    measured << text;
    // Within the sizes the real font map keeps to.
    const int line = font.lfHeight == 0 ? 16 : int(qBound(qint64(1), qAbs(qint64(font.lfHeight)), qint64(1000)));
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList parts = t.split(QLatin1Char('\n'));
    // One closing break is dropped, not all of them: "a\n" counts one line, "a\n\n" counts two.
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    if (text.isEmpty())
        return 0;
    qint64 lines = 0;
    for (const QString& p : parts) {
        // n starts at 1 so that an empty part between two breaks still takes up a line.
        qint64 x = 0, n = 1;
        for (QChar ch : p) {
            const int w = ch.unicode() < 0x80 ? line / 2 : line;
            // Without x > 0, a character wider than the whole width would first open an empty
            // line.
            if (x > 0 && x + w > width) {
                ++n;
                x = 0;
            }
            x += w;
        }
        lines += n;
    }
    // The product is formed in 64 bits and capped so that it fits an int.
    return int(qMin<qint64>(lines * line, 1 << 28));
}

// The optional counts and lengths replace only the number written, while the data behind it stays
// as it is. A test can thus describe a stream whose count disagrees with its content, for example
// textLength 50 over a text of 3 bytes.
QByteArray TemplateSpec::Bytes() const
{
    Out o;
    o.b.append(char(magic & 0xFF));
    o.b.append(char(magic >> 8));
    o.i32(zoom);
    o.i32(page[0]);
    o.i32(page[1]);
    for (qint32 v : marginPx)
        o.i32(v);
    for (qint32 v : marginMm)
        o.i32(v);
    o.u8(reserved1);
    o.i32(reserved2);
    o.i32(reserved3);
    o.i32(lineCount.value_or(qint32(lines.size())));
    if (cellCounts) {
        for (qint32 n : *cellCounts)
            o.i32(n);
    } else {
        for (const LineSpec& l : lines)
            o.i32(qint32(l.cells.size()));
    }
    for (qint32 n : extraCounts)
        o.i32(n);
    for (const LineSpec& l : lines) {
        o.i32(l.index);
        o.i32(l.minHeight);
        o.i32(l.dragged);
        o.i32(l.top);
        o.rect(l.rect);
        for (const CellSpec& c : l.cells) {
            o.i32(c.inset);
            o.i32(c.index);
            o.i32(c.left);
            o.i32(c.width);
            o.rect(c.rect);
            o.rect(c.textRect);
            o.i32(c.dragged);
            o.i32(c.minHeight);
            o.i32(c.mergedHeight);
            for (int i = 0; i < 4; ++i) {
                o.u8(c.border[i]);
                o.i32(c.borderWidth[i]);
            }
            o.i32(c.diagonal);
            o.i32(c.textColor);
            o.i32(c.backColor);
            o.i32(c.horzAlign);
            o.i32(c.vertAlign);
            o.i32(c.textLength.value_or(qint32(c.text.size())));
            o.b.append(c.text);
            // The version decides the cell layout: kMagicV1 has neither format nor picture,
            // kMagicV3 has both, and any other value has the format alone.
            if (magic != kMagicV1) {
                o.i32(c.formatLength.value_or(qint32(c.format.size())));
                o.b.append(c.format);
            }
            // No length is written before the picture, so a reader has to take its size from the
            // picture's own header.
            if (magic == kMagicV3) {
                o.u8(c.pictureFlag);
                o.b.append(c.picture);
            }
            o.b.append(c.font);
            o.i32(c.ownerLine);
            o.i32(c.ownerCell);
            o.i32(c.coveredCount.value_or(qint32(c.covered.size())));
            for (const auto& p : c.covered) {
                o.i32(p.first);
                o.i32(p.second);
            }
        }
    }
    for (qint32 v : trailer)
        o.i32(v);
    return o.b;
}

// The output is filled as reading goes on, so after false it may hold part of a template. The
// optional overrides and extraCounts are not touched; pass a fresh spec if the result is to be
// written again. Bytes left over behind the trailer do not make it fail.
bool ParseTemplate(const QByteArray& bytes, TemplateSpec& t)
{
    In in{bytes};
    const QByteArray mark = in.bytes(2);
    if (!in.ok)
        return false;
    t.magic = quint16(quint8(mark[0]) | (quint8(mark[1]) << 8));
    t.zoom = in.i32();
    t.page[0] = in.i32();
    t.page[1] = in.i32();
    for (qint32& v : t.marginPx)
        v = in.i32();
    for (qint32& v : t.marginMm)
        v = in.i32();
    t.reserved1 = in.u8();
    t.reserved2 = in.i32();
    t.reserved3 = in.i32();
    const qint32 lines = in.i32();
    // Each line needs more than one byte, so a count above the stream's size cannot be genuine;
    // refusing it here avoids a pointless long loop.
    if (!in.ok || lines < 0 || lines > bytes.size())
        return false;
    QList<qint32> counts;
    for (qint32 i = 0; i < lines && in.ok; ++i)
        counts << in.i32();
    t.lines.clear();
    // Entered only if all the counts were read, which is what makes counts[i] valid below.
    for (qint32 i = 0; i < lines && in.ok; ++i) {
        LineSpec l;
        l.index = in.i32();
        l.minHeight = in.i32();
        l.dragged = in.i32();
        l.top = in.i32();
        l.rect = in.rect();
        for (qint32 j = 0; j < counts[i] && in.ok; ++j) {
            CellSpec c;
            c.inset = in.i32();
            c.index = in.i32();
            c.left = in.i32();
            c.width = in.i32();
            c.rect = in.rect();
            c.textRect = in.rect();
            c.dragged = in.i32();
            c.minHeight = in.i32();
            c.mergedHeight = in.i32();
            for (int k = 0; k < 4; ++k) {
                c.border[k] = in.u8();
                c.borderWidth[k] = in.i32();
            }
            c.diagonal = in.i32();
            c.textColor = in.i32();
            c.backColor = in.i32();
            c.horzAlign = in.i32();
            c.vertAlign = in.i32();
            c.text = in.bytes(in.i32());
            if (t.magic != kMagicV1)
                c.format = in.bytes(in.i32());
            if (t.magic == kMagicV3) {
                c.pictureFlag = in.u8();
                if (c.pictureFlag) {
                    // Looks ahead without moving pos. A BMP file starts with two signature bytes
                    // and then its total size, lowest byte first; that size includes the header,
                    // so the picture is read from the same position.
                    const QByteArray head = bytes.mid(in.pos, 6);
                    if (head.size() < 6)
                        return false;
                    qint32 size = 0;
                    for (int k = 0; k < 4; ++k)
                        size |= qint32(quint8(head[2 + k])) << (8 * k);
                    c.picture = in.bytes(size);
                }
            }
            c.font = in.bytes(TLogFont::kSize);
            c.ownerLine = in.i32();
            c.ownerCell = in.i32();
            const qint32 k = in.i32();
            if (k < 0 || k > bytes.size())
                return false;
            for (qint32 m = 0; m < k && in.ok; ++m) {
                // Read in a statement of its own because C++ does not fix the order in which
                // function arguments are evaluated; two reads inside the call could swap the pair.
                const qint32 a = in.i32();
                c.covered << qMakePair(a, in.i32());
            }
            l.cells << c;
        }
        t.lines << l;
    }
    for (qint32& v : t.trailer)
        v = in.i32();
    // Covers every read since the line count, as a failure is never reset.
    return in.ok;
}

QByteArray BmpOf(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // The complete file is written, header included, which ParseTemplate depends on to find the
    // picture's end.
    QImageWriter(&buffer, "BMP").write(image);
    return out;
}

// Only the indexes are set, so all cells share the default left of 0 and are not laid out side by
// side.
TemplateSpec GridSpec(int lines, int cells)
{
    TemplateSpec t;
    for (int i = 0; i < lines; ++i) {
        LineSpec l;
        l.index = i;
        for (int j = 0; j < cells; ++j) {
            CellSpec c;
            c.index = j;
            l.cells << c;
        }
        t.lines << l;
    }
    return t;
}

QByteArray Save(TReportControl& grid)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    grid.SaveToStream(buffer, 0);
    return buffer.data();
}

// Members are built in declaration order, so the measurer and its scope exist before the grid and
// outlast it. The margins leave 200 - 50 - 50 = 100 pixels across.
GridFixture::GridFixture()
{
    grid.SetPageSize(200, 400);
    grid.LeftMarginPx = 50;
    grid.RightMarginPx = 50;
    grid.TopMarginPx = 10;
    grid.BottomMarginPx = 10;
}

QList<QList<int>> GridFixture::widths() const
{
    QList<QList<int>> out;
    for (const auto& line : grid.LineList) {
        QList<int> row;
        for (const auto& c : line->Cells)
            row << c->CellWidth;
        out << row;
    }
    return out;
}

void GridFixture::select(std::initializer_list<std::pair<int, int>> cells)
{
    // Makes the given cells the whole selection rather than an addition to an earlier one.
    grid.ClearSelect();
    for (const auto& [line, i] : cells)
        grid.AddSelectedCell(cell(line, i));
}

// A template with a merged area, a picture, Chinese text, a format, a font of its
// own, colours and diagonals.
void BuildRichTemplate(GridFixture& f)
{
    f.grid.NewTable(3, 3);
    // The two cells lie one above the other in the last column, so the merged area spans two
    // lines.
    f.select({{0, 2}, {1, 2}});
    f.grid.CombineCell();
    f.cell(0, 0)->SetCellText(Cp936("物业收费单"));
    f.cell(0, 1)->SetCellText(Cp936("金额\r\n合计"));
    f.cell(1, 0)->SetDisplayFormat("#,##0.00");
    f.cell(1, 1)->SetPicture(QImage::fromData(BmpOf(7, 5, qRgb(10, 200, 30)), "BMP"));
    f.cell(1, 1)->HasPicture = true;
    f.cell(2, 0)->Diagonal = 0x101;
    f.cell(2, 1)->TextColor = 0x0000FF;
    f.cell(2, 1)->BackColor = 0x00FFFF;
    TLogFont bold = DefaultLogFont();
    bold.lfWeight = 700;
    bold.lfHeight = -20;
    f.cell(2, 2)->SetLogFont(bold);
    f.grid.PaperSize = 256;
    f.grid.Orientation = 2;
    f.grid.PaperLength = 1400;
    f.grid.PaperWidth = 2100;
    // Comes last so that the layout takes in the texts, fonts and merge set above.
    f.grid.RelayoutLines();
}

} // namespace zq::reports::test
