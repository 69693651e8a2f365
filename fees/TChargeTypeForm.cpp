/*
 * Edits the charge categories as a tree in which one row at a time is open. Selecting a node sets
 * node_ and code_, and RefreshRow reopens Query on that code; add, edit and delete act on this
 * pair. The tree is a copy of the table built in FormShow, so a successful save or delete has to
 * patch it as well. While a row is being typed the tree panel is disabled, which keeps node_ on
 * the node the edit began from.
 */
#include "fees/TChargeTypeForm.h"

#include "core/DbHelpers.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/TZQDataSource.h"
#include "fees/ChargeTypeTree.h"
#include "fees/FeeRules.h"
#include "recordcard/RecordCardLists.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/AliasConfig.h"
#include "platform/db/Errors.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kTable = QStringLiteral("ZQ_CHARGE_TYPE_TABLE");
const QString kNoNode = QStringLiteral("必须选择一个节点");

// The tables that keep a category by its code, in the order a delete consults them, with
// the refusal each gives.
struct CategoryUse {
    const char* table;
    const char* message;
};
// Each table listed here is queried by a column named CHARGE_TYPE_ID, so a new entry needs that
// column too. Only the first table with a matching row gives its message.
const CategoryUse kUses[] = {
    {"ZQ_CHARGE_ITEM_TABLE", "有该收费类别的收费项目，该收费类别不能删除"},
    {"ZQ_CLIENT_PAY_DETAIL_TABLE", "有该收费类别的收费记录，该收费类别不能删除"},
    {"ZQ_CLIENT_OUGHT_MONEY_TABLE", "有该收费类别的应收费用记录，该收费类别不能删除"},
    {"ZQ_ROOM_CHARGE_ITEM_TABLE", "有该收费类别的物业固定收费项目，该收费类别不能删除"},
};

bool Used(const QString& table, const QString& column, const QString& code)
{
    // Table and column names cannot be bound as SQL parameters, so they are spliced into the text
    // and have to come from the constants in this file; the category code is bound.
    return QueryNumberFmt(zq::kMainDatabase, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :CODE").arg(table, column),
                          {{QStringLiteral("CODE"), code}}) > Decimal(0);
}

} // namespace

TChargeTypeForm::TChargeTypeForm(QWidget* parent) : TZQDForm(parent)
{
    setObjectName(QStringLiteral("ChargeTypeForm"));
    setWindowTitle(ChargeTypeCaption + QStringLiteral("资料录入编辑窗口"));
    resize(640, 420);
    ComposeName = QStringLiteral("基本数据录入编辑");
    ProgramName = QStringLiteral("收费类别资料录入编辑");
    Query.SetTableName(kTable);
    Query.SetSQL(QStringLiteral("SELECT * FROM ZQ_CHARGE_TYPE_TABLE WHERE CHARGE_TYPE_ID = :CHARGE_TYPE_ID"));
    // PRIOR_ID has no input on the form but belongs in the written columns: its value comes from
    // the insert rule that button_addClick sets.
    UpdateSQL1 = zq::UpdateSql::ForTable(kTable,
                                         {"CHARGE_TYPE_ID", "PRIOR_ID", "CHARGE_TYPE_NAME", "ORDER_ID", "NOTE",
                                          "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"},
                                         {"CHARGE_TYPE_ID"});
    button_find->setVisible(false);
    button_print->setVisible(false);
    CreateControls();
}

// The handler captures this, so it is cleared before the base class is torn down; a state change
// after that would otherwise call DSStateChange on a form whose own part is gone.
TChargeTypeForm::~TChargeTypeForm() { DS.OnStateChange = {}; }

