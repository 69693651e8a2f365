/*
 * Runs the room register: a region tree on the left picks a node, a search dialog supplies a
 * condition, and the two together form the statement behind the grid of rooms. The constructor
 * wires the record sets and controls, FormCreate opens the status and field tables and sets the
 * rules that do not depend on the user, and FormShow adds rights, column rules, the tree and the
 * first query, in that order. Later tree clicks and searches both end in QueryRooms, which reads
 * again when the node or the search has changed. Rooms are added and edited on a separate card
 * window working on the same Query, while the tree's menu commands edit nodes through QyRoomType.
 * The list of statuses is shared state: it drives the row colours, the status pick list, the
 * initial status of new rooms and the statuses that block editing.
 */
#include "rooms/TRoomForm.h"

#include "core/DbHelpers.h"
#include "core/Guarded.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/PickValue.h"
#include "core/Settings.h"
#include "core/TreeCodes.h"
#include "framework/find/PickValueWindow.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/ScreenFit.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Database.h"
#include "rooms/RegionTree.h"
#include "rooms/RoomFields.h"
#include "rooms/RoomPrintFields.h"
#include "rooms/RoomRegisterQueries.h"
#include "rooms/RoomRows.h"
#include "rooms/RoomStatusPicker.h"
#include "rooms/RoomStatusWrites.h"
#include "rooms/TRegionPickerForm.h"
#include "rooms/TSelectClientOweMoneyForm.h"
#include "rooms/TSetRoomTypeForm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace {

const QString kRoomTable = QStringLiteral("ZQ_ROOM_TABLE");
const QString kTypeTable = QStringLiteral("ZQ_ROOM_TYPE_TABLE");
const QString kDb = QStringLiteral("ZQRoomDataBase");
// Serves as the caption before a search and as the prefix that ApplySearch puts before the text of
// the condition.
const QString kFindLabel = QStringLiteral("查找条件：");
// Three refusals that differ by command: this one stops adding a room without a node, kNotANode
// answers a node command on the root, and kNoNode answers one with nothing selected.
const QString kNodeRequired = QStringLiteral("必须选择一个物业项目节点");
const QString kNotANode = QStringLiteral("当前节点不是物业项目(节点)");
const QString kNoNode = QStringLiteral("必须选择一个物业项目(节点)");
const QString kNodeNotFound = QStringLiteral("物业项目数据查找过程发生错误");
const QString kHasChildren = QStringLiteral("请先删除该物业项目(节点)的下级物业项目(节点)");
const QString kHasRooms = QStringLiteral("有该物业项目下的物业资料,该物业项目不能删除");

// The columns the register writes, in this order; CLIENT_PAY_SURPLUS is the payments'.
const QStringList kRoomColumns = {
    "ROOM_TYPE_ID",       "ROOM_RECORD_ID",     "ROOM_ID",            "CLIENT_NAME",        "ROOM_ORDER",
    "ROOM_BUILD_AREA",    "ROOM_INSIDE_AREA",   "ROOM_PUBLIC_AREA",   "ROOM_DATE_FIELD1",   "ROOM_DATE_FIELD2",
    "ROOM_DATE_FIELD3",   "ROOM_DATE_FIELD4",   "ROOM_TEXT_FIELD1",   "ROOM_TEXT_FIELD2",   "ROOM_TEXT_FIELD3",
    "ROOM_TEXT_FIELD4",   "ROOM_TEXT_FIELD5",   "ROOM_TEXT_FIELD6",   "ROOM_TEXT_FIELD7",   "ROOM_TEXT_FIELD8",
    "ROOM_TEXT_FIELD9",   "ROOM_TEXT_FIELD10",  "ROOM_TEXT_FIELD11",  "ROOM_TEXT_FIELD12",  "ROOM_TEXT_NOTE",
    "ROOM_NUMBER_FIELD1", "ROOM_NUMBER_FIELD2", "ROOM_NUMBER_FIELD3", "ROOM_NUMBER_FIELD4", "ROOM_NUMBER_FIELD5",
    "ROOM_NUMBER_FIELD6", "ROOM_ADD",           "STATUS",             "EDIT_NAME",          "EDIT_DATE",
    "CREATE_NAME",        "CREATE_DATE",        "VERIFY_NAME",        "VERIFY_DATE"};

// Every room column of the search carries the room table's alias, so that a search joined
// with the fixed charge items names no column twice.
TFieldsData rule(const QString& field, const QString& caption, const QString& kind, const QString& findKind,
                 bool shown = true)
{
    // The alias A matches the "ZQ_ROOM_TABLE A" of the search statement. Width is set here for
    // hidden columns alone; callers give the shown ones their width afterwards.
    TFieldsData r;
    r.FieldName = field;
    r.Caption = caption;
    r.Kind = kind;
    r.FindKind = findKind;
    r.Alias = QStringLiteral("A");
    r.Visible = shown;
    if (!shown) r.Width = -2;
    return r;
}

QString cell(const zq::Dataset& ds, int row, const char* field)
{
    // Reads by row number, so loops over a table leave its current record where it is. A column
    // the table lacks gives empty text instead of a failure, which later turns into a width or
    // order of 0.
    const zq::Field* f = ds.FindField(QString::fromLatin1(field));
    return f ? ds.CellValue(row, f->FieldNo()).toString() : QString();
}

QToolButton* toolButton(QWidget* bar, const char* name, const QString& caption)
{
    // The button is created as a child of the bar but not put into its layout; CreateControls does
    // that when it orders the whole bar.
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The bar must already have a layout, because the button is added to it here. Buttons therefore
// stand in the order of the calls.
QPushButton* launcher(QWidget* bar, const char* name, const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption, bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setToolTip(hint);
    // The per-room windows come with the room card.
    b->setEnabled(false);
    bar->layout()->addWidget(b);
    return b;
}

} // namespace

