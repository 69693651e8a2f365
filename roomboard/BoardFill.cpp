/*
 * Lays out the status board of one region node as a list of coloured cells. FillBoard places the
 * node's own rooms first and then one group for each direct child, building each group's WHERE
 * text with BoardGroupCondition. A Placer runs the query and carries the row position from group
 * to group, so their order decides the layout. Both share the caller's dataset, which is reopened
 * for each group.
 */
#include "roomboard/BoardFill.h"

#include "core/TreeCodes.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlText.h"
#include "rooms/RegionTree.h"
#include "rooms/RoomStatuses.h"

#include <algorithm>

namespace roomboard {

// groupsBegun 0 selects rooms directly under the node; a later group uses the child's code
// condition instead. An empty group condition gives an empty result even when find is set, and the
// caller takes that as the end.
QString BoardGroupCondition(const QString& nodeId, bool atRoot, int groupsBegun, const QString& childId,
                            const QString& find)
{
    QString group;
    if (atRoot)
        group = QStringLiteral(" ROOM_TYPE_ID = 'GSQL_STR'");
    else if (groupsBegun == 0)
        group = QStringLiteral(" ROOM_TYPE_ID = ") + zq::QuoteLiteral(nodeId) + QLatin1Char(' ');
    else
        group = RoomTypeCodeCondition(childId, QString());
    if (group.isEmpty()) return {};
    return find.isEmpty() ? group : group + QStringLiteral(" AND ") + find;
}

namespace {

// Places the groups one after the other.
class Placer {
public:
    // At least one column is kept; with exactly one, the header stands alone and every room wraps
    // to a new row.
    Placer(zq::Dataset& rooms, int columns, const TRoomStatusValues& statuses, TBoardFill& fill)
        : rooms_(rooms), columns_(std::max(1, columns)), statuses_(statuses), fill_(fill)
    {
    }

    // One group; false when the board is full.
    bool Group(const QString& condition, const QString& header, bool own)
    {
        if (row_ >= MaxBoardRows) return full();
        rooms_.Close();
        rooms_.SetSQL(QStringLiteral("SELECT * FROM ZQ_ROOM_TABLE WHERE ") + condition +
                      QStringLiteral(" ORDER BY ROOM_ORDER,ROOM_ID"));
        rooms_.Open();
        if (rooms_.IsEmpty()) {
            rooms_.Close();
            // The node's own rooms leave nothing; an empty child group its row.
            if (!own) fill_.Rows = ++row_;
            return true;
        }
        BoardCell head;
        head.Row = row_;
        head.Caption = header;
        head.Color = HeaderCellColor;
        head.IsHeader = true;
        fill_.Cells.push_back(head);
        // The header takes column 0. With 4 columns and 5 rooms, the first row holds the header
        // and 3 rooms, the second 2 rooms from column 0, and the next group begins two rows down.
        int col = 1;
        const zq::Field& id = rooms_.FieldByName(QStringLiteral("ROOM_RECORD_ID"));
        const zq::Field& number = rooms_.FieldByName(QStringLiteral("ROOM_ID"));
        const zq::Field& client = rooms_.FieldByName(QStringLiteral("CLIENT_NAME"));
        const zq::Field& status = rooms_.FieldByName(QStringLiteral("STATUS"));
        for (int r = 0; r < rooms_.RecordCount(); ++r) {
            if (col == columns_) {
                col = 0;
                // Cells placed before the limit stay in the result.
                if (++row_ >= MaxBoardRows) return full();
            }
            BoardCell cell;
            cell.Row = row_;
            cell.Col = col++;
            cell.RoomRecordId = rooms_.CellText(r, id);
            cell.Caption = rooms_.CellText(r, number);
            cell.Hint = rooms_.CellText(r, client);
            cell.Color = RoomCellColor(statuses_, rooms_.CellText(r, status));
            fill_.Cells.push_back(std::move(cell));
        }
        fill_.Rows = ++row_;
        return true;
    }

private:
    bool full()
    {
        fill_.Truncated = true;
        fill_.Rows = MaxBoardRows;
        return false;
    }

    zq::Dataset& rooms_;
    const int columns_;
    const TRoomStatusValues& statuses_;
    TBoardFill& fill_;
    int row_ = 0;
};

} // namespace

TBoardFill FillBoard(zq::Dataset& rooms, const QString& nodeId, const QString& nodeName, const QString& find,
                     int columns, const TRoomStatusValues& statuses)
{
    TBoardFill fill;
    // The root stands for every estate: its board stays empty.
    if (nodeId.isEmpty() || nodeId == RegionRootId) return fill;
    const zq::ResultRows children = rooms.Db().Select(
        QStringLiteral("SELECT ROOM_TYPE_ID,ROOM_TYPE_NAME,ORDER_ID FROM ZQ_ROOM_TYPE_TABLE WHERE PRIOR_ID = :ID ORDER BY ORDER_ID"),
        {{QStringLiteral("ID"), nodeId}});
    Placer placer(rooms, columns, statuses, fill);
    if (!placer.Group(BoardGroupCondition(nodeId, false, 0, QString(), find), nodeName, true)) return fill;
    int begun = 0;
    for (const auto& child : children.rows) {
        // The counter is raised before the call, so a child never passes 0, which stands for the
        // node's own rooms.
        const QString condition = BoardGroupCondition(nodeId, false, ++begun, child.at(0).toString(), find);
        if (condition.isEmpty()) break;
        if (!placer.Group(condition, child.at(1).toString(), false)) break;
    }
    rooms.Close();
    return fill;
}

} // namespace roomboard
