#pragma once

class TZQNDBGrid;

namespace zq {
class Dataset;
}

// Tints the grid's rows whose STATUS in `rows` (the grid's dataset) reads "未审核": the
// background of a plain cell; a highlighted cell keeps its colour and shows its text in
// the tint. Replaces the grid's OnApplyCellAttr; a dataset without STATUS tints nothing.
void TintUnverifiedRows(TZQNDBGrid& grid, const zq::Dataset& rows);
