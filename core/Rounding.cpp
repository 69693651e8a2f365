#include "core/Rounding.h"

#include "core/MoneyText.h"

#include <charconv>
#include <cmath>

namespace {

using Wide = __int128;

// A value as sign × mantissa × 10^exponent, read from its decimal digits.
struct DecimalDigits {
    bool negative = false;
    std::uint64_t mantissa = 0;
    int exponent = 0;
};

constexpr std::uint64_t Pow10[20] = {
    1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL, 100000000ULL,
    1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL,
    100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL,
    1000000000000000000ULL, 10000000000000000000ULL,
};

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
        d.mantissa = d.mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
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
    d.mantissa = d.negative ? 0 - static_cast<std::uint64_t>(value.units()) : static_cast<std::uint64_t>(value.units());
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
QString Emit(bool negative, std::uint64_t units, int zeros, int decimals)
{
    char digits[24]; // least significant first
    int n = 0;
    if (units == 0) {
        negative = false;
        zeros = 0;
    }
    do {
        digits[n++] = static_cast<char>('0' + units % 10);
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
std::uint64_t RoundOff(std::uint64_t mantissa, int cut)
{
    if (cut > 19)
        return 0; // the mantissa is below 2 × 10^19, below half of 10^cut
    const std::uint64_t unit = Pow10[cut];
    std::uint64_t q = mantissa / unit;
    const std::uint64_t r = mantissa % unit;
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
    const std::uint64_t t = cut > 0 ? RoundOff(v.mantissa, cut) : v.mantissa;
    Wide adjusted = v.negative ? -static_cast<Wide>(t) : static_cast<Wide>(t);
    adjusted += shift;
    const bool negative = adjusted < 0;
    const std::uint64_t mag = static_cast<std::uint64_t>(negative ? -adjusted : adjusted);
    std::uint64_t q = mag / 10;
    if (mag % 10 >= 5)
        ++q;
    return Emit(negative, q, 0, decimals);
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
    // Numbers beyond the mantissa read as 0 in money texts; here they are out of range.
    Decimal::ParseStatus status = Decimal::ParseStatus::Ok;
    const Decimal number = MoneyTextToNumber(text, &status);
    if (status == Decimal::ParseStatus::OutOfRange)
        return std::nullopt;
    if (number.sign() < 0)
        negative = true;

    const QString fixed = number.abs().rounded(2).toString();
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
