#pragma once

#include <functional>

class QTableView;

namespace zq {
class Field;
}

// A clerk reads a date, a number or the room's place (with its number) whole: "2026-12-0(" or a cut-off
// amount is a wrong value. Columns of those fields are widened to the widest value among
// the first rows shown (a date column at least to a whole date) and to their caption;
// a column is never narrowed, so the column rules' width stays where it is wider.

// The rows read for a column's widest value: enough for a screen or two, cheap for a long list.
inline constexpr int kWholeValueRows = 300;

// Whether the grid shows the field's values whole.
bool ShowsWholeValues(const zq::Field& field);

// Widens the shown columns of `view` whose field (by model column; null for none) reads
// whole. `ownNeed` gives a column's own width in pixels where the grid draws it its own way
// (ledger digit cells; 0 leaves the column as it is), -1 where its texts are measured.
// Hidden and collapsed (0 pixels) columns stay as they are.
void WidenToWholeValues(QTableView& view, const std::function<const zq::Field*(int column)>& fieldOf,
                        const std::function<int(int column)>& ownNeed = {});
