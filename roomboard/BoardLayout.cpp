/*
 * Reads a user's stored board layout and works out how many columns fit a grid, with stored and
 * typed numbers rounded by one helper.
 */
#include "roomboard/BoardLayout.h"

#include "core/MoneyText.h"
#include "platform/db/Database.h"

#include <algorithm>
#include <cmath>

namespace roomboard {

int RoundedNumber(const QString& text) { return int(std::nearbyint(MoneyTextToNumber(text).toDouble())); }

TBoardLayout ReadBoardLayout(const QString& userId, const QString& databaseName)
{
    const zq::ResultRows rows = zq::Database::ByName(databaseName).Select(
        QStringLiteral("SELECT COL_COUNT, COL_WIDTH FROM SYS_ROOM_PICTURE_TABLE WHERE USE_ID = :USE_ID"),
        {{QStringLiteral("USE_ID"), userId}});
    if (rows.isEmpty()) return {};
    return {RoundedNumber(rows.rows.front().at(0).toString()), RoundedNumber(rows.rows.front().at(1).toString())};
}

int ColumnsThatFit(int gridWidth, int cellWidth)
{
    if (cellWidth < 1) cellWidth = DesignedCellWidth;
    // 800 over 83 gives 9.64, less 0.5 is 9.14, so 9; exactly 747 gives 8.5, which rounds to 8.
    return std::max(1, int(std::nearbyint(double(gridWidth) / cellWidth - 0.5)));
}

} // namespace roomboard
