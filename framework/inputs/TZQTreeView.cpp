/*
 * Shows coded records as a tree that reads a node's children when the node is expanded. BuildTree
 * empties the tree and adds the root through addChild, which hangs a placeholder under a record
 * that may have children; expanding then runs loadChildren, which swaps the placeholder for rows
 * of the database or of NodeArray. Id, name, record mark and image index live in item data of
 * column 0, apart from the text shown. Set the queries, the database name and the root fields
 * before BuildTree, and call HookEvents before it too, since it expands the root at once.
 */
#include "framework/inputs/TZQTreeView.h"

#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MoneyText.h"
#include "core/TextHelpers.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int IdRole = Qt::UserRole;
constexpr int NameRole = Qt::UserRole + 1;
constexpr int RecordRole = Qt::UserRole + 2;
constexpr int ImageRole = Qt::UserRole + 3;
const QString kTemp = QStringLiteral("temp");

bool hasRecord(const QTreeWidgetItem* node) { return node && node->data(0, RecordRole).toBool(); }

} // namespace

// Draws a selected item on the tree's SelectColor whatever the style's highlight, then
// lets the window draw over it.
class TreeItemDelegate : public QStyledItemDelegate {
public:
    explicit TreeItemDelegate(TZQTreeView* tree) : QStyledItemDelegate(tree), tree_(tree) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem state(option);
        if (state.state & QStyle::State_Selected) {
            initStyleOption(&state, index);
            // Filled before the base class paints, so that text and icon land on top. The colours
            // go into a copy, and the window's handler below still gets the option as it came.
            painter->fillRect(state.rect, tree_->SelectColor);
            state.backgroundBrush = tree_->SelectColor;
            state.palette.setColor(QPalette::Highlight, tree_->SelectColor);
            state.palette.setColor(QPalette::HighlightedText, Qt::white);
            state.palette.setColor(QPalette::Text, Qt::white);
        }
        QStyledItemDelegate::paint(painter, state, index);
        if (tree_->OnCustomDrawItem) {
            QTreeWidgetItem* node = tree_->itemFromIndex(index);
            if (!node) return;
            painter->save();
            Guarded(tree_, [&] { tree_->OnCustomDrawItem(node, *painter, option); });
            painter->restore();
        }
    }

private:
    TZQTreeView* tree_;
};

TZQTreeView::TZQTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
}

TZQTreeView::~TZQTreeView()
{
    // The window's delegate comes back before the tree's own goes with it.
    if (ownDelegate_ && itemDelegate() == ownDelegate_) setItemDelegate(windowDelegate_);
}

void TZQTreeView::SetNodeQuery(int level, const QString& head, const QString& padWidth, const QString& suffix,
                               const QString& keyKind, const QString& tail)
{
    if (level < 0 || level > 1) return;
    queries_[level] = {head, padWidth, suffix, keyKind, tail, true};
}

void TZQTreeView::HookEvents()
{
    // A second run would connect both signals twice and record the tree's own delegate as the
    // window's.
    if (hooked_) return;
    hooked_ = true;
    windowDelegate_ = itemDelegate();
    ownDelegate_ = new TreeItemDelegate(this);
    setItemDelegate(ownDelegate_);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
        Guarded(this, [&] { expanding(node); });
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
        Guarded(this, [&] { changed(current); });
    });
}

// With kind "C", head "... where p=", id "01" and tail "order by id" give "... where p='01' order
// by id". Without a kind the id is left out, and headAloneWithoutKind drops the tail as well: the
// count query asks for that, the list query does not.
QString TZQTreeView::build(const TreeNodeQuery& q, const QString& id, bool headAloneWithoutKind)
{
    if (q.keyKind.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0)
        return q.head + zq::QuoteLiteral(id) + QLatin1Char(' ') + q.tail;
    if (!q.keyKind.isEmpty()) return q.head + id + QLatin1Char(' ') + q.tail;
    return headAloneWithoutKind ? q.head : q.head + QLatin1Char(' ') + q.tail;
}

