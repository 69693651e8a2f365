#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A decimal number for money and quantities: a 128-bit mantissa ("units") and a scale of
// 0 to 8 decimals, value = units × 10^-scale. Any amount of 12 integer digits with 8
// decimals (and far more: 38 digits in all) is held exactly. Addition, subtraction and
// multiplication are exact; a result beyond the mantissa (|units| above 2^127 - 1) throws
// std::overflow_error. Values compare by value, so 1.5 == 1.50.
class Decimal {
public:
    using Units = __int128;
    static constexpr int MaxScale = 8;

    enum class ParseStatus {
        Ok,
        Invalid,    // not a number: empty, letters, "inf", "nan", a lone sign or point
        OutOfRange, // a number whose integer part does not fit the mantissa
    };

    constexpr Decimal() noexcept = default;
    constexpr Decimal(int value) noexcept : units_(value) {}

    // units × 10^-scale; a scale outside 0 to 8 throws std::invalid_argument, a mantissa
    // of -2^127 std::overflow_error.
    static Decimal fromUnits(Units units, int scale);

    // Reads "[+|-]digits[.digits][e[+|-]digits]" with no blanks or separators. More than
    // `maxDecimals` decimals (clamped to 0..8) are rounded half away from zero, once, from
    // the text's own digits; the scale is the number of decimals written (at most
    // `maxDecimals`), so "1.50" keeps two.
    static std::optional<Decimal> parse(std::string_view text, ParseStatus* status = nullptr,
                                        int maxDecimals = MaxScale);
    static std::optional<Decimal> parse(const QString& text, ParseStatus* status = nullptr, int maxDecimals = MaxScale);

    // The double's shortest round-trip decimal text, rounded half away from zero to eight
    // decimals and stripped of trailing zeros: 0.1 + 0.2 gives 0.3, 2.675 gives 2.675.
    // Infinity, NaN and magnitudes beyond the mantissa give nothing.
    static std::optional<Decimal> fromDouble(double value);

    Units units() const noexcept { return units_; }
    // The value rounded to an integer, when it fits 64 bits.
    std::optional<std::int64_t> toInt64() const;
    int scale() const noexcept { return scale_; }
    bool isZero() const noexcept { return units_ == 0; }
    int sign() const noexcept { return units_ > 0 ? 1 : (units_ < 0 ? -1 : 0); }

    Decimal operator-() const;
    Decimal abs() const { return units_ < 0 ? -*this : *this; }

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    // Exact when the product has at most eight decimals, otherwise rounded half away
    // from zero to eight.
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
    Decimal& operator-=(const Decimal& b) { return *this = *this - b; }
    Decimal& operator*=(const Decimal& b) { return *this = *this * b; }

    // this / divisor rounded half away from zero to `scale` decimals (clamped to 0..8).
    // Division by zero throws std::domain_error.
    Decimal divided(const Decimal& divisor, int scale) const;

    // Exactly `decimals` decimals (clamped to 0..8), rounding half away from zero when
    // fewer than the current scale.
    Decimal rounded(int decimals) const;

    // The same value with trailing zero decimals removed.
    Decimal normalized() const;

    friend bool operator==(const Decimal& a, const Decimal& b);
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

    // "-1234.50": sign, digits, and exactly scale() decimals after a point.
    std::string toStdString() const;
    QString toString() const;
    // The nearest double to the exact value.
    double toDouble() const;

private:
    Units units_ = 0;
    int scale_ = 0;
};
