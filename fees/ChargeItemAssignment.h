#pragma once

#include "core/Settings.h"

#include <QString>

#include <functional>

// The charge item register's batch command: a catalogue item given to every room a room
// search finds as one of its fixed charge items, or taken from them.

// The rooms a search condition finds (empty: every room): ZQ_ROOM_TABLE under the alias
// "A", with the calculated address CLIENT_ROOM_ADD (ROOM_ADD + ROOM_ID + " " +
// CLIENT_NAME) the search offers. The condition comes from the find dialog, which quotes
// its values.
QString RoomSearchSource();

// How many rooms the condition finds.
int CountFoundRooms(const QString& roomCondition);
// How many of them hold the item among their fixed charge items.
int CountRoomsHoldingItem(const QString& itemName, const QString& roomCondition);

// Writes the item into the fixed items of every room found, in one transaction: a room
// that holds it already keeps its readings, dates and usage, and takes the item's
// category, cycle, price, explanation, coefficient and minimum and a new creator and date;
// a room without it gets a new row. With formula 107 or 108 the usage is the room's area,
// with wear formula 204 the wear is the item's coefficient; the total usage is usage +
// wear and the amount total × price rounded by `rule`, written whatever they come to.
// The rooms, the item and the readings are read inside the transaction, the rooms' rows of
// the item locked until the commit: another workstation's save of a reading meanwhile waits
// for it and is kept, and a row it adds meanwhile is updated as the rooms that held the item.
// `progress` gets the number of rooms done after each room. Returns the number of rooms
// written (0: none found, nothing written). Database errors throw and write nothing.
int AssignChargeItemToRooms(const QString& itemName, const QString& roomCondition, const DecimalRule& rule,
                            const std::function<void(int done, int total)>& progress = {});

// Deletes the item from the fixed items of the rooms found (all rooms for an empty
// condition) in one statement; the number of rows deleted. Errors throw.
qint64 RemoveChargeItemFromRooms(const QString& itemName, const QString& roomCondition);