QString TZQTreeView::ChildListSql(const QString& id) const { return build(queries_[0], id, false); }
QString TZQTreeView::ChildCountSql(const QString& id) const { return build(queries_[1], id, true); }

bool TZQTreeView::IsPlaceholder(const QTreeWidgetItem* node) { return node && node->text(0) == kTemp && !hasRecord(node); }

int TZQTreeView::ImageOf(const QTreeWidgetItem* node) { return node ? node->data(0, ImageRole).toInt() : -1; }

void TZQTreeView::setImage(QTreeWidgetItem* node, int image)
{
    if (!node) return;
    node->setData(0, ImageRole, image);
    // An index without a picture in Images is still stored, so ImageOf returns it while the old
    // icon stays.
    if (image >= 0 && image < int(Images.size())) node->setIcon(0, Images[image]);
}

// A placeholder counts as a child here, so an unread node gets image 0 in place of the 1 that
// AddPlaceholder gave it.
void TZQTreeView::imageByChildren(QTreeWidgetItem* node) { setImage(node, node && node->childCount() > 0 ? 0 : 2); }

void TZQTreeView::AddPlaceholder(QTreeWidgetItem* node)
{
    if (!node) return;
    auto* temp = new QTreeWidgetItem(node);
    temp->setText(0, kTemp);
    setImage(node, 1);
}

QTreeWidgetItem* TZQTreeView::addChild(QTreeWidgetItem* parent, const QString& text, const QString& id, const QString& name)
{
    // ClearTree resets this flag and BuildTree sets it again, so no node goes in before a tree has
    // been started.
    if (!hasRecords_) {
        ShowHintBox(QStringLiteral("必须有头节点数据及未节点数据"));
        return nullptr;
    }
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, text);
    node->setData(0, IdRole, id);
    node->setData(0, NameRole, name);
    node->setData(0, RecordRole, true);
    // The first child opens its parent. The record mark is set by now, so the expansion handler
    // does not take this child for a placeholder.
    if (parent && parent->childCount() == 1) parent->setExpanded(true);
    if (parent && !hasRecord(parent)) return node;
    // Kind "A" marks the node as expandable without asking. The count below still runs when a
    // database is named, so it checks for a placeholder already there: two of them would make
    // loadChildren skip the node, as it wants exactly one child.
    if (queries_[1].set && queries_[1].keyKind.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0) AddPlaceholder(node);
    if (queries_[1].set && !DataBaseName.isEmpty()) {
        const zq::Value count = zq::Database::ByName(DataBaseName).SelectValue(ChildCountSql(id));
        if (MoneyTextToNumber(count.toString()) > Decimal(0) && !(node->childCount() == 1 && IsPlaceholder(node->child(0))))
            AddPlaceholder(node);
    }
    return node;
}

void TZQTreeView::BuildTree()
{
    // A colour chosen earlier is overwritten here; a window that wants its own sets it after this
    // call.
    SelectColor = QColor(0, 128, 192);
    QPalette pal = palette();
    pal.setColor(QPalette::Highlight, SelectColor);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(pal);
    if (RootNodeId.isEmpty() || RootNodeName.isEmpty()) {
        ShowHintBox(QStringLiteral("没有节点ID或没有节点名称，不能建立节点"));
        return;
    }
    ClearTree();
    hasRecords_ = true;
    QTreeWidgetItem* root = addChild(nullptr, RootNodeName, RootNodeId, RootNodeName);
    setImage(root, 0);
    root->setExpanded(true);
}

void TZQTreeView::expanding(QTreeWidgetItem* node)
{
    // The window is told before the read, so it can still change NodeArray or the queries for this
    // node.
    if (OnExpanding && node->childCount() > 0 && IsPlaceholder(node->child(0))) OnExpanding(node);
    loadChildren(node);
    setImage(node, 1);
}

