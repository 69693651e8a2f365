#pragma once

#include <functional>

class QPainter;
class QTableView;

// A table view draws its grid after its cells, over the first line of every digit cell,
// which falls on the column's border. This draws those green lines again on top, for the
// visible rows below `rows` of the columns where `hasFirstCell(column, row)` holds.
void RedrawFirstDigitLines(const QTableView& view, QPainter& p, int rows,
                           const std::function<bool(int column, int row)>& hasFirstCell);
