#pragma once

#include <QColor>
#include <QString>

// Colours as the system writes them, 0x00BBGGRR (blue in the high byte).
QColor ColorFromBgr(quint32 bgr);
quint32 ColorToBgr(const QColor& color);

// Colour texts, as the stored settings and tables hold them: a colour name of the old
// window library ("clRed", "clWindow", …, any case), "$" with up to eight hexadecimal
// digits ("$000000FF"), or a decimal integer ("255", "-2147483643"). The value is the
// library's: 0x00BBGGRR for a plain colour, 0x80000000 (or 0xFF000000) plus an index for
// a system colour, which shows as the matching colour of the application's palette.

enum class ColorTextForm { Name, Hex, Decimal };

struct ColorText {
    quint32 Value = 0;
    ColorTextForm Form = ColorTextForm::Hex;
    QColor Color;
};

// What reading a text gives: the colour, or why the text is none. A text that cannot be
// read never gives a colour (black or any other).
struct ColorTextResult {
    bool Ok = false;
    ColorText Colour;
    QString Error;
};

ColorTextResult ReadColorText(const QString& text);

// The value written in that form: its name (a value without one is written in the hex
// form), "$" and eight upper-case hexadecimal digits, or a signed decimal integer.
QString WriteColorText(quint32 value, ColorTextForm form);
// Written back in the form it was read.
inline QString WriteColorText(const ColorText& colour) { return WriteColorText(colour.Value, colour.Form); }
// How the room status window stores a colour it was given: the name when the colour has
// one, else "$" and eight hexadecimal digits.
QString ColorToText(const QColor& color);
