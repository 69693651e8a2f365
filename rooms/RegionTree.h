#pragma once

#include "core/ColumnRules.h"

#include <QString>

#include <functional>

class QTreeWidgetItem;
class TZQTreeView;

// The region tree (ZQ_ROOM_TYPE_TABLE) as the room windows show it: the root "G001",
// captioned "物业项目", which has no row; estates below it, and at most four levels in all.
// Children are read when their parent is first expanded, one count statement per child
// deciding its expand mark.

inline const QString RegionRootId = QStringLiteral("G001");
inline constexpr int RegionMaxLevel = 4;

// The level of a node: 0 for the root, 1 for an estate, down to 4; -1 for none.
int RegionLevel(const QTreeWidgetItem* node);

// Prepares the tree (root, database, selection colours, its own expansion handling) for
// the region table. `mayList(level)` says whether the children of a node of that level are
// listed when it is expanded: one that may not be lists nothing, and children that may not
// be listed get no expand mark. The tree is not built.
void PrepareRegionTree(TZQTreeView& tree, std::function<bool(int level)> mayList);

// "SELECT ROOM_TYPE_ID,ROOM_TYPE_NAME,ORDER_ID FROM ZQ_ROOM_TYPE_TABLE WHERE PRIOR_ID = " and
// the node's quoted code and " ORDER BY ORDER_ID": the children of a node, in their order.
QString RegionChildListSql(const QString& code);

// The insert rules of a new node under `parent` ("G001" for an estate): the next code
// among the parent's children, the creation stamps (the current user, today) and the next
// position among them. Without a parent the stamps alone: a copied node takes its code and
// position from its original.
TInsertDataArray RegionNodeInsertRules(const QString& parent);
