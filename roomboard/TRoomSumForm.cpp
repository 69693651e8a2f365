/*
 * Counts rooms per status for a region node and a search, and shows the one result set as a grid
 * or a chart. Picking a node or confirming a search leads to RefreshQuery, which joins both
 * conditions, reopens Query and reloads the chart if it is on view. The conditions stay stored, so
 * the list of rooms behind a figure is built from the same ones. The field rows read at creation
 * yield the column rules, the measures, the sort choices and the print fields, so they must be
 * loaded before the first statement is built.
 */
#include "roomboard/TRoomSumForm.h"

#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/TreeCodes.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/RowButtons.h"
#include "framework/windows/ScreenFit.h"
#include "payments/StatisticsWindows.h"
#include "platform/db/SqlText.h"
#include "roomboard/RoomFieldRules.h"
#include "roomboard/TRoomSumChart.h"
#include "roomboard/TShowRoomDetailForm.h"
#include "rooms/RegionTree.h"
#include "rooms/RoomFields.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace {

const QString kDb = QStringLiteral("ZQRoomDataBase");
// Matches no room: the statistics stay empty until a search is confirmed.
const QString kNoRooms = QStringLiteral(" B.ROOM_TYPE_ID = 'MONEY_TYPE'");
const QString kNoStatistics = QStringLiteral("没有物业统计资料,不能有相关明细资料");

} // namespace

TRoomSumForm::TRoomSumForm(QWidget* parent) : TZQDForm(parent), QyFieldName(this)
{
    setObjectName(QStringLiteral("RoomSumForm"));
    setWindowTitle(QStringLiteral("物业数据统计报表窗口"));
    FixToMainClientArea(this, {10, 35});
    QyFieldName.Name = QStringLiteral("QyFieldName");
    QyFieldName.SetTableName(QStringLiteral("SYS_ROOM_FIELD_TABLE"));
    QyFieldName.SetSQL(QStringLiteral("SELECT  *  FROM  SYS_ROOM_FIELD_TABLE ORDER BY FIELD_ORDER"));
    QyFieldName.CachedUpdates = true;
    ZQChild->AddDataSet(&QyFieldName);
    createControls();
    ZQChild->AddFindDialog(FindFormDialog);
}

// The grid is a child widget and lives until the QWidget base deletes its children, after the
// members declared here are gone. The links between it and Query are therefore cut in both
// directions, and the search dialog is taken off the list it was added to in the constructor.
TRoomSumForm::~TRoomSumForm()
{
    ZQChild->RemoveFindDialog(&FindFormDialog);
    ZQChild->RunDestroy();
    DBGrid1->SetDataSet(nullptr);
    Query.DBNGride = nullptr;
}

