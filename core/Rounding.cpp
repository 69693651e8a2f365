#include "core/Rounding.h"

#include "core/MoneyText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

using U128 = unsigned __int128;

// A value as sign × mantissa × 10^exponent, read from its decimal digits.
struct DecimalDigits {
    bool negative = false;
    U128 mantissa = 0;
    int exponent = 0;
};

constexpr int MaxDigits = 38; // 10^38 still fits the mantissa with room to round up

U128 Pow10(int n)
{
    U128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

DecimalDigits DigitsOf(double value)
{
    // The shortest text that reads back as the same double: at most 17 digits.
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    DecimalDigits d;
    const char* p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    int count = 0;
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p == '.')
            continue;
        d.mantissa = d.mantissa * 10 + static_cast<U128>(*p - '0');
        ++count;
    }
    int exp = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exp);
    d.exponent = exp - (count - 1);
    return d;
}

DecimalDigits DigitsOf(const Decimal& value)
{
    DecimalDigits d;
    d.negative = value.units() < 0;
    d.mantissa = d.negative ? static_cast<U128>(0) - static_cast<U128>(value.units()) : static_cast<U128>(value.units());
    d.exponent = -value.scale();
    return d;
}

// Units of the (d+1)-th decimal added to the signed value before the final rounding.
// "四舍五入" (and any unknown name) has none: it rounds once.
bool RuleShift(const QString& rule, int* shift)
{
    // The four names differ in their first character; check that before the whole text.
    if (rule.size() != 4)
        return false;
    switch (rule.front().unicode()) {
    case u'五':
        *shift = -1;
        return rule == QStringView(u"五舍六入");
    case u'三':
        *shift = 1;
        return rule == QStringView(u"三舍四入");
    case u'二':
        *shift = 2;
        return rule == QStringView(u"二舍三入");
    case u'一':
        *shift = 3;
        return rule == QStringView(u"一舍二入");
    default:
        return false;
    }
}

// "-ddd.dd": the integer units × 10^zeros written with `decimals` decimals; zero has
// no sign. One allocation: the text is written straight into the result.
QString Emit(bool negative, U128 units, int zeros, int decimals)
{
    char digits[48]; // least significant first
    int n = 0;
    if (units == 0) {
        negative = false;
        zeros = 0;
    }
    do {
        digits[n++] = static_cast<char>('0' + static_cast<int>(units % 10));
        units /= 10;
    } while (units != 0);
    const int total = n + zeros;
    const int integerLen = total > decimals ? total - decimals : 1;
    const int size = (negative ? 1 : 0) + integerLen + (decimals > 0 ? decimals + 1 : 0);
    auto digitAt = [&](int j) -> char16_t {
        if (j < zeros || j >= total)
            return u'0';
        return static_cast<char16_t>(digits[j - zeros]);
    };
    QString out(size, Qt::Uninitialized);
    QChar* p = out.data();
    if (negative)
        *p++ = u'-';
    for (int j = decimals + integerLen - 1; j >= decimals; --j)
        *p++ = digitAt(j);
    if (decimals > 0) {
        *p++ = u'.';
        for (int j = decimals - 1; j >= 0; --j)
            *p++ = digitAt(j);
    }
    return out;
}

// mantissa × 10^-cut rounded half away from zero to an integer (cut > 0).
U128 RoundOff(U128 mantissa, int cut)
{
    if (cut > MaxDigits)
        return 0; // the mantissa is below 3.5 × 10^38, below half of 10^cut
    const U128 unit = Pow10(cut);
    U128 q = mantissa / unit;
    const U128 r = mantissa % unit;
    if (r >= unit - r)
        ++q;
    return q;
}

