/*
 * Shows the bill lines of a region node in two views, grouped sums (QySum, DBGrid1) and single
 * lines (Query, DBGrid2), switched by two radio buttons. Both views load through load(), which
 * joins a select, the search and node conditions, an optional grouping and the order. Node, search
 * and order are shared, but each view remembers the node code it last loaded, so switching views
 * runs a statement only when the node or search has changed since. Starting holds back loads while
 * FormShow fills the tree and asks for the search.
 */
#include "payments/TSumClientPayChargeItemNameForm.h"

#include "charges/ChargeWindowSupport.h"
#include "framework/windows/ScreenFit.h"
#include "framework/windows/WindowRegistry.h"
#include "core/Globals.h"
#include "core/MessageHooks.h"
#include "core/TreeCodes.h"
#include "framework/find/FindValuePickers.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "payments/BillLists.h"
#include "payments/BillStatistics.h"
#include "payments/StatisticsWindows.h"
#include "payments/TShowClientPayMoneyForm.h"
#include "reports/TSelectPrintTableForm.h"
#include "rooms/RegionTree.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Matches no line: both views stay empty until a search is confirmed.
const QString kNoLines = QStringLiteral("C.PAY_RECORD_ID ='STOCK_PAY_RECORD_ID'");

// Paired by position with kSortColumns: entry 1 here, 本次交费, sorts by CURRENTLY_PAY_MONEY. Add or
// move entries in both lists together.
const QStringList kSortCaptions = {QStringLiteral("物业位置"), QStringLiteral("本次交费"), QStringLiteral("滞纳金额"),
                                   QStringLiteral("减免金额"), QStringLiteral("实际应交")};
// OrderClause is shared by the views, so each entry has to be valid in the grouped statement as
// well as in the plain one.
const QStringList kSortColumns = {QStringLiteral("B.ROOM_ORDER,B.ROOM_ID,A.CLIENT_NAME,C.CHARGE_ITEM_NAME"),
                                  QStringLiteral("CURRENTLY_PAY_MONEY"), QStringLiteral("CHARGE_AMERCEF_MONEY"),
                                  QStringLiteral("CHARGE_REDUCTION_MONEY"), QStringLiteral("CHARGE_REAL_MONEY")};

// Returns the outer bar and hands the inner panel's layout back through innerLayout, which must
// not be null; the caller puts its buttons there.
QFrame* CentredBar(QWidget* parent, const char* outer, const char* inner, QHBoxLayout** innerLayout)
{
    auto* bar = new QFrame(parent);
    bar->setObjectName(QString::fromLatin1(outer));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame(bar);
    panel->setObjectName(QString::fromLatin1(inner));
    *innerLayout = new QHBoxLayout(panel);
    (*innerLayout)->setContentsMargins(0, 0, 0, 0);
    // Centred at every width.
    layout->addStretch(1);
    layout->addWidget(panel);
    layout->addStretch(1);
    return bar;
}

} // namespace

