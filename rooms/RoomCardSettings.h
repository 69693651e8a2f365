#pragma once

struct TRecordCardDescriptor;

// Where the room card departs from the record-card engine's usual card: the spare columns
// stand in slots 3 to 20 (slot 2 is the occupant's), the note row takes the lowest free
// row after a used one, the room number comes first in the tab order, an empty field table
// shows "资料编号", "资料名称" and "备注", editors are named after the whole room column; the
// documents and pictures ("Y", "X"), the title word "物业", the set-up window's hint line
// and the slots' proposals when the field table does not say.
void ApplyRoomCardSettings(TRecordCardDescriptor& d);
