#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include <functional>
#include <vector>

// One (name, id) pair of a tree filled from an array instead of the database.
struct TSQLArrayItem {
    QString Name;
    QString Id;
};
using TSQLArray = std::vector<TSQLArrayItem>;

// How a node's children are listed (level 0) or counted (level 1).
struct TreeNodeQuery {
    QString head;
    QString padWidth;
    QString suffix;
    QString keyKind; // "C" quotes the id, any other kind writes it bare, empty leaves it out
    QString tail;
    bool set = false;
};

// A tree of coded records read lazily: only the root and the nodes the user expands are
// read. A node that may have children carries a "temp" child until it is expanded.
class QAbstractItemDelegate;
class QPainter;

class TZQTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TZQTreeView(QWidget* parent = nullptr);
    ~TZQTreeView() override;

    QString DataBaseName;
    // One shot: the next change of the selection does not reach OnChange.
    bool SetColor = false;
    QColor SelectColor = QColor(0, 128, 192);
    QString RootNodeId;
    QString RootNodeName;
    TSQLArray NodeArray;
    // Images by index: 0 a node with children, 1 just expanded, 2 a leaf.
    std::vector<QIcon> Images;

    // The window's own handlers, kept by HookEvents.
    std::function<void(QTreeWidgetItem* node)> OnExpanding;
    std::function<void(QTreeWidgetItem* node)> OnChange;
    // Runs after the tree drew an item (a selected one on SelectColor in white), so that
    // the window can draw over it.
    std::function<void(QTreeWidgetItem* node, QPainter& canvas, const QStyleOptionViewItem& state)> OnCustomDrawItem;

    void SetNodeQuery(int level, const QString& head, const QString& padWidth, const QString& suffix,
                      const QString& keyKind, const QString& tail);
    void HookEvents();
    void BuildTree();
    // Adds a node under an expanded parent; under a parent whose children were never read
    // it adds nothing (expanding will read the new row) and returns null.
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& name, const QString& id);
    bool DeleteNode(QTreeWidgetItem* node, bool force);
    void RenameNodes(const QString& id, const QString& text);
    void AddPlaceholder(QTreeWidgetItem* node);
    QString NodeId(const QTreeWidgetItem* node) const;
    QString NodeName(const QTreeWidgetItem* node) const;
    void SetNodeName(QTreeWidgetItem* node, const QString& name);
    QString ParentName(const QTreeWidgetItem* node) const;
    QString RootId(const QTreeWidgetItem* node) const;
    void ClearTree();
    // The image index a node shows.
    static int ImageOf(const QTreeWidgetItem* node);
    static bool IsPlaceholder(const QTreeWidgetItem* node);
    QTreeWidgetItem* LastChanged() const { return lastChanged_; }

    QString ChildListSql(const QString& id) const;
    QString ChildCountSql(const QString& id) const;

private:
    QTreeWidgetItem* addChild(QTreeWidgetItem* parent, const QString& text, const QString& id, const QString& name);
    void expanding(QTreeWidgetItem* node);
    void loadChildren(QTreeWidgetItem* node);
    void setImage(QTreeWidgetItem* node, int image);
    void imageByChildren(QTreeWidgetItem* node);
    void changed(QTreeWidgetItem* current);
    static QString build(const TreeNodeQuery& q, const QString& id, bool headAloneWithoutKind);
    friend class TreeItemDelegate;

    TreeNodeQuery queries_[2];
    bool hasRecords_ = false;
    bool hooked_ = false;
    QTreeWidgetItem* lastChanged_ = nullptr;
    QAbstractItemDelegate* ownDelegate_ = nullptr;
    QAbstractItemDelegate* windowDelegate_ = nullptr; // the delegate before HookEvents
};
