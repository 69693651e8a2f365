/*
 * Turns a room's status name into a cell colour by searching the status list in order and stopping
 * at the first match.
 */
#include "roomboard/BoardCells.h"

#include "rooms/RoomStatuses.h"

namespace roomboard {

QColor RoomCellColor(const TRoomStatusValues& statuses, const QString& status)
{
    for (const TRoomStatus& s : statuses.Statuses) {
        if (s.Name != status) continue;
        if (s.ColorText.isEmpty()) return NoStatusColor;
        return RoomStatusColor(s.ColorText).value_or(DefaultCellColor);
    }
    return NoStatusColor;
}

} // namespace roomboard
