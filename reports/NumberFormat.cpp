/*
 * Writes a decimal as text in the shape a picture asks for. FormatNumber cuts the picture into
 * sections, picks one by the sign of the value, has it parsed into literals and digit counts, and
 * puts the prefix and suffix around the digits that Body writes. Body is handed a magnitude, so
 * the sign is decided in FormatNumber alone. Nothing is kept between calls.
 */
#include "reports/NumberFormat.h"

#include <QStringList>

namespace zq::reports {

namespace {

// The sections of a picture, split at the semicolons outside quotes.
QStringList Sections(const QString& picture)
{
    QStringList out;
    QString current;
    QChar quote;
    for (QChar ch : picture) {
        // Quotes stay in the section text because Parse needs them to tell literals from
        // placeholders. A quote left open runs to the end, so later semicolons no longer split.
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            current += ch;
        } else if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            quote = ch;
            current += ch;
        } else if (ch == QLatin1Char(';')) {
            out << current;
            current.clear();
        } else {
            current += ch;
        }
    }
    // Added even when empty, so the list has at least one entry and sections[0] can always be
    // read.
    out << current;
    return out;
}

// One section taken apart: the text before the first digit placeholder, the text after
// it (every other literal, in order), and the placeholders around the point.
struct Picture {
    QString prefix;
    QString suffix;
    bool placeholders = false;
    bool grouping = false;
    int intZeros = 0;      // integer digits always shown
    int fracZeros = 0;     // decimals always shown
    int fracDigits = 0;    // decimals at most
};

Picture Parse(const QString& section)
{
    Picture p;
    bool point = false;
    bool zeroSeen = false;
    int fracIndex = 0;
    QChar quote;
    for (QChar ch : section) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            else
                (p.placeholders ? p.suffix : p.prefix) += ch;
            continue;
        }
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            quote = ch;
        } else if (ch == QLatin1Char('0') || ch == QLatin1Char('#')) {
            p.placeholders = true;
            // "0.0#" ends with fracDigits 2 and fracZeros 1; "0.#0" gives 2 and 2, since a later
            // "0" also fixes the places before it.
            if (point) {
                ++fracIndex;
                p.fracDigits = fracIndex;
                if (ch == QLatin1Char('0'))
                    p.fracZeros = fracIndex;
            } else {
                // Every placeholder from the first "0" on shows its digit.
                zeroSeen = zeroSeen || ch == QLatin1Char('0');
                if (zeroSeen)
                    ++p.intZeros;
            }
        } else if (ch == QLatin1Char('.') && !point) {
            // Only the first point counts; a second one ends up as a literal in the suffix.
            point = true;
            p.placeholders = true;
        } else if (ch == QLatin1Char(',')) {
            p.grouping = true;
        } else {
            (p.placeholders ? p.suffix : p.prefix) += ch;
        }
    }
    return p;
}

// Puts a comma wherever the digits still to come are a multiple of three: "1234567" gets one
// before the 2 and one before the 5.
QString Group(const QString& digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

// The body of the number, no sign: the magnitude rounded to the picture's decimals.
QString Body(const Picture& p, const Decimal& magnitude)
{
    // A section of pure text has no digits; its words are all in the prefix.
    if (!p.placeholders)
        return {};
    const int decimals = qMin(p.fracDigits, Decimal::MaxScale);
    const QString text = magnitude.rounded(decimals).toString();
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? text : text.left(dot);
    QString frac = dot < 0 ? QString() : text.mid(dot + 1);
    // Pads to the full width first, then drops optional zeros from the end: 2.5 under "0.00#" goes
    // "5", "500", "50".
    frac = frac.leftJustified(p.fracDigits, QLatin1Char('0'));
    while (frac.size() > p.fracZeros && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    // With no "0" before the point a lone zero is dropped, so "#.00" writes 0.5 as ".50".
    if (whole == QLatin1String("0") && p.intZeros == 0)
        whole.clear();
    // Padding must come before grouping, so that "0,000" turns 12 into "0012" and then "0,012".
    whole = whole.rightJustified(p.intZeros, QLatin1Char('0'));
    if (p.grouping)
        whole = Group(whole);
    return frac.isEmpty() ? whole : whole + QLatin1Char('.') + frac;
}

// Rounds exactly as Body does, so the choice of sign or section agrees with the digits shown.
bool RoundsToZero(const Picture& p, const Decimal& value)
{
    return value.rounded(qMin(p.fracDigits, Decimal::MaxScale)).isZero();
}

} // namespace

QString FormatNumber(const QString& picture, const Decimal& value)
{
    if (picture.isEmpty())
        return value.normalized().toString();
    const QStringList sections = Sections(picture);
    auto section = [&](int i) { return i < sections.size() && !sections[i].isEmpty() ? sections[i] : sections[0]; };
    const bool hasNegative = sections.size() >= 2 && !sections[1].isEmpty();
    const bool hasZero = sections.size() >= 3 && !sections[2].isEmpty();

    const Picture signed_ = Parse(section(value.sign() < 0 ? 1 : 0));
    // Tested with the section the sign selected: under "0.0;-0.0;nil" the value 0.04 already
    // counts as zero and gives "nil".
    if (hasZero && (value.isZero() || RoundsToZero(signed_, value))) {
        const Picture z = Parse(sections[2]);
        return z.prefix + Body(z, Decimal()) + z.suffix;
    }
    if (value.sign() < 0 && hasNegative)
        return signed_.prefix + Body(signed_, value.abs()) + signed_.suffix;
    // The minus stands before the prefix, and -0.004 under "0.00" gets none.
    const bool minus = value.sign() < 0 && !RoundsToZero(signed_, value);
    return (minus ? QStringLiteral("-") : QString()) + signed_.prefix + Body(signed_, value.abs()) + signed_.suffix;
}

} // namespace zq::reports
