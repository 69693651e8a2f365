#pragma once

#include <QString>

// The statements of the room register. `find` is the search condition as the register
// keeps it ("(" + the find dialog's parts + ")", or empty for all rooms); `node` the
// subtree condition of the selected node on the alias "A" (RoomTypeChildCondition), empty
// for the root. Both come from the find dialog and the tree, whose values they quote.

// What a search cancelled at the window's opening leaves in force: no room meets it, so
// every node shows an empty grid until a search is made.
inline const QString NoRoomsCondition = QStringLiteral("ROOM_RECORD_ID ='ROOM_RECORD_ID'");

// True when the search holds the paid or unpaid charge filter, which joins the rooms to
// their fixed charge items.
bool HasChargeItemFilter(const QString& find);

// The room list of the register, sorted by " ORDER BY A.ROOM_ORDER,A.ROOM_ID": every room
// column (alias "A") and the two calculated address columns CLIENT_ROOM_ADD (ROOM_ADD +
// ROOM_ID + " " + CLIENT_NAME) and CLIENT_ROOM_ADD_NEW (ROOM_ADD + ROOM_ID). With a
// charge-item filter the rooms are joined to ZQ_ROOM_CHARGE_ITEM_TABLE B, one row a room.
QString RoomRegisterStatement(const QString& find, const QString& node);
