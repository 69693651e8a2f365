/*
 * Sets up a tree of departments read from SYS_COMPANY_TABLE, where PRIOR_ID links a row to its
 * parent. Query 0 lists a node's children in ORDER_ID order and query 1 counts them.
 * BuildAndSelectRoot sets the root's identity and count query before building, while
 * SetChildQueries picks the queries for a given node.
 */
#include "staff/StaffTree.h"

#include "framework/inputs/TZQTreeView.h"
#include "platform/db/SqlText.h"

#include <QStyle>

namespace stafftree {

namespace {

const QString ChildList = QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME,ORDER_ID FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = ");
const QString ChildCount = QStringLiteral("SELECT Count(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = ");
const QString SortText = QStringLiteral("ORDER BY ORDER_ID");

} // namespace

void SetChildQueries(TZQTreeView& tree, const QTreeWidgetItem* node, const QString& rootCode)
{
    // No node, or a node without a parent, lists the children of rootCode, quoted into the SQL.
    // Deeper nodes leave the text open after the equals sign and pass "C" instead.
    if (!node || !node->parent())
        tree.SetNodeQuery(0, ChildList + zq::QuoteLiteral(rootCode), QStringLiteral("0"), QString(), QString(), SortText);
    else
        tree.SetNodeQuery(0, ChildList, QStringLiteral("0"), QString(), QStringLiteral("C"), SortText);
    tree.SetNodeQuery(1, ChildCount, QStringLiteral("0"), QString(), QStringLiteral("C"), QString());
}

void SetRootQueries(TZQTreeView& tree, const QString& rootCode, const QString& rootText)
{
    tree.RootNodeId = rootCode;
    tree.RootNodeName = rootText;
    tree.DataBaseName = QStringLiteral("ZQRoomDataBase");
    // The root's children are counted as any node's: with departments the root opens, and
    // its first level is read, as the tree is built.
    tree.SetNodeQuery(1, ChildCount, QStringLiteral("0"), QString(), QStringLiteral("C"), QString());
}

int LevelOf(const QTreeWidgetItem* node)
{
    // Counts the ancestors: the root gives 0, its child 1, a grandchild 2. Null also gives 0.
    int level = 0;
    for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent()) ++level;
    return level;
}

QString RootText(const QString& companyName)
{
    // Trimming serves only the blank test; a name with outer spaces is returned with them.
    return companyName.trimmed().isEmpty() ? QStringLiteral("公司名称") : companyName;
}

void Hook(TZQTreeView& tree, std::function<void(QTreeWidgetItem*)> expanding,
          std::function<void(QTreeWidgetItem*)> change)
{
    tree.HookEvents();
    tree.OnExpanding = std::move(expanding);
    tree.OnChange = std::move(change);
    // With the tree as context object the connection ends with it, so the captured reference
    // cannot dangle. A second Hook call would add another connection.
    QObject::connect(&tree, &QTreeWidget::itemCollapsed, &tree, [&tree](QTreeWidgetItem* node) { ShowClosed(tree, node); });
}

QTreeWidgetItem* BuildAndSelectRoot(TZQTreeView& tree, const QString& rootCode, const QString& rootText)
{
    SetRootQueries(tree, rootCode, rootText);
    tree.BuildTree();
    QTreeWidgetItem* root = tree.topLevelItem(0);
    // Without a top-level item nothing is selected and the caller gets null.
    if (root) tree.setCurrentItem(root);
    return root;
}

void ShowClosed(TZQTreeView& tree, QTreeWidgetItem* node)
{
    if (node && !tree.Images.empty()) node->setIcon(0, tree.Images[0]);
}

void SetImages(TZQTreeView& tree)
{
    QStyle* s = tree.style();
    // The order matters: ShowClosed takes index 0 as the closed folder.
    tree.Images = {s->standardIcon(QStyle::SP_DirClosedIcon), s->standardIcon(QStyle::SP_DirOpenIcon),
                   s->standardIcon(QStyle::SP_FileIcon)};
}

} // namespace stafftree
