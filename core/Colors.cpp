/*
 * Converts colours between Qt's QColor, a 32-bit value with red in its lowest byte, and text that
 * spells the value as a name, a `$` hexadecimal number or a decimal number. Reading goes from the
 * spelling to the value and from there to the colour shown, and is refused if either step fails;
 * writing goes straight from the value to text. The tables are constant, but some system colours
 * come from the application's palette at the moment of the call, so the same text can give another
 * colour once the palette changes.
 */
#include "core/Colors.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cstdint>
#include <optional>

// The top byte is ignored, so a caller must settle first what it marks: 0x000000FF and 0x020000FF
// both give pure red.
QColor ColorFromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

quint32 ColorToBgr(const QColor& color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

namespace {

constexpr quint32 kSystemColor = 0x80000000u;
// Later versions of the library mark system colours with the whole high byte.
constexpr quint32 kSystemColorLater = 0xFF000000u;
// Its top byte matches no other mark, so it has to be compared as a whole value.
constexpr quint32 kNone = 0x1FFFFFFFu;
// A colour the printer's palette resolves: the low three bytes are the colour.
constexpr quint32 kPaletteRgb = 0x02000000u;

struct NamedColor {
    const char* name;
    quint32 value;
};

// In the library's order: the first name of a value is the one it writes.
const NamedColor kNames[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clScrollBar", kSystemColor | 0},
    {"clBackground", kSystemColor | 1},
    {"clActiveCaption", kSystemColor | 2},
    {"clInactiveCaption", kSystemColor | 3},
    {"clMenu", kSystemColor | 4},
    {"clWindow", kSystemColor | 5},
    {"clWindowFrame", kSystemColor | 6},
    {"clMenuText", kSystemColor | 7},
    {"clWindowText", kSystemColor | 8},
    {"clCaptionText", kSystemColor | 9},
    {"clActiveBorder", kSystemColor | 10},
    {"clInactiveBorder", kSystemColor | 11},
    {"clAppWorkSpace", kSystemColor | 12},
    {"clHighlight", kSystemColor | 13},
    {"clHighlightText", kSystemColor | 14},
    {"clBtnFace", kSystemColor | 15},
    {"clBtnShadow", kSystemColor | 16},
    {"clGrayText", kSystemColor | 17},
    {"clBtnText", kSystemColor | 18},
    {"clInactiveCaptionText", kSystemColor | 19},
    {"clBtnHighlight", kSystemColor | 20},
    {"cl3DDkShadow", kSystemColor | 21},
    {"cl3DLight", kSystemColor | 22},
    {"clInfoText", kSystemColor | 23},
    {"clInfoBk", kSystemColor | 24},
    {"clHotLight", kSystemColor | 26},
    {"clGradientActiveCaption", kSystemColor | 27},
    {"clGradientInactiveCaption", kSystemColor | 28},
    {"clMenuHighlight", kSystemColor | 29},
    {"clMenuBar", kSystemColor | 30},
    {"clNone", kNone},
};

// Read as well, never written: the library's own aliases of two grey names.
const NamedColor kAliases[] = {
    {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
};

// The system colours by index: the palette role that stands for it, or the library's
// classic colour (0x00BBGGRR) where the palette has none.
struct SystemColor {
    // The numbers skip 25, so rows are found by this field and not by their position.
    int index;
    std::optional<QPalette::ColorRole> role;
    quint32 classic;
    // Takes the role from the palette's disabled group: index 17 shares the Text role with index 8
    // and differs from it only by this.
    bool disabled = false;
};

// A system colour named in kNames needs a row here too, or reading its name is refused as naming
// no colour.
const SystemColor kSystem[] = {
    {0, QPalette::Button, 0xC8D0D4},
    {1, std::nullopt, 0xA56E3A},
    {2, std::nullopt, 0x6A240A},
    {3, std::nullopt, 0x808080},
    {4, QPalette::Window, 0xC8D0D4},
    {5, QPalette::Base, 0xFFFFFF},
    {6, std::nullopt, 0x000000},
    {7, QPalette::WindowText, 0x000000},
    {8, QPalette::Text, 0x000000},
    {9, std::nullopt, 0xFFFFFF},
    {10, std::nullopt, 0xC8D0D4},
    {11, std::nullopt, 0xC8D0D4},
    {12, QPalette::Mid, 0x808080},
    {13, QPalette::Highlight, 0x6A240A},
    {14, QPalette::HighlightedText, 0xFFFFFF},
    {15, QPalette::Button, 0xC8D0D4},
    {16, QPalette::Dark, 0x808080},
    {17, QPalette::Text, 0x808080, true},
    {18, QPalette::ButtonText, 0x000000},
    {19, std::nullopt, 0xC8D0D4},
    {20, QPalette::Light, 0xFFFFFF},
    {21, QPalette::Shadow, 0x404040},
    {22, QPalette::Midlight, 0xC8D0D4},
    {23, QPalette::ToolTipText, 0x000000},
    {24, QPalette::ToolTipBase, 0xE1FFFF},
    {26, QPalette::Link, 0x800000},
    {27, std::nullopt, 0xF0CAA6},
    {28, std::nullopt, 0xC0C0C0},
    {29, QPalette::Highlight, 0x6A240A},
    {30, QPalette::Window, 0xC8D0D4},
};

std::optional<QColor> SystemColorOf(int index)
{
    for (const SystemColor& s : kSystem) {
        if (s.index != index) continue;
        // Without an application object there is no palette to ask, so even a row with a role
        // gives its classic colour.
        if (!s.role || !qGuiApp) return ColorFromBgr(s.classic);
        const QPalette palette = QGuiApplication::palette();
        return palette.color(s.disabled ? QPalette::Disabled : QPalette::Active, *s.role);
    }
    return std::nullopt;
}

// The colour a value shows as; none for a value that names no colour.
std::optional<QColor> ColorOfValue(quint32 value)
{
    const quint32 high = value & 0xFF000000u;
    if (high == 0) return ColorFromBgr(value);
    if (value == kNone) return QColor(Qt::transparent);
    if (high == kSystemColor || high == kSystemColorLater) {
        // Only the low byte may hold the index: 0x80000105 is refused, not read as index 5, and so
        // is 0xFFFFFFFF, the value of "-1".
        if ((value & 0x00FFFF00u) != 0) return std::nullopt;
        return SystemColorOf(int(value & 0xFF));
    }
    if (high == kPaletteRgb) return ColorFromBgr(value);
    return std::nullopt;
}

std::optional<quint32> ValueOfName(const QString& name)
{
    for (const NamedColor& n : kNames)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) return n.value;
    for (const NamedColor& n : kAliases)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) return n.value;
    return std::nullopt;
}

bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

ColorTextResult Refused(const QString& text, const char* why)
{
    ColorTextResult r;
    // Both texts go in with one arg call, so a "%2" inside the quoted input is not taken for a
    // placeholder.
    r.Error = QStringLiteral("\"%1\": %2").arg(text, QString::fromUtf8(why));
    return r;
}

} // namespace