QString RoundDigits(const DecimalDigits& v, int decimals, const QString& rule)
{
    if (decimals < 1 || decimals > 9)
        decimals = 0;
    // A value with no more decimals than asked for is its own result under every rule:
    // the shifts stay below half a unit of the last kept decimal.
    if (v.exponent >= -decimals)
        return Emit(v.negative, v.mantissa, v.exponent + decimals, decimals);
    int shift = 0;
    if (!RuleShift(rule, &shift))
        return Emit(v.negative, RoundOff(v.mantissa, -decimals - v.exponent), 0, decimals);

    // t: the value rounded half away from zero to one more decimal, signed.
    const int cut = -(decimals + 1) - v.exponent;
    const U128 t = cut > 0 ? RoundOff(v.mantissa, cut) : v.mantissa;
    // The signed sum -t + shift or t + shift, kept as sign and magnitude: t may use the
    // whole unsigned mantissa.
    const U128 step = static_cast<U128>(shift < 0 ? -shift : shift);
    const bool towardZero = (shift < 0) != v.negative;
    bool negative = v.negative;
    U128 mag = t;
    if (!towardZero) {
        mag = t + step;
    } else if (t >= step) {
        mag = t - step;
    } else {
        mag = step - t;
        negative = !negative;
    }
    U128 q = mag / 10;
    if (mag % 10 >= 5)
        ++q;
    return Emit(negative, q, 0, decimals);
}

// The digits of a number text ("[+|-]digits[.digits][e[+|-]digits]"), keeping at most
// `keep` decimals. What lies beyond is cut, not rounded: every rule rounds half away from
// zero on the first digit it drops, and `keep` leaves that digit in place, so the text is
// rounded once, from its own digits.
std::optional<DecimalDigits> DigitsOfText(const QString& text, int keep, Decimal::ParseStatus* status)
{
    auto fail = [status](Decimal::ParseStatus why) -> std::optional<DecimalDigits> {
        if (status)
            *status = why;
        return std::nullopt;
    };
    const qsizetype n = text.size();
    qsizetype i = 0;
    DecimalDigits d;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        d.negative = text[i] == u'-';
        ++i;
    }
    auto isDigit = [&](qsizetype at) { return at < n && text[at] >= u'0' && text[at] <= u'9'; };
    std::string digits;
    long long exponent = 0;
    bool anyDigit = false;
    for (; isDigit(i); ++i) {
        anyDigit = true;
        if (!digits.empty() || text[i] != u'0')
            digits.push_back(static_cast<char>(text[i].unicode()));
    }
    if (i < n && text[i] == u'.') {
        for (++i; isDigit(i); ++i) {
            anyDigit = true;
            --exponent;
            if (!digits.empty() || text[i] != u'0')
                digits.push_back(static_cast<char>(text[i].unicode()));
        }
    }
    if (!anyDigit)
        return fail(Decimal::ParseStatus::Invalid);
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            expNegative = text[i] == u'-';
            ++i;
        }
        if (!isDigit(i))
            return fail(Decimal::ParseStatus::Invalid);
        long long e = 0;
        for (; isDigit(i); ++i)
            if (e < 100000)
                e = e * 10 + (text[i].unicode() - u'0');
        exponent += expNegative ? -e : e;
    }
    if (i != n)
        return fail(Decimal::ParseStatus::Invalid);
    if (exponent < -keep) {
        const long long drop = -keep - exponent;
        digits.resize(drop >= static_cast<long long>(digits.size()) ? 0 : digits.size() - static_cast<std::size_t>(drop));
        exponent = -keep;
    }
    if (static_cast<long long>(digits.size()) + (exponent > 0 ? exponent : 0) > MaxDigits)
        return fail(Decimal::ParseStatus::OutOfRange);
    for (char c : digits)
        d.mantissa = d.mantissa * 10 + static_cast<U128>(c - '0');
    d.exponent = static_cast<int>(exponent);
    if (d.mantissa == 0)
        d.negative = false;
    if (status)
        *status = Decimal::ParseStatus::Ok;
    return d;
}

const QString DigitWords[] = {
    QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"), QStringLiteral("叁"), QStringLiteral("肆"),
    QStringLiteral("伍"), QStringLiteral("陆"), QStringLiteral("柒"), QStringLiteral("捌"), QStringLiteral("玖"),
};

