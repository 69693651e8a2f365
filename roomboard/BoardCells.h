#pragma once

#include <QColor>
#include <QString>

#include <vector>

struct TRoomStatusValues;

namespace roomboard {

// The colours of the status board's cells.
inline const QColor DefaultCellColor(218, 252, 254); // no entry, an empty cell, a colour text that is not a colour
inline const QColor HeaderCellColor(247, 166, 242);
inline const QColor NoStatusColor(254, 250, 241); // a room whose status has no colour (or no status row)

// One header or room cell the board placed, in placing order.
struct BoardCell {
    int Row = 0;
    int Col = 0;
    QString RoomRecordId; // empty for a header
    QString Caption;      // ROOM_ID, or the node's name for a header
    QString Hint;         // CLIENT_NAME; empty for a header
    QColor Color;
    bool IsHeader = false;
};

// The colour of a room of that status: the STATUS_COLOR of the first listed status of
// that name read as a colour; NoStatusColor when that text is empty or no status has the
// name; DefaultCellColor when the text is no colour.
QColor RoomCellColor(const TRoomStatusValues& statuses, const QString& status);

} // namespace roomboard
