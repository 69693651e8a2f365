#pragma once

#include "core/ColumnRules.h"
#include "recordcard/RecordSteps.h"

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

using TRoomStep = TRecordStep;
// "首条" ... "末条" of a window opened for one room: StepRecords over the caller's room list.
inline void StepRooms(zq::Dataset* rooms, TRoomStep step, const std::function<void()>& show)
{
    StepRecords(rooms, step, show);
}
