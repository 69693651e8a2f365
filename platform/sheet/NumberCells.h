#pragma once

// The texts of the number cells of a workbook that libxlsxwriter wrote. The library writes
// a number with 16 significant digits, so that 80.555 (the double 80.55500000000000682…)
// reaches the file as "80.55500000000001"; the shortest text that reads back as the same
// double is what the number stands for. Private to platform/sheet.

#include <QString>

#include <vector>

namespace zq::detail {

// A number cell whose text in the file is to be the shortest one of its value.
struct NumberCell {
    int row = 0;
    int column = 0;
    double value = 0;
};

// Whether the library writes `value` with more digits than its shortest text.
bool NeedsShortestText(double value);

// Rewrites, in the first worksheet of the closed workbook at `path`, the value of each
// listed cell that still holds the library's text of that value (a cell written again
// afterwards, as a text or another number, keeps what it holds). For a cell listed more
// than once the last entry counts. False when the file could not be read or written
// back; the file is then as the library left it or not to be used.
bool WriteShortestNumbers(const QString& path, std::vector<NumberCell> cells);

} // namespace zq::detail
