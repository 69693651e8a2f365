/*
 * Lists the charge items under one node of the category tree, to be picked, added, edited or
 * deleted. A change in the tree runs through ZQTreeView1Change to refreshList, which reloads the
 * list for that node, while scrolls and state changes redraw the formula panels. node_ is both the
 * filter of the list and the category given to a new item, so tree and list have to agree, and the
 * tree is locked while a row is being edited. OK needs a current row and leaves it current in
 * Query for the caller.
 */
#include "fees/TSelectChargeItemEditForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/TZQDataSource.h"
#include "fees/ChargeItems.h"
#include "fees/ChargeTypeTree.h"
#include "fees/FeeRules.h"
#include "fees/FormulaPanels.h"
#include "fees/TDefineSelectFieldForm.h"
#include "framework/dialogs/OptionPickers.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQDBComboBox.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQTreeView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSelectChargeItemEditForm::TSelectChargeItemEditForm(QWidget* parent) : TZQAppPopForm(parent)
{
    setObjectName(QStringLiteral("SelectChargeItemEditForm"));
    setWindowTitle(QStringLiteral("物业收费项目选择窗口"));
    resize(860, 560);
    ComposeName = QStringLiteral("基本数据录入编辑");
    ProgramName = QStringLiteral("收费项目资料录入编辑");

    // The tree beside the grid.
    auto* gridLayout = static_cast<QVBoxLayout*>(Panel1->layout());
    // DBGrid leaves the panel's own layout before it joins the row with the tree; the stretch
    // factors 1 and 3 give the grid about three quarters of the width.
    gridLayout->removeWidget(DBGrid);
    auto* side = new QHBoxLayout;
    ZQTreeView1 = new TZQTreeView(Panel1);
    ZQTreeView1->setObjectName(QStringLiteral("ZQTreeView1"));
    side->addWidget(ZQTreeView1, 1);
    side->addWidget(DBGrid, 3);
    gridLayout->addLayout(side);

    auto* inputs = new QGridLayout(Panel3);
    ZQDBEdit1 = FeeEdit(Panel3, "ZQDBEdit1", &Query, QStringLiteral("CHARGE_ITEM_NAME"), 0, 12);
    ZQDBComboBox1 = new TZQDBComboBox(Panel3);
    ZQDBComboBox1->setObjectName(QStringLiteral("ZQDBComboBox1"));
    ZQDBComboBox1->addItems(ChargeCycles());
    // Only the cycles of the list: a text of one's own is no cycle.
    ZQDBComboBox1->setEditable(false);
    ZQDBComboBox1->SetDataSet(&Query);
    ZQDBComboBox1->SetDataField(QStringLiteral("CHARGE_CYCLE"));
    ZQDBEdit2 = FeeEdit(Panel3, "ZQDBEdit2", &Query, QStringLiteral("CHARGE_PRICE"));
    ZQDBEdit3 = FeeEdit(Panel3, "ZQDBEdit3", &Query, QStringLiteral("CHARGE_EXPLAIN"), 0, 30);
    ZQDBEdit4 = FeeEdit(Panel3, "ZQDBEdit4", &Query, QStringLiteral("CHARGE_MIN_NUMBER"));
    ZQDBEdit5 = FeeEdit(Panel3, "ZQDBEdit5", &Query, QStringLiteral("CHARGE_MODULUS"));
    ZQDBEdit6 = FeeEdit(Panel3, "ZQDBEdit6", &Query, QStringLiteral("NOTE"), 0, 160);
    for (TZQDBEdit* e : {ZQDBEdit2, ZQDBEdit4, ZQDBEdit5}) e->SetEditType(etFloat);
    struct Placed {
        QWidget* input;
        const char* caption;
    };
    const Placed placed[] = {{ZQDBEdit1, "收费项目"}, {ZQDBComboBox1, "收费周期"}, {ZQDBEdit2, "收费价格"},
                             {ZQDBEdit3, "收费说明"}, {ZQDBEdit4, "最小用量"},     {ZQDBEdit5, "分摊系数"},
                             {ZQDBEdit6, "备注"}};
    int i = 0;
    for (const Placed& p : placed) {
        // Four inputs share a row, each caption in an even column with its input to the right. The
        // fifth, index 4, lands in row 1 at columns 0 and 1, the seventh, index 6, in row 1 at
        // columns 4 and 5, which keeps row 2 free for the formula.
        inputs->addWidget(new QLabel(QString::fromUtf8(p.caption), Panel3), i / 4, (i % 4) * 2);
        inputs->addWidget(p.input, i / 4, (i % 4) * 2 + 1);
        ++i;
    }
    FormulaPanels = new TFormulaPanels(Panel3);
    inputs->addWidget(FormulaPanels, 2, 0, 1, 7);
    Button_Exp = new QPushButton(QStringLiteral("计算公式选择"), Panel3);
    Button_Exp->setObjectName(QStringLiteral("Button_Exp"));
    Button_Exp->setAutoDefault(false);
    inputs->addWidget(Button_Exp, 2, 7);
    Button_Exp->setEnabled(false);
    BindClick(Button_Exp, [this](QObject* s) { Button_ExpClick(s); });

    button_find->setVisible(false);
    Button_Print->setVisible(false);
    SetUpChargeTypeTree(*ZQTreeView1);
    ZQTreeView1->OnChange = [this](QTreeWidgetItem* node) { ZQTreeView1Change(node); };
}

