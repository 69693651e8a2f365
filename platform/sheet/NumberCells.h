#pragma once

// The texts of the number cells of a workbook that libxlsxwriter wrote. The library writes
// a number with 16 significant digits, so that 80.555 (the double 80.55500000000000682…)
// reaches the file as "80.55500000000001" and 0.1 + 0.7 as "0.7999999999999999"; a number
// stands for its value at 15 significant digits, as a spreadsheet shows it and the old
// engine wrote it ("80.555", "0.8"). Used by XlsxWriter.

#include <QString>

#include <vector>

namespace zq::sheet_detail {

// A number cell whose text in the file is to be its value at 15 significant digits.
struct NumberCell {
    int row = 0;
    int column = 0;
    double value = 0;
};

// Whether the library's text of `value` is not its value at 15 significant digits.
bool NeedsFifteenDigits(double value);

// Rewrites, in the first worksheet of the closed workbook at `path`, the value of each
// listed cell that still holds the library's text of that value (a cell written again
// afterwards, as a text or another number, keeps what it holds). For a cell listed more
// than once the last entry counts. False when the file could not be read or written
// back; the file is then as the library left it or not to be used.
bool WriteFifteenDigitNumbers(const QString& path, std::vector<NumberCell> cells);

} // namespace zq::sheet_detail
