/*
 * Puts together the SQL text of the room list from two ready-made conditions, the search and the
 * selected node, either of which may be empty. A search with the charge filter gets a form joined
 * to the charge items; the others read the room table alone. All forms end in the same sort.
 */
#include "rooms/RoomRegisterQueries.h"

namespace {

// The calculated columns go behind the select list of each form, which otherwise stands
// as the register has always run it.
const QString kCalculated = QStringLiteral(
    ", COALESCE(A.ROOM_ADD,'') || COALESCE(A.ROOM_ID,'') || ' ' || COALESCE(A.CLIENT_NAME,'') AS CLIENT_ROOM_ADD"
    ", COALESCE(A.ROOM_ADD,'') || COALESCE(A.ROOM_ID,'') AS CLIENT_ROOM_ADD_NEW");

} // namespace

// An exact, case-sensitive match on the table list inside the condition: the code that writes the
// condition must keep this spelling, spacing included, or the join is left out.
bool HasChargeItemFilter(const QString& find)
{
    return find.contains(QLatin1String("ZQ_CLIENT_PAY_MASTER_TABLE A,ZQ_CLIENT_PAY_DETAIL_TABLE B"));
}

QString RoomRegisterStatement(const QString& find, const QString& node)
{
    QString sql;
    if (HasChargeItemFilter(find)) {
        // `find` cannot be empty here, as it contains the matched text, so it may follow AND
        // directly. DISTINCT over room columns alone folds a room with three charge items into one
        // row.
        sql = QStringLiteral("SELECT DISTINCT  A.*") + kCalculated +
              QStringLiteral(" FROM ZQ_ROOM_TABLE A,ZQ_ROOM_CHARGE_ITEM_TABLE B WHERE A.ROOM_RECORD_ID = B.ROOM_RECORD_ID AND ") +
              find;
        if (!node.isEmpty()) sql += QStringLiteral(" AND ") + node;
    } else if (node.isEmpty()) {
        sql = QStringLiteral("SELECT DISTINCT  *") + kCalculated + QStringLiteral(" FROM ZQ_ROOM_TABLE A ");
        if (!find.isEmpty()) sql += QStringLiteral("WHERE ") + find;
    } else if (find.isEmpty()) {
        sql = QStringLiteral("SELECT DISTINCT *") + kCalculated + QStringLiteral(" FROM ZQ_ROOM_TABLE A WHERE ") + node;
    } else {
        // `find` brings its own brackets, so an OR inside it stays within the search and cannot
        // widen the node condition.
        sql = QStringLiteral("SELECT DISTINCT  *") + kCalculated + QStringLiteral(" FROM ZQ_ROOM_TABLE A WHERE ") + find +
              QStringLiteral(" AND ") + node;
    }
    return sql + QStringLiteral(" ORDER BY A.ROOM_ORDER,A.ROOM_ID");
}
