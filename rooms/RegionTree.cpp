/*
 * Loads the region tree level by level and builds the rules that number a new node. Preparing the
 * tree sets its root and two queries, one listing a node's children and one counting them for the
 * expand mark. An expansion then passes two hooks that both ask mayList: OnExpanding before the
 * listing, for the node itself, and the itemExpanded slot after it, for the children's marks.
 */
#include "rooms/RegionTree.h"

#include "core/Globals.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/SqlText.h"

#include <QTreeWidgetItem>

namespace {

const QString kListHead = QStringLiteral("SELECT ROOM_TYPE_ID,ROOM_TYPE_NAME,ORDER_ID FROM ZQ_ROOM_TYPE_TABLE WHERE PRIOR_ID = ");
const QString kCountHead = QStringLiteral("SELECT Count(ROOM_TYPE_ID) FROM ZQ_ROOM_TYPE_TABLE WHERE PRIOR_ID = ");
const QString kOrder = QStringLiteral("ORDER BY ORDER_ID");

} // namespace

// Counts the parents above the node: an item two steps below the root has two, so its level is 2.
int RegionLevel(const QTreeWidgetItem* node)
{
    if (!node) return -1;
    int level = 0;
    for (const QTreeWidgetItem* p = node->parent(); p; p = p->parent()) ++level;
    return level;
}

// The blank keeps the quoted code and ORDER BY apart; kListHead already ends in one.
QString RegionChildListSql(const QString& code) { return kListHead + zq::QuoteLiteral(code) + QStringLiteral(" ") + kOrder; }

void PrepareRegionTree(TZQTreeView& tree, std::function<bool(int level)> mayList)
{
    tree.RootNodeId = RegionRootId;
    tree.RootNodeName = EstateRootCaption;
    tree.DataBaseName = QStringLiteral("ZQRoomDataBase");
    tree.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The root's own mark: it has one when there are estates.
    tree.SetNodeQuery(0, kListHead, QStringLiteral("0"), QString(), QStringLiteral("C"), kOrder);
    tree.SetNodeQuery(1, kCountHead, QStringLiteral("0"), QString(), QStringLiteral("C"), QString());
    // mayList is captured by value because the hook outlives this call; the tree can be a
    // reference since it holds the hook itself.
    tree.OnExpanding = [&tree, mayList](QTreeWidgetItem* node) {
        if (!mayList(RegionLevel(node))) {
            // Its mark goes without a read: the tree lists nothing for a childless mark.
            delete node->takeChild(0);
            return;
        }
        tree.SetNodeQuery(0, kListHead, QStringLiteral("0"), QString(), QStringLiteral("C"), kOrder);
        tree.SetNodeQuery(1, kCountHead, QStringLiteral("0"), QString(), QStringLiteral("C"), QString());
    };
    // Must come before the connect below: Qt runs slots in the order they were connected, and the
    // marks can only be removed once the children are listed.
    tree.HookEvents();
    // After the tree's own handling has listed the children: those that may not open lose
    // the mark their count gave them.
    QObject::connect(&tree, &QTreeWidget::itemExpanded, &tree, [mayList](QTreeWidgetItem* node) {
        // Asks about the children, one level further down. If mayList allows levels below 4,
        // expanding a level 3 node strips the marks of its level 4 children.
        if (mayList(RegionLevel(node) + 1)) return;
        for (int i = 0; i < node->childCount(); ++i) {
            QTreeWidgetItem* child = node->child(i);
            while (child->childCount() > 0 && TZQTreeView::IsPlaceholder(child->child(0))) delete child->takeChild(0);
        }
    });
}

TInsertDataArray RegionNodeInsertRules(const QString& parent)
{
    std::vector<TInsertData> rules;
    if (!parent.isEmpty()) {
        TInsertData code;
        code.FieldName = QStringLiteral("ROOM_TYPE_ID");
        code.Caption = QStringLiteral("纪录编号");
        code.Kind = QStringLiteral("C");
        code.Length = 3;
        // The root's code is no part of its children's codes: an estate is "001", while a node
        // below it starts with that, as in "001001".
        code.Prefix = parent == RegionRootId ? QString() : parent;
        code.Condition = QStringLiteral("PRIOR_ID = :PRIOR_ID");
        code.ConditionParams.ParamByName(QStringLiteral("PRIOR_ID")).SetAsString(parent);
        rules.push_back(code);
    }
    rules.push_back(FixedInsertValue(QStringLiteral("CREATE_NAME"), CurrentUserName));
    rules.push_back(FixedInsertValue(QStringLiteral("CREATE_DATE"), WorkDate));
    if (!parent.isEmpty()) {
        // The first rule is the code rule, pushed under the same test for a parent. Copying it
        // keeps the condition and its bound parent, so the position is sought among the same
        // siblings.
        TInsertData order = rules.front();
        order.FieldName = QStringLiteral("ORDER_ID");
        order.Caption = QStringLiteral("排列序号");
        order.Length = 0;
        order.Prefix.clear();
        rules.push_back(order);
    }
    return MakeRules(std::move(rules));
}

