/*
 * Checks whether other records keep a room, deletes the rows that hang on it and its family
 * members, and removes their attachment files from disk. The deleting functions report a failed
 * statement as the step it belonged to, which the message functions turn into text, whereas the
 * checks let database exceptions through. Attachment names are read from the same rows the
 * deletions drop, so they have to be collected before those run. The files themselves go last,
 * because removing them cannot be rolled back with the transaction.
 */
#include "rooms/RoomDeletion.h"

#include "core/Globals.h"
#include "platform/db/Database.h"
#include "recordcard/AttachmentStore.h"

namespace {

const QString kRoomKey = QStringLiteral("ID");

// Every statement here names its single parameter :ID, so this one binding serves them all.
zq::Params roomKey(const QString& id) { return {{kRoomKey, id}}; }

// Expects a statement that yields one number; a value that does not convert becomes 0 and reads as
// no records.
bool counts(zq::Database& db, const QString& sql, const QString& id)
{
    return db.SelectValue(sql, roomKey(id)).toInt() > 0;
}

// Turns an exception into false so that the caller can name the failed step. The error's own text
// is dropped here, and nothing is rolled back.
bool run(zq::Database& db, const QString& sql, const QString& id)
{
    try {
        db.Exec(sql, roomKey(id));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Finds the members through ZQ_CLIENT_FAMILY_TABLE at the moment the statement runs, so it matches
// nothing once the room's member rows are gone.
const QString kFamilyOfRoom =
    QStringLiteral("FAMILY_RECORD_ID IN(SELECT FAMILY_RECORD_ID FROM ZQ_CLIENT_FAMILY_TABLE WHERE ROOM_RECORD_ID = :ID)");

} // namespace

// Stops at the first hit, so a room with both charges and bills reports Charges and the later
// tables are not queried. With withFamily false, a room that has only family members yields None.
TRoomHold FindRoomHold(zq::Database& db, const QString& id, bool withFamily)
{
    if (counts(db, QStringLiteral("SELECT COUNT(CHARGE_OUGHT_ID) FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE ROOM_RECORD_ID = :ID"), id))
        return TRoomHold::Charges;
    if (counts(db, QStringLiteral("SELECT COUNT(PAY_RECORD_ID) FROM ZQ_CLIENT_PAY_MASTER_TABLE WHERE ROOM_RECORD_ID = :ID"), id))
        return TRoomHold::Bills;
    if (counts(db, QStringLiteral("SELECT COUNT(ROOM_RECORD_ID) FROM ZQ_CLIENT_DEMAND_TABLE WHERE ROOM_RECORD_ID = :ID"), id))
        return TRoomHold::Repairs;
    if (counts(db, QStringLiteral("SELECT COUNT(ROOM_RECORD_ID) FROM ZQ_CLIENT_TRUCK_TABLE WHERE ROOM_RECORD_ID = :ID"), id))
        return TRoomHold::Complaints;
    if (withFamily &&
        counts(db, QStringLiteral("SELECT COUNT(ROOM_RECORD_ID) FROM ZQ_CLIENT_FAMILY_TABLE WHERE ROOM_RECORD_ID = :ID"), id))
        return TRoomHold::Family;
    return TRoomHold::None;
}

QString RoomHoldMessage(TRoomHold hold)
{
    // The title is passed in at each call, so a renamed module shows up in the next message
    // without any change here.
    auto records = [](const QString& title) {
        return QStringLiteral("有该物业的") + title + QStringLiteral("资料,不能删除该物业资料");
    };
    switch (hold) {
    case TRoomHold::None:
        return {};
    case TRoomHold::Charges:
        return QStringLiteral("有该物业的应收费用，该物业不能删除");
    case TRoomHold::Bills:
        return QStringLiteral("有该物业的收费记录，该物业不能删除");
    case TRoomHold::Repairs:
        return records(RepairTitle);
    case TRoomHold::Complaints:
        return records(ComplaintTitle);
    case TRoomHold::Family:
        return records(FamilyTitle);
    }
    return {};
}

std::optional<TRoomRows> DeleteRoomRows(zq::Database& db, const QString& id)
{
    // Pairs each statement with the step to report, so the array order is both the deletion order
    // and the meaning of the result.
    const struct {
        TRoomRows step;
        const char* sql;
    } steps[] = {
        {TRoomRows::Files, "DELETE FROM ZQ_ROOM_MASTER_FILE_TABLE WHERE ROOM_RECORD_ID = :ID"},
        {TRoomRows::Pictures, "DELETE FROM ZQ_ROOM_MASTER_PICTURE_TABLE WHERE ROOM_RECORD_ID = :ID"},
        {TRoomRows::Notes, "DELETE FROM ZQ_ROOM_NOTE_TABLE WHERE ROOM_RECORD_ID = :ID"},
        {TRoomRows::ChargeItems, "DELETE FROM ZQ_ROOM_CHARGE_ITEM_TABLE WHERE ROOM_RECORD_ID = :ID"},
    };
    // Leaves at the first failure: if Notes fails, Files and Pictures have already been deleted
    // within the transaction and ChargeItems is not attempted.
    for (const auto& s : steps)
        if (!run(db, QString::fromLatin1(s.sql), id)) return s.step;
    return std::nullopt;
}

QString RoomRowsMessage(TRoomRows step)
{
    // ChargeItems is the fallback branch, so a newly added step would get its wording until it has
    // a case of its own.
    const QString what = step == TRoomRows::Files      ? QStringLiteral("的电子文档记录")
                         : step == TRoomRows::Pictures ? QStringLiteral("的图片文件记录")
                         : step == TRoomRows::Notes    ? QStringLiteral("的说明")
                                                       : QStringLiteral("的固定收费项目");
    return QStringLiteral("该") + RoomWord + what + QStringLiteral("删除过程发生错误");
}

std::optional<TFamilyRows> DeleteFamilyRows(zq::Database& db, const QString& id)
{
    if (!run(db, QStringLiteral("DELETE FROM ZQ_FAMILY_MASTER_FILE_TABLE WHERE ") + kFamilyOfRoom, id)) return TFamilyRows::Files;
    if (!run(db, QStringLiteral("DELETE FROM ZQ_FAMILY_MASTER_PICTURE_TABLE WHERE ") + kFamilyOfRoom, id))
        return TFamilyRows::Pictures;
    // The members must go last, since both statements above select their rows through this table.
    if (!run(db, QStringLiteral("DELETE FROM ZQ_CLIENT_FAMILY_TABLE WHERE ROOM_RECORD_ID = :ID"), id)) return TFamilyRows::Members;
    return std::nullopt;
}

// Reads columns by position: the first is the record identifier, which serves as the file name,
// and the second is the title. A statement passed in has to select them in that order.
void TAttachmentFiles::collect(zq::Database& db, const QString& sql, const zq::Params& params)
{
    for (const auto& row : db.Select(sql, params).rows)
        if (!row[1].toString().isEmpty()) names_ << row[0].toString();
}

void TAttachmentFiles::CollectRoom(zq::Database& db, const QString& id)
{
    collect(db, QStringLiteral("SELECT FILE_RECORD_ID,FILE_TITLE_NAME FROM ZQ_ROOM_MASTER_FILE_TABLE WHERE ROOM_RECORD_ID = :ID"),
            roomKey(id));
    collect(db,
            QStringLiteral("SELECT PICTURE_RECORD_ID,PICTURE_TITLE_NAME FROM ZQ_ROOM_MASTER_PICTURE_TABLE WHERE  ROOM_RECORD_ID = :ID"),
            roomKey(id));
}

void TAttachmentFiles::CollectFamily(zq::Database& db, const QString& id)
{
    collect(db, QStringLiteral("SELECT FILE_RECORD_ID,FILE_TITLE_NAME FROM ZQ_FAMILY_MASTER_FILE_TABLE WHERE ") + kFamilyOfRoom,
            roomKey(id));
    collect(db,
            QStringLiteral("SELECT PICTURE_RECORD_ID,PICTURE_TITLE_NAME FROM ZQ_FAMILY_MASTER_PICTURE_TABLE WHERE ") + kFamilyOfRoom,
            roomKey(id));
}

void TAttachmentFiles::Remove()
{
    // Without the program's folder it is not known which DataFile holds them.
    if (!DataRootFolder.isEmpty())
        for (const QString& name : names_) attachments::Remove(name);
    // The names are dropped even when the folder was unknown and no file was removed, so a later
    // call does not retry them.
    names_.clear();
}
