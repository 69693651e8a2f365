/*
 * Sums bills per room and resident for the chosen region node and shows them in one grid. Node
 * changes and searches only update the state and then call RefreshQuery, which assembles and opens
 * the statement. DrillDownBase reuses the same search and node conditions without grouping, for
 * the window listing the bills behind a row. FirstRefresh keeps the tree from loading while
 * FormShow is still preparing, so opening the window runs a single statement.
 */
#include "payments/TSumClientPayMoneyBillForm.h"

#include "charges/ChargeWindowSupport.h"
#include "framework/windows/ScreenFit.h"
#include "framework/windows/WindowRegistry.h"
#include "core/Globals.h"
#include "core/MessageHooks.h"
#include "core/TreeCodes.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "payments/BillLists.h"
#include "payments/BillStatistics.h"
#include "payments/StatisticsWindows.h"
#include "payments/TShowClientPayMoneyBillForm.h"
#include "reports/TSelectPrintTableForm.h"
#include "rooms/RegionTree.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Matches no bill: the list stays empty until a search is confirmed.
const QString kNoBills = QStringLiteral("A.PAY_RECORD_ID ='STOCK_PAY_RECORD_ID'");

} // namespace

TSumClientPayMoneyBillForm::TSumClientPayMoneyBillForm(QWidget* parent) : TZQDForm(parent)
{
    setObjectName(QStringLiteral("SumClientPayMoneyBillForm"));
    setWindowTitle(QStringLiteral("物业收费单据统计查询窗口"));
    // Its size is fixed: the main window's client area less a margin.
    FixToMainClientArea(this, {10, 35});
    SetUpReadingToolBar(*this);
    const TStatisticsBody body = AddStatisticsBody(*this);
    ZQTreeView = body.Tree;
    ZQ3DLabel1 = body.FindLabel;
    DBGrid1 = AddStatisticsGrid(body.Right, "DBGrid1");
    // AddStatisticsGrid has already placed the grid in this layout, so only its stretch is set
    // here; it then takes the spare height above the button bar.
    static_cast<QVBoxLayout*>(body.Right->layout())->setStretchFactor(DBGrid1, 1);
    auto* panel6 = new QFrame(body.Right);
    panel6->setObjectName(QStringLiteral("Panel6"));
    panel6->setFixedHeight(22);
    auto* bar = new QHBoxLayout(panel6);
    bar->setContentsMargins(0, 0, 0, 0);
    // Kept centred at every width.
    bar->addStretch(1);
    SpeedButton2 = new QPushButton(QStringLiteral("物业收费单据明细"), panel6);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setAutoDefault(false);
    bar->addWidget(SpeedButton2);
    bar->addStretch(1);
    body.Right->layout()->addWidget(panel6);
    Query.DBNGride = DBGrid1;

    BindClick(button_find, [this](QObject* s) { button_findClick(s); });
    BindClick(button_print, [this](QObject* s) { button_printClick(s); });
    BindClick(SpeedButton2, [this](QObject*) { SpeedButton2Click(); });
    ZQTreeView->OnChange = [this](QTreeWidgetItem* node) { ZQTreeViewChange(node); };
    ZQChild->AddFindDialog(FindFormDialog);
}

// The grid is a child widget and is deleted by the QWidget base after Query is gone, so the two
// are unlinked here first.
TSumClientPayMoneyBillForm::~TSumClientPayMoneyBillForm()
{
    ZQChild->RemoveFindDialog(&FindFormDialog);
    ZQChild->RunDestroy();
    DBGrid1->SetDataSet(nullptr);
    Query.DBNGride = nullptr;
}

void TSumClientPayMoneyBillForm::FormCreate()
{
    TZQDForm::FormCreate();
    ComposeName = StatisticsProgramGroup;
    ProgramName = BillSumProgramName;
    // One set of field rules serves the query, the grid and the search dialog, so the three agree
    // on the fields.
    const TFieldsDataArray rules = BillSumFieldsData();
    Query.SetFieldsData(rules);
    DBGrid1->SetFieldsData(rules);
    DBGrid1->SetDataSet(&Query);
    DBGrid1->FormName = QStringLiteral("SumClientPayMoneyBill");
    DBGrid1->TableName = QStringLiteral("SYS_SUM_CLIENT_PAY_BILL_TABLE");
    FindFormDialog.SetFieldsData(rules);
    FindFormDialog.Caption = QStringLiteral("物业收费单据");
    FindFormDialog.AllDataText = BillTable;
    FindFormDialog.PopupWindow = [this](QString& value, QString& id, QString& field) {
        PickBillSearchValue(this, field, value, id, employeePicker_);
    };
    // Set before the tree is prepared; node changes are only recorded until RefreshQuery first
    // runs.
    FirstRefresh = true;
    PrepareRegionTree(*ZQTreeView, [](int level) { return level >= 0 && level <= RegionMaxLevel; });
}

