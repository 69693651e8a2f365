#pragma once

#include "core/ColumnRules.h"
#include "recordcard/RecordCardDescriptor.h"

#include <QString>
#include <QStringList>

#include <vector>

// The room statistics by status: the rooms of a region subtree under the search, counted
// and summed per status.
namespace roomboard {

// "SELECT B.STATUS,COUNT(ROOM_RECORD_ID) AS ROOM_NUMBER,SUM(B.ROOM_NUMBER_FIELD1) ..." up to
// and including "FROM ZQ_ROOM_TABLE B ".
QString RoomSumSelect();
// The whole statement: the select, "WHERE " and the condition when there is one, the
// grouping by status and the order.
QString RoomSumStatement(const QString& condition, const QString& order);
// Two conditions joined by " AND ", either alone when the other is empty.
QString JoinConditions(const QString& first, const QString& second);

// One figure a chart can show: the number of rooms, or the sum of a number column.
struct TRoomMeasure {
    QString Field;
    QString Caption;
};
// "物业数量", then every row whose column contains "_NUMBER" or is CLIENT_PAY_SURPLUS.
std::vector<TRoomMeasure> RoomSumMeasures(const std::vector<TRecordCardFieldRow>& rows);
// What the statistics offer a template: the status and the measures, alias "M"; and the
// measures whose sums the print shows (the numbers and the balance).
std::vector<TPrintFields> RoomSumPrintFields(const std::vector<TRoomMeasure>& measures);
QStringList RoomSumFootedFields(const std::vector<TRoomMeasure>& measures);

// The rules of the statistics' query, grid and search: "状态" (its footer "合计"),
// "物业数量" (summed), one per row with the alias B (number columns summed to 2 decimals)
// and the six audit columns.
TFieldsDataArray RoomSumRules(const std::vector<TRecordCardFieldRow>& rows);

// The chart's title for a measure's caption: "物业数量数据分析图" for "物业数量", else "物业" +
// the caption + "数据分析图"; "物业数据分析图" without one.
QString RoomChartTitle(const QString& measureCaption);

} // namespace roomboard
