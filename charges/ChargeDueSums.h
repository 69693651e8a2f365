#pragma once

#include "core/ColumnRules.h"

#include <QString>
#include <QStringList>

// The column rules and statements of the charges-due statistics (one row per room and
// resident), its drill-down (their charges due one by one) and the ledger's grid and
// search.

// The statistics' rules: query, grid and find dialog share them; the grid shows 物业位置,
// the room number, the resident and the three sums.
TFieldsDataArray StatisticsFieldsData(const QString& roomIdCaption, const QString& clientCaption);
// The statistics' print list: CLIENT_ROOM_ADD, ROOM_ADD, ROOM_ID, CLIENT_NAME and the sums.
QStringList StatisticsPrintColumns();

// The statistics' statement: the charges due summed per room and resident under the find
// and region conditions (each empty for none), grouped, with the sort clause after it.
// The three sums are put back to the columns' eight decimals, so summed tenths add up
// exactly on every engine.
QString StatisticsSelect(const QString& findCondition, const QString& regionCondition, const QString& orderClause);
// The sort when the sort dialog is cancelled: room order, address, number, resident, amount.
inline const QString StatisticsDefaultOrder =
    QStringLiteral(" ORDER BY B.ROOM_ORDER,B.ROOM_ADD,B.ROOM_ID,A.CLIENT_NAME,CHARGE_MONEY");

// The drill-down's rules in their order, and the order its grid shows them in (修改人员 and
// 修改日期 before 建档人员 and 建档日期).
TFieldsDataArray DrillDownFieldsData(const QString& clientCaption);
TFieldsDataArray DrillDownGridOrder(const TFieldsDataArray& rules);
// One room's and resident's charges due (parameters ROOM and CLIENT), then " AND " and the
// condition when there is one, by period and item.
QString DrillDownSelect(const TFieldsDataArray& rules, const QString& condition);

// The ledger grid's rules from the 35 titles: 费用年月 ("合计") and 物业地址 ("@Count") shown,
// each ledger column shown while its title is not empty, summed unless it holds "表数".
TFieldsDataArray LedgerGridFieldsData(const QStringList& titles, const QString& roomIdCaption,
                                      const QString& clientCaption);
// The ledger's search: the charges due's columns (alias A) and the room's (alias B).
TFieldsDataArray LedgerFindFieldsData(const QString& roomIdCaption, const QString& clientCaption);