ColorTextResult ReadColorText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return Refused(text, "no colour text");
    ColorText colour;
    if (t.startsWith(u'$')) {
        const QString digits = t.mid(1);
        // The digits are checked one by one because toUInt in base 16 would also take a sign or a
        // "0x" prefix. Eight digits at most fill 32 bits, so the conversion below cannot overflow.
        if (digits.isEmpty() || digits.size() > 8 || !std::all_of(digits.begin(), digits.end(), IsHexDigit))
            return Refused(text, "not a hexadecimal colour of up to eight digits");
        colour.Value = digits.toUInt(nullptr, 16);
        // The first character alone picks the spelling: "FF0000" without its `$` is looked up as a
        // name and refused.
        colour.Form = ColorTextForm::Hex;
    } else if (t.front().isLetter()) {
        const std::optional<quint32> value = ValueOfName(t);
        if (!value) return Refused(text, "not a colour name");
        colour.Value = *value;
        colour.Form = ColorTextForm::Name;
    } else {
        bool ok = false;
        const qint64 number = t.toLongLong(&ok, 10);
        // The library stores colours as signed 32-bit numbers; their unsigned spelling
        // is taken too.
        if (!ok || number < qint64(INT32_MIN) || number > qint64(UINT32_MAX))
            return Refused(text, "not a colour number");
        // The cast wraps negative numbers: "-2147483643" and "2147483653" both become 0x80000005.
        colour.Value = quint32(number);
        colour.Form = ColorTextForm::Decimal;
    }
    // A well-formed number can still fail here: "$03000000" has a top byte that marks no kind of
    // colour.
    const std::optional<QColor> shown = ColorOfValue(colour.Value);
    if (!shown) return Refused(text, "names no colour");
    colour.Color = *shown;
    ColorTextResult r;
    r.Ok = true;
    r.Colour = colour;
    return r;
}

QString WriteColorText(quint32 value, ColorTextForm form)
{
    switch (form) {
    case ColorTextForm::Name:
        // The whole value must match, so 0xFF000005 finds no name although it shows the same
        // colour as clWindow, and is written as "$FF000005".
        for (const NamedColor& n : kNames)
            if (n.value == value) return QString::fromLatin1(n.name);
        break;
    case ColorTextForm::Decimal:
        return QString::number(qint32(value));
    case ColorTextForm::Hex:
        break;
    }
    // Also reached by a value without a name. The padding to eight digits turns 0x1234 into
    // "$00001234", which ReadColorText takes back.
    return QStringLiteral("$") + QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

// Alpha is lost on the way: the transparent colour read from "clNone" comes back as "clBlack", so
// keep the value itself where the text must survive. A colour without a name, such as red 1, green
// 2, blue 3, gives "$00030201".
QString ColorToText(const QColor& color) { return WriteColorText(ColorToBgr(color), ColorTextForm::Name); }
