#pragma once

#include "core/ColumnRules.h"
#include "platform/db/Params.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace zq {
class Dataset;
}

// The statements and column rules of the bill statistics per room and of the bill-line
// statistics per room and charge item, with their drill-downs. Bills are alias A, rooms
// B and, in the line statistics, lines C.

inline const QString StatisticsProgramGroup = QStringLiteral("物业收费管理");
inline const QString BillSumProgramName = QStringLiteral("物业收费单据统计查询");
inline const QString LineSumProgramName = QStringLiteral("物业收费明细统计查询");
namespace payments {
inline const QString LedgerProgramName = QStringLiteral("物业收费单据台账管理");
}

// One condition that a drill-down's row must meet: the statement's column ("A.CLIENT_NAME")
// equal to the field of the statistics row ("CLIENT_NAME").
using RowMatch = std::pair<QString, QString>;

// The conditions, joined with " AND ", that select the rows behind the current row of
// `row`: each statement column equal to the row's value, bound as a parameter named
// `prefix` + a number. A null value matches only nulls ("IS NULL"), so a room without
// an order number or a bill without a resident drills down to its own bills.
QString RowMatchCondition(const zq::Dataset& row, const std::vector<RowMatch>& matches, zq::Params& params,
                          const QString& prefix = QStringLiteral("ROW"));

// ROOM_ADD + ROOM_ID + " " + CLIENT_NAME, written by the statement: `room` and `bill` are
// the aliases of the room and of the table that names the resident.
QString RoomAddressColumn(const QString& room, const QString& bill);

// --- bill statistics per room

// Grouped by room and bill resident with the five amounts summed; "WHERE" is open for
// more conditions, then BillSumGroupBy.
QString BillSumSelect();
inline const QString BillSumGroupBy =
    QStringLiteral(" GROUP BY A.ROOM_RECORD_ID,B.ROOM_ORDER,B.ROOM_ADD,B.ROOM_ID,A.CLIENT_NAME ");
inline const QString BillSumDefaultOrder =
    QStringLiteral(" ORDER BY B.ROOM_ORDER,B.ROOM_ADD,B.ROOM_ID,A.CLIENT_NAME,CLIENT_PAY_MONEY");
// Also the search's rules: they name bill columns the grouping does not return, so that
// the bills are narrowed before they are summed.
TFieldsDataArray BillSumFieldsData();
TPrintFieldsArray BillSumPrintFields();
// Every column of the bills behind the rows, in the order the drill-down's rules show
// them (the conditions and the row's match still to come).
QString BillSumDrillSelect();
TFieldsDataArray BillSumDrillFieldsData();
TPrintFieldsArray BillSumDrillPrintFields();
const std::vector<RowMatch>& BillSumRowMatches();

// --- bill-line statistics per room and charge item

QString LineSumSelect();
inline const QString LineSumGroupBy =
    QStringLiteral(" GROUP BY C.CHARGE_ITEM_NAME,A.ROOM_RECORD_ID,B.ROOM_ORDER,B.ROOM_ADD,B.ROOM_ID,A.CLIENT_NAME ");
QString LineListSelect();
inline const QString LineDefaultOrder = QStringLiteral(" ORDER BY B.ROOM_ORDER,B.ROOM_ADD,B.ROOM_ID,C.CHARGE_ITEM_NAME");
TFieldsDataArray LineSumFieldsData();
// Also the search's rules.
TFieldsDataArray LineListFieldsData();
// The lines behind a sum row, with their bill's status, number, date, resident, payment
// mode and collector, and the category's name.
QString LineSumDrillSelect();
TFieldsDataArray LineSumDrillFieldsData();
const std::vector<RowMatch>& LineSumRowMatches();

// A column rule: field, caption, kind ("C", "N", "D"), footer ("@Sum", "@Count" or a
// text), find kind and the alias the find dialog puts before the field.
TFieldsData StatisticsColumn(const QString& field, const QString& caption, const char* kind, const char* footer = "",
                             const char* findKind = "", const char* alias = "");

// The print fields of a rule list: each rule's field and caption, detail list on, in the
// rules' order, leaving out `except`; `limit` rules at most (0: all).
TPrintFieldsArray PrintFieldsOf(const TFieldsDataArray& rules, const QStringList& except = {}, int limit = 0);
// The printed columns of the bill-line statistics whose sums the print shows: usage, wear,
// total usage and the amounts.
QStringList LineSumFootedColumns(const TPrintFieldsArray& fields);
// What the line view of the bill-line statistics prints: its rules but the status, the
// amount due, the category and the verifier's stamps.
TPrintFieldsArray LineListPrintFields();
// What the drill-down of a bill-line sum prints: its first 28 rules, from the status to the
// last edit stamp (its print sums AmountAndCountColumns of them).
TPrintFieldsArray LineSumDrillPrintFields();