// QySum is declared before DSSum, so it is already constructed when DSSum receives its address.
TSumClientPayChargeItemNameForm::TSumClientPayChargeItemNameForm(QWidget* parent)
    : TZQDForm(parent), QySum(this), DSSum(this, &QySum)
{
    setObjectName(QStringLiteral("SumClientPayChargeItemNameForm"));
    setWindowTitle(QStringLiteral("物业收费明细统计查询窗口"));
    // Its size is fixed: the main window's client area less a margin.
    FixToMainClientArea(this, {10, 35});
    QySum.Name = QStringLiteral("QySum");
    SetUpReadingToolBar(*this);
    const TStatisticsBody body = AddStatisticsBody(*this);
    ZQTreeView = body.Tree;
    ZQ3DLabel1 = body.FindLabel;
    auto* client = new QFrame(body.Right);
    client->setObjectName(QStringLiteral("ClientPanel"));
    auto* grids = new QVBoxLayout(client);
    grids->setContentsMargins(0, 0, 0, 0);
    // Both grids share one frame and only one is visible at a time; load() swaps them.
    DBGrid1 = AddStatisticsGrid(client, "DBGrid1");
    DBGrid2 = AddStatisticsGrid(client, "DBGrid2");
    DBGrid2->hide();
    // The cast is needed for the stretch argument, which QLayout::addWidget lacks. It relies on
    // AddStatisticsBody giving Right a QVBoxLayout.
    static_cast<QVBoxLayout*>(body.Right->layout())->addWidget(client, 1);
    QHBoxLayout* modes = nullptr;
    body.Right->layout()->addWidget(CentredBar(body.Right, "Panel5", "Panel8", &modes));
    RadioButton3 = new QRadioButton(QStringLiteral("收费金额统计"));
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton3->setChecked(true);
    RadioButton4 = new QRadioButton(QStringLiteral("收费明细查询"));
    RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
    // The layout makes both radio buttons children of the same panel, and Qt lets sibling radio
    // buttons exclude each other, so no button group is needed.
    modes->addWidget(RadioButton3);
    modes->addWidget(RadioButton4);
    QHBoxLayout* buttons = nullptr;
    body.Right->layout()->addWidget(CentredBar(body.Right, "Panel6", "Panel3", &buttons));
    SpeedButton2 = new QPushButton(QStringLiteral("物业收费明细"));
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setAutoDefault(false);
    buttons->addWidget(SpeedButton2);
    QySum.DBNGride = DBGrid1;
    Query.DBNGride = DBGrid2;
    ZQChild->AddDataSet(&QySum);
    ZQChild->AddDataSource(&DSSum);

    BindClick(button_find, [this](QObject* s) { button_findClick(s); });
    BindClick(button_print, [this](QObject* s) { button_printClick(s); });
    BindClick(SpeedButton2, [this](QObject*) { SpeedButton2Click(); });
    BindClick(RadioButton3, [this](QObject*) { RadioButton3Click(); });
    BindClick(RadioButton4, [this](QObject*) { RadioButton4Click(); });
    ZQTreeView->OnChange = [this](QTreeWidgetItem* node) { ZQTreeViewChange(node); };
    ZQChild->AddFindDialog(FindFormDialog);
}

// The grids are child widgets, which the QWidget base deletes only after the query members are
// gone. The links are therefore cut here in both directions, or the grids would be left pointing
// at destroyed datasets.
TSumClientPayChargeItemNameForm::~TSumClientPayChargeItemNameForm()
{
    ZQChild->RemoveFindDialog(&FindFormDialog);
    ZQChild->RunDestroy();
    DBGrid1->SetDataSet(nullptr);
    DBGrid2->SetDataSet(nullptr);
    QySum.DBNGride = nullptr;
    Query.DBNGride = nullptr;
    DSSum.SetDataSet(nullptr);
}

void TSumClientPayChargeItemNameForm::FormCreate()
{
    TZQDForm::FormCreate();
    ComposeName = StatisticsProgramGroup;
    ProgramName = LineSumProgramName;
    QySum.SqlType = SqlDialect;
    QySum.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
    const TFieldsDataArray sums = LineSumFieldsData();
    QySum.SetFieldsData(sums);
    DBGrid1->SetFieldsData(sums);
    DBGrid1->SetDataSet(&QySum);
    DBGrid1->FormName = QStringLiteral("SumClientPayChargeItem1");
    DBGrid1->TableName = QStringLiteral("SYS_SUM_CLIENT_PAY_BILL_TABLE");
    const TFieldsDataArray lines = LineListFieldsData();
    Query.SetFieldsData(lines);
    DBGrid2->SetFieldsData(lines);
    DBGrid2->SetDataSet(&Query);
    DBGrid2->FormName = QStringLiteral("SumClientPayChargeItem2");
    DBGrid2->TableName = QStringLiteral("SYS_SUM_CLIENT_PAY_BILL_TABLE");
    PaintUnverifiedBills(*DBGrid2);
    // The search uses the line fields in both views, which lets one FindCondition serve the sums
    // and the lines.
    FindFormDialog.SetFieldsData(lines);
    FindFormDialog.Caption = QStringLiteral("物业收费明细");
    FindFormDialog.AllDataText = BillLineTable;
    // Chooses the picker by field name. The item and type pickers are created at first use and
    // kept for later searches; if one cannot be created, value and id stay as they were. Fields
    // not named here go to the general bill picker.
    FindFormDialog.PopupWindow = [this](QString& value, QString& id, QString& field) {
        if (field == QLatin1String("CHARGE_ITEM_NAME")) {
            if (!itemPicker_) itemPicker_ = CreateRowPicker(QStringLiteral("SelectChargeItemEditForm"), this);
            if (itemPicker_) PickChargeItemName(*itemPicker_, value, id, QStringLiteral("C"));
        } else if (field == QLatin1String("CHARGE_TYPE_NAME")) {
            if (!typePicker_) typePicker_ = CreateTreePicker(QStringLiteral("SelectChargeTypeForm"), this);
            if (typePicker_) PickChargeTypeCondition(*typePicker_, value, id, QStringLiteral("C"));
        } else if (field == QLatin1String("CHARGE_OUGHT_MONEY")) {
            PickOughtLinkStatus(value, id);
        } else {
            PickBillSearchValue(this, field, value, id, employeePicker_);
        }
    };
    // Set before the tree is prepared, so node changes up to the first load only record the node.
    Starting = true;
    PrepareRegionTree(*ZQTreeView, [](int level) { return level >= 0 && level <= RegionMaxLevel; });
}

