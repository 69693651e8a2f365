/*
 * Shows what residents owe as a grid of totals, narrowed by a region tree and a find dialog. The
 * two sources each yield an SQL condition, TreeCondition and FindCondition, and LoadList puts them
 * with OrderClause into one statement for Query. FormCreate sets up the columns, then FormShow
 * builds the tree, runs the first search and loads once. Afterwards a tree selection or the find
 * button leads back to LoadList, while LoadedCode and Loading decide whether a load really
 * happens. The detail and print windows work on the same open Query, so it has to be loaded before
 * either is used.
 */
#include "charges/TSumClientOughtMoneyForm.h"

#include "charges/ChargeDue.h"
#include "charges/ChargeDueEntry.h"
#include "core/MessageHooks.h"
#include "charges/ChargeDueSums.h"
#include "charges/ChargeWindowSupport.h"
#include "charges/TClientOughtMoneyForm.h"
#include "charges/TSelectClientOughtChargeItemForm.h"
#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/TreeCodes.h"
#include "framework/dialogs/OptionPickers.h"
#include "framework/find/FindValuePickers.h"
#include "framework/print/ExcelFooters.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/ScreenFit.h"
#include "framework/windows/WindowRegistry.h"
#include "reports/TSelectPrintTableForm.h"
#include "rooms/RegionTree.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace {

const QString kFindLabel = QStringLiteral("查找条件：");
// No room record identifier is this text: the list is empty until a search.
const QString kNoRows = QStringLiteral("A.ROOM_RECORD_ID = 'ROOM_RECORD_ID'");

// A function and not a constant, so the caption is looked up when FormCreate asks for it and not
// during static initialization.
QString roomIdCaption() { return RoomCaptionOr(QStringLiteral("ROOM_ID"), QStringLiteral("物业编号")); }
QString clientCaption() { return RoomCaptionOr(QStringLiteral("CLIENT_NAME"), QStringLiteral("住户名称")); }

} // namespace

TSumClientOughtMoneyForm::TSumClientOughtMoneyForm(QWidget* parent) : TZQDForm(parent)
{
    setObjectName(QStringLiteral("SumClientOughtMoneyForm"));
    setWindowTitle(QStringLiteral("物业应收费用统计查询窗口"));
    // Its size is fixed: the main window's client area less a margin.
    FixToMainClientArea(this, {10, 35});
    CreateControls();
    ZQChild->AddFindDialog(FindFormDialog1);
}

TSumClientOughtMoneyForm::~TSumClientOughtMoneyForm()
{
    // The find dialog is a member of this form, so ZQChild has to let go of its address here,
    // before the members are destroyed.
    ZQChild->RemoveFindDialog(&FindFormDialog1);
    ZQChild->RunDestroy();
    // The grid is a child widget, which Qt deletes in the QWidget destructor, after Query is gone.
    // Both links between the two are cut first so that neither is left pointing at a destroyed
    // object.
    DBGrid1->SetDataSet(nullptr);
    Query.DBNGride = nullptr;
}

// The widget pointers in the header have no initial value, so this must run before anything else
// touches the tree, the grid or the condition line.
void TSumClientOughtMoneyForm::CreateControls()
{
    button_find->setText(QStringLiteral("查找F10"));
    button_print->setText(QStringLiteral("打印F11"));
    button_First->setText(QStringLiteral("头一条"));
    button_Prior->setText(QStringLiteral("前一条"));
    button_next->setText(QStringLiteral("下一条"));
    button_Last->setText(QStringLiteral("末一条"));
    button_close->setText(QStringLiteral("关闭F12"));
    ArrangeToolBar(ToolBar1, {button_find, button_print, button_First, button_Prior, button_next, button_Last, button_close},
                   {button_add, button_edit, button_delete, button_save, button_cancel, button_check, Button_Other});
    DS.ButtonSave = nullptr;
    DS.ButtonCancel = nullptr;

    const RegionRegisterBody body = BuildRegionRegisterBody(Panel1);
    Panel2 = body.TreePanel;
    ZQTreeView = body.Tree;
    Panel3 = body.RightPanel;
    ZQ3DLabel1 = body.ConditionLine;
    QVBoxLayout* right = body.Right;
    DBGrid1 = AddRegisterGrid(Panel3, right);
    DBGrid1->RestoreOnRightClick = true;
    Panel4 = new QFrame(Panel3);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* buttons = new QHBoxLayout(Panel4);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    SpeedButton2 = new QPushButton(QStringLiteral("物业应收费用明细"), Panel4);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setAutoDefault(false);
    buttons->addWidget(SpeedButton2);
    buttons->addStretch(1);
    right->addWidget(Panel4);
    Query.DBNGride = DBGrid1;

    BindClick(button_find, [this](QObject* s) { button_findClick(s); });
    BindClick(button_print, [this](QObject* s) { button_printClick(s); });
    BindClick(SpeedButton2, [this](QObject*) { ShowChargeDetail(); });
    ZQTreeView->OnChange = [this](QTreeWidgetItem* node) { ZQTreeViewChange(node); };
}

