#pragma once

#include <QString>

class QTreeWidgetItem;
class TZQTreeView;

// The charge-category tree that the fee windows carry: the root "G001" shown as
// "收费类别", each node's children in ORDER_ID order, read when the node is first expanded.
inline const QString ChargeTypeRootId = QStringLiteral("G001");

// Sets the tree's root and node statements and hooks its events (the window's own change
// handler is kept); the caller builds it with BuildTree.
void SetUpChargeTypeTree(TZQTreeView& tree);

// The number of a node's ancestors: 0 for the root, 4 for the deepest category.
int ChargeTypeLevel(const QTreeWidgetItem* node);
