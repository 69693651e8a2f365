#pragma once

#include <QString>

namespace roomboard {

// Each user's layout of the status board in SYS_ROOM_PICTURE_TABLE (one row per USE_ID):
// how many rooms stand in a row and how wide a cell is.

inline constexpr int DesignedCellWidth = 83;

struct TBoardLayout {
    int ColCount = 0; // below 1: as many columns as fit
    int ColWidth = 0; // below 1: the designed width
};

// The user's row, its numbers rounded; 0 and 0 for a user without one.
TBoardLayout ReadBoardLayout(const QString& userId, const QString& databaseName = QStringLiteral("ZQRoomDataBase"));

// A number typed or stored as text (MoneyTextToNumber), rounded half to even.
int RoundedNumber(const QString& text);

// The columns of that width a grid of that width holds: Round(width ÷ cell − 0.5), halves
// to even; never below 1.
int ColumnsThatFit(int gridWidth, int cellWidth);

} // namespace roomboard