void TZQTreeView::loadChildren(QTreeWidgetItem* node)
{
    // Rows are read once: after that the node has no placeholder, even when the read gave no rows,
    // and expanding it again returns here.
    if (node->childCount() != 1 || !IsPlaceholder(node->child(0))) return;
    delete node->takeChild(0);
    const TreeNodeQuery& q = queries_[0];
    if (!q.set) return;
    if (q.head == QLatin1String("A")) {
        for (const TSQLArrayItem& item : NodeArray) {
            QTreeWidgetItem* child = addChild(node, item.Name, item.Id, item.Name);
            setImage(node, 0);
            if (child) imageByChildren(child);
        }
        return;
    }
    if (!q.keyKind.isEmpty() && !hasRecord(node)) {
        ShowHintBox(QStringLiteral("节点空"));
        return;
    }
    if (DataBaseName.isEmpty()) return;
    const zq::ResultRows rows = zq::Database::ByName(DataBaseName).Select(ChildListSql(NodeId(node)));
    for (const auto& row : rows.rows) {
        const QString id = row.size() > 0 ? row[0].toString() : QString();
        const QString name = row.size() > 1 ? row[1].toString() : QString();
        QString text = name;
        // Padding and suffix go into the text alone; NodeName still returns the name as read.
        if (q.padWidth != QLatin1String("0")) text = PadZeros(name, q.padWidth.toInt());
        text += q.suffix;
        QTreeWidgetItem* child = addChild(node, text, id, name);
        setImage(node, 0);
        if (child) imageByChildren(child);
    }
}

QTreeWidgetItem* TZQTreeView::AddNode(QTreeWidgetItem* parent, const QString& name, const QString& id)
{
    if (parent && parent->childCount() == 1 && IsPlaceholder(parent->child(0))) return nullptr;
    QTreeWidgetItem* node = addChild(parent, name, id, name);
    setImage(parent, 0);
    if (node) imageByChildren(node);
    return node;
}

bool TZQTreeView::DeleteNode(QTreeWidgetItem* node, bool force)
{
    if (!node) return false;
    // An unread node holds its placeholder, so it too needs force.
    if (node->childCount() > 0 && !force) {
        ShowHintBox(QStringLiteral("请先删除该节点的子节点"));
        return false;
    }
    if (node == lastChanged_) lastChanged_ = nullptr;
    delete node; // takes its subtree with it
    // The selected node may have just lost its last child, in which case its image becomes 2.
    if (QTreeWidgetItem* selected = currentItem()) imageByChildren(selected);
    return true;
}

void TZQTreeView::RenameNodes(const QString& id, const QString& text)
{
    // Changes the shown text of loaded nodes; the stored name stays until SetNodeName, and unread
    // rows are not touched.
    QTreeWidgetItemIterator it(this);
    for (; *it; ++it)
        if (hasRecord(*it) && (*it)->data(0, IdRole).toString() == id) (*it)->setText(0, text);
}

QString TZQTreeView::NodeId(const QTreeWidgetItem* node) const
{
    return hasRecord(node) ? node->data(0, IdRole).toString() : QString();
}

QString TZQTreeView::NodeName(const QTreeWidgetItem* node) const
{
    return hasRecord(node) ? node->data(0, NameRole).toString() : QString();
}

void TZQTreeView::SetNodeName(QTreeWidgetItem* node, const QString& name)
{
    if (hasRecord(node)) node->setData(0, NameRole, name);
}

QString TZQTreeView::ParentName(const QTreeWidgetItem* node) const { return node ? NodeName(node->parent()) : QString(); }

QString TZQTreeView::RootId(const QTreeWidgetItem* node) const
{
    if (!node) return {};
    while (node->parent()) node = node->parent();
    return NodeId(node);
}

void TZQTreeView::ClearTree()
{
    lastChanged_ = nullptr;
    hasRecords_ = false;
    clear();
}

void TZQTreeView::changed(QTreeWidgetItem* current)
{
    // Recorded even when SetColor holds back the handler, so that LastChanged follows the
    // selection. The node is null when no item is current.
    lastChanged_ = current;
    if (SetColor) {
        SetColor = false;
        return;
    }
    if (OnChange) OnChange(current);
}