void TRoomSumForm::createControls()
{
    // A statistics row is neither edited nor verified: "审核" is not offered.
    SetUpReadingToolBar(*this);
    const TStatisticsBody body = AddStatisticsBody(*this);
    ZQTreeView = body.Tree;
    ZQ3DLabel1 = body.FindLabel;
    QWidget* left = ZQTreeView->parentWidget();
    // The measure tree shares the left pane with the region tree; the view buttons show one and
    // hide the other.
    ZQTreeView1 = new TZQTreeView(left);
    ZQTreeView1->setObjectName(QStringLiteral("ZQTreeView1"));
    ZQTreeView1->setVisible(false);
    left->layout()->addWidget(ZQTreeView1);
    DBGrid1 = AddStatisticsGrid(body.Right, "DBGrid1");
    auto* right = static_cast<QVBoxLayout*>(body.Right->layout());
    right->setStretchFactor(DBGrid1, 1);
    DBChartSum1 = new TRoomSumChart(body.Right);
    DBChartSum1->setVisible(false);
    // Grid and chart have the same stretch, and only one is visible at a time, so whichever is
    // shown fills the space above the buttons.
    right->addWidget(DBChartSum1, 1);

    auto* views = new QFrame(body.Right);
    views->setObjectName(QStringLiteral("Panel27"));
    auto* viewRow = new QHBoxLayout(views);
    viewRow->setContentsMargins(0, 0, 0, 0);
    viewRow->addStretch(1);
    RadioButton3 = new QRadioButton(QStringLiteral("显示统计数据"), views);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    // The three radio buttons exclude each other because they share a parent. This one starts
    // checked, matching the visible grid, and ChartView derives the view from it alone.
    RadioButton3->setChecked(true);
    RadioButton1 = new QRadioButton(QStringLiteral("显示饼状图"), views);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("显示柱状图"), views);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    for (QRadioButton* r : {RadioButton3, RadioButton1, RadioButton2}) viewRow->addWidget(r);
    viewRow->addStretch(1);
    right->addWidget(views);
    auto* drill = new QFrame(body.Right);
    drill->setObjectName(QStringLiteral("Panel7"));
    auto* drillRow = new QHBoxLayout(drill);
    drillRow->setContentsMargins(0, 0, 0, 0);
    drillRow->addStretch(1);
    SpeedButton1 = new QPushButton(QStringLiteral("相关物业明细记录"), drill);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoDefault(false);
    drillRow->addWidget(SpeedButton1);
    drillRow->addStretch(1);
    right->addWidget(drill);
    Query.DBNGride = DBGrid1;

    BindClick(button_find, [this](QObject* s) { button_findClick(s); });
    BindClick(button_print, [this](QObject* s) { button_printClick(s); });
    BindClick(SpeedButton1, [this](QObject*) { SpeedButton1Click(); });
    BindClick(RadioButton1, [this](QObject*) { RadioButton1Click(); });
    BindClick(RadioButton2, [this](QObject*) { RadioButton2Click(); });
    BindClick(RadioButton3, [this](QObject*) { RadioButton3Click(); });
    ZQTreeView->OnChange = [this](QTreeWidgetItem* node) { ZQTreeViewChange(node); };
    // This signal also fires when the current item is set from code, which showChart relies on for
    // its first load.
    connect(ZQTreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        Guarded(this, [&] { ZQTreeView1Change(node); });
    });
}

void TRoomSumForm::changeEvent(QEvent* event)
{
    TZQDForm::changeEvent(event);
    // The first activation ends the starting phase; from then on a change of region node runs the
    // query at once.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Starting = false;
}

// --- creation and showing

void TRoomSumForm::FormCreate()
{
    TZQDForm::FormCreate();
    DBGrid1->FormName = QStringLiteral("RoomSumForm");
    DBGrid1->TableName = QStringLiteral("SYS_SUM_CLIENT_PAY_BILL_TABLE");
    DBGrid1->DataBaseName = kDb;
    DBGrid1->UseID = CurrentUserId;
    ComposeName = QStringLiteral("物业收费管理");
    ProgramName = QStringLiteral("物业数据统计报表");
    roomboard::SetUpRoomSearch(FindFormDialog);
    // The default field rows have to be in the table before QyFieldName reads it, since the
    // columns and measures below are made from those rows.
    SeedRoomFieldTable(TRoomFieldSeed::Rental, kDb);
    QyFieldName.SetDatabaseName(kDb);
    QyFieldName.OpenWithHooks();

    const std::vector<TRecordCardFieldRow> rows = roomboard::RoomColumnRows(QyFieldName);
    const TFieldsDataArray rules = roomboard::RoomSumRules(rows);
    // The query, the grid and the search dialog take the same rules, so a column is described
    // alike in all three.
    Query.SetFieldsData(rules);
    DBGrid1->SetFieldsData(rules);
    DBGrid1->SetDataSet(&Query);
    FindFormDialog.SetFieldsData(rules);
    Measures = roomboard::RoomSumMeasures(rows);
    // The two sort lists run in parallel: a caption and its field share an index, with the status
    // at 0 and the measures from 1 on. Add to both or to neither.
    SortCaptions = {QStringLiteral("状态")};
    SortFields = {QStringLiteral("STATUS")};
    for (const roomboard::TRoomMeasure& m : Measures) {
        SortCaptions << m.Caption;
        SortFields << m.Field;
    }
    // One level of measures: the number of rooms first, the sums beside it.
    ZQTreeView1->RootNodeId = Measures.front().Field;
    ZQTreeView1->RootNodeName = Measures.front().Caption;
    ZQTreeView1->BuildTree();
    // Starts at 1 because measure 0 is already the root: three measures give the root and two
    // added nodes.
    for (size_t i = 1; i < Measures.size(); ++i) ZQTreeView1->AddNode(nullptr, Measures[i].Caption, Measures[i].Field);
    PrintFields = MakeRules(roomboard::RoomSumPrintFields(Measures));
    PrepareRegionTree(*ZQTreeView, [](int level) { return level >= 0 && level <= RegionMaxLevel; });
    Starting = true;
}

