/*
 * Converts the fonts of report cells between the stored record, a QFont and the measures that the
 * text layout needs. FromBytes and ToBytes read and write the record field by field.
 * FontFromLogFont makes the QFont from it, and FontLinesOf builds on that result to find the line
 * height and baseline. LogFontFromFont goes the other way, starting from DefaultLogFont so that
 * fields it does not take from the QFont have their defaults.
 */
#include "reports/ReportFonts.h"

#include "framework/inputs/Fonts.h"
#include "platform/os/Cp936.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include <climits>
#include <cstring>

namespace {

constexpr int kDefaultPixels = 16;
constexpr int kMaxPixels = 1000;

// Shifting byte by byte gives the little endian order whatever the machine's own order is.
void PutInt(QByteArray& out, qint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((quint32(v) >> (8 * i)) & 0xFF));
}

qint32 GetInt(const char* p)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(quint8(p[i])) << (8 * i);
    return qint32(v);
}

const QString SongTi = QStringLiteral("宋体");
const QString MingLiU = QStringLiteral("新細明體");

bool WideFaceName(const TLogFont& font)
{
    for (int i = 0; i < TLogFont::kFaceSize && font.lfFaceName[i]; ++i)
        if (quint8(font.lfFaceName[i]) >= 0x80)
            return true;
    return false;
}

} // namespace

QByteArray TLogFont::ToBytes() const
{
    QByteArray out;
    out.reserve(kSize);
    PutInt(out, lfHeight);
    PutInt(out, lfWidth);
    PutInt(out, lfEscapement);
    PutInt(out, lfOrientation);
    PutInt(out, lfWeight);
    // This order has to match offsets 20 to 27 in FromBytes.
    for (quint8 b : {lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality, lfPitchAndFamily})
        out.append(char(b));
    out.append(lfFaceName, kFaceSize);
    return out;
}

TLogFont TLogFont::FromBytes(const char* p)
{
    TLogFont f;
    f.lfHeight = GetInt(p);
    f.lfWidth = GetInt(p + 4);
    f.lfEscapement = GetInt(p + 8);
    f.lfOrientation = GetInt(p + 12);
    f.lfWeight = GetInt(p + 16);
    f.lfItalic = quint8(p[20]);
    f.lfUnderline = quint8(p[21]);
    f.lfStrikeOut = quint8(p[22]);
    f.lfCharSet = quint8(p[23]);
    f.lfOutPrecision = quint8(p[24]);
    f.lfClipPrecision = quint8(p[25]);
    f.lfQuality = quint8(p[26]);
    f.lfPitchAndFamily = quint8(p[27]);
    std::memcpy(f.lfFaceName, p + 28, kFaceSize);
    return f;
}

QString TLogFont::FaceName() const
{
    // The name may fill all 32 bytes with no zero after it, so the length is bounded.
    return zq::FromCp936(QByteArray(lfFaceName, int(qstrnlen(lfFaceName, kFaceSize))));
}

void TLogFont::SetFaceName(const QString& face)
{
    QByteArray bytes;
    // Character by character, so that a cut never splits a double-byte character.
    for (qsizetype i = 0; i < face.size();) {
        const qsizetype n = face[i].isHighSurrogate() && i + 1 < face.size() ? 2 : 1;
        const QByteArray ch = zq::ToCp936(face.mid(i, n));
        // The last byte stays zero: of 16 double-byte characters 15 are kept, in 30 bytes, because
        // the next would reach 32 where 31 are allowed.
        if (bytes.size() + ch.size() > kFaceSize - 1)
            break;
        bytes += ch;
        i += n;
    }
    std::memset(lfFaceName, 0, kFaceSize);
    std::memcpy(lfFaceName, bytes.constData(), size_t(bytes.size()));
}

TLogFont DefaultLogFont()
{
    TLogFont f;
    f.lfHeight = -kDefaultPixels;
    f.lfCharSet = 1;
    f.SetFaceName(SongTi);
    return f;
}

QFont FontFromLogFont(const TLogFont& lf)
{
    const QString face = lf.FaceName();
    QFont f = face == SongTi ? LanguageFont(QStringLiteral("GB")) : face == MingLiU ? LanguageFont(QStringLiteral("BIG5")) : QFont(face);
    int pixels = kDefaultPixels;
    // Negating INT_MIN would overflow, so it goes straight to the upper limit.
    if (lf.lfHeight < 0)
        pixels = lf.lfHeight == INT_MIN ? kMaxPixels : -lf.lfHeight;
    else if (lf.lfHeight > 0)
        pixels = lf.lfHeight;
    pixels = qBound(1, pixels, kMaxPixels);
    f.setPixelSize(pixels);
    if (lf.lfHeight > 0) {
        // A cell height: the character height is what is left after the font's own
        // space above and below, which the Chinese faces do not have.
        const qreal cell = QFontMetricsF(f).height();
        // The size shrinks by the ratio of the height asked for to the font's own: with 20 pixels
        // asked and a font height of 25 it becomes 20 * 20 / 25 = 16.
        if (!WideFaceName(lf) && cell > pixels)
            f.setPixelSize(qBound(1, qRound(pixels * pixels / cell), kMaxPixels));
    }
    f.setWeight(lf.lfWeight <= 0 ? QFont::Normal : QFont::Weight(qBound(1, int(lf.lfWeight), 1000)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    return f;
}

TLogFont LogFontFromFont(const QFont& font)
{
    TLogFont lf = DefaultLogFont();
    int pixels = font.pixelSize();
    // A font sized in points reports a pixel size of -1; 12 points become 12 * 96 / 72 = 16
    // pixels.
    if (pixels <= 0)
        pixels = qRound(font.pointSizeF() * kPagePixelsPerInch / 72.0);
    lf.lfHeight = -qMax(1, pixels);
    lf.lfWeight = font.weight() == QFont::Normal ? 400 : int(font.weight());
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    lf.SetFaceName(font.family());
    return lf;
}

TFontLines FontLinesOf(const TLogFont& lf)
{
    TFontLines lines;
    lines.font = FontFromLogFont(lf);
    const int em = lines.font.pixelSize();
    // QFontInfo tells which font is really used, so a Latin face name answered by a CJK font is
    // measured this way too.
    if (WideFaceName(lf) || QFontInfo(lines.font).family().contains(QLatin1String("CJK"))) {
        // The ideographs of the CJK stand-ins fill the em box from 0.88 em above the
        // baseline to 0.12 em below it.
        lines.lineHeight = em;
        lines.ascent = em * 0.88;
    } else {
        const QFontMetricsF fm(lines.font);
        lines.lineHeight = qMax(1, qRound(fm.ascent() + fm.descent()));
        lines.ascent = fm.ascent();
    }
    return lines;
}
