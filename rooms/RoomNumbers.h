#pragma once

#include <QString>

namespace zq {
class Database;
class Dataset;
}

// The numbers a room receives when it is filed under a node by a batch: its record
// identifier and its order number.

// The record identifier of one room of a run: the stamp its insert rule gave ("E" and
// "yymmddhhnnss") with the run's counter behind it. An identifier that is taken already
// (a room of an earlier run within the same second, a thousand rooms ago in this run, or
// another workstation's) moves the stamp on, second by second, to the first one free with
// the same counter. With `rows` (the dataset the room is being added to) an identifier
// its other rows hold counts as taken too. At most 16 characters.
QString FreeRoomRecordId(zq::Database& db, const QString& stamp, int counter, const zq::Dataset* rows = nullptr);

// The counter of the next room of a run: 1 … 999, then 0 and on again.
inline int NextRoomCounter(int counter) { return counter >= 999 ? 0 : counter + 1; }

// The order number of a room filed next under the node: the node's order path and a
// serial of 3 digits after the highest among the node's rooms under that path (001 for the
// first). No two rooms of a node share one (a unique index holds it): once the node holds
// serial 999 the result is empty, and the room is refused with RoomOrderFullText().
QString NextRoomOrder(zq::Database& db, const QString& nodeCode, const QString& orderPath);

// The refusal of a room whose node has no order number left: the room card's counter
// says the same.
QString RoomOrderFullText();