void TRoomSumForm::FormShow()
{
    DBGrid1->UseID = CurrentUserId;
    TZQDForm::FormShow();
    ZQTreeView->BuildTree();
    // Without any region node no search is offered and no query runs.
    if (ZQTreeView->topLevelItemCount() == 0) return;
    ZQTreeView->setCurrentItem(ZQTreeView->topLevelItem(0));
    // While Starting holds, a node change only records the node, so the first query is the one at
    // the end of this method. A search that is not confirmed still runs it, with the condition
    // that matches no room.
    if (!RunStatisticsSearch(FindFormDialog, FindCondition, ZQ3DLabel1)) {
        FindCondition = kNoRooms;
        SetFindLabel(ZQ3DLabel1, QStringLiteral("不显示资料"));
    }
    RefreshQuery();
}

// --- the tree, the search and the statistics

void TRoomSumForm::ZQTreeViewChange(QTreeWidgetItem* node)
{
    HasNode = TakeRegionNode(*ZQTreeView, node, Query, CurrentCode, CurrentName);
    if (HasNode && !Starting) RefreshQuery();
}

void TRoomSumForm::RefreshQuery()
{
    // The root level and a negative level both become 0, which leaves the node condition empty and
    // counts the rooms of all regions. From level 1 on, only the rooms under CurrentCode are
    // counted.
    const int level = HasNode ? std::max(0, RegionLevel(ZQTreeView->currentItem())) : 0;
    NodeCondition = level > 0 ? RoomTypeChildCondition(CurrentCode, level, QStringLiteral("B")) : QString();
    OrderText = ChosenOrder(OrderText, SortCaptions, SortFields, QStringLiteral(" ORDER BY B.STATUS"));
    Query.CloseQuery();
    Query.SetSQL(roomboard::RoomSumStatement(roomboard::JoinConditions(NodeCondition, FindCondition), OrderText));
    Query.OpenWithHooks();
    // A hidden chart is left as it is; showChart loads it again when the user switches to it.
    if (ChartView()) DBChartSum1->Load(Query);
}

void TRoomSumForm::button_findClick(QObject*)
{
    if (!HasNode) {
        ShowHintBox(QStringLiteral("必须选择一个物业项目(节点)"));
        return;
    }
    // A search that is not confirmed leaves the statistics and their order as they are. A
    // confirmed one drops the chosen order before the query runs.
    if (!RunStatisticsSearch(FindFormDialog, FindCondition, ZQ3DLabel1)) return;
    OrderText.clear();
    RefreshQuery();
}

// --- views

bool TRoomSumForm::ChartView() const { return !RadioButton3->isChecked(); }

// Nothing is reloaded here: the grid reads Query directly, and RefreshQuery reopens that in every
// view.
void TRoomSumForm::RadioButton3Click()
{
    DBChartSum1->setVisible(false);
    ZQTreeView1->setVisible(false);
    DBGrid1->setVisible(true);
    ZQTreeView->setVisible(true);
}

void TRoomSumForm::RadioButton1Click() { showChart(true); }

void TRoomSumForm::RadioButton2Click() { showChart(false); }