void TSumClientOughtMoneyForm::FormCreate()
{
    TZQDForm::FormCreate();
    ComposeName = ChargeProgramGroup;
    ProgramName = StatisticsProgramName;
    TFieldsDataArray rules = StatisticsFieldsData(roomIdCaption(), clientCaption());
    // The money format goes into the rules before they are handed on, so the query, the grid and
    // the find dialog work from the same finished definition.
    ApplyFinanceFormat(rules, 18, 9, ChargeDueMoneyColumns());
    Query.SetFieldsData(rules);
    DBGrid1->SetFieldsData(rules);
    DBGrid1->SetDataSet(&Query);
    DBGrid1->FormName = QStringLiteral("SumClientOughtMoneyForm");
    DBGrid1->TableName = QStringLiteral("SYS_SUM_CLIENT_PAY_BILL_TABLE");
    FindFormDialog1.SetFieldsData(rules);
    FindFormDialog1.Caption = QStringLiteral("物业应收费用");
    FindFormDialog1.AllDataText = ChargeDueTable;
    pickers_.Install(FindFormDialog1);
    PrepareRegionTree(*ZQTreeView, [](int level) { return level >= 0 && level <= RegionMaxLevel; });
    Loading = true;
}

// Loading stays true while the tree is built and its first node selected, so ZQTreeViewChange
// records the region but does not load. The search conditions are not known until applySearch
// returns; the single LoadList at the end then uses both.
void TSumClientOughtMoneyForm::FormShow()
{
    DBGrid1->UseID = CurrentUserId;
    TZQDForm::FormShow();
    Loading = true;
    ZQTreeView->BuildTree();
    if (ZQTreeView->topLevelItemCount() > 0) ZQTreeView->setCurrentItem(ZQTreeView->topLevelItem(0));
    applySearch(true);
    LoadList();
}

void TSumClientOughtMoneyForm::FormDestroy()
{
    pickers_.Reset();
}

TTreePicker* TSumClientOughtMoneyForm::ChargeTypePicker() { return pickers_.ChargeType(); }

TRowPicker* TSumClientOughtMoneyForm::ChargeItemPicker() { return pickers_.ChargeItem(); }

// A negative level is raised to 0. LoadList takes 0 as no region condition, so the root shows the
// rows of the whole tree.
int TSumClientOughtMoneyForm::SelectedLevel() const { return std::max(0, RegionLevel(ZQTreeView->currentItem())); }

void TSumClientOughtMoneyForm::setConditionLine(const QString& text)
{
    ZQ3DLabel1->setText(kFindLabel + text);
    // The width follows the panel and not the text, so a long condition cannot push the layout
    // wider: a panel of 600 gives 590, one of 6 gives 0 and not a negative width.
    ZQ3DLabel1->setFixedWidth(std::max(0, Panel3->width() - 10));
}

// Turns the outcome of the find dialog into FindCondition. Cancelling it while the window opens
// selects a condition that matches no row; cancelling it at another time leaves the former search
// in force.
void TSumClientOughtMoneyForm::applySearch(bool atShow)
{
    if (!FindFormDialog1.Execute()) {
        if (atShow) {
            FindCondition = kNoRows;
            // A single blank is not empty, so LoadList does not ask for a sort order when there is
            // nothing to sort.
            OrderClause = QStringLiteral(" ");
            setConditionLine(QStringLiteral("不显示资料"));
        }
        return;
    }
    // The parts are joined without a separator, so a connecting AND or OR has to come within them.
    // The brackets keep an OR inside the search from escaping when the region condition is added
    // with AND.
    FindCondition = FindFormDialog1.AllData()
                        ? QString()
                        : QStringLiteral("(") + FindFormDialog1.Conditions().join(QString()) + QStringLiteral(")");
    setConditionLine(FindFormDialog1.ConditionText());
    if (!atShow) {
        LoadedCode.clear();
        OrderClause.clear();
    }
}

void TSumClientOughtMoneyForm::ZQTreeViewChange(QTreeWidgetItem* node)
{
    TreeCondition.clear();
    // Without a node the query is closed, so the grid does not go on showing a region that is no
    // longer selected. The closed query also lets the next selection past the check in LoadList,
    // whatever its code.
    if (!node) {
        Query.CloseQuery();
        CurrentCode = RegionRootId;
        CurrentName = QStringLiteral("物业项目");
        return;
    }
    CurrentCode = ZQTreeView->NodeId(node);
    CurrentName = ZQTreeView->NodeName(node);
    if (!Loading) LoadList();
}

