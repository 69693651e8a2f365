/*
 * Converts the variant inside a Value to integers, doubles, texts and bytes, and writes doubles as
 * decimal texts. The getters switch on the stored type and answer 0 or an empty result where
 * nothing can be converted, instead of throwing. Doubles become text through ShortestText;
 * FigureText rounds first and leaves the trimming of zeros to CanonicalDecimal.
 */
#include "platform/db/Value.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zq {

QString ShortestText(double d)
{
    if (!std::isfinite(d))
        return QStringLiteral("0");
    // Negative zero compares equal to 0 too, so its sign is dropped here.
    if (d == 0)
        return QStringLiteral("0");
    char buf[64];
    // Fixed notation keeps money texts free of exponents; shortest round-trip digits.
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    // A huge value such as 1e300 needs 301 digits in fixed notation and overflows the buffer; the
    // plain form may use an exponent and fits.
    if (res.ec != std::errc())
        res = std::to_chars(buf, buf + sizeof buf, d);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

QString FigureText(double d)
{
    if (!std::isfinite(d) || d == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(d);
    if (magnitude >= 1e15)
        return ShortestText(d);
    // Digits before the point, or minus the zeros after it: 553.9 has 3, 0.03 has -1.
    const int leading = int(std::floor(std::log10(magnitude))) + 1;
    // 553.9 has 3 leading digits, 15 - 3 = 12, cut to 8 decimals; 123456789012.5 has 12 and keeps
    // 3.
    const int decimals = std::clamp(15 - leading, 0, 8);
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, decimals);
    if (res.ec != std::errc())
        return ShortestText(d);
    return CanonicalDecimal(QString::fromLatin1(buf, int(res.ptr - buf)));
}

QString CanonicalDecimal(const QString& text)
{
    QString t = text.trimmed();
    if (t.contains(QLatin1Char('e')) || t.contains(QLatin1Char('E'))) {
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok ? ShortestText(d) : t;
    }
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    // A tiny negative residue arrives as "-0.00000000", is trimmed to "-0" and ends as "0".
    if (t == QLatin1String("-0") || t.isEmpty() || t == QLatin1String("-")) return t.isEmpty() ? t : QStringLiteral("0");
    return t;
}

qint64 Value::toInt() const
{
    switch (type()) {
    case Type::Null: return 0;
    case Type::Int: return std::get<qint64>(v_);
    case Type::Double: return qint64(std::llround(std::get<double>(v_)));
    case Type::Text: {
        bool ok = false;
        const QString& s = std::get<QString>(v_);
        // Whole numbers are parsed first because a double loses digits above 2^53; "2.5" fails
        // here and is rounded to 3 below.
        qint64 i = s.trimmed().toLongLong(&ok);
        if (ok) return i;
        double d = s.trimmed().toDouble(&ok);
        return ok ? qint64(std::llround(d)) : 0;
    }
    case Type::Blob: return 0;
    }
    return 0;
}

double Value::toDouble() const
{
    switch (type()) {
    case Type::Null: return 0;
    case Type::Int: return double(std::get<qint64>(v_));
    case Type::Double: return std::get<double>(v_);
    case Type::Text: return std::get<QString>(v_).trimmed().toDouble();
    case Type::Blob: return 0;
    }
    return 0;
}

QString Value::toString() const
{
    switch (type()) {
    case Type::Null: return {};
    case Type::Int: return QString::number(std::get<qint64>(v_));
    case Type::Double: return ShortestText(std::get<double>(v_));
    case Type::Text: return std::get<QString>(v_);
    case Type::Blob: return QString::fromUtf8(std::get<QByteArray>(v_));
    }
    return {};
}

QByteArray Value::toBlob() const
{
    if (type() == Type::Blob)
        return std::get<QByteArray>(v_);
    return toString().toUtf8();
}

} // namespace zq
