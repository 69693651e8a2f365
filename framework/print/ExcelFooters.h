#pragma once

#include "framework/print/TZQExcel.h"

#include <QStringList>

class TZQNDBGrid;

// The footer list of an export of `columns` that carries the grid's totals: one entry
// for each place the sheet writes a footer into, so that each total stands under its
// own column. An entry holds the grid's footer sum of its column (GetFooterSum) and the
// field's name where the column's field is one of `summed` (any letter case), and stays
// empty everywhere else. `serial` says whether the export writes its serial-number column
// first (TZQExcel::ID, the catalogue's ExcelSerial); it moves the columns one to the
// right but not the footers. Without it the sheet's first column has no footer place,
// and a total asked for there is left out.
TExcelFieldArray ExcelFooterSums(const TExcelFieldArray& columns, bool serial, const TZQNDBGrid& grid,
                                 const QStringList& summed);

// The fields of `columns` whose names contain one of `parts`, in column order.
QStringList ExcelColumnsContaining(const TExcelFieldArray& columns, const QStringList& parts);
