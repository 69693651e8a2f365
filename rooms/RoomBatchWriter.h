#pragma once

#include "platform/db/Params.h"
#include "rooms/RoomNumbers.h"

#include <QHash>
#include <QString>

#include <vector>

class TZQQuery;
namespace zq {
class Database;
class Field;
}

// Why a room of a batch was not filed: the room column, the value it held and the reason.
struct TRoomRefusal {
    QString field; // the column, upper case; empty when no one column is to blame
    QString value;
    QString reason;
};

// Files the new rooms of one batch (the copy of a subtree, the spreadsheet import) through a
// room query, each as the query saves a new room: the values of its insert rules, its field
// and check rules, its insert statement; a room they refuse is not written, and nothing of
// it stays. What a save of one room looks up in the table (the free stamp and identifier,
// the node's next order number), the batch finds set-based through TRoomBatchNumbers; a
// clash with a room another workstation filed meanwhile draws them again. Runs in the
// caller's transaction.
class TRoomBatchWriter {
public:
    // `rooms`: open on the room table and holding no row; each room is added to it, written
    // and let go again. Its time-stamp rules take their stamps from the batch meanwhile.
    explicit TRoomBatchWriter(TZQQuery& rooms);
    ~TRoomBatchWriter();
    TRoomBatchWriter(const TRoomBatchWriter&) = delete;
    TRoomBatchWriter& operator=(const TRoomBatchWriter&) = delete;

    // Starts the next room: a new row holding the values of the insert rules, its record
    // identifier the stamp's with `counter` behind it, moved on to a free one.
    void Append(int counter);
    // Gives the room the order number of the next room filed under the node; false when
    // the node has given out its last one (RoomOrderFullText).
    bool DrawOrder(const QString& nodeCode, const QString& orderPath);
    // Writes the room being added; false when it was refused, Refusal() then says why. A
    // check rule of the query shows its own message; a refused write shows none (the batch
    // tells the clerk once it is over). Either way the row is let go.
    bool Save();
    // Lets the room being added go unwritten.
    void Cancel();
    const TRoomRefusal& Refusal() const { return refusal_; }

private:
    bool write();
    void redraw();
    TRoomRefusal tooWide() const;

    TZQQuery& rooms_;
    zq::Database& db_;
    TRoomBatchNumbers numbers_;
    QString insert_;
    std::vector<std::pair<QString, const zq::Field*>> values_; // the insert's parameters
    QString stored_;                                           // the read of a written room by its key
    std::vector<std::pair<QString, const zq::Field*>> keys_;
    zq::Params params_, keyParams_;
    QHash<QString, int> widths_; // declared text widths by column
    QString stamp_;
    int counter_ = 0;
    QString orderNode_, orderPath_;
    TRoomRefusal refusal_;
};
