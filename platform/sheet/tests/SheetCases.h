#pragma once

// The expected cells of a sheet as a table: each case names a cell, its type and the
// text it reads as.

#include "platform/sheet/SheetReader.h"

#include <gtest/gtest.h>

#include <span>

namespace sheettest {

using T = zq::SheetCellType;

struct CellCase {
    const char* name;
    int row;
    int column;
    zq::SheetCellType type;
    const char* text; // AsString
};

inline void ExpectCells(const zq::Sheet& sheet, std::span<const CellCase> cases)
{
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.name);
        const zq::SheetCell& cell = sheet.Cell(c.row, c.column);
        EXPECT_EQ(cell.type, c.type);
        EXPECT_EQ(cell.AsString(), QString::fromUtf8(c.text));
    }
}

inline void ExpectCells(const zq::Sheet& sheet, std::initializer_list<CellCase> cases)
{
    ExpectCells(sheet, std::span<const CellCase>(cases.begin(), cases.size()));
}

} // namespace sheettest