// The order matters: the tree selects its first node while Starting is still true, then the search
// is asked for, and one load at the end uses both. Without a confirmed search the window still
// opens its query, with a condition that finds nothing.
void TSumClientPayChargeItemNameForm::FormShow()
{
    DBGrid1->UseID = CurrentUserId;
    DBGrid2->UseID = CurrentUserId;
    TZQDForm::FormShow();
    StampQuery(QySum);
    SetupDataSource(DSSum);
    ZQTreeView->BuildTree();
    if (ZQTreeView->topLevelItemCount() > 0) ZQTreeView->setCurrentItem(ZQTreeView->topLevelItem(0));
    if (!RunStatisticsSearch(FindFormDialog, FindCondition, ZQ3DLabel1)) {
        FindCondition = kNoLines;
        // A blank is not empty, so it counts as an order already chosen and the user is not asked
        // to sort an empty list.
        OrderClause = QStringLiteral(" ");
        SetFindLabel(ZQ3DLabel1, QStringLiteral("不显示资料"));
    }
    RefreshSumQuery();
}

void TSumClientPayChargeItemNameForm::FormDestroy()
{
    employeePicker_.reset();
    itemPicker_.reset();
    typePicker_.reset();
}

bool TSumClientPayChargeItemNameForm::SumView() const { return RadioButton3->isChecked(); }

// Each part brings its own leading AND, so the select before it must already have a WHERE: search
// X and node Y give " AND X AND Y", and neither gives an empty text. No brackets are added, so a
// condition with OR has to bring its own.
QString TSumClientPayChargeItemNameForm::Conditions() const
{
    QString sql;
    if (!FindCondition.isEmpty()) sql += QStringLiteral(" AND ") + FindCondition;
    if (!TreeCondition.isEmpty()) sql += QStringLiteral(" AND ") + TreeCondition;
    return sql;
}

// `loaded` is the calling view's own remembered code, passed by reference. Grids and BrowsingQuery
// are switched before the early returns, since a view change must show even when its rows are
// still current.
void TSumClientPayChargeItemNameForm::load(TZQQuery& query, const QString& select, const QString& groupBy,
                                           QString& loaded)
{
    Starting = false;
    const bool sums = &query == &QySum;
    DBGrid1->setVisible(sums);
    DBGrid2->setVisible(!sums);
    BrowsingQuery = &query;
    if (query.Editing()) return;
    // If both views hold G001 and another node is then chosen in the sums, only SumLoadedCode
    // changes; switching to the lines finds G001 outdated and reloads.
    if (query.Active() && loaded == CurrentCode) return;
    // A negative level is raised to 0, and level 0 adds no node condition, so the rooms are then
    // limited by the search alone.
    const int level = std::max(0, RegionLevel(ZQTreeView->currentItem()));
    TreeCondition = level > 0 ? RoomTypeChildCondition(CurrentCode, level, QStringLiteral("B")) : QString();
    // An empty OrderClause leads to a new choice; otherwise the earlier one is kept, also when the
    // other view loads.
    OrderClause = ChosenOrder(OrderClause, kSortCaptions, kSortColumns, LineDefaultOrder);
    query.CloseQuery();
    query.SetSQL(select + Conditions() + groupBy + OrderClause);
    query.OpenWithHooks();
    // Recorded only after opening, so a statement that throws does not mark the node as loaded.
    loaded = CurrentCode;
}

