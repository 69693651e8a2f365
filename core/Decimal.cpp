#include "core/Decimal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using Wide = __int128;

constexpr std::int64_t Pow10[19] = {
    1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL, 10000000LL, 100000000LL,
    1000000000LL, 10000000000LL, 100000000000LL, 1000000000000LL, 10000000000000LL,
    100000000000000LL, 1000000000000000LL, 10000000000000000LL, 100000000000000000LL,
    1000000000000000000LL,
};

Wide WidePow10(int n)
{
    Wide r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

bool FitsUnits(Wide v)
{
    return v >= std::numeric_limits<std::int64_t>::min() && v <= std::numeric_limits<std::int64_t>::max();
}

std::int64_t CheckedUnits(Wide v)
{
    if (!FitsUnits(v))
        throw std::overflow_error("Decimal overflow");
    return static_cast<std::int64_t>(v);
}

// num / den rounded half away from zero; den is non-zero.
Wide DivRound(Wide num, Wide den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    Wide q = num / den;
    Wide r = num % den;
    if (r < 0)
        r = -r;
    if (r * 2 >= den)
        q += num < 0 ? -1 : 1;
    return q;
}

int ClampScale(int s)
{
    return s < 0 ? 0 : (s > Decimal::MaxScale ? Decimal::MaxScale : s);
}

} // namespace

Decimal Decimal::fromUnits(std::int64_t units, int scale)
{
    if (scale < 0 || scale > MaxScale)
        throw std::invalid_argument("Decimal scale out of range");
    Decimal d;
    d.units_ = units;
    d.scale_ = scale;
    return d;
}

std::optional<Decimal> Decimal::parse(std::string_view text, ParseStatus* status)
{
    auto fail = [status](ParseStatus why) -> std::optional<Decimal> {
        if (status)
            *status = why;
        return std::nullopt;
    };
    std::size_t i = 0;
    const std::size_t n = text.size();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Significant digits go into `digits` (without leading zeros); `exponent` places the
    // point: value = digits × 10^exponent.
    std::string digits;
    long long exponent = 0;
    bool anyDigit = false;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        anyDigit = true;
        if (!digits.empty() || text[i] != '0')
            digits.push_back(text[i]);
    }
    if (i < n && text[i] == '.') {
        ++i;
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
            anyDigit = true;
            --exponent;
            if (!digits.empty() || text[i] != '0')
                digits.push_back(text[i]);
        }
    }
    if (!anyDigit)
        return fail(ParseStatus::Invalid);
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            expNegative = text[i] == '-';
            ++i;
        }
        if (i >= n || text[i] < '0' || text[i] > '9')
            return fail(ParseStatus::Invalid);
        long long e = 0;
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (e < 100000)
                e = e * 10 + (text[i] - '0');
        }
        exponent += expNegative ? -e : e;
    }
    if (i != n)
        return fail(ParseStatus::Invalid);

    const long long written = exponent < 0 ? -exponent : 0;
    const int scale = static_cast<int>(written > MaxScale ? MaxScale : written);
    Decimal d;
    d.scale_ = scale;
    if (digits.empty()) {
        if (status)
            *status = ParseStatus::Ok;
        return d;
    }
    // Shift so that value = digits × 10^-scale, dropping (and rounding on) the digits
    // beyond eight decimals, or appending zeros for a positive exponent.
    long long shift = exponent + scale; // digits × 10^shift units
    if (shift < 0) {
        const long long drop = -shift;
        if (drop > static_cast<long long>(digits.size())) {
            if (status)
                *status = ParseStatus::Ok;
            return d; // well below half a unit of the eighth decimal
        }
        const std::size_t keep = digits.size() - static_cast<std::size_t>(drop);
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (digits.size() > 19)
            return fail(ParseStatus::OutOfRange);
        Wide v = 0;
        for (char c : digits)
            v = v * 10 + (c - '0');
        if (up)
            v += 1;
        if (negative)
            v = -v;
        if (!FitsUnits(v))
            return fail(ParseStatus::OutOfRange);
        d.units_ = static_cast<std::int64_t>(v);
    } else {
        if (static_cast<long long>(digits.size()) + shift > 19)
            return fail(ParseStatus::OutOfRange);
        Wide v = 0;
        for (char c : digits)
            v = v * 10 + (c - '0');
        v *= WidePow10(static_cast<int>(shift));
        if (negative)
            v = -v;
        if (!FitsUnits(v))
            return fail(ParseStatus::OutOfRange);
        d.units_ = static_cast<std::int64_t>(v);
    }
    if (status)
        *status = ParseStatus::Ok;
    return d;
}

