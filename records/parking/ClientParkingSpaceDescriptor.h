#pragma once

#include "recordcard/RecordCardDescriptor.h"

// The parking spaces on the record-card engine: 33 slots, the space number typed in slot 1
// (unique, no numbering setting), the note in slot 33, the status, the start and the end
// date-time, one estate per space, the room that uses the space picked into
// PARKING_ROOM_ADD, documents, and the title "停车位" the office may rename (program 6 of
// group 3). Built once, from texts alone: titles and program names are read when a window
// opens.
const TRecordCardDescriptor& ClientParkingSpaceDescriptor();

// What the room picker's chosen room gives PARKING_ROOM_ADD: its address, a blank and its
// resident, trimmed (a room without resident gives its address alone).
QString ParkingRoomText(const QString& roomAdd, const QString& clientName);
