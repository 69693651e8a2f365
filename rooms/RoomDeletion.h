#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zq {
class Database;
class Params;
}

// What goes with a room when it is deleted, and what keeps it. The statements bind the
// room's record identifier; callers run them inside one transaction with the room row's
// own deletion, and remove the attachment files only once that transaction committed.

// The records of other modules that keep a room, in the order they are looked for.
enum class TRoomHold { None, Charges, Bills, Repairs, Complaints, Family };

// The first kind of record that still refers to the room, counted in the tables (charges
// due, bills, repair requests, complaints, then, with `withFamily`, family members).
// Database errors throw.
TRoomHold FindRoomHold(zq::Database& db, const QString& roomRecordId, bool withFamily = true);
// The refusal the register shows for it ("有该物业的应收费用，该物业不能删除", ...), made with
// the current titles of the renamable modules; empty for None.
QString RoomHoldMessage(TRoomHold hold);

// The rows that go with a room, in the order they are deleted.
enum class TRoomRows { Files, Pictures, Notes, ChargeItems };
// Deletes them; the step whose statement failed, or none. A failure leaves the caller's
// transaction to be rolled back.
std::optional<TRoomRows> DeleteRoomRows(zq::Database& db, const QString& roomRecordId);
// "该物业的电子文档记录删除过程发生错误", ... for the step.
QString RoomRowsMessage(TRoomRows step);

// The rows of the room's family members: their documents, their pictures, the members.
enum class TFamilyRows { Files, Pictures, Members };
// Deletes them in that order; the step whose statement failed, or none (nothing is undone
// here: the caller rolls back).
std::optional<TFamilyRows> DeleteFamilyRows(zq::Database& db, const QString& roomRecordId);

// The attachment files of rows being deleted. Collected while the rows are read, removed
// after the deletion committed; dropped when it did not. A row without a title has no
// file. Only a plain file name is ever removed, and only inside DataFile.
class TAttachmentFiles {
public:
    // The files of the room's documents and pictures.
    void CollectRoom(zq::Database& db, const QString& roomRecordId);
    // The files of the documents and pictures of the room's family members.
    void CollectFamily(zq::Database& db, const QString& roomRecordId);
    // Removes every collected file from the program folder's DataFile, passing over missing
    // ones, and forgets them.
    void Remove();
    void Clear() { names_.clear(); }
    // Takes over the files of another collection.
    void Take(TAttachmentFiles& other)
    {
        names_ += other.names_;
        other.names_.clear();
    }
    const QStringList& Names() const { return names_; }

private:
    void collect(zq::Database& db, const QString& sql, const zq::Params& params);
    QStringList names_;
};
