/*
 * Guards a room's status against changes made by other users. One function compares the stored
 * status with the loaded one before an edit is saved; the other writes a new status and, when the
 * write is refused, finds out why and tells the user.
 */
#include "rooms/RoomStatusWrites.h"

#include "core/MessageBoxes.h"
#include "core/SaveTexts.h"
#include "platform/db/Database.h"
#include "rooms/RoomStatuses.h"

namespace {

QString recordIdOf(const TZQQuery& rooms)
{
    const zq::Field* f = rooms.FindField(QStringLiteral("ROOM_RECORD_ID"));
    return f ? f->AsString() : QString();
}

void refuseChangedBy(const QString& stored)
{
    ShowHintBox(QStringLiteral("该房产的状态已经被其他用户审核成 ") + stored +
                QStringLiteral("，请重新打开窗口刷新数据后再审核"));
}

} // namespace

bool RefuseRoomSaveOverChangedStatus(TZQQuery& rooms, QString* stored)
{
    // A room being added has no stored status to compare with, so just edits are checked.
    if (rooms.State() != zq::DatasetState::Edit) return false;
    const zq::Field& statusField = rooms.FieldByName(QStringLiteral("STATUS"));
    // The value from before the edit is compared, as the user may have altered the field since. If
    // the query holds no old value at that index, the field's current value stands in.
    const QString loaded = statusField.Index() < rooms.OldValues().size() ? rooms.OldValues()[statusField.Index()]
                                                                          : statusField.AsString();
    // The LEFT JOIN keeps the room's row even when its status is missing from the status table;
    // the type then reads as empty and the comparison of names decides.
    const zq::ResultRows rows =
        rooms.Db().Select(QStringLiteral("SELECT A.STATUS, B.STATUS_TYPE FROM ZQ_ROOM_TABLE A LEFT JOIN "
                                         "ZQ_ROOM_STATUS_TABLE B ON A.STATUS = B.ROOM_STATUS WHERE A.ROOM_RECORD_ID = :ID"),
                          {{QStringLiteral("ID"), recordIdOf(rooms)}});
    if (rows.isEmpty()) return false;
    const QString now = rows.rows.front().at(0).toString();
    // Filled in before the tests, so the caller gets the stored status even when the save may go
    // ahead.
    if (stored) *stored = now;
    // Tested before the comparison: a room of a final status is refused even if its status is the
    // one the edit started from.
    if (rows.rows.front().at(1).toString() == FinalStatusType) {
        ShowHintBox(QStringLiteral("该物业的状态类别已经被其他用户修改成 完成状态，不能保存您修改后的数据"));
        return true;
    }
    if (now != loaded) {
        refuseChangedBy(now);
        return true;
    }
    return false;
}

TZQQuery::StatusResult ChangeRoomStatus(TZQQuery& rooms, const QString& chosen,
                                        const QList<QPair<QString, QString>>& fields)
{
    // Taken before the write, so that the look-up after a refusal asks for the same room.
    const QString id = recordIdOf(rooms);
    const TZQQuery::StatusResult result = rooms.ChangeStatus({chosen, true, fields, true});
    if (result.written) return result;
    // A refused write alone does not tell a changed status from a deleted room; this second read
    // does.
    const bool exists = !rooms.Db()
                             .Select(QStringLiteral("SELECT ROOM_RECORD_ID FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = :ID"),
                                     {{QStringLiteral("ID"), id}})
                             .isEmpty();
    if (exists)
        refuseChangedBy(result.stored);
    else
        ShowHintBox(DeletedByOtherText);
    return result;
}