// The words of one group of up to four digits (highest first). Leading zeros give
// nothing; a run of zeros between non-zero digits gives one "零".
QString GroupWords(const QString& group)
{
    static const QString places[] = {QString(), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟")};
    QString out;
    bool pendingZero = false;
    const int n = static_cast<int>(group.size());
    for (int i = 0; i < n; ++i) {
        const int digit = group[i].digitValue();
        if (digit == 0) {
            pendingZero = !out.isEmpty();
            continue;
        }
        if (pendingZero)
            out += DigitWords[0];
        pendingZero = false;
        out += DigitWords[digit];
        out += places[n - 1 - i];
    }
    return out;
}

// Integer digits (at most 12, no leading zeros) in words, by groups of four from the right.
QString IntegerWords(const QString& digits)
{
    if (digits == QLatin1String("0"))
        return {};
    static const QString groupWords[] = {QStringLiteral("亿"), QStringLiteral("万"), QString()};
    const int n = static_cast<int>(digits.size());
    QString groups[3];
    groups[2] = digits.right(qMin(4, n));
    if (n > 4)
        groups[1] = digits.mid(qMax(0, n - 8), qMin(4, n - 4));
    if (n > 8)
        groups[0] = digits.left(n - 8);

    QString out;
    bool started = false;
    bool zeroGroupBetween = false;
    for (int g = 0; g < 3; ++g) {
        const QString& group = groups[g];
        if (group.isEmpty())
            continue;
        const bool allZero = group.count(QLatin1Char('0')) == group.size();
        if (allZero) {
            if (started)
                zeroGroupBetween = true;
            continue;
        }
        // One "零" stands for the zeros between this group and the higher non-zero one:
        // either this group's own leading zeros or a whole group of zeros skipped above.
        if (started && (group[0] == QLatin1Char('0') || zeroGroupBetween))
            out += DigitWords[0];
        out += GroupWords(group);
        out += groupWords[g];
        started = true;
        zeroGroupBetween = false;
    }
    return out;
}

} // namespace

QString RoundByRule(int decimals, const QString& rule, double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    return RoundDigits(DigitsOf(value), decimals, rule);
}

QString RoundByRule(int decimals, const QString& rule, const Decimal& value)
{
    return RoundDigits(DigitsOf(value), decimals, rule);
}

std::optional<QString> RoundTextByRule(int decimals, const QString& rule, const QString& text,
                                       Decimal::ParseStatus* status)
{
    const int kept = decimals >= 1 && decimals <= 9 ? decimals : 0;
    const auto digits = DigitsOfText(MoneyTextPlain(text), kept + 2, status);
    if (!digits)
        return std::nullopt;
    return RoundDigits(*digits, decimals, rule);
}

Decimal RoundDecimalByRule(int decimals, const QString& rule, const Decimal& value)
{
    // A Decimal has at most eight decimals, so nine leave it as it is.
    return Decimal::parse(RoundByRule(decimals, rule, value)).value_or(Decimal());
}

std::optional<QString> AmountInWords(const QString& amount)
{
    QString text = amount.isEmpty() ? QStringLiteral("0") : amount;
    bool negative = false;
    if (text.startsWith(QLatin1Char('-'))) {
        negative = true;
        text.remove(0, 1);
    }
    // Rounded to fen once, from the text's own digits; a number too large for any amount
    // is out of range, text that is no number reads as 0.
    Decimal::ParseStatus status = Decimal::ParseStatus::Ok;
    const std::optional<QString> rounded = RoundTextByRule(2, QString(), text, &status);
    if (!rounded)
        return status == Decimal::ParseStatus::OutOfRange ? std::nullopt : std::optional<QString>(QString());
    QString fixed = *rounded;
    if (fixed.startsWith(QLatin1Char('-'))) {
        negative = true;
        fixed.remove(0, 1);
    }
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    const QString integer = fixed.left(point);
    const int jiao = fixed[point + 1].digitValue();
    const int fen = fixed[point + 2].digitValue();
    if (integer.size() > 12)
        return std::nullopt;
    if (integer == QLatin1String("0") && jiao == 0 && fen == 0)
        return QString();

    const QString integerWords = IntegerWords(integer);
    QString out = negative ? QStringLiteral("负") : QString();
    out += integerWords;
    // Below one yuan there is no "元": "零伍分", "负伍角整".
    if (!integerWords.isEmpty())
        out += QStringLiteral("元");
    if (jiao == 0 && fen != 0) {
        out += DigitWords[0] + DigitWords[fen] + QStringLiteral("分");
    } else if (jiao != 0) {
        out += DigitWords[jiao] + QStringLiteral("角");
        if (fen != 0)
            out += DigitWords[fen] + QStringLiteral("分");
    }
    if (!out.contains(QStringLiteral("分")))
        out += QStringLiteral("整");
    return out;
}
