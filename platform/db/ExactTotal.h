#pragma once

// The exact value of a cell as a sum footer reads its text, for the column totals a
// dataset keeps. Private to platform/db.

#include "platform/db/FieldType.h"
#include "platform/db/RowCodec.h"

namespace zq::detail {

// Totals are counted in units of 10^-8: the money columns' scale and the most decimals a
// footer keeps.
constexpr int kTotalScale = 8;

// The value of a non-null cell of a field of that type, as its display text reads
// ("[+|-]digits[.digits]", anything else 0), rounded half away from zero to eight
// decimals, in units of 10^-8. False when the text is not one this reading is sure of
// (separators, exponents, characters beyond ASCII, or more than 18 integer digits): the
// caller then reads the text as the footers always did.
bool ExactUnits(const CellView& cell, FieldType type, __int128* units);
bool ExactUnits(const Value& value, FieldType type, __int128* units);

} // namespace zq::detail