TRoomForm::TRoomForm(QWidget* parent) : TZQDForm(parent), QyFieldName(this), QyStatusColor(this), QyRoomType(this), QyInto(this)
{
    // No table is opened in the constructor: the database names and the opening follow in
    // FormCreate, once the hooks and rules attached here are in place.
    setObjectName(QStringLiteral("RoomForm"));
    setWindowTitle(RoomWord + QStringLiteral("资料录入编辑窗口"));
    // The register fills the main window's client area but for a margin.
    FixToMainClientArea(this, {10, 35});

    Query.SetTableName(kRoomTable);
    // The row to write is identified by node and record id together, so a room whose node has
    // changed no longer matches. QyInto shares this object below, and with it the same column
    // list.
    UpdateSQL1 = zq::UpdateSql::ForTable(kRoomTable, kRoomColumns, {QStringLiteral("ROOM_TYPE_ID"), QStringLiteral("ROOM_RECORD_ID")});
    // Edits of a room are saved only over the status they were loaded with.
    Query.ActiveStatus = true;
    // A room moved to another node by another workstation is still stored: a refused save
    // finds it by its record id alone.
    Query.RecordIdField = QStringLiteral("ROOM_RECORD_ID");
    // Runs at each opening, because QueryRooms closes and reopens the query for each node and the
    // column order has to be set again.
    Query.AfterOpen = [this](zq::Dataset& ds) { OrderFields(ds); };
    Query.BeforeInsert = [](zq::Dataset&) { ServerToday(); };
    Query.BeforeEdit = [](zq::Dataset&) { ServerToday(); };
    // The status is looked up when the record is made, not captured now, so a new room gets the
    // initial status of the latest LoadStatusValues. A result without a STATUS column is left
    // alone.
    Query.OnNewRecord = [](zq::Dataset& ds) {
        if (zq::Field* status = ds.FindField(QStringLiteral("STATUS"))) status->SetAsString(InitialRoomStatus);
    };

    QyFieldName.Name = QStringLiteral("QyFieldName");
    QyFieldName.SetTableName(QStringLiteral("SYS_ROOM_FIELD_TABLE"));
    QyFieldName.SetSQL(QStringLiteral("SELECT  *  FROM  SYS_ROOM_FIELD_TABLE  ORDER BY FIELD_ORDER"));
    QyFieldName.CachedUpdates = true;
    QyStatusColor.Name = QStringLiteral("QyStatusColor");
    QyStatusColor.SetSQL(RoomStatusSelect);
    QyRoomType.Name = QStringLiteral("QyRoomType");
    QyRoomType.SetTableName(kTypeTable);
    UpdateRoomType = zq::UpdateSql::ForTable(kTypeTable,
                                             {"ROOM_TYPE_ID", "PRIOR_ID", "ROOM_TYPE_NAME", "ORDER_ID", "NOTE", "EDIT_NAME",
                                              "EDIT_DATE", "CREATE_NAME", "CREATE_DATE"},
                                             {QStringLiteral("ROOM_TYPE_ID")});
    QyRoomType.UpdateObject = &UpdateRoomType;
    QyRoomType.CachedUpdates = true;
    // Repeats the check for child nodes and rooms when the deletion itself happens, in addition to
    // the one MenuItem3Click makes before asking.
    QyRoomType.BeforeDelete = [this](zq::Dataset& ds) { QyRoomTypeBeforeDelete(ds); };
    QyInto.Name = QStringLiteral("QyInto");
    QyInto.SetTableName(kRoomTable);
    QyInto.UpdateObject = &UpdateSQL1;
    QyInto.CachedUpdates = true;
    // The casts give the braced list a single element type, which the range loop needs to deduce
    // it.
    for (zq::Dataset* ds : {static_cast<zq::Dataset*>(&QyFieldName), static_cast<zq::Dataset*>(&QyStatusColor),
                            static_cast<zq::Dataset*>(&QyRoomType), static_cast<zq::Dataset*>(&QyInto)})
        ZQChild->AddDataSet(ds);

    // The batch and move buttons, deletion and printing are not the data source's to enable.
    DS.ButtonSave = nullptr;
    DS.ButtonCancel = nullptr;
    DS.ButtonDelete = nullptr;
    DS.ButtonPrint = nullptr;
    // Has to come before the lines below: DBGrid1 does not exist until the controls are made, and
    // the batch commands are set up on finished buttons.
    CreateControls();
    Query.DBNGride = DBGrid1;
    DBGrid1->SetDataSet(&Query);
    ZQChild->AddFindDialog(FindFormDialog1);
    SetUpBatchCommands();
}

TRoomForm::~TRoomForm()
{
    // Cleared first, so that state changes during the rest of the teardown no longer call the
    // handler.
    DS.OnStateChange = {};
    ZQChild->RemoveFindDialog(&FindFormDialog1);
    // The grid goes with the controls; the query must not reach it afterwards.
    ZQChild->RunDestroy();
    // The grid and the query point at each other, so both directions are cut while both still
    // exist.
    DBGrid1->SetDataSet(nullptr);
    Query.DBNGride = nullptr;
}