std::optional<Decimal> Decimal::parse(const QString& text, ParseStatus* status)
{
    const QByteArray bytes = text.toUtf8();
    return parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), status);
}

std::optional<Decimal> Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    auto d = parse(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
    if (!d)
        return std::nullopt;
    return d->normalized();
}

Decimal Decimal::operator-() const
{
    return fromUnits(CheckedUnits(-static_cast<Wide>(units_)), scale_);
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    const int s = a.scale_ > b.scale_ ? a.scale_ : b.scale_;
    const Wide v = static_cast<Wide>(a.units_) * Pow10[s - a.scale_] + static_cast<Wide>(b.units_) * Pow10[s - b.scale_];
    return Decimal::fromUnits(CheckedUnits(v), s);
}

Decimal operator-(const Decimal& a, const Decimal& b)
{
    const int s = a.scale_ > b.scale_ ? a.scale_ : b.scale_;
    const Wide v = static_cast<Wide>(a.units_) * Pow10[s - a.scale_] - static_cast<Wide>(b.units_) * Pow10[s - b.scale_];
    return Decimal::fromUnits(CheckedUnits(v), s);
}

Decimal operator*(const Decimal& a, const Decimal& b)
{
    Wide v = static_cast<Wide>(a.units_) * static_cast<Wide>(b.units_);
    int s = a.scale_ + b.scale_;
    if (s > Decimal::MaxScale) {
        v = DivRound(v, Pow10[s - Decimal::MaxScale]);
        s = Decimal::MaxScale;
    }
    return Decimal::fromUnits(CheckedUnits(v), s);
}

Decimal Decimal::divided(const Decimal& divisor, int scale) const
{
    if (divisor.units_ == 0)
        throw std::domain_error("Decimal division by zero");
    scale = ClampScale(scale);
    // this / divisor = (u1 / u2) × 10^(s2 - s1); want it × 10^scale.
    const int k = divisor.scale_ - scale_ + scale;
    Wide num = units_;
    Wide den = divisor.units_;
    if (k >= 0)
        num *= WidePow10(k);
    else
        den *= WidePow10(-k);
    return fromUnits(CheckedUnits(DivRound(num, den)), scale);
}

Decimal Decimal::rounded(int decimals) const
{
    decimals = ClampScale(decimals);
    if (decimals >= scale_)
        return fromUnits(CheckedUnits(static_cast<Wide>(units_) * Pow10[decimals - scale_]), decimals);
    return fromUnits(CheckedUnits(DivRound(units_, Pow10[scale_ - decimals])), decimals);
}

Decimal Decimal::normalized() const
{
    Decimal d = *this;
    if (d.units_ == 0) {
        d.scale_ = 0;
        return d;
    }
    while (d.scale_ > 0 && d.units_ % 10 == 0) {
        d.units_ /= 10;
        --d.scale_;
    }
    return d;
}

bool operator==(const Decimal& a, const Decimal& b)
{
    return (a <=> b) == std::strong_ordering::equal;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
{
    const int s = a.scale_ > b.scale_ ? a.scale_ : b.scale_;
    const Wide x = static_cast<Wide>(a.units_) * Pow10[s - a.scale_];
    const Wide y = static_cast<Wide>(b.units_) * Pow10[s - b.scale_];
    return x < y ? std::strong_ordering::less : (x > y ? std::strong_ordering::greater : std::strong_ordering::equal);
}

std::string Decimal::toStdString() const
{
    // Magnitude through unsigned arithmetic, so the most negative mantissa prints too.
    std::uint64_t mag = units_ < 0 ? 0 - static_cast<std::uint64_t>(units_) : static_cast<std::uint64_t>(units_);
    char digits[32];
    int len = 0;
    do {
        digits[len++] = static_cast<char>('0' + mag % 10);
        mag /= 10;
    } while (mag != 0);
    while (len <= scale_)
        digits[len++] = '0';
    std::string out;
    out.reserve(static_cast<std::size_t>(len) + 2);
    if (units_ < 0)
        out.push_back('-');
    for (int i = len - 1; i >= 0; --i) {
        out.push_back(digits[i]);
        if (i == scale_ && scale_ > 0)
            out.push_back('.');
    }
    return out;
}

QString Decimal::toString() const
{
    return QString::fromStdString(toStdString());
}

double Decimal::toDouble() const
{
    const std::string s = toStdString();
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}
