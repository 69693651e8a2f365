#pragma once

#include "recordcard/RecordCardLists.h"

#include <QString>
#include <vector>

namespace residents {

// The members list's rules over the member table alone, from the field-table rows in slot
// order: the hidden record id (required), the name (the field table's row, else "成员名称"),
// every other row in slot order, then the audit columns; no room columns and no footers.
// Over an empty field table, the eight default columns under their default captions. The
// print fields hold the family columns from index 1 (alias "D", detail list only); index
// 0 and the room's places (from PrintRoomIndex) stay empty. Sorts: the rows marked "是",
// by their column. Stores each column's caption (FamilyColumnCaption).
TRecordCardColumns BuildMemberListColumns(const std::vector<TRecordCardFieldRow>& rows);
constexpr int PrintRoomIndex = 38; // the room's print fields, entries 38 to 65
constexpr int PrintFieldCount = 68;

// The family query's rules over the members joined with their rooms: the room status to
// search by (alias B, the statuses as its value list, not a result column), the room's
// address line, each row's column (alias A; number columns summed, the name counted) and
// behind the name the room's columns, then the audit columns of the member (alias A, so
// that a search on them names one table). The print fields: each row's column, the room's
// behind the name, from entry 3 (alias "D", both lists). Sorts: "A." + each column marked
// "是". Stores each column's caption, and the room captions of ROOM_ID and CLIENT_NAME.
TRecordCardColumns BuildFamilyQueryColumns(const std::vector<TRecordCardFieldRow>& rows, const QString& statusValues);
constexpr int QueryPrintFieldCount = 38;

// The family query's statement: the members joined with their rooms (a member whose room
// row is gone is not listed) and the room's address line as CLIENT_ROOM_ADD, then the find
// condition and the node condition (each empty for none), then the order text.
QString FamilyQuerySelect(const QString& findCondition, const QString& nodeCondition, const QString& orderText);

} // namespace residents
