#pragma once

#include "core/ColumnRules.h"
#include "platform/db/UpdateSql.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QStyleOptionViewItem;
class QWidget;
class TZQNDBGrid;
namespace zq {
class Dataset;
class Field;
}

// What the windows over the rooms' fixed charge items share: the table's columns and
// update texts, their column rules, the duplicate check, the rows coloured by their
// reminder date, the formula display of an item and the room heading.

inline const QString FixedItemTable = QStringLiteral("ZQ_ROOM_CHARGE_ITEM_TABLE");

// The 26 columns in their stored order.
QStringList FixedItemColumns();
// Every column inserted and updated; rows found by the old room and item.
zq::UpdateSql FixedItemUpdate();

// A select list that gives the columns in the order of the rules (the grids show the fields
// in the order the statement gives them): each rule's field as `alias`.FIELD when it is one
// of `tableColumns`, else as its expression in `others` (a rule with neither is left out),
// then the table's columns and the expressions no rule named.
QString SelectListInRuleOrder(const TFieldsDataArray& rules, const QStringList& tableColumns, const QString& alias,
                              const QList<QPair<QString, QString>>& others);

// The statement of one room's fixed items (":ROOM" the room's ROOM_RECORD_ID), with the
// category's name as CHARGE_TYPE_NAME, in item order.
QString FixedItemsOfRoomStatement();
// The same rows for the fixed item picker, with the columns in the picker's order.
QString FixedItemPickerStatement();
TFieldsDataArray FixedItemPickerFieldsData();

// The column rules of the lists of one room's fixed items, in the order they are shown:
// item, category and cycle required (their caption + "必须有一个值" refuses an empty one);
// CHARGE_TYPE_ID and ROOM_RECORD_ID hidden. The amount takes the ledger digit cells when
// the accounting format is on.
TFieldsDataArray FixedItemFieldsData();
// How many of those columns, from the first, a room's fixed items offer a template.
inline constexpr int FixedItemPrintColumns = 20;
// The amount column in ledger digit cells (width 15, 8 places) when the accounting format
// is on.
void ApplyLedgerDigits(TFieldsData& money);

// A room holds an item once: "收费项目重复,该物业已有该收费项目记录", the focus on `itemInput`.
TCheckData FixedItemUniqueCheck(QWidget* itemInput);

// True when the row's CHARGE_AWAKE_DATE is set and on or before today.
bool ReminderDue(const zq::Dataset& ds, int row);
// Paints the rows `marked` picks on the colour (0x00BBGGRR) with the normal text colour;
// the selected row keeps its highlight and takes that colour in its text.
void PaintMarkedRows(TZQNDBGrid& grid, std::function<bool(const zq::Dataset&, int row)> marked, quint32 bgr);
// The rows whose reminder is due, on $00CBD3FE.
void PaintReminderRows(TZQNDBGrid& grid);

// ROOM_ADD, ROOM_ID, a blank and CLIENT_NAME of the dataset's current row (empty text for
// a closed or empty dataset or missing columns).
QString RoomHeading(const zq::Dataset* ds);

// "计算公式显示" for the item of that name, from its catalogue row: "该物业收费项目没有计算公式"
// for an item without formula, the usage bands read-only for formula 106, the formula in
// words for any other. Database errors throw.
void ShowItemFormula(QWidget* owner, const QString& itemName);

