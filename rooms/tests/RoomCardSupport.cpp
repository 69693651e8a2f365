/*
 * Rewrites the table that describes the card's slots, so that a test can set up a layout of its
 * own and then open a window over it.
 */
#include "rooms/tests/RoomCardSupport.h"

#include "platform/db/Database.h"
#include "rooms/RoomFields.h"

namespace roomtest {

// Whatever the table held before is gone; an empty list leaves it empty, which is a case of its
// own for the card. A dataset already open on the table has to be reopened by the caller.
void SetFields(zq::Database& db, const std::vector<FieldRow>& rows)
{
    db.Exec(QStringLiteral("DELETE FROM SYS_ROOM_FIELD_TABLE"));
    for (const FieldRow& row : rows) {
        const FieldRow* r = &row;
        const QString column = QString::fromLatin1(r->column);
        // May be null for a column without a kind; the row then gets String, 50 and 10.
        const TRecordCardKind* kind = RoomFieldDescriptor().KindOfColumn(column);
        db.Exec(QStringLiteral("INSERT INTO SYS_ROOM_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
                               "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER) VALUES (:N, :C, :T, :W, :D, :F, :O)"),
                {{QStringLiteral("N"), column},
                 {QStringLiteral("C"), QString::fromUtf8(r->caption)},
                 {QStringLiteral("T"), kind ? kind->FieldType : QStringLiteral("String")},
                 {QStringLiteral("W"), kind ? kind->Width : 50},
                 {QStringLiteral("D"), kind ? kind->DisplayWidth : 10},
                 {QStringLiteral("F"), QString::fromLatin1(r->findType)},
                 {QStringLiteral("O"), r->slot}});
    }
}

} // namespace roomtest