void TRoomSumForm::showChart(bool pie)
{
    DBGrid1->setVisible(false);
    ZQTreeView->setVisible(false);
    DBChartSum1->setVisible(true);
    ZQTreeView1->setVisible(true);
    DBChartSum1->ShowSeries(pie ? TRoomSumChart::Kind::Pie : TRoomSumChart::Kind::Bar);
    // The first measure until the user chooses another (its change loads the chart).
    if (ZQTreeView1->topLevelItemCount() > 0 && !ZQTreeView1->currentItem())
        ZQTreeView1->setCurrentItem(ZQTreeView1->topLevelItem(0));
    else
        DBChartSum1->Load(Query);
}

void TRoomSumForm::ZQTreeView1Change(QTreeWidgetItem* node)
{
    // Without a node the value source is empty, and the load then clears the chart. The source
    // must be set before Load, which reads it.
    DBChartSum1->SetValueSource(node ? ZQTreeView1->NodeId(node) : QString());
    DBChartSum1->SetTitle(roomboard::RoomChartTitle(node ? ZQTreeView1->NodeName(node) : QString()));
    DBChartSum1->Load(Query);
}

// --- printing and the rooms behind a status

void TRoomSumForm::button_printClick(QObject*)
{
    if (ChartView()) {
        DBChartSum1->Print(this);
        return;
    }
    const QStringList footed = roomboard::RoomSumFootedFields(Measures);
    // Below the root the title starts with the name path of the node; at the root, or without a
    // node, it is the general one.
    const QString title = HasNode && CurrentCode != RegionRootId
                              ? RoomTypeNamePath(CurrentCode) + QStringLiteral("房产销售数据统计报表")
                              : QStringLiteral("物业数据统计报表");
    ShowStatisticsPrint(this, Query, *DBGrid1,
                        {QStringLiteral("设置物业数据统计报表(单表报表模版)"), QStringLiteral("RoomSumForm"), 1,
                         QStringLiteral("M,RoomSumForm.Query"), QString(), title, PrintFields, footed});
}

void TRoomSumForm::SpeedButton1Click()
{
    const bool chart = ChartView();
    // A chart has no current status row, so there a chosen measure is enough and the list covers
    // all the counted rooms. The grid needs a current row, whose status narrows the list.
    if (chart ? !ZQTreeView1->currentItem() : (!Query.Active() || Query.IsEmpty())) {
        ShowHintBox(kNoStatistics);
        return;
    }
    QString condition = roomboard::JoinConditions(NodeCondition, FindCondition);
    const bool belowRoot = HasNode && CurrentCode != RegionRootId;
    QString title;
    if (!chart) {
        const zq::Field& status = Query.FieldByName(QStringLiteral("STATUS"));
        const QString text = status.AsString();
        // The rooms without a status are counted in a row of their own.
        const bool none = Query.CellValue(Query.CurrentRow(), status.FieldNo()).isNull();
        // In SQL a comparison with NULL is never true, so the row without a status needs IS NULL.
        // A status 空置 gives B.STATUS = '空置', and below a node named A区 the title A区  空置 的物业.
        condition = roomboard::JoinConditions(condition, none ? QStringLiteral("B.STATUS IS NULL")
                                                              : QStringLiteral("B.STATUS = ") + zq::QuoteLiteral(text));
        title = (belowRoot ? CurrentName + QStringLiteral("  ") : QString()) + text + QStringLiteral(" 的物业");
    } else if (belowRoot) {
        title = CurrentName + QStringLiteral(" 的物业");
    }
    const TDisabledWhileShown busy(SpeedButton1);
    std::unique_ptr<TShowRoomDetailForm> list(CreateForm<TShowRoomDetailForm>(this));
    list->Title = title;
    list->Condition = condition;
    // The list borrows this form's field query by pointer. That holds because the list is modal
    // and freed at the end of this method, while the form still exists.
    list->FieldQuery = &QyFieldName;
    list->Rights = Rights;
    list->raise();
    ExecModal(*list);
}
