#pragma once

#include <QString>

namespace zq {
class Dataset;
}

namespace residents {

// The line a room is shown by over its members: ROOM_ADD + ROOM_ID + " " + CLIENT_NAME of
// the current row (no blank between the address and the number); empty on a closed or
// empty dataset.
QString RoomLine(zq::Dataset& rooms);

} // namespace residents