void TSumClientOughtMoneyForm::LoadList()
{
    Loading = false;
    if (Query.Editing()) return;
    // Selecting the region already shown does not run the query again. A new search clears
    // LoadedCode to get past this check.
    if (Query.Active() && CurrentCode == LoadedCode) return;
    const int level = SelectedLevel();
    TreeCondition = level > 0 ? RoomTypeChildCondition(CurrentCode, level, QStringLiteral("B")) : QString();
    LoadedCode = CurrentCode;
    // The order is asked for once per search and kept while the user moves between regions.
    // Captions and columns pair up by position, so 收费金额 sorts by CHARGE_MONEY; an empty choice
    // falls back to the default order.
    if (OrderClause.isEmpty()) {
        OrderClause = PickOrderBy({QStringLiteral("物业位置"), QStringLiteral("收费金额"), QStringLiteral("已交金额"),
                                   QStringLiteral("未交金额")},
                                  {QStringLiteral("B.ROOM_ORDER,B.ROOM_ID,A.CLIENT_NAME"), QStringLiteral("CHARGE_MONEY"),
                                   QStringLiteral("CHARGE_PAY_MONEY"), QStringLiteral("CHARGE_OWE_MONEY")},
                                  QString(), QStringLiteral("排序方式选择"));
        if (OrderClause.isEmpty()) OrderClause = StatisticsDefaultOrder;
    }
    Query.CloseQuery();
    Query.SetSQL(StatisticsSelect(FindCondition, TreeCondition, OrderClause));
    Query.OpenWithHooks();
}

void TSumClientOughtMoneyForm::button_findClick(QObject*)
{
    if (!FindFormDialog1.Execute()) return;
    FindCondition = FindFormDialog1.AllData()
                        ? QString()
                        : QStringLiteral("(") + FindFormDialog1.Conditions().join(QString()) + QStringLiteral(")");
    setConditionLine(FindFormDialog1.ConditionText());
    // The region has not changed, so without clearing LoadedCode the load would be skipped and the
    // old rows would stay. Clearing OrderClause makes LoadList ask for the order again.
    LoadedCode.clear();
    OrderClause.clear();
    LoadList();
}

void TSumClientOughtMoneyForm::ShowChargeDetail()
{
    if (!Query.Active() || Query.IsEmpty()) return;
    QString condition = FindCondition;
    // The drill-down gets the same restriction as the totals: search AND region when both are set,
    // otherwise whichever one is.
    if (!TreeCondition.isEmpty()) condition = condition.isEmpty() ? TreeCondition : condition + QStringLiteral(" AND ") + TreeCondition;
    const TDisabledWhileShown busy(SpeedButton2);
    std::unique_ptr<TSelectClientOughtChargeItemForm> detail(CreateForm<TSelectClientOughtChargeItemForm>(this));
    detail->SumQuery = &Query;
    detail->Condition = condition;
    detail->Rights = Rights;
    ExecModal(*detail);
}

void TSumClientOughtMoneyForm::button_printClick(QObject*)
{
    if (!Query.Active()) zq::Abort();
    std::unique_ptr<TSelectPrintTableForm> print(CreateForm<TSelectPrintTableForm>(this));
    print->MasterCaption = QStringLiteral("设置物业应收费用统计报表(报表模版)");
    print->PrintIndex = QStringLiteral("SumClientOughtMoney");
    print->NewTemplateKind = 1;
    print->DataSetStatement1 = QStringLiteral("D,SumClientOughtMoneyForm.Query");
    print->TemplateFolder = DataRootFolder;
    print->TemplateTable.clear();
    print->SourceDataSet = &Query;
    // One loop fills both lists, so the printed fields and the Excel columns keep the same order.
    // The footers are worked out from ExcelColumns and therefore come after it.
    for (const TPrintFields& f : StatisticsPrintFields(Query.FieldsData())) {
        print->DetailFields.push_back(f);
        print->ExcelColumns.push_back({f.FieldName, {}, f.Caption});
    }
    print->ExcelFooters = ExcelFooterSums(print->ExcelColumns, print->ExcelSerial, *DBGrid1, ChargeDueMoneyColumns());
    print->ZQExcel.DataSet = &Query;
    print->ZQExcel.ReportName = QStringLiteral("物业应收费用统计报表");
    // Lives to the end of the method and so spans the whole modal dialog. Being declared after
    // print, it is released before print is destroyed.
    const zq::ControlsOff controlsOff(Query);
    ExecModal(*print);
}
