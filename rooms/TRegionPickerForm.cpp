/*
 * Shows the region tree above an OK and a close button and keeps the id and name of the selected
 * node. The base class does the shared work: FormCreate hooks up the tree, a changed selection
 * goes through nodeChanged into RoomTypeId and RoomTypeName, and OK closes the window only if
 * Acceptable agrees. The subclasses steer it through MayList, which limits the depth, and
 * Acceptable, which limits the choice. Three of them build the tree in FormCreate; the room-type
 * picker waits for showEvent.
 */
#include "rooms/TRegionPickerForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "framework/inputs/TZQTreeView.h"
#include "rooms/RegionTree.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

const QString kNodeRequired = QStringLiteral("必须选择一个物业项目节点");

} // namespace

// The tree stays unbuilt here, because its depth comes from MayList, which is pure virtual at this
// point and has no body until the subclass is constructed.
TRegionPickerForm::TRegionPickerForm(QWidget* parent, const QString& objectName, const QString& caption, QSize size)
    : TZQWindow(parent), RoomTypeId(RegionRootId), RoomTypeName(EstateRootCaption)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(size);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ZQTreeView1 = new TZQTreeView(this);
    ZQTreeView1->setObjectName(QStringLiteral("ZQTreeView1"));
    layout->addWidget(ZQTreeView1, 1);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    layout->addWidget(Panel1);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addStretch();
    Button_ok = new QPushButton(QStringLiteral("确定"), Panel1);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    // Qt makes push buttons in a dialog auto-default, which would let Enter press one of them;
    // both buttons switch that off.
    Button_ok->setAutoDefault(false);
    buttons->addWidget(Button_ok);
    Button_Close = new QPushButton(QStringLiteral("关闭"), Panel1);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setAutoDefault(false);
    buttons->addWidget(Button_Close);
    buttons->addStretch();
    BindClick(Button_ok, [this](QObject*) { Button_okClick(); });
    BindClick(Button_Close, [this](QObject*) { Button_CloseClick(); });
    connect(ZQTreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { ClickIfUsable(Button_ok); });
}

void TRegionPickerForm::FormCreate()
{
    PrepareRegionTree(*ZQTreeView1, [this](int level) { return MayList(level); });
    ZQTreeView1->OnChange = [this](QTreeWidgetItem* node) { nodeChanged(node); };
}

// Selecting the root reports through OnChange, which fills RoomTypeId and RoomTypeName, so
// FormCreate must have set that handler first. An empty tree selects nothing.
void TRegionPickerForm::BuildRegionTree()
{
    ZQTreeView1->BuildTree();
    if (ZQTreeView1->topLevelItemCount() > 0) ZQTreeView1->setCurrentItem(ZQTreeView1->topLevelItem(0));
}

void TRegionPickerForm::nodeChanged(QTreeWidgetItem* node)
{
    if (!node) {
        RoomTypeId.clear();
        RoomTypeName.clear();
        return;
    }
    RoomTypeId = ZQTreeView1->NodeId(node);
    RoomTypeName = ZQTreeView1->NodeName(node);
}

int TRegionPickerForm::SelectedLevel() const { return RegionLevel(ZQTreeView1->currentItem()); }

// The root has level 0, so this accepts level 1 and deeper. The null test comes first and also
// covers an empty tree.
bool TRegionPickerForm::Acceptable(QTreeWidgetItem* node)
{
    if (!node || RegionLevel(node) < 1) {
        ShowHintBox(kNodeRequired);
        return false;
    }
    return true;
}

void TRegionPickerForm::Button_okClick()
{
    QTreeWidgetItem* node = ZQTreeView1->currentItem();
    if (node && TZQTreeView::IsPlaceholder(node)) node = node->parent();
    if (!Acceptable(node)) return;
    accept();
}

void TRegionPickerForm::Button_CloseClick() { reject(); }

void TRegionPickerForm::keyPressEvent(QKeyEvent* event)
{
    // "确定" is the window's cancel button, as on most dialogs of the system: Esc chooses.
    if (event->key() == Qt::Key_Escape) {
        // QDialog would reject on Esc, so the key is handled and accepted here and never reaches
        // the base class.
        ClickIfUsable(Button_ok);
        event->accept();
        return;
    }
    TZQWindow::keyPressEvent(event);
}

// --- the room-type picker

TSelectRoomTypeForm::TSelectRoomTypeForm(QWidget* parent)
    : TRegionPickerForm(parent, QStringLiteral("SelectRoomTypeForm"), QStringLiteral("物业项目选择窗口"), QSize(363, 405))
{
}

