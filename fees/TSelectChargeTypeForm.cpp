/*
 * Shows the charge-category tree and hands back the code and name of the picked node. Each
 * selection change copies both into SelectedId and SelectedName, so they are up to date when OK or
 * a double click reaches Button_okClick, which accepts only with a code in hand.
 */
#include "fees/TSelectChargeTypeForm.h"

#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "fees/ChargeTypeTree.h"
#include "framework/inputs/TZQTreeView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TSelectChargeTypeForm::TSelectChargeTypeForm(QWidget* parent) : TZQWindow(parent)
{
    setObjectName(QStringLiteral("SelectChargeTypeForm"));
    setWindowTitle(ChargeTypeCaption + QStringLiteral("选择窗口"));
    resize(320, 420);
    auto* layout = new QVBoxLayout(this);
    ZQTreeView1 = new TZQTreeView(this);
    ZQTreeView1->setObjectName(QStringLiteral("ZQTreeView1"));
    layout->addWidget(ZQTreeView1, 1);
    auto* buttons = AddPanel(this, layout, "Panel2");
    Button_ok = AddButton(buttons, "Button_ok", QStringLiteral("确定"));
    Button_Close = AddButton(buttons, "Button_Close", QStringLiteral("关闭"));
    SetUpChargeTypeTree(*ZQTreeView1);
    ZQTreeView1->OnChange = [this](QTreeWidgetItem* node) { selectionChanged(node); };
    BindClick(Button_ok, [this](QObject* s) { Button_okClick(s); });
    BindClick(Button_Close, [this](QObject*) { reject(); });
    connect(ZQTreeView1, &QTreeWidget::itemDoubleClicked, this,
            [this] { Guarded(this, [this] { Button_okClick(ZQTreeView1); }); });
}

void TSelectChargeTypeForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    Guarded(this, [this] {
        // A tree with nothing below its root is built again at the next show, so that categories
        // entered meanwhile appear; a filled one is left alone with its selection.
        if (ZQTreeView1->topLevelItemCount() == 0 ||
            (ZQTreeView1->topLevelItemCount() == 1 && ZQTreeView1->topLevelItem(0)->childCount() == 0)) {
            ZQTreeView1->BuildTree();
            ZQTreeView1->setCurrentItem(ZQTreeView1->topLevelItem(0));
        }
        // Brings code and name in line with the tree at each show, whether or not it was rebuilt.
        selectionChanged(ZQTreeView1->currentItem());
    });
}

void TSelectChargeTypeForm::selectionChanged(QTreeWidgetItem* node)
{
    SelectedId = node ? ZQTreeView1->NodeId(node) : QString();
    SelectedName = node ? ZQTreeView1->NodeName(node) : QString();
}

// Read from the tree at the time of the call, not stored like the code and name.
int TSelectChargeTypeForm::SelectedLevel() const { return ChargeTypeLevel(ZQTreeView1->currentItem()); }

void TSelectChargeTypeForm::Button_okClick(QObject*)
{
    if (!ZQTreeView1->currentItem() || SelectedId.isEmpty()) {
        ShowHintBox(QStringLiteral("必须选择一个") + ChargeTypeCaption + QStringLiteral("节点"));
        return;
    }
    accept();
}
