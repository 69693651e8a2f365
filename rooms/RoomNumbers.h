#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

namespace zq {
class Database;
}

// The numbers a room receives when it is filed under a node by a batch: its record
// identifier and its order number.

// The counter of the next room of a run: 1 … 999, then 0 and on again.
inline int NextRoomCounter(int counter) { return counter >= 999 ? 0 : counter + 1; }

// The order number of a room filed next under the node: the node's order path and a
// serial of 3 digits after the highest among the node's rooms under that path (001 for the
// first). No two rooms of a node share one (a unique index holds it): once the node holds
// serial 999 the result is empty, and the room is refused with RoomOrderFullText().
QString NextRoomOrder(zq::Database& db, const QString& nodeCode, const QString& orderPath);
// The order number that follows `last` under the path, as NextRoomOrder gives it when `last`
// is the node's highest (001 when `last` is empty or of another path).
QString FollowingRoomOrder(const QString& orderPath, const QString& last);

// The identifiers and order numbers of one batch of new rooms (a copy, an import), found
// set-based rather than by a look-up a room: the identifiers stored under a clock hour are
// read once, when the batch first needs that hour, and a node's highest order number once;
// the batch then counts on in memory, told of every room it files (Filed).
class TRoomBatchNumbers {
public:
    explicit TRoomBatchNumbers(zq::Database& db) : db_(db) {}

    // The time stamp of the insert rule: `prefix` and "yymmddhhnnss" of the first second
    // from `at` on that is not a stored identifier itself.
    QString FreeStamp(const QString& prefix, const QDateTime& at);

    // The record identifier of one room of the run: `stamp` (prefix and "yymmddhhnnss")
    // with the run's counter behind it. An identifier that is taken already (a room of an
    // earlier run within the same second, a thousand rooms ago in this run, or another
    // workstation's) moves the stamp on, second by second, to the first one free with the
    // same counter. At most 16 characters.
    QString FreeRecordId(const QString& stamp, int counter);

    // The order number the next room filed under the node gets (NextRoomOrder).
    QString NextOrder(const QString& nodeCode, const QString& orderPath);

    // A room of the batch is stored under this identifier, node and order number.
    void Filed(const QString& recordId, const QString& nodeCode, const QString& order);

    // Forgets what was read: another workstation filed rooms meanwhile.
    void Forget();

private:
    bool taken(const QString& prefix, const QString& id);
    // The "yymmddhhnnss" of the second after, empty after a text that is none.
    QString nextSecond(const QString& stamp);

    zq::Database& db_;
    // The identifiers stored under each hour read so far (prefix and "yymmddhh").
    QHash<QString, QSet<QString>> hours_;
    struct NodeOrders {
        QString path;
        QString next; // the order number the next room filed gets
    };
    QHash<QString, NodeOrders> orders_;
    QHash<QString, QString> nextSeconds_;
    qint64 clockSecond_ = -1;
    QString clockText_;
};

// The refusal of a room whose node has no order number left: the room card's counter
// says the same.
QString RoomOrderFullText();
