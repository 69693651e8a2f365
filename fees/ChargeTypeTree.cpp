/*
 * Sets up the charge-category tree and measures how deep a node lies in it. Both statements stop
 * at "PRIOR_ID = ", where the tree puts the code of the node concerned.
 */
#include "fees/ChargeTypeTree.h"

#include "core/Globals.h"
#include "framework/inputs/TZQTreeView.h"

void SetUpChargeTypeTree(TZQTreeView& tree)
{
    tree.DataBaseName = QStringLiteral("ZQRoomDataBase");
    tree.RootNodeId = ChargeTypeRootId;
    tree.RootNodeName = ChargeTypeCaption;
    // The node's code is quoted into the statements by the tree itself.
    tree.SetNodeQuery(0,
                      QStringLiteral("SELECT CHARGE_TYPE_ID, CHARGE_TYPE_NAME, ORDER_ID FROM ZQ_CHARGE_TYPE_TABLE WHERE PRIOR_ID = "),
                      QStringLiteral("0"), QString(), QStringLiteral("C"), QStringLiteral("ORDER BY ORDER_ID"));
    tree.SetNodeQuery(1, QStringLiteral("SELECT COUNT(*) FROM ZQ_CHARGE_TYPE_TABLE WHERE PRIOR_ID = "), QStringLiteral("0"),
                      QString(), QStringLiteral("C"), QString());
    tree.HookEvents();
}

// Counts parents up to the top: the root gives 0, its child 1, a grandchild 2. A null node gives 0
// too, the same as the root.
int ChargeTypeLevel(const QTreeWidgetItem* node)
{
    int level = 0;
    for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent()) ++level;
    return level;
}
