#include "platform/db/ExactTotal.h"

#include <charconv>
#include <cmath>

namespace zq::detail {
namespace {

constexpr __int128 kUnit = 100000000; // 10^kTotalScale

bool blank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A footer reads a text trimmed, without ',' and as "[+|-]digits[.digits][e...]"; an
// unreadable one counts 0. Here only texts of plain ASCII without separators or exponents
// are read, with the same rounding of a ninth decimal.
bool readPlain(const char* s, qsizetype n, __int128* units)
{
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80 || c == ',' || c == 'e' || c == 'E') return false;
    }
    qsizetype i = 0;
    while (i < n && blank(static_cast<unsigned char>(s[i]))) ++i;
    while (n > i && blank(static_cast<unsigned char>(s[n - 1]))) --n;
    *units = 0;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    __int128 whole = 0;
    int significant = 0;
    bool anyDigit = false;
    for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i) {
        anyDigit = true;
        if (significant == 0 && s[i] == '0') continue;
        if (++significant > 18) return false;
        whole = whole * 10 + (s[i] - '0');
    }
    __int128 fraction = 0;
    int decimals = 0;
    bool up = false;
    if (i < n && s[i] == '.') {
        for (++i; i < n && s[i] >= '0' && s[i] <= '9'; ++i) {
            anyDigit = true;
            if (decimals < kTotalScale) {
                fraction = fraction * 10 + (s[i] - '0');
                ++decimals;
            } else if (decimals == kTotalScale) {
                // Half away from zero, on the first digit dropped alone.
                up = s[i] >= '5';
                ++decimals;
            }
        }
    }
    if (i != n || !anyDigit) return true; // no number: it counts 0
    for (int d = decimals; d < kTotalScale; ++d) fraction *= 10;
    const __int128 value = whole * kUnit + fraction + (up ? 1 : 0);
    *units = negative ? -value : value;
    return true;
}

// A double's text is its shortest round-trip decimal in fixed notation.
bool doubleUnits(double d, __int128* units)
{
    if (!std::isfinite(d) || d == 0) {
        *units = 0;
        return true;
    }
    // Below 10^7 two numbers of eight decimals lie further apart than two doubles, so a
    // double that eight decimals give back is exactly the number its shortest text writes.
    if (std::fabs(d) < 1e7) {
        const long long m = std::llround(d * 1e8);
        if (double(m) / 1e8 == d) {
            *units = m;
            return true;
        }
    }
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    if (r.ec != std::errc()) return false;
    return readPlain(buf, r.ptr - buf, units);
}

} // namespace

bool ExactUnits(const CellView& cell, FieldType type, __int128* units)
{
    if (type == FieldType::Boolean && cell.tag != TagText) {
        *units = 0; // "True" or "False"
        return true;
    }
    switch (cell.tag) {
    case TagInt: *units = __int128(cell.asInt()) * kUnit; return true;
    case TagDouble: return doubleUnits(cell.asDouble(), units);
    case TagText:
    case TagBlob: return readPlain(cell.data, cell.size, units);
    default: *units = 0; return true;
    }
}

bool ExactUnits(const Value& value, FieldType type, __int128* units)
{
    if (type == FieldType::Boolean && value.type() != Value::Type::Text) {
        *units = 0;
        return true;
    }
    switch (value.type()) {
    case Value::Type::Int: *units = __int128(value.toInt()) * kUnit; return true;
    case Value::Type::Double: return doubleUnits(value.toDouble(), units);
    case Value::Type::Text: {
        const QByteArray utf8 = value.toString().toUtf8();
        return readPlain(utf8.constData(), utf8.size(), units);
    }
    case Value::Type::Blob: {
        const QByteArray bytes = value.toBlob();
        return readPlain(bytes.constData(), bytes.size(), units);
    }
    default: *units = 0; return true;
    }
}

} // namespace zq::detail