void TSumClientPayChargeItemNameForm::RefreshSumQuery() { load(QySum, LineSumSelect(), LineSumGroupBy, SumLoadedCode); }

void TSumClientPayChargeItemNameForm::RefreshQuery() { load(Query, LineListSelect(), QString(), LineLoadedCode); }

// Loads just the visible view; the hidden one catches up when its radio button is clicked, because
// its remembered code no longer matches.
void TSumClientPayChargeItemNameForm::ZQTreeViewChange(QTreeWidgetItem* node)
{
    TreeCondition.clear();
    if (!TakeRegionNode(*ZQTreeView, node, Query, CurrentCode, CurrentName)) return;
    if (Starting) return;
    if (SumView())
        RefreshSumQuery();
    else
        RefreshQuery();
}

// A new search outdates both views, so both codes are cleared; otherwise the hidden view would
// keep the old search's rows for the same node. Clearing OrderClause also drops the blank left by
// an unconfirmed first search.
void TSumClientPayChargeItemNameForm::button_findClick(QObject*)
{
    if (!RunStatisticsSearch(FindFormDialog, FindCondition, ZQ3DLabel1)) return;
    SumLoadedCode.clear();
    LineLoadedCode.clear();
    OrderClause.clear();
    if (SumView())
        RefreshSumQuery();
    else
        RefreshQuery();
}

// Clicking the mode already shown runs no statement, since load() finds its node loaded.
void TSumClientPayChargeItemNameForm::RadioButton3Click()
{
    SpeedButton2->setText(QStringLiteral("物业收费明细"));
    RefreshSumQuery();
}

void TSumClientPayChargeItemNameForm::RadioButton4Click()
{
    SpeedButton2->setText(QStringLiteral("收费单据明细"));
    RefreshQuery();
}

// In the sum view this opens the lines behind the current sum, in the line view the bill of the
// current line; the radio handlers change the caption to match.
void TSumClientPayChargeItemNameForm::SpeedButton2Click()
{
    if (SumView()) {
        if (!QySum.Active() || QySum.IsEmpty()) return;
        const TDisabledWhileShown busy(SpeedButton2);
        std::unique_ptr<TShowClientPayMoneyForm> lines(CreateForm<TShowClientPayMoneyForm>(this));
        // The window works on this live query, not a copy, so its stepping buttons also move the
        // current row here.
        lines->SumQuery = &QySum;
        // Passed without grouping or order: the drill window appends its row match as a further
        // AND and then its own order.
        lines->BaseSql = LineSumDrillSelect() + Conditions();
        lines->Rights = Rights;
        ExecModal(*lines);
        return;
    }
    if (!Query.Active() || Query.IsEmpty()) return;
    const TDisabledWhileShown busy(SpeedButton2);
    // Query is passed twice because a line's row also identifies its room.
    ShowBillOfLine(this, &Query, &Query);
}

// Each view prints with its own template name, so layouts for sums and lines are kept apart. The
// footed columns are worked out from the fields chosen for that view.
void TSumClientPayChargeItemNameForm::button_printClick(QObject*)
{
    const bool sums = SumView();
    TZQQuery& query = sums ? QySum : Query;
    const TPrintFieldsArray fields = sums ? PrintFieldsOf(query.FieldsData()) : LineListPrintFields();
    const QStringList footed = LineSumFootedColumns(fields);
    if (sums)
        ShowStatisticsPrint(this, query, *DBGrid1,
                            {QStringLiteral("设置物业收费明细统计报表(报表模版)"), QStringLiteral("SumClientPayChargeItem"), 1,
                             QStringLiteral("D,SumClientPayChargeItemNameForm.QySum"), QString(),
                             QStringLiteral("物业收费明细统计报表"), fields, footed});
    else
        ShowStatisticsPrint(this, query, *DBGrid2,
                            {QStringLiteral("设置物业收费明细报表(报表模版)"), QStringLiteral("SumClientPayChargeItem2"), 1,
                             QStringLiteral("D,SumClientPayChargeItemNameForm.Query"), QStringLiteral("SYS_PRINT_MONEY_TABLE"),
                             QStringLiteral("物业收费明细报表"), fields, footed});
}