// The handler captures this and reaches into the members, so it is cut off before they go: the
// base is destroyed later and could still change the state.
TSelectChargeItemEditForm::~TSelectChargeItemEditForm() { DS.OnStateChange = {}; }

void TSelectChargeItemEditForm::FormCreate()
{
    TZQAppPopForm::FormCreate();
    SetUpChargeItemQuery(Query);
    DBGrid->SetFieldsData(Query.FieldsData());
    Query.AfterScroll = [this](zq::Dataset&) { RefreshFormulaPanels(); };
    DS.OnStateChange = [this](TZQDataSource*) { DSStateChange(); };
}

void TSelectChargeItemEditForm::FormShow()
{
    DBGrid->FormName = QStringLiteral("SelectChargeItem");
    DBGrid->TableName = QStringLiteral("SYS_CHARGE_ITEM_DBGRID_TABLE");
    DBGrid->UseID = CurrentUserId;
    TZQAppPopForm::FormShow();
    SetChargeItemInsertRules(Query);
    // Later shows keep the node and the list. Should setCurrentItem already have fired OnChange,
    // the explicit call below finds the same code shown and refreshList returns at once.
    if (!shownOnce_) {
        shownOnce_ = true;
        if (ZQTreeView1->topLevelItemCount() == 0) ZQTreeView1->BuildTree();
        ZQTreeView1->setCurrentItem(ZQTreeView1->topLevelItem(0));
        ZQTreeView1Change(ZQTreeView1->currentItem());
    }
}

void TSelectChargeItemEditForm::ZQTreeView1Change(QTreeWidgetItem* node)
{
    node_ = node;
    refreshList();
}

void TSelectChargeItemEditForm::refreshList()
{
    if (!node_ || Query.Editing()) return;
    const QString code = ZQTreeView1->NodeId(node_);
    // Selecting the node on show again keeps the list and its current row. A closed query is
    // loaded even for the same code.
    if (Query.Active() && code == shownCode_) return;
    RefreshChargeItemQuery(Query, code, ChargeTypeLevel(node_));
    shownCode_ = code;
    RefreshFormulaPanels();
}

void TSelectChargeItemEditForm::DSStateChange()
{
    Button_Exp->setEnabled(Query.Editing());
    // ZQTreeView1Change stores the node before refreshList declines to reload during an edit, so
    // an enabled tree would let node_ drift away from the list on show.
    ZQTreeView1->setEnabled(!Query.Editing());
    RefreshFormulaPanels();
}

void TSelectChargeItemEditForm::RefreshFormulaPanels()
{
    // A closed or empty list yields an empty formula, so the panels do not keep that of a former
    // row.
    const zq::Field* code = Query.Active() && !Query.IsEmpty() ? Query.FindField(QStringLiteral("CALCULATE_EXP")) : nullptr;
    FormulaPanels->ShowFormula(code ? code->AsString() : QString(), Query.Editing() ? QColor(Qt::white) : DefaultBrowseColor);
}

void TSelectChargeItemEditForm::button_addClick(QObject* Sender)
{
    QTreeWidgetItem* root = ZQTreeView1->topLevelItem(0);
    if (!root || root->childCount() == 0) {
        ShowHintBox(QStringLiteral("必须先在“基本数据录入编辑”菜单下打开“收费类别录入编辑”窗口输入收费类别资料"));
        return;
    }
    // The root stands for all categories, so an item needs a node below it. Both refusals come
    // before the base call and leave no new row behind.
    if (!node_ || node_ == root) {
        ShowHintBox(QStringLiteral("必须选择一个收费类别节点"));
        return;
    }
    TZQAppPopForm::button_addClick(Sender);
    Query.FieldByName(QStringLiteral("CHARGE_TYPE_ID")).SetAsString(ZQTreeView1->NodeId(node_));
    Query.FieldByName(QStringLiteral("CHARGE_TYPE_NAME")).SetAsString(ZQTreeView1->NodeName(node_));
    ZQDBEdit1->setFocus();
}

void TSelectChargeItemEditForm::button_deleteClick(QObject*) { DeleteChargeItem(Query); }

void TSelectChargeItemEditForm::button_OkClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty()) {
        ShowHintBox(QStringLiteral("必须选择一个收费项目"));
        return;
    }
    accept();
}

void TSelectChargeItemEditForm::DBGridDblClick(QObject* Sender) { button_OkClick(Sender); }

void TSelectChargeItemEditForm::Button_ExpClick(QObject*)
{
    if (!Query.Editing()) return;
    // The choice that changes nothing yet is preselected: Enter never deletes the formula.
    const int choice = PickOneOfTwoAt(QStringLiteral("操作选择窗口"), QStringLiteral("选择计算公式"),
                                      QStringLiteral("删除计算公式"), 0);
    zq::Field& code = Query.FieldByName(QStringLiteral("CALCULATE_EXP"));
    if (choice == 1) {
        const std::optional<QString> chosen = ChooseChargeFormula(this, code.AsString());
        if (!chosen) return;
        code.SetAsString(*chosen);
    } else if (choice == 2) {
        // A deleted formula is written as "0", not as an empty text. Like a chosen one it goes
        // into the row being edited and is stored only when that row is saved.
        code.SetAsString(QStringLiteral("0"));
    } else {
        return;
    }
    // Writing the field neither scrolls nor changes the state, so the panels are redrawn here.
    RefreshFormulaPanels();
}
