#pragma once

#include "core/ColumnRules.h"

#include <functional>

namespace zq {
class Dataset;
}

// What the rooms' windows share about room rows: the rules of a new room, and the walk of
// a window through its caller's list of rooms.

// The insert rules of a new room: ROOM_RECORD_ID "E" + the time stamp, CREATE_NAME the
// current user, CREATE_DATE today, and the 3-digit ROOM_ORDER counter whose prefix and
// condition the operation that adds the room fills in (the node's order path and its
// rooms). A fresh array each call: a query keeps the array it is handed.
TInsertDataArray NewRoomInsertRules();

enum class TRoomStep { First, Prior, Next, Last };
// "首条", "前条", "下条", "末条" of a window opened for one room: moves the caller's room list,
// then `show` runs for the room it stands on; "已到第一个纪录" after a prior step from the
// first room, "已到最后一个纪录" after a next step from the last. Nothing on a missing, closed
// or empty list.
void StepRooms(zq::Dataset* rooms, TRoomStep step, const std::function<void()>& show);
