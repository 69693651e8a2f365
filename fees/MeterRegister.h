#pragma once

#include "core/ColumnRules.h"

#include <QString>
#include <QStringList>

#include <vector>

class TZQQuery;

// The two lists of the meter register: the fixed charge items of the rooms under a region
// node, joined with their rooms, and the total meters of the region nodes. The meter
// reading window and the total-meter windows edit their rows through these queries.

// The fixed items with the room's ROOM_ADD, ROOM_ID, CLIENT_NAME and ROOM_ORDER, the room
// line CLIENT_ROOM_ADD and the category's name: the find condition and the tree condition
// (each empty for none) joined in, by room order, room number, item order and item name.
QString FixedItemListStatement(const QString& findCondition, const QString& treeCondition);
// The rules of that list (grid, find dialog, print), the room columns under the room field
// set-up's captions.
TFieldsDataArray FixedItemListFieldsData();
// Table, statement, update object (the fixed items' own columns) and rules of the list.
void SetUpFixedItemListQuery(TZQQuery& query);

// The total meters with the node's ROOM_TYPE_NAME and the category's name, by item name.
QString TotalMeterStatement(const QString& findCondition, const QString& treeCondition);
TFieldsDataArray TotalMeterFieldsData();
// Table, statement, update object (key: node and item) and rules; a node holds an item's
// total meter once ("收费项目重复,已有该收费项目记录").
void SetUpTotalMeterQuery(TZQQuery& query);

// What either list prints: each rule that has a caption, alias "D", in the rules' order.
std::vector<TPrintFields> MeterListPrintFields(const TFieldsDataArray& rules);
// What the fixed-items list prints: those of its rules' print fields that are columns of its
// statement (the find-only rules of the items unpaid or paid on a date are not).
std::vector<TPrintFields> FixedItemListPrintFields();

// The creator and editor stamps of the rows written through the query, at the user and
// working date of now.
void SetAuditRules(TZQQuery& query);

