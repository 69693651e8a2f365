#include "core/Decimal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using Units = Decimal::Units;
using U128 = unsigned __int128;

// The mantissa is symmetric: -MaxUnits .. MaxUnits, so negating never overflows.
constexpr U128 MaxUnits = (static_cast<U128>(1) << 127) - 1;

// What the clerk reads should a figure outgrow the mantissa or a divisor be zero: the
// exception handler shows what() as it is.
constexpr const char* kOverflow = "数值太大,超出了能计算的范围";

constexpr U128 Pow10(int n)
{
    U128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

U128 Magnitude(Units v)
{
    return v < 0 ? static_cast<U128>(0) - static_cast<U128>(v) : static_cast<U128>(v);
}

Units Signed(bool negative, U128 magnitude)
{
    if (magnitude > MaxUnits)
        throw std::overflow_error(kOverflow);
    const Units v = static_cast<Units>(magnitude);
    return negative ? -v : v;
}

// A 256-bit unsigned number as two 128-bit halves.
struct U256 {
    U128 hi = 0;
    U128 lo = 0;
};

U256 Multiply(U128 a, U128 b)
{
    const U128 mask = std::numeric_limits<std::uint64_t>::max();
    const U128 a0 = a & mask, a1 = a >> 64, b0 = b & mask, b1 = b >> 64;
    const U128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const U128 mid = (p00 >> 64) + (p01 & mask) + (p10 & mask);
    U256 r;
    r.lo = (mid << 64) | (p00 & mask);
    r.hi = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
    return r;
}

bool Less(const U256& a, const U256& b)
{
    return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo;
}

// n / d rounded half away from zero (d > 0); false when the quotient does not fit 128 bits.
bool DivideRound(const U256& n, U128 d, U128* quotient)
{
    if (n.hi >= d)
        return false;
    // Shift-subtract over the low half; the high half is already below d.
    U128 rem = n.hi;
    U128 q = 0;
    for (int i = 127; i >= 0; --i) {
        const bool carry = (rem >> 127) != 0;
        rem = (rem << 1) | ((n.lo >> i) & 1);
        q <<= 1;
        if (carry || rem >= d) {
            rem -= d;
            q |= 1;
        }
    }
    if (rem >= d - rem) {
        if (q == std::numeric_limits<U128>::max())
            return false;
        ++q;
    }
    *quotient = q;
    return true;
}

// magnitude × 10^up, or false when it leaves the mantissa.
bool ScaleUp(U128 magnitude, int up, U128* out)
{
    const U256 p = Multiply(magnitude, Pow10(up));
    if (p.hi != 0 || p.lo > MaxUnits)
        return false;
    *out = p.lo;
    return true;
}

Units Rescaled(Units units, int up)
{
    U128 m = 0;
    if (!ScaleUp(Magnitude(units), up, &m))
        throw std::overflow_error(kOverflow);
    return units < 0 ? -static_cast<Units>(m) : static_cast<Units>(m);
}

int ClampScale(int s)
{
    return s < 0 ? 0 : (s > Decimal::MaxScale ? Decimal::MaxScale : s);
}

} // namespace

Decimal Decimal::fromUnits(Units units, int scale)
{
    if (scale < 0 || scale > MaxScale)
        throw std::invalid_argument("小数位数超出了能计算的范围");
    if (Magnitude(units) > MaxUnits)
        throw std::overflow_error(kOverflow);
    Decimal d;
    d.units_ = units;
    d.scale_ = scale;
    return d;
}

std::optional<Decimal> Decimal::parse(std::string_view text, ParseStatus* status, int maxDecimals)
{
    auto fail = [status](ParseStatus why) -> std::optional<Decimal> {
        if (status)
            *status = why;
        return std::nullopt;
    };
    maxDecimals = ClampScale(maxDecimals);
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
    const int scale = static_cast<int>(written > maxDecimals ? maxDecimals : written);
    Decimal d;
    d.scale_ = scale;
    if (digits.empty()) {
        if (status)
            *status = ParseStatus::Ok;
        return d;
    }
    // value = digits × 10^shift units: drop (and round on the first dropped digit) what
    // lies beyond the kept decimals, or append zeros for a positive exponent. Rounding
    // half away from zero depends on that first dropped digit alone.
    const long long shift = exponent + scale;
    bool up = false;
    if (shift < 0) {
        const long long drop = -shift;
        if (drop > static_cast<long long>(digits.size())) {
            if (status)
                *status = ParseStatus::Ok;
            return d; // well below half a unit of the last kept decimal
        }
        const std::size_t keep = digits.size() - static_cast<std::size_t>(drop);
        up = digits[keep] >= '5';
        digits.resize(keep);
    } else if (static_cast<long long>(digits.size()) + shift > 39) {
        return fail(ParseStatus::OutOfRange);
    }
    if (digits.size() > 39)
        return fail(ParseStatus::OutOfRange);
    U128 v = 0;
    for (char c : digits) {
        // 39 digits may pass 2^128: check each step against the mantissa.
        if (v > (MaxUnits - static_cast<U128>(c - '0')) / 10)
            return fail(ParseStatus::OutOfRange);
        v = v * 10 + static_cast<U128>(c - '0');
    }
    if (shift > 0 && !ScaleUp(v, static_cast<int>(shift), &v))
        return fail(ParseStatus::OutOfRange);
    if (up) {
        if (v == MaxUnits)
            return fail(ParseStatus::OutOfRange);
        ++v;
    }
    d.units_ = negative ? -static_cast<Units>(v) : static_cast<Units>(v);
    if (status)
        *status = ParseStatus::Ok;
    return d;
}

