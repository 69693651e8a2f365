#pragma once

#include "core/Decimal.h"

#include <QString>

#include <optional>

// The rounding rules an office can choose per fee name. Any other text, the empty one
// included, rounds as "四舍五入".
inline constexpr const char* RoundingRuleNames[] = {"四舍五入", "五舍六入", "三舍四入", "二舍三入", "一舍二入"};

// `value` rounded to `decimals` decimals (1 to 9; anything else means 0) by the named
// rule, as plain text with exactly that many decimals: no padding, no separators, never a
// "-" in front of zero. The rounding works on the value's decimal digits (a double is
// read through its shortest round-trip text), so 2.675 gives 2.68 and 1.005 gives 1.01
// to two decimals. The rules other than "四舍五入" first round half away from zero to one
// decimal more, then shift the signed value by a fixed number of units of that decimal
// before the final half-away rounding, so on negative values the thresholds move the
// other way. A non-finite double gives "0".
QString RoundByRule(int decimals, const QString& rule, double value);
QString RoundByRule(int decimals, const QString& rule, const Decimal& value);

// The same rounding of a number text (a "￥" sign, blanks and thousands separators
// allowed, as MoneyTextToNumber reads it), from the text's own digits however many
// decimals it has: "1.234999999" to two decimals gives 1.23, never 1.24 by a first
// rounding to eight. Nothing, with `status` Invalid, for text that is no number, and with
// OutOfRange for a value of more than 38 digits. Never throws.
std::optional<QString> RoundTextByRule(int decimals, const QString& rule, const QString& text,
                                       Decimal::ParseStatus* status = nullptr);

// The same rounding, as a Decimal of min(decimals, 8) decimals (0 when decimals is
// outside 1 to 9).
Decimal RoundDecimalByRule(int decimals, const QString& rule, const Decimal& value);

// Shown by the caller when AmountInWords refuses an amount.
inline constexpr const char* AmountOutOfRangeText = "所处理数据超出范围!";

// The amount (text, may carry a leading "-", a "￥" sign and thousands separators) in
// Chinese financial capitals, rounded half away from zero to fen: 5608.73 gives
// "伍仟陆佰零捌元柒角叁分", -0.5 gives "负伍角整". Zero, and text that is no number, give
// empty text. An amount of 10^12 or more gives nothing; the caller tells the user
// (AmountOutOfRangeText). Shows no message itself.
std::optional<QString> AmountInWords(const QString& amount);