void TRoomForm::CreateControls()
{
    // The inherited buttons are reused under new captions: button_save now reads as batch
    // processing and button_cancel as moving. That is why the constructor takes both away from the
    // data source, which would otherwise switch them with the editing state.
    button_add->setText(QStringLiteral("增加F5"));
    button_edit->setText(QStringLiteral("编辑F6"));
    button_delete->setText(QStringLiteral("删除F7"));
    button_save->setText(QStringLiteral("批处理"));
    button_cancel->setText(QStringLiteral("移动F9"));
    button_find->setText(QStringLiteral("查找F10"));
    button_check->setText(QStringLiteral("审核"));
    button_print->setText(QStringLiteral("打印F11"));
    button_close->setText(QStringLiteral("关闭F12"));
    button_set = toolButton(ToolBar1, "button_set", QStringLiteral("设 置"));
    // The tool bar in the register's order.
    auto* bar = static_cast<QHBoxLayout*>(ToolBar1->layout());
    const QList<QToolButton*> order = {button_add,   button_edit, button_delete, button_save, button_cancel,
                                       button_find,  button_First, button_Prior, button_next, button_Last,
                                       button_set,   button_check, button_print, button_close};
    // All are taken out before any is put back, so the indexes 0 to 13 below are final positions.
    // Removing button_set, which is not in the layout yet, does nothing.
    for (QToolButton* b : order) bar->removeWidget(b);
    for (int i = 0; i < order.size(); ++i) bar->insertWidget(i, order[i]);
    for (QToolButton* b : {button_First, button_Prior, button_next, button_Last, button_check}) b->setVisible(true);
    // Starts disabled; FormShow decides on its visibility separately, by whether the user is an
    // administrator.
    button_set->setEnabled(false);

    auto* body = new QHBoxLayout(Panel1);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(2);
    Panel2 = new QFrame(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(220);
    body->addWidget(Panel2);
    auto* left = new QVBoxLayout(Panel2);
    left->setContentsMargins(0, 0, 0, 0);
    ZQTreeView = new TZQTreeView(Panel2);
    ZQTreeView->setObjectName(QStringLiteral("ZQTreeView"));
    // Makes the tree emit customContextMenuRequested, to which the popup menu is connected below.
    // With the default policy the signal would not come.
    ZQTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    left->addWidget(ZQTreeView, 1);
    SpeedButton1 = new QPushButton(QStringLiteral("物业项目录入编辑"), Panel2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoDefault(false);
    left->addWidget(SpeedButton1);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MenuItem1 = PopupMenu1->addAction(QStringLiteral("增加物业项目"));
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
    MenuItem2 = PopupMenu1->addAction(QStringLiteral("修改物业项目"));
    MenuItem2->setObjectName(QStringLiteral("MenuItem2"));
    MenuItem3 = PopupMenu1->addAction(QStringLiteral("删除物业项目"));
    MenuItem3->setObjectName(QStringLiteral("MenuItem3"));

    Panel3 = new QFrame(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    body->addWidget(Panel3, 1);
    auto* right = new QVBoxLayout(Panel3);
    right->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(kFindLabel, Panel3);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    right->addWidget(Label1);
    auto* gridArea = new QWidget(Panel3);
    auto* stack = new QStackedLayout(gridArea);
    // Both widgets stay visible on top of each other, so the wait label can be shown or hidden by
    // raising or lowering it, without switching pages.
    stack->setStackingMode(QStackedLayout::StackAll);
    DBGrid1 = new TZQNDBGrid(gridArea);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Panel_Wait = new QLabel(QStringLiteral("正在处理数据......"), gridArea);
    Panel_Wait->setObjectName(QStringLiteral("Panel_Wait"));
    Panel_Wait->setAlignment(Qt::AlignCenter);
    // Without a filled background the grid would show through the label while it is raised.
    Panel_Wait->setAutoFillBackground(true);
    stack->addWidget(Panel_Wait);
    stack->addWidget(DBGrid1);
    stack->setCurrentWidget(DBGrid1);
    right->addWidget(gridArea, 1);

    // The panels are passed as references to pointers, so one lambda creates both rows and fills
    // the members Panel4, PanelBar1, Panel5 and PanelBar2. The strip gets its layout here, which
    // launcher() relies on.
    auto launcherBar = [this, right](const char* outer, const char* inner, QFrame*& panel, QFrame*& strip) {
        panel = new QFrame(Panel3);
        panel->setObjectName(QString::fromLatin1(outer));
        auto* centre = new QHBoxLayout(panel);
        centre->setContentsMargins(0, 2, 0, 2);
        strip = new QFrame(panel);
        strip->setObjectName(QString::fromLatin1(inner));
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(0, 0, 0, 0);
        // Centred in its panel at every size.
        centre->addStretch(1);
        centre->addWidget(strip);
        centre->addStretch(1);
        right->addWidget(panel);
    };
    launcherBar("Panel4", "PanelBar1", Panel4, PanelBar1);
    launcherBar("Panel5", "PanelBar2", Panel5, PanelBar2);
    Button_Picture = launcher(PanelBar1, "Button_Picture", RoomWord + QStringLiteral("图片资料"));
    Button_File = launcher(PanelBar1, "Button_File", RoomWord + QStringLiteral("电子文档"));
    Button_Note = launcher(PanelBar1, "Button_Note", RoomWord + QStringLiteral("说明"));
    Button_ChargeItem = launcher(PanelBar1, "Button_ChargeItem", QStringLiteral("物业固定收费项目"),
                                 QStringLiteral("该物业的各项收费项目,不是已经收的费用"));
    Button_Family = launcher(PanelBar1, "Button_Family", FamilyTitle + QStringLiteral("录入编辑"));
    Button_Bill = launcher(PanelBar2, "Button_Bill", QStringLiteral("物业收费单据录入编辑"), QStringLiteral("用于物业收费的收费单据"));
    Button_BillDetail = launcher(PanelBar2, "Button_BillDetail", QStringLiteral("物业收费单据收费明细"),
                                 QStringLiteral("用于物业收费的收费单据的收费明细"));
    Button_Ought = launcher(PanelBar2, "Button_Ought", QStringLiteral("物业应收费用录入编辑"),
                            QStringLiteral("该收未收的各项费用在此录入,供收费时做收费的依据"));
    Button_Demand = launcher(PanelBar2, "Button_Demand", RepairTitle + QStringLiteral("录入编辑"));
    Button_Truck = launcher(PanelBar2, "Button_Truck", ComplaintTitle + QStringLiteral("录入编辑"));

    BindClick(SpeedButton1, [this](QObject*) { SpeedButton1Click(); });
    // The position arrives in the coordinates of the viewport, not of the tree's frame, so it is
    // mapped to the screen through the viewport.
    connect(ZQTreeView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(ZQTreeView->viewport()->mapToGlobal(at)); });
    connect(MenuItem1, &QAction::triggered, this, [this] { Guarded(this, [this] { MenuItem1Click(); }); });
    connect(MenuItem2, &QAction::triggered, this, [this] { Guarded(this, [this] { MenuItem2Click(); }); });
    connect(MenuItem3, &QAction::triggered, this, [this] { Guarded(this, [this] { MenuItem3Click(); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { Guarded(this, [this] { DBGrid1DblClick(); }); });
    BindClick(button_find, [this](QObject* s) { button_findClick(s); });
    DBGrid1->OnApplyCellAttr = [this](QObject*, zq::Field& field, QPainter& canvas, QStyleOptionViewItem& state) {
        DBGrid1ApplyCellAttr(field, canvas, state);
    };
    BindLaunchers();
}

// --- creation and showing

void TRoomForm::FormCreate()
{
    // The status table has to be open before LoadStatusValues below, which reads its rows.
    QyStatusColor.SetDatabaseName(kDb);
    QyStatusColor.OpenWithHooks();
    TZQDForm::FormCreate();
    SetRoomTypeRules();
    LoadStatusValues();
    // Keeps an open register in step when the statuses are edited elsewhere in the program:
    // colours, pick list and blocking statuses are all read again.
    OnRoomStatusesSaved(this, [this] { ReadStatusesAgain(); });

    DBGrid1->FormName = QStringLiteral("RoomForm");
    DBGrid1->TableName = QStringLiteral("SYS_ROOM_DBGRID_TABLE");
    DBGrid1->DataBaseName = kDb;
    DBGrid1->UseID = CurrentUserId;

    TCheckData unique;
    unique.FieldName = QStringLiteral("ROOM_RECORD_ID");
    // The statement stops at WHERE because Fields names the column to compare. A record id that is
    // already stored counts as a duplicate.
    unique.Sql = QStringLiteral("SELECT ROOM_RECORD_ID FROM ZQ_ROOM_TABLE WHERE ");
    unique.Fields[0] = {unique.FieldName, unique.FieldName, {}, {}, QStringLiteral("C")};
    unique.Unique = true;
    unique.Message = QStringLiteral("纪录编号重复");
    RoomCheckData = MakeRules<TCheckData>({unique});
    Query.SetCheckData(RoomCheckData);

    ComposeName = RoomProgramGroup;
    ProgramName = RoomProgramName;
    // FormShow builds the column rules from the rows loaded here, and OrderFields walks them after
    // each opening of Query.
    SeedAndOpenFieldTable();
    Decimals = GetDecimalRule(ChargesFeeName);

    PrepareRegionTree(*ZQTreeView, [](int level) { return level >= 0 && level <= RegionMaxLevel; });
    // Attached before FormShow builds the tree, so that selecting the root there already records
    // CurrentCode and CurrentName.
    ZQTreeView->OnChange = [this](QTreeWidgetItem* node) { ZQTreeViewChange(node); };
}

void TRoomForm::LoadStatusValues()
{
    Statuses = ReadRoomStatusValues(QyStatusColor);
    // An empty status never blocks; a final status forbids changing the room.
    Query.SetStatusEditValue(QString());
    for (const QString& name : Statuses.FinalNames) Query.SetStatusEditEndValue(name);
    // This shared value is what OnNewRecord writes into a new room, so reloading the statuses
    // changes the start status of rooms added afterwards.
    InitialRoomStatus = Statuses.Initial;
    Query.SetStatusEditValue(InitialRoomStatus);
}

void TRoomForm::ReadStatusesAgain()
{
    // The query is closed first because the rows already loaded would still show the statuses from
    // before the change.
    QyStatusColor.CloseQuery();
    QyStatusColor.OpenWithHooks();
    LoadStatusValues();
    // There are no rules until FormShow has built them, and statuses may be saved before that. The
    // STATUS rule is changed in place, so the search and column settings need not be rebuilt.
    if (FieldsData)
        for (TFieldsData& r : *FieldsData)
            if (r.FieldName == QLatin1String("STATUS")) r.AltText = Statuses.PickList();
    // The row colours come from Statuses at painting time, so a repaint is enough to show new
    // ones; the rooms are not read again.
    DBGrid1->viewport()->update();
}

void TRoomForm::SeedAndOpenFieldTable()
{
    // Seeding comes before the opening, so that rows it adds are among those BuildFieldsData
    // walks.
    SeedRoomFieldTable(TRoomFieldSeed::Rental, kDb);
    QyFieldName.SetDatabaseName(kDb);
    QyFieldName.CloseQuery();
    QyFieldName.OpenWithHooks();
}

void TRoomForm::SetRoomTypeRules()
{
    auto required = [](const char* field, const char* caption, bool need) {
        TFieldsData r;
        r.FieldName = QString::fromLatin1(field);
        r.Caption = QString::fromUtf8(caption);
        // ORDER_ID is the one numeric column of the node rules; the others, dates included, are
        // handled as text.
        r.Kind = QString::fromLatin1(field) == QLatin1String("ORDER_ID") ? QStringLiteral("N") : QStringLiteral("C");
        r.Required = need;
        return r;
    };
    QyRoomType.SetFieldsData(MakeRules<TFieldsData>({
        required("ORDER_ID", "纪录编号", true),
        required("ROOM_TYPE_ID", "纪录编号", false),
        required("ROOM_TYPE_NAME", "物业项目", true),
        required("NOTE", "备注", false),
        required("CREATE_NAME", "建档人员", false),
        required("CREATE_DATE", "建档日期", false),
        required("EDIT_NAME", "修改人员", false),
        required("EDIT_DATE", "修改日期", false),
    }));
    // A position has to be unique among the children of one parent, not in the whole table: 3
    // under node A and 3 under node B both pass, while a second 3 under A is refused.
    TCheckData place;
    place.FieldName = QStringLiteral("ORDER_ID");
    place.Sql = QStringLiteral("SELECT ROOM_TYPE_ID FROM ZQ_ROOM_TYPE_TABLE WHERE ");
    place.Fields[0] = {QStringLiteral("PRIOR_ID"), QStringLiteral("PRIOR_ID"), {}, {}, QStringLiteral("C")};
    place.Fields[1] = {QStringLiteral("ORDER_ID"), QStringLiteral("ORDER_ID"), {}, {}, QStringLiteral("N")};
    place.Unique = true;
    // The position is the user's: a taken one is refused, never replaced.
    place.NoRegenerate = true;
    place.Message = QStringLiteral("序号重复");
    // The node's code has to be unique in the whole table. Unlike the position it is not typed in
    // the dialog, so NoRegenerate is left at its default.
    TCheckData code;
    code.FieldName = QStringLiteral("ROOM_TYPE_ID");
    code.Sql = QStringLiteral("SELECT ROOM_TYPE_ID FROM ZQ_ROOM_TYPE_TABLE WHERE ");
    code.Fields[0] = {code.FieldName, code.FieldName, {}, {}, QStringLiteral("C")};
    code.Unique = true;
    code.Message = QStringLiteral("纪录编号重复");
    QyRoomType.SetCheckData(MakeRules<TCheckData>({place, code}));
}

void TRoomForm::FormShow()
{
    TZQDForm::FormShow();
    DBGrid1->UseID = CurrentUserId;
    // Rooms are added and edited on the room card, which another part of the program may
    // not have registered; printing comes later.
    const bool card = RoomCardRegistered();
    // One right, Rights.Add, governs both adding and editing, and both need the card window.
    // Without the card the register still shows and searches rooms.
    DS.RightAdd = DS.RightEdit = Rights.Add && card;
    DS.RightDelete = false;
    // Called after the rights are set, since it works from them; the lines below then set the
    // buttons by hand and have the last word.
    DS.DoStateChange(nullptr);
    button_add->setEnabled(Rights.Add && card && !Query.Editing());
    button_edit->setEnabled(Rights.Add && card && !Query.Editing());
    for (QWidget* b : {static_cast<QWidget*>(button_delete), static_cast<QWidget*>(button_save),
                       static_cast<QWidget*>(button_cancel), static_cast<QWidget*>(button_print)})
        b->setEnabled(false);
    // Comes after the four buttons are switched off, so that whatever it enables is not undone.
    EnableBatchCommands();

    // Insert and edit rules are built anew at each showing, because they carry the user name and
    // work date current at that moment.
    RoomInsertData = NewRoomInsertRules();
    QyInto.SetInsertData(RoomInsertData);
    RoomEditData = MakeRules<TEditData>({{QStringLiteral("EDIT_NAME"), {}, CurrentUserName},
                                         {QStringLiteral("EDIT_DATE"), {}, WorkDate}});
    Query.SetEditData(RoomEditData);
    StampQuery(QyRoomType);
    StampQuery(QyInto);

    for (QWidget* w : {static_cast<QWidget*>(SpeedButton1)}) w->setEnabled(Rights.Add);
    for (QAction* a : {MenuItem1, MenuItem2, MenuItem3}) a->setEnabled(Rights.Add);
    // Hidden for everyone but administrators, whatever other rights they have.
    button_set->setVisible(CurrentUserIsAdmin);

    // Has to precede the search and the query: the search dialog gets its fields here, and Query
    // its column rules.
    BuildFieldsData();

    // While Loading is set, selecting the root merely records the node. Otherwise the rooms would
    // be read once before the user has given a search condition.
    ZQTreeView->BuildTree();
    QTreeWidgetItem* root = ZQTreeView->topLevelItemCount() > 0 ? ZQTreeView->topLevelItem(0) : nullptr;
    // Still loading: the selection does not query.
    if (root) ZQTreeView->setCurrentItem(root);

    // The dialog opens before the first read. Whether it is confirmed or cancelled, FindCondition
    // is set when QueryRooms builds the statement.
    ApplySearch(true);
    QueryRooms();
    ShowLaunchers();
}

void TRoomForm::FormDestroy()
{
    // The current choice of bill line source is stored as text under this parameter name when the
    // window goes.
    SetParameter(QStringLiteral("物业收费项目选择"), QString::number(BillLineSource));
    // The pickers were made on demand with this window as owner, so they are released here while
    // it still exists.
    RegionPicker.reset();
    ChargeTypePicker.reset();
    EmployeePicker.reset();
    FreeBatchWindows();
}

bool TRoomForm::RoomCardRegistered() const { return IsWindowRegistered(RoomCardWindow); }

// --- columns

void TRoomForm::OrderFields(zq::Dataset& ds)
{
    // The status, the address, then the configured columns in slot order, then the rest.
    int next = 0;
    // A column moves only if it stands at or behind the next free place, so one already placed is
    // not moved twice. With STATUS at 0 and ROOM_ADD at 1, next is 2; if the field table names
    // STATUS again, its index 0 is below 2 and it stays. A missing column uses up no place.
    auto place = [&](const QString& name) {
        if (zq::Field* f = ds.FindField(name); f && f->Index() >= next) f->SetIndex(next++);
    };
    place(QStringLiteral("STATUS"));
    place(QStringLiteral("ROOM_ADD"));
    // Without the field table the two fixed columns still lead, and the rest keep the order of the
    // statement.
    if (!QyFieldName.Active()) return;
    for (int r = 0; r < QyFieldName.RecordCount(); ++r) place(cell(QyFieldName, r, "FIELD_NAME").toUpper());
}

void TRoomForm::BuildFieldsData()
{
    // One pass over the field table fills three lists: the column rules for query, grid and
    // search, the columns to print, and the rows that carry the captions. The wait label covers
    // the grid until the end of the method.
    Panel_Wait->raise();
    std::vector<TFieldsData> rules;
    std::vector<std::pair<QString, QString>> printed; // the room columns of the field table
    TFieldsData status = rule(QStringLiteral("STATUS"), QStringLiteral("状态"), QStringLiteral("C"), QStringLiteral("B"));
    status.Width = 8;
    status.Footer = QStringLiteral("合计");
    status.Required = true;
    // The status is picked from the loaded list, so LoadStatusValues must have run;
    // ReadStatusesAgain later replaces just this text.
    status.AltText = Statuses.PickList();
    rules.push_back(status);
    TFieldsData address = rule(QStringLiteral("ROOM_ADD"), QStringLiteral("物业位置"), QStringLiteral("C"), QString());
    address.Width = 30;
    address.Footer = QStringLiteral("@Count");
    rules.push_back(address);
    rules.push_back(rule(QStringLiteral("CLIENT_ROOM_ADD"), QStringLiteral("物业地址"), QStringLiteral("C"), QString(), false));
    rules.push_back(rule(QStringLiteral("CLIENT_ROOM_ADD_NEW"), QStringLiteral("住户地址"), QStringLiteral("C"), QString(), false));

    std::vector<TRecordCardFieldRow> rows;
    const TRecordCardDescriptor& rooms = RoomFieldDescriptor();
    for (int r = 0; r < QyFieldName.RecordCount(); ++r) {
        // Upper case here makes the exact comparisons below, such as the one with ROOM_ID, work
        // however the table spells the name.
        const QString name = cell(QyFieldName, r, "FIELD_NAME").toUpper();
        // A name the field table holds enters the statements only when it is a room column.
        if (!rooms.KindOfColumn(name)) continue;
        const QString caption = cell(QyFieldName, r, "FIELD_DISPLAY_NAME");
        const QString type = cell(QyFieldName, r, "FIELD_TYPE");
        TFieldsData f = rule(name, caption, FieldTypeToFindType(type), cell(QyFieldName, r, "FIELD_FIND_TYPE"));
        // Converted through a double because the text may carry decimals: "12.0" gives 12, where a
        // direct integer conversion would give 0. Empty text gives 0.
        f.Width = int(cell(QyFieldName, r, "FIELD_DISPLAY_WIDTH").toDouble());
        // Numeric columns from the field table get a total in the footer and two decimals; text
        // and date columns keep the defaults.
        if (f.Kind == QLatin1String("N")) {
            f.Footer = QStringLiteral("@Sum");
            f.Decimals = QStringLiteral("2");
        }
        rules.push_back(f);
        printed.emplace_back(name, caption);
        rows.push_back({name, caption, type, f.FindKind, 0, f.Width, int(cell(QyFieldName, r, "FIELD_ORDER").toDouble()), {}});
        if (name == QLatin1String("ROOM_ID")) {
            // Search only: the paid and unpaid charge filters, right behind the room number.
            TFieldsData owe = rule(QStringLiteral("ROOM_OWE_ITEM"), QStringLiteral("未收费住户"), QStringLiteral("N"),
                                   QStringLiteral("BS"), false);
            TFieldsData paid = rule(QStringLiteral("ROOM_PAY_ITEM"), QStringLiteral("已收费住户"), QStringLiteral("N"),
                                    QStringLiteral("BS"), false);
            rules.push_back(owe);
            rules.push_back(paid);
        }
    }
    // Added in code after the configured columns, so it does not depend on a row in the field
    // table.
    rules.push_back(rule(QStringLiteral("CLIENT_PAY_SURPLUS"), QStringLiteral("收费余额"), QStringLiteral("N"), QStringLiteral("T")));
    const struct {
        const char* field;
        const char* caption;
        const char* kind;
    } audit[] = {{"CREATE_NAME", "建档人员", "C"}, {"CREATE_DATE", "建档日期", "D"}, {"EDIT_NAME", "修改人员", "C"},
                 {"EDIT_DATE", "修改日期", "D"},   {"VERIFY_NAME", "审核人员", "C"}, {"VERIFY_DATE", "审核日期", "D"}};
    for (const auto& a : audit) {
        const QString kind = QString::fromLatin1(a.kind);
        // Dates are searched as "D" and the names of the people as "T", which is the one
        // difference between the six audit columns.
        rules.push_back(rule(QString::fromLatin1(a.field), QString::fromUtf8(a.caption), kind,
                             kind == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("T")));
    }
    SetRoomFieldCaptions(rows);

    // The vector is moved from and must not be used after this. Query, grid and search dialog are
    // all given the same rules object, so that they agree on the columns.
    FieldsData = MakeRules(std::move(rules));
    PrintFields = MakeRules(RoomRegisterPrintFields(printed));
    Query.SetFieldsData(FieldsData);
    DBGrid1->SetFieldsData(FieldsData);
    FindFormDialog1.SetFieldsData(FieldsData);
    FindFormDialog1.Caption = RoomWord + QStringLiteral("资料");
    // The table is named A here because the rules made by rule() prefix the search columns with
    // that alias.
    FindFormDialog1.AllDataText = QStringLiteral("SELECT DISTINCT  * FROM ZQ_ROOM_TABLE A ");
    FindFormDialog1.ColorOnFocus = DefaultFocusColor;
    FindFormDialog1.ColorNotOnFocus = DefaultEditColor;
    FindFormDialog1.Color = DefaultEditColor;
    // The charge filters get the first chance at the field. What they do not handle is offered a
    // pick list if it is a ROOM_TEXT_FIELD column with a known search; for other fields the value
    // stays as it is.
    FindFormDialog1.PopupWindow = [this](QString& value, QString& id, QString& field) {
        if (ChargeFilterPopup(value, id, field)) return;
        const QString column = field.toUpper();
        if (!column.startsWith(QLatin1String("ROOM_TEXT_FIELD"))) return;
        const PickValueSearch* search = FindPickValueSearch(column);
        if (search) PickValue(*search, RoomFieldCaption(column), value, id);
    };
    Panel_Wait->lower();
}

// --- the tree and the query

int TRoomForm::SelectedLevel() const { return std::max(0, RegionLevel(ZQTreeView->currentItem())); }

void TRoomForm::ZQTreeViewChange(QTreeWidgetItem* node)
{
    // With nothing selected the grid is emptied and the root becomes the current node. LastCode
    // may keep its old value, because QueryRooms skips reading only while the query is open.
    if (!node) {
        Query.CloseQuery();
        CurrentCode = RegionRootId;
        CurrentName = EstateRootCaption;
        return;
    }
    NodeCondition.clear();
    CurrentCode = ZQTreeView->NodeId(node);
    CurrentName = ZQTreeView->NodeName(node);
    // During loading the node is merely remembered; FormShow calls QueryRooms itself once the
    // search condition is known.
    if (!Loading) QueryRooms();
}

void TRoomForm::QueryRooms()
{
    // Cleared before the early returns, so that tree clicks query from the first call on.
    Loading = false;
    // Closing the query now would take the record away from a running edit. LastCode is not
    // touched, so the newly chosen node is read at the next call.
    if (Query.Editing()) return;
    // The node already shown is not read again: clicks on the tree stay cheap.
    if (Query.Active() && CurrentCode == LastCode) return;
    const int level = SelectedLevel();
    // The root has level 0 and gives an empty condition, so it shows the rooms of all nodes that
    // meet the search. From level 1 on the rooms are limited by the node's code and level.
    NodeCondition = level > 0 ? RoomTypeChildCondition(CurrentCode, level, QStringLiteral("A")) : QString();
    LastCode = CurrentCode;
    Query.CloseQuery();
    Query.SetSQL(RoomRegisterStatement(FindCondition, NodeCondition));
    Query.OpenWithHooks();
}

bool TRoomForm::ApplySearch(bool atShow)
{
    // A cancelled dialog leaves the condition and label of the last search in force. At the first
    // showing there is none, so NoRoomsCondition stands in; an empty condition would put no search
    // limit on the read.
    if (!FindFormDialog1.Execute()) {
        if (atShow) {
            FindCondition = NoRoomsCondition;
            Label1->setText(kFindLabel);
        }
        return false;
    }
    // The pieces are joined with nothing between them, so each has to bring its own connective.
    // The parentheses keep an OR inside the search from reaching past the node condition it is
    // combined with.
    FindCondition = FindFormDialog1.AllData() ? QString()
                                               : QStringLiteral("(") + FindFormDialog1.Conditions().join(QString()) +
                                                     QStringLiteral(")");
    Label1->setText(kFindLabel + FindFormDialog1.ConditionText());
    // A fixed width keeps a long condition from widening the window. A panel of 800 gives 790, and
    // one narrower than 10 gives 0 instead of a negative width.
    Label1->setFixedWidth(std::max(0, Panel3->width() - 10));
    return true;
}

void TRoomForm::button_findClick(QObject*)
{
    // After a cancelled dialog the grid keeps its rows and is not read again.
    if (!ApplySearch(false)) return;
    // A search always reads again, whichever node is shown.
    LastCode.clear();
    QueryRooms();
}

void TRoomForm::DBGrid1ApplyCellAttr(zq::Field&, QPainter& canvas, QStyleOptionViewItem& state)
{
    const zq::Field* status = Query.FindField(QStringLiteral("STATUS"));
    // The status is taken from the row being painted, not from the current record, which would
    // give all rows one colour. The bounds check covers painting a row the query does not hold.
    const int row = state.index.row();
    if (!status || row < 0 || row >= Query.RecordCount()) return;
    const std::optional<QColor> colour = Statuses.ColorOf(Query.CellText(row, *status));
    if (!colour) return;
    if (state.state & QStyle::State_Selected) {
        // The selected row keeps the selection's background and shows the colour in its text.
        canvas.setPen(*colour);
    } else {
        // An unselected row is filled with the status colour, and its text goes back to the normal
        // window colour.
        state.backgroundBrush = *colour;
        canvas.setPen(palette().color(QPalette::WindowText));
    }
}

// --- rooms

TSelectRoomTypeForm& TRoomForm::RoomTypePicker()
{
    // Made at first use and then kept, because making it for each card would read its tree each
    // time. ClearPickerTree empties the tree when the nodes change.
    if (!RegionPicker) {
        RegionPicker.reset(CreateForm<TSelectRoomTypeForm>(this));
    }
    return *RegionPicker;
}

void TRoomForm::OpenCard(bool adding)
{
    if (!RoomCardRegistered()) return;
    TWindowContext context;
    context.Owner = this;
    // The card gets the register's own Query in both roles, so what it saves is in the grid's
    // record set without a copy.
    context.DataSet = &Query;
    context.RoomDataSet = &Query;
    // This is the code of the selected node, not of a room; the room to edit is the current record
    // of Query.
    context.RecordId = CurrentCode;
    context.Caption = CurrentName;
    context.Rights = Rights;
    context.Pickers.insert(QStringLiteral("SelectRoomTypeForm"), &RoomTypePicker());
    context.PrintFields = PrintFields;
    context.Decimals = Decimals;
    context.Mode = adding ? 1 : 0;
    ShowModalWindow(RoomCardWindow, context);
}

void TRoomForm::button_addClick(QObject*)
{
    QTreeWidgetItem* root = ZQTreeView->topLevelItemCount() > 0 ? ZQTreeView->topLevelItem(0) : nullptr;
    // Placeholder children do not count as nodes. With no real node in the tree, the user is told
    // to create one first and is taken straight to that command.
    bool onlyRoot = !root;
    if (root) {
        onlyRoot = true;
        for (int i = 0; i < root->childCount(); ++i)
            if (!TZQTreeView::IsPlaceholder(root->child(i))) onlyRoot = false;
    }
    if (onlyRoot) {
        ShowHintBox(QStringLiteral("必须先录入房产项目资料"));
        MenuItem1Click();
        return;
    }
    // The root is selected although real nodes exist. A room has to belong to a node, so the card
    // is not opened.
    if (SelectedLevel() < 1) {
        ShowHintBox(kNodeRequired);
        return;
    }
    OpenCard(true);
}

void TRoomForm::button_editClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty()) {
        ShowHintBox(QStringLiteral("没有") + RoomWord + QStringLiteral("记录"));
        return;
    }
    OpenCard(false);
}

void TRoomForm::DBGrid1DblClick()
{
    // A double click does not pass through the button, so the button's state is tested here to
    // apply the same rights and card check. An empty grid is ignored without a message.
    if (!Query.Active() || Query.IsEmpty() || !button_edit->isEnabled()) return;
    OpenCard(false);
}

// The status goes through a dialog and one conditional write; the inherited handler runs only
// after that write succeeded. Cancelling, choosing the same status or a refused write each end the
// command before it.
void TRoomForm::button_checkClick(QObject* Sender)
{
    if (!Query.Active() || Query.IsEmpty()) return;
    const QString current = Query.FieldByName(QStringLiteral("STATUS")).AsString();
    const std::optional<QString> picked = PickRoomStatus(this, Statuses.Names(), current);
    if (!picked) return;
    const QString chosen = *picked;
    if (chosen == current) return;
    // Written only over the status this window loaded: another user's change stands.
    if (!ChangeRoomStatus(Query, chosen).written) return;
    TZQDForm::button_checkClick(Sender);
}

// --- the region tree's commands

void TRoomForm::SpeedButton1Click()
{
    // Under the button that opens it, wherever the button's panel lies.
    PopupMenu1->popup(SpeedButton1->mapToGlobal(QPoint(0, SpeedButton1->height())));
}

void TRoomForm::RefreshRoomTypeQuery()
{
    // Read again at each command: another workstation may have changed the tree.
    if (QyRoomType.Editing()) QyRoomType.CancelRecord();
    // A record still being edited was cancelled just above, so closing the query does not meet
    // unsaved changes.
    QyRoomType.CloseQuery();
    // The whole table is loaded, so that Locate in the edit and delete commands can find a node at
    // any depth.
    QyRoomType.SetSQL(QStringLiteral("SELECT  *  FROM  ZQ_ROOM_TYPE_TABLE"));
    QyRoomType.OpenWithHooks();
}

void TRoomForm::ClearPickerTree()
{
    // The room picker is emptied rather than destroyed, so the object that RoomTypePicker hands
    // out by reference stays the same one.
    if (RegionPicker) RegionPicker->ClearRoomTypeTree();
    // The moves' picker reads its tree when it is made: it is made anew.
    MovePicker.reset();
}

QString TRoomForm::SaveNewRoomType(const TSetRoomTypeForm& editor, const QString& parent)
{
    // The caller must already have appended the record. The code is not set here but read back
    // after the save; an empty result tells the caller that the save was refused.
    QyRoomType.FieldByName(QStringLiteral("ORDER_ID")).SetAsString(editor.OrderId);
    QyRoomType.FieldByName(QStringLiteral("ROOM_TYPE_NAME")).SetAsString(editor.RoomTypeName);
    QyRoomType.FieldByName(QStringLiteral("PRIOR_ID")).SetAsString(parent);
    QyRoomType.SaveRecord();
    return QyRoomType.Saved ? QyRoomType.FieldByName(QStringLiteral("ROOM_TYPE_ID")).AsString() : QString();
}

void TRoomForm::MenuItem1Click()
{
    // Tested again although FormShow disables the menu item, because button_addClick calls this
    // method directly.
    if (!Rights.Add) {
        ShowHintBox(QStringLiteral("您没有编辑权限，不能增加新的物业项目"));
        return;
    }
    QTreeWidgetItem* parentNode = ZQTreeView->currentItem();
    // The new node would lie one level below the selected one, so a node already at the deepest
    // level cannot be a parent.
    if (RegionLevel(parentNode) >= RegionMaxLevel) {
        ShowHintBox(QStringLiteral("房产项目只能有四级"));
        return;
    }
    RefreshRoomTypeQuery();
    const QString parent = parentNode ? ZQTreeView->NodeId(parentNode) : RegionRootId;
    // The rules have to be in place before AppendRecord, since they fill the new record; the
    // dialog then starts from the ORDER_ID found in it.
    QyRoomType.SetInsertData(RegionNodeInsertRules(parent));

    // Stands before the append so that it covers each return after it. Nothing else in this method
    // cancels the new record when the dialog is dismissed or the save is refused.
    TCancelPending tidy{QyRoomType};
    QyRoomType.AppendRecord();
    if (!QyRoomType.Editing()) return;
    TSetRoomTypeForm editor(this);
    editor.OrderId = QyRoomType.FieldByName(QStringLiteral("ORDER_ID")).AsString();
    if (ExecModal(editor) != QDialog::Accepted) return;
    const QString newCode = SaveNewRoomType(editor, parent);
    if (newCode.isEmpty()) return;
    ClearPickerTree();
    // An empty tree has no node to hang the new one under, so it becomes a top-level node.
    if (ZQTreeView->topLevelItemCount() == 0) {
        ZQTreeView->AddNode(nullptr, editor.RoomTypeName, newCode);
    } else if (parentNode && !ZQTreeView->AddNode(parentNode, editor.RoomTypeName, newCode)) {
        // Its children were never read: opening it reads the new node with them.
        parentNode->setExpanded(true);
    }
}

QTreeWidgetItem* TRoomForm::nodeForCommand(const QString& withoutRight)
{
    // A node that passes these checks is below the root, and QyRoomType has just been read again.
    // The edit and delete commands rely on both.
    if (!Rights.Add) {
        ShowHintBox(withoutRight);
        return nullptr;
    }
    RefreshRoomTypeQuery();
    QTreeWidgetItem* node = ZQTreeView->currentItem();
    if (!node) {
        ShowHintBox(kNoNode);
        return nullptr;
    }
    if (RegionLevel(node) < 1) {
        ShowHintBox(kNotANode);
        return nullptr;
    }
    return node;
}

void TRoomForm::MenuItem2Click()
{
    QTreeWidgetItem* node = nodeForCommand(QStringLiteral("您没有编辑权限，不能修改物业项目"));
    if (!node) return;
    const QString code = ZQTreeView->NodeId(node);
    TSetRoomTypeForm editor(this);
    // The position is read from the table because the tree item supplies just the code and the
    // name.
    editor.OrderId = QueryStringFmt(kDb, QStringLiteral("SELECT ORDER_ID FROM ZQ_ROOM_TYPE_TABLE WHERE ROOM_TYPE_ID = :CODE"),
                                    {{QStringLiteral("CODE"), code}});
    editor.RoomTypeName = node->text(0);
    if (ExecModal(editor) != QDialog::Accepted) return;
    // Looked up after the dialog, among the rows nodeForCommand loaded. A node that another
    // workstation had deleted by then is missing there, although the tree still shows it.
    if (!QyRoomType.Locate(QStringLiteral("ROOM_TYPE_ID"), {zq::Value(code)})) {
        ShowHintBox(kNodeNotFound);
        return;
    }
    // Placed after the lookup, as there is nothing to cancel until EditRecord; from here it covers
    // a refused save.
    TCancelPending tidy{QyRoomType};
    QyRoomType.EditRecord();
    QyRoomType.FieldByName(QStringLiteral("ORDER_ID")).SetAsString(editor.OrderId);
    QyRoomType.FieldByName(QStringLiteral("ROOM_TYPE_NAME")).SetAsString(editor.RoomTypeName);
    QyRoomType.SaveRecord();
    if (!QyRoomType.Saved) return;
    // Both the name kept with the node, which ZQTreeViewChange reads back, and the visible text
    // have to change. A refused save has returned already, so the tree keeps the old name.
    ZQTreeView->SetNodeName(node, editor.RoomTypeName);
    node->setText(0, editor.RoomTypeName);
    // Renaming does not change the selection, so CurrentName, which the room card gets as its
    // caption, is updated by hand.
    if (node == ZQTreeView->currentItem()) CurrentName = editor.RoomTypeName;
    ClearPickerTree();
}

// Gives no result to test: a refusal shows its message and leaves through zq::Abort, so returning
// normally means the node may go. Counting direct children and direct rooms is enough, because a
// room deeper down implies a child node, which the first count finds.
void TRoomForm::refuseNodeDelete(const QString& code)
{
    // Counted in the tables: another workstation may have filed a node or a room under it
    // since this tree was read.
    const zq::Params key{{QStringLiteral("CODE"), code}};
    if (QueryNumberFmt(kDb, QStringLiteral("SELECT COUNT(ROOM_TYPE_ID) FROM ZQ_ROOM_TYPE_TABLE WHERE PRIOR_ID = :CODE"), key) >
        Decimal(0)) {
        ShowHintBox(kHasChildren);
        zq::Abort();
    }
    if (QueryNumberFmt(kDb, QStringLiteral("SELECT COUNT(ROOM_TYPE_ID) FROM ZQ_ROOM_TABLE WHERE ROOM_TYPE_ID = :CODE"), key) >
        Decimal(0)) {
        ShowHintBox(kHasRooms);
        zq::Abort();
    }
}

void TRoomForm::QyRoomTypeBeforeDelete(zq::Dataset& ds)
{
    // Again as the row goes: the question may have stood open for a while.
    refuseNodeDelete(ds.FieldByName(QStringLiteral("ROOM_TYPE_ID")).AsString());
}

void TRoomForm::MenuItem3Click()
{
    QTreeWidgetItem* node = nodeForCommand(QStringLiteral("您没有编辑权限，不能删除物业项目"));
    if (!node) return;
    const QString code = ZQTreeView->NodeId(node);
    // Checked before the question, so that the user is not asked to confirm a deletion that would
    // then be refused.
    refuseNodeDelete(code);
    if (!AskYesNo(QStringLiteral("是否删除物业项目：") + node->text(0))) return;
    if (!QyRoomType.Locate(QStringLiteral("ROOM_TYPE_ID"), {zq::Value(code)})) {
        ShowHintBox(kNodeNotFound);
        return;
    }
    // The user has just confirmed above, so the record set is told not to ask a second time.
    QyRoomType.NoConfirm = true;
    QyRoomType.DeleteRecord();
    ZQTreeView->DeleteNode(node, true);
    ClearPickerTree();
}
