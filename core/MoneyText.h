#pragma once

#include "core/Decimal.h"

#include <QString>

// The number in an amount text: everything up to and including a "￥" sign is dropped,
// then blanks and every comma. Empty or unreadable text ("abc", "inf", "1e400") gives 0.
// Never throws. `status`, when given, tells a number too large (read as 0) from no number.
// More than `decimals` decimals (clamped to 0..8) are rounded half away from zero once,
// from the text's own digits.
Decimal MoneyTextToNumber(const QString& text, Decimal::ParseStatus* status = nullptr, int decimals = Decimal::MaxScale);

// The number text inside an amount text, as MoneyTextToNumber reads it: the "￥" sign and
// what stands before it, blanks and commas removed.
QString MoneyTextPlain(const QString& text);

// The amount with thousands separators, rounded by "四舍五入": `decimals` 0 to 4 keep that
// many decimals (5 or more, other than 10, mean 4); 10 means up to two decimals without
// padding. With the currency sign the text starts with "￥". Examples: 2 decimals of
// 5678.5 give "5,678.50"; 10 gives "5,678.5"; 0 gives "5,679"; 2 decimals of 0 give
// "0.00"; 0 decimals of 0 give "0", and "￥0.00" with the sign.
QString FormatMoney(int decimals, bool withSign, const Decimal& value);
QString FormatMoney(int decimals, bool withSign, double value);

// The decimals a clerk may type in an amount input of a fee name that keeps `feeDecimals`
// decimals: that many, never fewer than 0 and never finer than a fen (2).
int AmountInputDecimals(int feeDecimals);

// True when the amount has a digit other than 0 past `decimals` decimals (1.50 is not
// finer than two decimals, 1.505 is).
bool FinerThan(const Decimal& value, int decimals);

// The refusal of an amount with more decimals than its input takes, naming the input:
// "实交金额最多只能有2位小数", or "实交金额只能是整数" where it takes none.
QString AmountDecimalsRefusal(const QString& caption, int decimals);