bool TSelectRoomTypeForm::MayList(int level) const { return level >= 0 && level <= RegionMaxLevel; }

// Replaces the base check without calling it, which is what lets the root pass; only a missing
// selection is refused.
bool TSelectRoomTypeForm::Acceptable(QTreeWidgetItem* node)
{
    if (!node) {
        ShowHintBox(QStringLiteral("必须选择一个") + EstateRootCaption + QStringLiteral("节点"));
        return false;
    }
    return true;
}

void TSelectRoomTypeForm::ClearRoomTypeTree()
{
    if (ZQTreeView1->topLevelItemCount() == 0) return;
    ZQTreeView1->ClearTree();
    // Set after ClearTree, because a selection that becomes empty makes nodeChanged blank both
    // values. This restores what the constructor gave them.
    RoomTypeId = RegionRootId;
    RoomTypeName = EstateRootCaption;
}

void TSelectRoomTypeForm::showEvent(QShowEvent* event)
{
    TRegionPickerForm::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored, and must leave tree and focus alone.
    if (event->spontaneous()) return;
    // A tree the user has opened keeps its state between showings.
    int nodes = 0;
    // Placeholders are not counted, so an unopened root counts as 1 and a cleared tree as 0, and
    // both are built anew. With the root and one listed child the count is 2 and the tree is kept.
    for (QTreeWidgetItemIterator it(ZQTreeView1); *it; ++it)
        if (!TZQTreeView::IsPlaceholder(*it)) ++nodes;
    if (nodes <= 1) BuildRegionTree();
    ZQTreeView1->setFocus(Qt::OtherFocusReason);
}

// --- the region picker

TSelectRegionForm::TSelectRegionForm(QWidget* parent)
    : TRegionPickerForm(parent, QStringLiteral("SelectRegionForm"), QStringLiteral("物业项目选择窗口"), QSize(405, 418))
{
}

void TSelectRegionForm::FormCreate()
{
    TRegionPickerForm::FormCreate();
    BuildRegionTree();
}

bool TSelectRegionForm::MayList(int level) const { return level >= 0 && level <= RegionMaxLevel; }

// --- the estate picker

TSelectRegionRootForm::TSelectRegionRootForm(QWidget* parent)
    : TRegionPickerForm(parent, QStringLiteral("SelectRegionRootForm"), QStringLiteral("物业项目选择窗口"), QSize(405, 418))
{
}

void TSelectRegionRootForm::FormCreate()
{
    TRegionPickerForm::FormCreate();
    BuildRegionTree();
}

// Only the root lists its children, so level 1 is shown but cannot be opened.
bool TSelectRegionRootForm::MayList(int level) const { return level == 0; }

// --- the batch-copy source picker

TSelectCopyRegionForm::TSelectCopyRegionForm(QWidget* parent)
    : TRegionPickerForm(parent, QStringLiteral("SelectCopyRegionForm"), QStringLiteral("物业复制选择窗口"), QSize(405, 418))
{
}

void TSelectCopyRegionForm::FormCreate()
{
    TRegionPickerForm::FormCreate();
    BuildRegionTree();
}

// CopyMode is read at each call. With CopyMode 1 the levels 0 and 1 list their children, so nodes
// down to level 2 appear; with 3 they reach level 4.
bool TSelectCopyRegionForm::MayList(int level) const
{
    return level == 0 || (level >= 1 && level <= RegionMaxLevel && CopyMode >= level);
}

bool TSelectCopyRegionForm::Acceptable(QTreeWidgetItem* node)
{
    // The base check goes first and shows its own hint, so a refusal here must return without a
    // second one.
    if (!TRegionPickerForm::Acceptable(node)) return false;
    const int level = RegionLevel(node);
    struct Need {
        int mode;
        int level;
        const char* text;
    };
    static const Need needs[] = {
        {1, 2, "必须选择一个二级或三级或四级物业项目节点"},
        {2, 3, "必须选择一个三级或四级物业项目节点"},
        {3, 4, "必须选择一个四级物业项目节点"},
    };
    // With CopyMode 2 a node of level 2 is refused and one of level 3 passes. A CopyMode outside 1
    // to 3 matches no entry, which leaves only the base check.
    for (const Need& n : needs) {
        if (CopyMode == n.mode && level < n.level) {
            ShowHintBox(QString::fromUtf8(n.text));
            return false;
        }
    }
    // Written only on acceptance; a refused choice keeps the earlier value.
    TargetLevel = level;
    return true;
}
