#pragma once

#include "roomboard/BoardCells.h"

#include <QString>

#include <vector>

struct TRoomStatusValues;

namespace zq {
class Dataset;
}

namespace roomboard {

// The rows a fill may take at most.
inline constexpr int MaxBoardRows = 10001;

// What one fill of the board shows: the node's own rooms under a header with the node's
// name, then each child node in its order, from a new row, under a header with the child's
// name and with the rooms of the child's whole subtree; a child without a matching room
// leaves one empty row. Rooms run in ROOM_ORDER, ROOM_ID order, `columns` cells a row.
struct TBoardFill {
    std::vector<BoardCell> Cells; // in placing order
    int Rows = 0;                 // the rows the groups took
    bool Truncated = false;       // stopped at MaxBoardRows with groups or rooms left over
};

// The condition of one group's rooms, without alias: for the node's own rooms (no group
// begun yet) its own code, for a child group the child's subtree; joined with `find` by
// " AND ". Under the root every group matches no room. Empty for a child without code.
QString BoardGroupCondition(const QString& nodeId, bool atRoot, int groupsBegun, const QString& childId,
                            const QString& find);

// Fills the board of a node (the root "G001" shows nothing). `rooms` is the dataset the
// groups are read into, one statement per group, read once; `statuses` gives the colours.
// Database errors throw.
TBoardFill FillBoard(zq::Dataset& rooms, const QString& nodeId, const QString& nodeName, const QString& find,
                     int columns, const TRoomStatusValues& statuses);

} // namespace roomboard