std::optional<Decimal> Decimal::parse(const QString& text, ParseStatus* status, int maxDecimals)
{
    const QByteArray bytes = text.toUtf8();
    return parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), status, maxDecimals);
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

std::optional<std::int64_t> Decimal::toInt64() const
{
    const Units v = rounded(0).units_;
    if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return static_cast<std::int64_t>(v);
}

Decimal Decimal::operator-() const
{
    return fromUnits(-units_, scale_);
}

namespace {

// a ± b at the larger scale; the sum of two mantissas may pass 128 bits, so it is
// formed with the overflow builtins.
Decimal AddScaled(const Decimal& a, const Decimal& b, bool subtract)
{
    const int s = a.scale() > b.scale() ? a.scale() : b.scale();
    const Units x = Rescaled(a.units(), s - a.scale());
    const Units y = Rescaled(b.units(), s - b.scale());
    Units r = 0;
    if (subtract ? __builtin_sub_overflow(x, y, &r) : __builtin_add_overflow(x, y, &r))
        throw std::overflow_error(kOverflow);
    return Decimal::fromUnits(r, s);
}

} // namespace

Decimal operator+(const Decimal& a, const Decimal& b)
{
    return AddScaled(a, b, false);
}

Decimal operator-(const Decimal& a, const Decimal& b)
{
    return AddScaled(a, b, true);
}

Decimal operator*(const Decimal& a, const Decimal& b)
{
    const bool negative = (a.units_ < 0) != (b.units_ < 0);
    const U256 p = Multiply(Magnitude(a.units_), Magnitude(b.units_));
    int s = a.scale_ + b.scale_;
    U128 m = 0;
    if (s > Decimal::MaxScale) {
        // The full product is kept until it is brought back to eight decimals, so
        // 10^12 × 10^12 at eight decimals each comes out exact.
        if (!DivideRound(p, Pow10(s - Decimal::MaxScale), &m))
            throw std::overflow_error(kOverflow);
        s = Decimal::MaxScale;
    } else {
        if (p.hi != 0)
            throw std::overflow_error(kOverflow);
        m = p.lo;
    }
    return Decimal::fromUnits(Signed(negative, m), s);
}

Decimal Decimal::divided(const Decimal& divisor, int scale) const
{
    if (divisor.units_ == 0)
        throw std::domain_error("除数为零,不能计算");
    scale = ClampScale(scale);
    // this / divisor = (u1 / u2) × 10^(s2 - s1); want it × 10^scale.
    const int k = divisor.scale_ - scale_ + scale;
    const bool negative = (units_ < 0) != (divisor.units_ < 0);
    const U128 num = Magnitude(units_);
    const U128 den = Magnitude(divisor.units_);
    U128 q = 0;
    if (k >= 0) {
        if (!DivideRound(Multiply(num, Pow10(k)), den, &q))
            throw std::overflow_error(kOverflow);
    } else {
        const U256 scaledDen = Multiply(den, Pow10(-k));
        if (scaledDen.hi == 0) {
            if (!DivideRound(U256{0, num}, scaledDen.lo, &q))
                throw std::overflow_error(kOverflow);
        } else {
            // The divisor alone passes 128 bits, so the quotient is below one: it rounds
            // to one when it is at least half.
            const U256 twice = Multiply(num, 2);
            q = Less(twice, scaledDen) ? 0 : 1;
        }
    }
    return fromUnits(Signed(negative, q), scale);
}

Decimal Decimal::rounded(int decimals) const
{
    decimals = ClampScale(decimals);
    if (decimals >= scale_)
        return fromUnits(Rescaled(units_, decimals - scale_), decimals);
    U128 q = 0;
    DivideRound(U256{0, Magnitude(units_)}, Pow10(scale_ - decimals), &q);
    return fromUnits(Signed(units_ < 0, q), decimals);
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
    if (a.sign() != b.sign())
        return a.sign() <=> b.sign();
    // Same sign: compare magnitudes at the larger scale in 256 bits, so no rescaling
    // can overflow.
    const int s = a.scale_ > b.scale_ ? a.scale_ : b.scale_;
    const U256 x = Multiply(Magnitude(a.units_), Pow10(s - a.scale_));
    const U256 y = Multiply(Magnitude(b.units_), Pow10(s - b.scale_));
    const bool negative = a.units_ < 0;
    if (Less(x, y))
        return negative ? std::strong_ordering::greater : std::strong_ordering::less;
    if (Less(y, x))
        return negative ? std::strong_ordering::less : std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

std::string Decimal::toStdString() const
{
    U128 mag = Magnitude(units_);
    char digits[48];
    int len = 0;
    do {
        digits[len++] = static_cast<char>('0' + static_cast<int>(mag % 10));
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
