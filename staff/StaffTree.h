#pragma once

#include <QString>

#include <functional>

class QTreeWidgetItem;
class TZQTreeView;

// The department tree of SYS_COMPANY_TABLE as the staff windows read it: the statements a
// node's children are listed and counted by, ordered by ORDER_ID.
namespace stafftree {

// Gives the tree the statements for the children of `node`: for the root those of
// `rootCode`, for any other node those of its own code.
void SetChildQueries(TZQTreeView& tree, const QTreeWidgetItem* node, const QString& rootCode);
// Prepares a built tree's root the same way (before BuildTree): its children are counted.
void SetRootQueries(TZQTreeView& tree, const QString& rootCode, const QString& rootText);
// The node's level: 0 for the root, one more for each department below it.
int LevelOf(const QTreeWidgetItem* node);
// The text of the company root: the company's name, "公司名称" while it has none.
QString RootText(const QString& companyName);
// Installs the tree's own handling with the window's handlers (both may be empty) and
// the closed-folder image on a collapsed node.
void Hook(TZQTreeView& tree, std::function<void(QTreeWidgetItem*)> expanding,
          std::function<void(QTreeWidgetItem*)> change);
// Builds the tree from its root (opened, its first level read) and selects the root; the
// root, or null when none could be built.
QTreeWidgetItem* BuildAndSelectRoot(TZQTreeView& tree, const QString& rootCode, const QString& rootText);
// The closed-folder image on a collapsed node.
void ShowClosed(TZQTreeView& tree, QTreeWidgetItem* node);
// The three images of the tree: a node with children, an opened node and a leaf.
void SetImages(TZQTreeView& tree);

} // namespace stafftree