void TSumClientPayMoneyBillForm::FormShow()
{
    DBGrid1->UseID = CurrentUserId;
    TZQDForm::FormShow();
    ZQTreeView->BuildTree();
    if (ZQTreeView->topLevelItemCount() > 0) ZQTreeView->setCurrentItem(ZQTreeView->topLevelItem(0));
    if (!RunStatisticsSearch(FindFormDialog, FindCondition, ZQ3DLabel1)) {
        // This is still a real condition, so the query opens with no rows, and SpeedButton2Click
        // then stops at its IsEmpty test.
        FindCondition = kNoBills;
        // One blank: an order is there, so none is asked.
        OrderClause = QStringLiteral(" ");
        SetFindLabel(ZQ3DLabel1, QStringLiteral("不显示资料"));
    }
    RefreshQuery();
}

void TSumClientPayMoneyBillForm::FormDestroy() { employeePicker_.reset(); }

// The old node's condition is dropped at once and built again in RefreshQuery from the new code.
void TSumClientPayMoneyBillForm::ZQTreeViewChange(QTreeWidgetItem* node)
{
    TreeCondition.clear();
    if (!TakeRegionNode(*ZQTreeView, node, Query, CurrentCode, CurrentName)) return;
    if (!FirstRefresh) RefreshQuery();
}

void TSumClientPayMoneyBillForm::RefreshQuery()
{
    // Cleared ahead of the early returns, so later node changes load even if this call stops
    // there.
    FirstRefresh = false;
    if (Query.Editing()) return;
    // Compares the node only. A changed search on the same node gets past this because
    // button_findClick empties LoadedCode.
    if (Query.Active() && CurrentCode == LoadedCode) return;
    // Level 0, or a negative level raised to 0, leaves out the node condition; deeper levels
    // restrict the rooms through alias B.
    const int level = std::max(0, RegionLevel(ZQTreeView->currentItem()));
    TreeCondition = level > 0 ? RoomTypeChildCondition(CurrentCode, level, QStringLiteral("B")) : QString();
    LoadedCode = CurrentCode;
    QString sql = BillSumSelect();
    if (!FindCondition.isEmpty()) sql += QStringLiteral(" AND ") + FindCondition;
    if (!TreeCondition.isEmpty()) sql += QStringLiteral(" AND ") + TreeCondition;
    // Captions and columns pair by position: 交费金额 sorts by CLIENT_PAY_MONEY. The choice is kept in
    // OrderClause, so changing the node does not ask again.
    OrderClause = ChosenOrder(OrderClause, {QStringLiteral("物业位置"), QStringLiteral("交费金额")},
                              {QStringLiteral("B.ROOM_ORDER,B.ROOM_ID,A.CLIENT_NAME"), QStringLiteral("CLIENT_PAY_MONEY")},
                              BillSumDefaultOrder);
    Query.CloseQuery();
    // The conditions belong to the WHERE part and so come before the grouping, with the order
    // last.
    Query.SetSQL(sql + BillSumGroupBy + OrderClause);
    Query.OpenWithHooks();
}

// Without a confirmed search the list stays as it is. Otherwise the emptied code forces a reload
// and the emptied order asks for a new one.
void TSumClientPayMoneyBillForm::button_findClick(QObject*)
{
    if (!RunStatisticsSearch(FindFormDialog, FindCondition, ZQ3DLabel1)) return;
    LoadedCode.clear();
    OrderClause.clear();
    RefreshQuery();
}

// The conditions name the aliases A and B, so BillSumDrillSelect has to use the same aliases as
// BillSumSelect and already contain a WHERE.
QString TSumClientPayMoneyBillForm::DrillDownBase() const
{
    QString sql = BillSumDrillSelect();
    if (!FindCondition.isEmpty()) sql += QStringLiteral(" AND ") + FindCondition;
    if (!TreeCondition.isEmpty()) sql += QStringLiteral(" AND ") + TreeCondition;
    return sql;
}

void TSumClientPayMoneyBillForm::SpeedButton2Click()
{
    if (!Query.Active() || Query.IsEmpty()) return;
    const TDisabledWhileShown busy(SpeedButton2);
    // Declared after the guard, so the window is destroyed before the button is released.
    std::unique_ptr<TShowClientPayMoneyBillForm> bills(CreateForm<TShowClientPayMoneyBillForm>(this));
    // The drill window moves this query's current row as the user steps through it, and the grid
    // here follows.
    bills->SumQuery = &Query;
    bills->BaseSql = DrillDownBase();
    bills->Rights = Rights;
    ExecModal(*bills);
}

// Prints from the query as loaded, without running it again. The binding text repeats the object
// name set in the constructor, so change both together.
void TSumClientPayMoneyBillForm::button_printClick(QObject*)
{
    ShowStatisticsPrint(this, Query, *DBGrid1,
                        {QStringLiteral("设置物业收费单据统计报表(报表模版)"), QStringLiteral("SumClientPayMoneyBill"), 1,
                         QStringLiteral("D,SumClientPayMoneyBillForm.Query"), QString(),
                         QStringLiteral("物业收费单据统计报表"), BillSumPrintFields(), BillAmountColumns()});
}