void TChargeTypeForm::CreateControls()
{
    auto* outer = new QHBoxLayout(Panel1);
    Panel2 = new QFrame(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* treeLayout = new QVBoxLayout(Panel2);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    Label_Tree = new QLabel(ChargeTypeCaption, Panel2);
    Label_Tree->setObjectName(QStringLiteral("Label_Tree"));
    Label_Tree->setAlignment(Qt::AlignCenter);
    treeLayout->addWidget(Label_Tree);
    ZQTreeView1 = new TZQTreeView(Panel2);
    ZQTreeView1->setObjectName(QStringLiteral("ZQTreeView1"));
    treeLayout->addWidget(ZQTreeView1, 1);
    outer->addWidget(Panel2, 1);

    auto* row = new QFrame(Panel1);
    row->setObjectName(QStringLiteral("Panel3"));
    auto* grid = new QGridLayout(row);
    struct Input {
        TZQDBEdit** edit;
        const char* name;
        const char* field;
        const char* caption;
        int tag;
        int length;
    };
    // Each entry carries the address of a member pointer, and the loop below stores the created
    // edit through it. The order of the entries is the order of the rows in the grid.
    const Input inputs[] = {
        {&ZQDBEdit1, "ZQDBEdit1", "CHARGE_TYPE_NAME", "收费类别", 0, 20},
        {&ZQDBEdit2, "ZQDBEdit2", "NOTE", "备注", 0, 40},
        {&ZQDBEdit3, "ZQDBEdit3", "ORDER_ID", "序号", 0, 9},
        {&ZQDBEdit4, "ZQDBEdit4", "CREATE_NAME", "建档人员", 2, 0},
        {&ZQDBEdit5, "ZQDBEdit5", "CREATE_DATE", "建档日期", 2, 0},
        {&ZQDBEdit6, "ZQDBEdit6", "EDIT_NAME", "修改人员", 2, 0},
        {&ZQDBEdit7, "ZQDBEdit7", "EDIT_DATE", "修改日期", 2, 0},
    };
    int r = 0;
    for (const Input& in : inputs) {
        *in.edit = FeeEdit(row, in.name, &Query, QString::fromLatin1(in.field), in.tag, in.length);
        grid->addWidget(new QLabel(QString::fromUtf8(in.caption), row), r, 0);
        grid->addWidget(*in.edit, r, 1);
        ++r;
    }
    ZQDBEdit3->SetEditType(etInteger);
    // After the seven inputs r is 7, so the stretch goes to the empty row beneath them and spare
    // height does not push the inputs apart.
    grid->setRowStretch(r, 1);
    outer->addWidget(row, 1);

    SetUpChargeTypeTree(*ZQTreeView1);
    ZQTreeView1->OnChange = [this](QTreeWidgetItem* node) { ZQTreeView1Change(node); };
}

void TChargeTypeForm::FormCreate()
{
    TZQDForm::FormCreate();
    DS.OnStateChange = [this](TZQDataSource*) { DSStateChange(); };
    auto fields = MakeRules<TFieldsData>({
        FeeColumn(QStringLiteral("CHARGE_TYPE_ID"), QStringLiteral("纪录编号")),
        FeeColumn(QStringLiteral("CHARGE_TYPE_NAME"), ChargeTypeCaption),
        FeeColumn(QStringLiteral("ORDER_ID"), QStringLiteral("序号"), QStringLiteral("N")),
        FeeColumn(QStringLiteral("NOTE"), QStringLiteral("备注")),
        FeeColumn(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员")),
        FeeColumn(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D")),
        FeeColumn(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员")),
        FeeColumn(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D")),
    });
    Query.SetFieldsData(fields);
    // The order number is checked together with the parent: 1 may occur under two different
    // parents, but twice under the same parent is refused. The category code has to be unique in
    // the whole table.
    Query.SetCheckData(MakeRules<TCheckData>({
        FeeUniqueCheck(kTable, {QStringLiteral("ORDER_ID"), QStringLiteral("PRIOR_ID")}, QStringLiteral("序号重复"),
                       QStringLiteral("NC")),
        FeeUniqueCheck(kTable, {QStringLiteral("CHARGE_TYPE_ID")}, QStringLiteral("纪录编号重复")),
    }));
}

void TChargeTypeForm::FormShow()
{
    TZQDForm::FormShow();
    Query.SetEditData(RecordEditRules());
    ZQTreeView1->BuildTree();
    ZQTreeView1->setCurrentItem(ZQTreeView1->topLevelItem(0));
    // Called directly so that node_, code_ and the row are set even if selecting the first item
    // reports no change.
    ZQTreeView1Change(ZQTreeView1->currentItem());
}

void TChargeTypeForm::ZQTreeView1Change(QTreeWidgetItem* node)
{
    node_ = node;
    code_ = node ? ZQTreeView1->NodeId(node) : QString();
    // Reopening the query here would drop the row being typed, so during an edit only the
    // selection is recorded.
    if (Query.Editing()) return;
    RefreshRow();
}

// Binds code_, so the selection has to be updated before this is called. The query is closed first
// because the new parameter value takes effect on the next open.
void TChargeTypeForm::RefreshRow()
{
    Query.CloseQuery();
    Query.GetParams().Clear();
    Query.ParamByName(QStringLiteral("CHARGE_TYPE_ID")).SetAsString(code_);
    Query.OpenWithHooks();
}

void TChargeTypeForm::DSStateChange()
{
    // The row being typed belongs to the node chosen when it was begun.
    Panel2->setEnabled(!Query.Editing());
}

void TChargeTypeForm::button_addClick(QObject* Sender)
{
    if (!node_) {
        ShowHintBox(kNoNode);
        return;
    }
    // The level tested is that of the future parent: a node at level 3 may still get children, one
    // at level 4 may not.
    if (ChargeTypeLevel(node_) >= 4) {
        ShowHintBox(ChargeTypeCaption + QStringLiteral("只能有四级"));
        return;
    }
    // A child's code starts with its parent's code, except directly below the root. With code_
    // "001" the prefix is "001"; with the root chosen it is empty, yet PRIOR_ID still stores the
    // root's code.
    const QString prefix = code_ == ChargeTypeRootId ? QString() : code_;
    const zq::Params siblings{{QStringLiteral("PRIOR"), code_}};
    std::vector<TInsertData> rules = {
        FeeCounter(QStringLiteral("CHARGE_TYPE_ID"), QStringLiteral("PRIOR_ID = :PRIOR"), siblings, 3, prefix),
        FeeCounter(QStringLiteral("ORDER_ID"), QStringLiteral("PRIOR_ID = :PRIOR"), siblings),
        FixedValueRule(QStringLiteral("PRIOR_ID"), code_),
    };
    for (TInsertData& d : FeeCreatedBy()) rules.push_back(d);
    // These rules depend on the chosen node, so they are rebuilt on each add and have to be in
    // place before the base class starts the new row.
    Query.SetInsertData(MakeRules<TInsertData>(std::move(rules)));
    TZQDForm::button_addClick(Sender);
    ZQDBEdit1->setFocus();
}

void TChargeTypeForm::button_editClick(QObject* Sender)
{
    if (!node_) {
        ShowHintBox(kNoNode);
        return;
    }
    // The root exists only in the tree and has no row to edit.
    if (code_ == ChargeTypeRootId) return;
    TZQDForm::button_editClick(Sender);
    ZQDBEdit1->setFocus();
}

void TChargeTypeForm::button_saveClick(QObject* Sender)
{
    if (!Query.Active() || !Query.Editing()) return;
    // Read before the save, because a successful save ends the insert state and the tree update
    // below needs to know which case it was.
    const bool inserting = Query.State() == zq::DatasetState::Insert;
    TZQDForm::button_saveClick(Sender);
    // A save that did not go through leaves the tree as it was, so it does not show a name the
    // table lacks.
    if (!Query.Saved) return;
    const QString code = Query.FieldByName(QStringLiteral("CHARGE_TYPE_ID")).AsString();
    const QString name = Query.FieldByName(QStringLiteral("CHARGE_TYPE_NAME")).AsString();
    if (inserting) {
        // node_ is still the parent chosen when the add began, since the tree is disabled during
        // typing.
        ZQTreeView1->AddNode(node_, name, code);
    } else {
        ZQTreeView1->RenameNodes(code, name);
        QTreeWidgetItemIterator it(ZQTreeView1);
        for (; *it; ++it)
            if (ZQTreeView1->NodeId(*it) == code) ZQTreeView1->SetNodeName(*it, name);
    }
    // This reopens the row of code_, not of the code just saved. They differ after an insert made
    // below a node that stays selected: the view then returns to the parent's row.
    RefreshRow();
}

void TChargeTypeForm::button_deleteClick(QObject* Sender)
{
    if (!node_) {
        ShowHintBox(kNoNode);
        return;
    }
    if (code_ == ChargeTypeRootId) {
        ShowHintBox(QStringLiteral("根节点不能删除"));
        return;
    }
    // Children another workstation added are not in this tree yet: the table is asked too.
    if (node_->childCount() > 0 || Used(kTable, QStringLiteral("PRIOR_ID"), code_)) {
        ShowHintBox(QStringLiteral("请先删除该") + ChargeTypeCaption + QStringLiteral("的下级") + ChargeTypeCaption);
        return;
    }
    for (const CategoryUse& use : kUses) {
        if (Used(QString::fromLatin1(use.table), QStringLiteral("CHARGE_TYPE_ID"), code_)) {
            ShowHintBox(QString::fromUtf8(use.message));
            return;
        }
    }
    // The row may be missing although its node is still shown, and then there is nothing to
    // delete.
    if (Query.IsEmpty()) return;
    TZQDForm::button_deleteClick(Sender);
    if (!Query.Saved) return;
    // The parent is fetched before the node is removed, while node_ can still be read. It exists
    // because the root was refused above.
    QTreeWidgetItem* parent = node_->parent();
    ZQTreeView1->DeleteNode(node_, true);
    ZQTreeView1->setCurrentItem(parent);
    // Moves node_ and code_ off the removed node even if setCurrentItem reports no change;
    // otherwise the next command would use a pointer to a deleted item.
    ZQTreeView1Change(parent);
}
