#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

// Report geometry is in page pixels, the pixels of a screen of 96 dots per inch showing
// the page at zoom 100, whatever the screen or printer really has. A template therefore
// measures and lays out the same everywhere.
inline constexpr int kPagePixelsPerInch = 96;

// The cell font as the templates store it: the Windows LOGFONT record, 60 bytes, little
// endian, the face name in CP936. It is kept, copied and compared as that block of bytes,
// so a template read and written again keeps every byte of it, padding included.
struct TLogFont {
    static constexpr int kSize = 60;
    static constexpr int kFaceSize = 32;

    qint32 lfHeight = 0;
    qint32 lfWidth = 0;
    qint32 lfEscapement = 0;
    qint32 lfOrientation = 0;
    qint32 lfWeight = 0;
    quint8 lfItalic = 0;
    quint8 lfUnderline = 0;
    quint8 lfStrikeOut = 0;
    quint8 lfCharSet = 0;
    quint8 lfOutPrecision = 0;
    quint8 lfClipPrecision = 0;
    quint8 lfQuality = 0;
    quint8 lfPitchAndFamily = 0;
    char lfFaceName[kFaceSize] = {};

    QByteArray ToBytes() const;
    // `bytes` holds at least kSize bytes.
    static TLogFont FromBytes(const char* bytes);

    // The face name: the bytes before the first zero, read as CP936.
    QString FaceName() const;
    // Stores the CP936 bytes of `face`, cut to 31 bytes at a character boundary, zeros after.
    void SetFaceName(const QString& face);

    bool operator==(const TLogFont& other) const { return ToBytes() == other.ToBytes(); }
    bool operator!=(const TLogFont& other) const { return !(*this == other); }
};

// A new cell's font: 12-point "宋体", lfHeight -16 at 96 pixels per inch, lfCharSet 1.
TLogFont DefaultLogFont();

// The one map from the stored font to the font that measures and paints it, with the
// size in page pixels: a negative lfHeight is the character height, a positive one the
// cell height, 0 the default 16 pixels; sizes are kept within 1 to 1000 pixels. "宋体"
// and "新細明體" take the stand-ins of the program's language fonts.
QFont FontFromLogFont(const TLogFont& font);
// The way back, for a font chosen in a font dialog: lfHeight is minus its size in page
// pixels (points at 96 per inch), the face its family.
TLogFont LogFontFromFont(const QFont& font);

// A font as the text layout uses it: the font, the distance from one line of text to the
// next and the baseline's distance below a line's top, in page pixels. The Chinese faces
// (a face name beyond ASCII, or a stand-in of the CJK families) have a character cell one
// em high, as the Chinese system fonts have it, although the stand-ins reach further above
// and below; other faces take their own ascent and descent.
struct TFontLines {
    QFont font;
    int lineHeight = 0;
    qreal ascent = 0;
};
TFontLines FontLinesOf(const TLogFont& font);
