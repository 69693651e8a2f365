#pragma once

#include "core/ColumnRules.h"

#include <QString>
#include <QStringList>

class TZQQuery;
namespace zq {
class Database;
}

// What the charge item register, its card and the item picker share: the item list's
// statement and rules, the list of a category subtree, the guard of names other tables
// refer to, and the delete of an item with its pictures, documents and note.

inline const QString ChargeItemTable = QStringLiteral("ZQ_CHARGE_ITEM_TABLE");

// The drop-down of 收费周期: "1个月" … "12个月".
QStringList ChargeCycles();

// Sets the query's table, update object, column rules and the two pre-save checks (a
// name or a record identifier another row holds). The list carries the category name as
// CHARGE_TYPE_NAME, which is shown but never written.
void SetUpChargeItemQuery(TZQQuery& query);
TFieldsDataArray ChargeItemFieldsData();
// The insert rules ("E" and the time stamp, the next order number, creator and date) and
// the edit rules; set at each showing, when the user and the working date are known.
void SetChargeItemInsertRules(TZQQuery& query);

// Reopens the list on the items of the category's subtree (all items for the root, level
// 0), ordered by CHARGE_ITEM_ORDER, then CHARGE_ITEM_NAME.
void RefreshChargeItemQuery(TZQQuery& query, const QString& categoryCode, int level);

// The fixed items, total meters, charges due and bill lines name an item by its name
// only. True, after the refusal's hint, when some row names it: the item may then be
// neither deleted nor renamed.
bool ChargeItemNameInUse(const QString& itemName, bool rename);
// The save of the query's row: refused (a hint, zq::EAbort) when an edit renames an item
// that other rows name.
void RefuseRenameInUse(TZQQuery& query);

// Deletes the query's current item: refused while other rows name it; then the query's
// question; the item's document, picture and note rows and the item go in one
// transaction (the usage bands stay), and the stored files only after the commit. A
// failing step shows its hint and leaves everything as it was. Ends with zq::EAbort when
// nothing was deleted.
void DeleteChargeItem(TZQQuery& query);
