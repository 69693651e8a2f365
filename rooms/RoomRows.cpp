/*
 * Builds the rules by which a new room gets its identifier, creator, creation date and order
 * number.
 */
#include "rooms/RoomRows.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "platform/db/Dataset.h"

TInsertDataArray NewRoomInsertRules()
{
    TInsertData record;
    record.FieldName = QStringLiteral("ROOM_RECORD_ID");
    record.Caption = QStringLiteral("纪录编号");
    record.Kind = QStringLiteral("T");
    // The length of a yymmddhhnnss stamp: "E", 12 digits and a counter of up to 3 digits make the
    // 16 characters that FreeRecordId allows.
    record.Length = 12;
    record.Prefix = QStringLiteral("E");
    TInsertData creator;
    creator.FieldName = QStringLiteral("CREATE_NAME");
    creator.Kind = QStringLiteral("A");
    creator.Value = CurrentUserName;
    TInsertData created;
    created.FieldName = QStringLiteral("CREATE_DATE");
    created.Kind = QStringLiteral("A");
    created.Value = WorkDate;
    // Incomplete as returned: the prefix and condition depend on the node, so the caller sets them
    // before inserting.
    TInsertData order;
    order.FieldName = QStringLiteral("ROOM_ORDER");
    order.Caption = QStringLiteral("排列序号");
    order.Kind = QStringLiteral("C");
    order.Length = 3;
    return MakeRules<TInsertData>({record, creator, created, order});
}
