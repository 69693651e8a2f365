#pragma once

#include "core/Decimal.h"

#include <QString>

namespace zq::reports {

// A number written by a picture of the common notation: "0" a digit always shown, "#" a
// digit shown when significant, "." the decimal point, a "," anywhere before the point
// groups the integer digits by thousands, text in double or single quotes and any other
// character stand as they are. Up to three sections separated by ";" serve positive,
// negative and zero values; the negative section carries its own sign (none is added),
// an empty or missing section falls back to the first. The value is rounded half away
// from zero to the picture's decimals, so "0,.00" of 1234567.5 gives "1,234,567.50" and
// a value that rounds to zero never shows a "-". An empty picture gives the plain
// decimal text without trailing zeros.
QString FormatNumber(const QString& picture, const Decimal& value);

} // namespace zq::reports
