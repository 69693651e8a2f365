#pragma once

class TZQNDBGrid;
class TZQQuery;

// Draws the grid's rows whose STATUS is "未审核" in the unverified tint ($FFD2FF): the
// background, or on the selected row the text. The building picker and the
// maintenance-works grids use it until the engine offers its own.
void TintUnverifiedRows(TZQNDBGrid& grid, TZQQuery& query);
