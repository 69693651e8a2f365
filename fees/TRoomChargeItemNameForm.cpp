/*
 * Runs a window with two lists, fixed items in Query and total meters in QyTotalMeter, of which
 * one is shown at a time. The tree supplies NodeCode and the find dialog a condition per list; the
 * two refresh methods join them into a statement, reopen their query and let showMode switch the
 * panels. TotalMode decides which list a tool bar button works on. FormCreate prepares queries,
 * grids and tree, then FormShow runs the first find; until it sets shown_, a tree change just
 * stores the node. Pickers are created on first use and kept, while the cards are created for one
 * opening and work on the register's own queries.
 */
#include "fees/TRoomChargeItemNameForm.h"

#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/TZQDataSource.h"
#include "core/TreeCodes.h"
#include "fees/FixedItems.h"
#include "fees/MeterRegister.h"
#include "fees/TEditRoomChargeItemNameForm.h"
#include "fees/TEditTotalMeterForm.h"
#include "fees/TSelectEditTotalMeterForm.h"
#include "framework/dialogs/PickDate.h"
#include "framework/find/FindValuePickers.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/print/ExcelFooters.h"
#include "platform/db/Errors.h"
#include "platform/db/SqlText.h"
#include "recordcard/RecordCardFieldTable.h"
#include "reports/TSelectPrintTableForm.h"
#include "rooms/ChargeFilters.h"
#include "rooms/RegionTree.h"
#include "rooms/RoomFields.h"
#include "rooms/TRegionPickerForm.h"
#include "rooms/TSelectClientOweMoneyForm.h"
#include "rooms/TShowRoomForm.h"
#include "framework/windows/RowButtons.h"
#include "framework/windows/ScreenFit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QString kBillLinesWindow = QStringLiteral("SelectClientPayMoneyForm");
const QString kFindPrefix = QStringLiteral("查找条件：");
// The condition of a find cancelled at the opening: it matches no row.
const QString kNoRows = QStringLiteral("A.ROOM_RECORD_ID ='ROOM_RECORD_ID'");

QPushButton* PanelButton(QWidget* parent, QHBoxLayout* row, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a QDialog an auto-default button can be pressed by Enter in another control; these must
    // be clicked on purpose.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

// A list panel: its centred buttons above the grid.
TZQNDBGrid* ListPanel(QFrame* panel, const char* gridName, std::initializer_list<std::pair<QPushButton**, const char*>> buttons,
                      std::initializer_list<const char*> names)
{
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto name = names.begin();
    // The names are walked in step with the buttons and not checked for their end, so both lists
    // need the same length and order.
    for (const auto& [button, caption] : buttons) *button = PanelButton(panel, row, *name++, caption);
    row->addStretch(1);
    column->addLayout(row);
    auto* grid = new TZQNDBGrid(panel);
    grid->setObjectName(QString::fromLatin1(gridName));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    column->addWidget(grid, 1);
    return grid;
}

// What a list offers the template catalogue: every rule with a caption and a column.
void PrintFieldsOf(const TFieldsDataArray& rules, const zq::Dataset& ds, TSelectPrintTableForm& print, int limit)
{
    // The limit holds for the Excel columns alone. With 30 rules that have a column and a limit of
    // 27, DetailFields gets all 30 and ExcelColumns the first 27.
    for (const TPrintFields& f : MeterListPrintFields(rules)) {
        if (!ds.FindField(f.FieldName)) continue;
        print.DetailFields.push_back(f);
        if (int(print.ExcelColumns.size()) < limit) print.ExcelColumns.push_back({f.FieldName, {}, f.Caption});
    }
}

} // namespace

// The text names alias A of the statement it is put into, so it works just where A has
// ROOM_RECORD_ID and CHARGE_ITEM_NAME. Both ends of the period count: a line from day 10 to day 20
// covers days 10 and 20 but not 21.
QString PaidFixedItemCondition(const QDate& date)
{
    const QString d = zq::DateLiteral(date);
    return QStringLiteral("EXISTS (SELECT 1 FROM ZQ_CLIENT_PAY_MASTER_TABLE M,ZQ_CLIENT_PAY_DETAIL_TABLE D WHERE "
                          "M.PAY_RECORD_ID = D.PAY_RECORD_ID AND M.STATUS = '已付款' AND M.ROOM_RECORD_ID = A.ROOM_RECORD_ID "
                          "AND D.CHARGE_ITEM_NAME = A.CHARGE_ITEM_NAME AND D.CHARGE_START_DATE <= ") +
           d + QStringLiteral(" AND D.CHARGE_END_DATE >= ") + d + QStringLiteral(")");
}

// The header declares QyTotalMeter before DSTotalMeter, so the query already exists when the data
// source is built on it. The node starts at the root, before the tree has any items.
TRoomChargeItemNameForm::TRoomChargeItemNameForm(QWidget* parent)
    : TZQDForm(parent), QyTotalMeter(this), DSTotalMeter(this, &QyTotalMeter), NodeCode(RegionRootId),
      NodeName(EstateRootCaption)
{
    setObjectName(QStringLiteral("RoomChargeItemNameForm"));
    setWindowTitle(QStringLiteral("物业固定收费仪表抄表窗口"));
    // The register fills the main window's client area.
    FixToMainClientArea(this, {10, 35});
    ComposeName = QStringLiteral("物业收费管理");
    ProgramName = QStringLiteral("物业固定收费抄录修改");
    QyTotalMeter.Name = QStringLiteral("QyTotalMeter");
    QyTotalMeter.UpdateObject = &UPTotalMeter;
    QyTotalMeter.CachedUpdates = true;
    QyTotalMeter.ZQDS = &DSTotalMeter;
    // The second list is registered beside what the base window holds, and the find dialog with
    // it. The destructor takes the dialog out again before RunDestroy.
    ZQChild->AddDataSet(&QyTotalMeter);
    ZQChild->AddDataSource(&DSTotalMeter);
    ZQChild->AddFindDialog(FindFormDialog1);
    CreateControls();
}

TRoomChargeItemNameForm::~TRoomChargeItemNameForm()
{
    // DS is inherited and outlives this class's members, while its handler calls into them. It is
    // cleared first so that closing the data sets below cannot run DSStateChange on a window being
    // taken down.
    DS.OnStateChange = {};
    ZQChild->RemoveFindDialog(&FindFormDialog1);
    ZQChild->RunDestroy();
    // The grid is a child widget and is deleted by the QObject base, after the member QyTotalMeter
    // is gone. Grid, query and data source are therefore parted here, or the grid would keep a
    // pointer to a dead query.
    DBGrid2->SetDataSet(nullptr);
    QyTotalMeter.DBNGride = nullptr;
    DSTotalMeter.SetDataSet(nullptr);
    // The pickers the windows borrowed go with the register.
    regionPicker_.reset();
    typePicker_.reset();
    itemPicker_.reset();
    dateDialog_.reset();
}

void TRoomChargeItemNameForm::CreateControls()
{
    auto* outer = new QHBoxLayout(Panel1);
    Panel2 = new QFrame(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* treeLayout = new QVBoxLayout(Panel2);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    ZQTreeView = new TZQTreeView(Panel2);
    ZQTreeView->setObjectName(QStringLiteral("ZQTreeView"));
    treeLayout->addWidget(ZQTreeView);
    outer->addWidget(Panel2, 1);

    auto* right = new QVBoxLayout;
    auto* modes = new QHBoxLayout;
    RadioButton1 = new QRadioButton(QStringLiteral("物业固定收费仪表抄表"), Panel1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("总表走表量录入编辑"), Panel1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // Set to match the panels below, where Panel_Total starts hidden. The opening of the window
    // counts on the fixed items being the list shown.
    RadioButton1->setChecked(true);
    modes->addStretch(1);
    modes->addWidget(RadioButton1);
    modes->addWidget(RadioButton2);
    modes->addStretch(1);
    right->addLayout(modes);
    Label_Find = new QLabel(kFindPrefix, Panel1);
    Label_Find->setObjectName(QStringLiteral("Label_Find"));
    right->addWidget(Label_Find);
    Panel_Fixed = new QFrame(Panel1);
    Panel_Fixed->setObjectName(QStringLiteral("Panel_Fixed"));
    DBGrid1 = ListPanel(Panel_Fixed, "DBGrid1", {{&SpeedButton2, "物业资料"}, {&SpeedButton1, "收费明细资料"}},
                        {"SpeedButton2", "SpeedButton1"});
    right->addWidget(Panel_Fixed, 1);
    Panel_Total = new QFrame(Panel1);
    Panel_Total->setObjectName(QStringLiteral("Panel_Total"));
    DBGrid2 = ListPanel(Panel_Total, "DBGrid2", {{&SpeedButton3, "总表历史数据"}}, {"SpeedButton3"});
    right->addWidget(Panel_Total, 1);
    Panel_Total->hide();
    // Stretch 3 against the tree's 1: of 1200 pixels the tree gets about 300 and the lists about
    // 900.
    outer->addLayout(right, 3);

    Query.DBNGride = DBGrid1;
    QyTotalMeter.DBNGride = DBGrid2;
    button_check->setVisible(false);
    // The filter accepts levels 0 to RegionMaxLevel, both included.
    PrepareRegionTree(*ZQTreeView, [](int level) { return level >= 0 && level <= RegionMaxLevel; });
    ZQTreeView->OnChange = [this](QTreeWidgetItem* node) { ZQTreeViewChange(node); };
    BindClick(button_find, [this](QObject* s) { button_findClick(s); });
    BindClick(button_print, [this](QObject* s) { button_printClick(s); });
    BindClick(SpeedButton1, [this](QObject*) { SpeedButton1Click(); });
    BindClick(SpeedButton2, [this](QObject*) { SpeedButton2Click(); });
    BindClick(SpeedButton3, [this](QObject*) { SpeedButton3Click(); });
    // clicked is not emitted by setChecked, so the setChecked inside the two click methods starts
    // no second refresh, and calling those methods directly switches the list as a click does.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { Guarded(this, [this] { RadioButton1Click(); }); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { Guarded(this, [this] { RadioButton2Click(); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { Guarded(this, [this] { DBGrid1DblClick(); }); });
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] { Guarded(this, [this] { DBGrid2DblClick(); }); });
    // Replaces the handler of the inherited data source; the destructor has to clear it again.
    DS.OnStateChange = [this](TZQDataSource*) { DSStateChange(); };
    FindFormDialog1.PopupWindow = [this](QString& value, QString& id, QString& field) { popupWindow(value, id, field); };
}

// Dialect and database are set before the total-meter query is set up, and both queries are set up
// before the grids and prepareFind take over their FieldsData.
void TRoomChargeItemNameForm::FormCreate()
{
    TZQDForm::FormCreate();
    QyTotalMeter.SqlType = SqlDialect;
    QyTotalMeter.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
    Money = GetDecimalRule(ChargesFeeName);
    // The captions of the room columns are the room field set-up's.
    SetRoomFieldCaptions(TRecordCardFieldTable(RoomFieldDescriptor()).Rows());
    SetUpFixedItemListQuery(Query);
    SetUpTotalMeterQuery(QyTotalMeter);
    DBGrid1->SetFieldsData(Query.FieldsData());
    DBGrid2->SetFieldsData(QyTotalMeter.FieldsData());
    DBGrid1->SetDataSet(&Query);
    DBGrid2->SetDataSet(&QyTotalMeter);
    for (TZQNDBGrid* g : {DBGrid1, DBGrid2}) {
        // Both grids share one TableName, so FormName is what tells them apart.
        g->FormName = g == DBGrid1 ? QStringLiteral("RoomChargeItemName1") : QStringLiteral("RoomChargeItemName2");
        g->TableName = QStringLiteral("SYS_ROOM_CHARGE_ITEM_TABLE");
    }
    // Leaves findRules_ at 0, so the opening find in FormShow uses these rules without handing
    // them over again.
    prepareFind(false);
    // A tree change fired while the tree is built reads no list, because shown_ is still false.
    ZQTreeView->BuildTree();
}

void TRoomChargeItemNameForm::FormShow()
{
    // Set before the base class's FormShow, so the grids already carry the user when that runs.
    for (TZQNDBGrid* g : {DBGrid1, DBGrid2}) g->UseID = CurrentUserId;
    TZQDForm::FormShow();
    SetAuditRules(Query);
    SetAuditRules(QyTotalMeter);
    StampQuery(QyTotalMeter);
    SetupDataSource(DSTotalMeter);
    DSTotalMeter.ApplyStateColours();
    button_add->setEnabled(false);
    Panel_Fixed->show();
    Panel_Total->hide();
    ZQTreeView->setCurrentItem(ZQTreeView->topLevelItem(0));
    // Called directly as well, because setCurrentItem signals nothing when the item is already
    // current, and NodeCode must be set before the first read.
    ZQTreeViewChange(ZQTreeView->currentItem());
    TotalFindLabel = kFindPrefix;
    // The result is not needed: a cancelled find has put kNoRows into FindCondition, so the read
    // below opens the list without rows rather than with all of them.
    runFind(true);
    // The list is read once, with the find's condition: from now on the tree reads it.
    shown_ = true;
    RefreshQuery();
}

// Read from the radio button each time, so there is no second copy of the mode to keep in step.
bool TRoomChargeItemNameForm::TotalMode() const { return RadioButton2->isChecked(); }

// Runs on state changes of DS and again from showMode, since changing the list alters TotalMode
// without DS having to change state.
void TRoomChargeItemNameForm::DSStateChange()
{
    // The fixed items are added to rooms elsewhere: only total meters are added here.
    button_add->setEnabled(TotalMode() && Rights.Add);
    // The bill lines are the payments' window.
    SpeedButton1->setEnabled(IsWindowRegistered(kBillLinesWindow));
}

// Brings panels, find label and buttons in line with the radio buttons. The refresh methods call
// it last, once the new list is open.
void TRoomChargeItemNameForm::showMode()
{
    Panel_Fixed->setVisible(!TotalMode());
    Panel_Total->setVisible(TotalMode());
    Label_Find->setText(TotalMode() ? TotalFindLabel : FindLabel);
    DSStateChange();
}

void TRoomChargeItemNameForm::RefreshQuery()
{
    // Does nothing while the other list is chosen, and does not close the query under a row being
    // edited. In both cases the panels stay as they are, because showMode is skipped too.
    if (TotalMode() || Query.Editing()) return;
    // A negative level, as for a missing node, is taken as 0 below.
    const int level = RegionLevel(ZQTreeView->currentItem());
    TreeCondition = RoomTypeChildCondition(NodeCode, level < 0 ? 0 : level, QStringLiteral("B"));
    // The query is closed before its statement is replaced, then opened through the hooks.
    Query.CloseQuery();
    Query.SetSQL(FixedItemListStatement(FindCondition, TreeCondition));
    Query.OpenWithHooks();
    showMode();
}

void TRoomChargeItemNameForm::RefreshTotalMeterQuery()
{
    // The mirror of the test in RefreshQuery: of the two methods at most one goes on, whichever
    // matches the mode.
    if (!TotalMode() || QyTotalMeter.Editing()) return;
    const int level = RegionLevel(ZQTreeView->currentItem());
    // TreeCondition is shared by both lists and rebuilt on each read, so it belongs to the list
    // read last. The find conditions are kept apart.
    TreeCondition = RoomTypeChildCondition(NodeCode, level < 0 ? 0 : level, QStringLiteral("B"));
    QyTotalMeter.CloseQuery();
    QyTotalMeter.SetSQL(TotalMeterStatement(TotalFindCondition, TreeCondition));
    QyTotalMeter.OpenWithHooks();
    showMode();
}

void TRoomChargeItemNameForm::ZQTreeViewChange(QTreeWidgetItem* node)
{
    // Without a node the window falls back to the root's code and name, so a later read or a new
    // card still has a node to work with.
    if (!node) {
        Query.CloseQuery();
        NodeCode = RegionRootId;
        NodeName = EstateRootCaption;
        TreeCondition.clear();
        return;
    }
    NodeCode = ZQTreeView->NodeId(node);
    NodeName = ZQTreeView->NodeName(node);
    // The old node's condition is dropped here; the refresh method called below builds the new
    // one.
    TreeCondition.clear();
    // Before the opening find has run there is no condition to read with, so the node is just
    // remembered.
    if (!shown_) return;
    if (TotalMode())
        RefreshTotalMeterQuery();
    else
        RefreshQuery();
}

void TRoomChargeItemNameForm::RadioButton1Click()
{
    // Must come before the refresh, which returns at once unless TotalMode already gives the new
    // mode.
    RadioButton1->setChecked(true);
    RefreshQuery();
}

void TRoomChargeItemNameForm::RadioButton2Click()
{
    RadioButton2->setChecked(true);
    RefreshTotalMeterQuery();
}

// ---------------------------------------------------------------- find

void TRoomChargeItemNameForm::prepareFind(bool total)
{
    // Handing the rules over clears what the user entered: only on a change of list.
    if (findRules_ == int(total)) return;
    // findRules_ starts at -1, which equals neither 0 nor 1, so the first call gets here whichever
    // list it asks for.
    FindFormDialog1.SetFieldsData(total ? QyTotalMeter.FieldsData() : Query.FieldsData());
    FindFormDialog1.AllDataText = total ? QStringLiteral("ZQ_TOTAL_METER_TABLE") : FixedItemTable;
    findRules_ = int(total);
}

// Stores the condition and label of the shown list and leaves reading it to the caller. A later
// cancel keeps the previous find; a cancel at the opening sets one that matches no row.
bool TRoomChargeItemNameForm::runFind(bool atOpening)
{
    const bool total = TotalMode();
    prepareFind(total);
    FindFormDialog1.Caption = total ? QStringLiteral("总表走表量") : QStringLiteral("物业固定收费");
    if (!FindFormDialog1.Execute()) {
        if (atOpening) {
            FindCondition = kNoRows;
            FindLabel = kFindPrefix + QStringLiteral("不显示资料");
        }
        return false;
    }
    // The pieces are joined without a separator, so each has to bring its own connective: "X=1"
    // and " OR Y=2" become "(X=1 OR Y=2)". The brackets keep such an OR from reaching into the
    // conditions it is combined with. Asking for all data gives an empty condition.
    const QString condition = FindFormDialog1.AllData()
                                  ? QString()
                                  : QStringLiteral("(") + FindFormDialog1.Conditions().join(QString()) + QStringLiteral(")");
    const QString label = kFindPrefix + FindFormDialog1.ConditionText();
    // Kept per list, so switching lists brings back the find last made there, label included.
    if (total) {
        TotalFindCondition = condition;
        TotalFindLabel = label;
    } else {
        FindCondition = condition;
        FindLabel = label;
    }
    return true;
}

void TRoomChargeItemNameForm::button_findClick(QObject*)
{
    // After a cancel the condition is unchanged, so the list is not read again.
    if (!runFind(false)) return;
    if (TotalMode())
        RefreshTotalMeterQuery();
    else
        RefreshQuery();
}

// Fills in a find field that is chosen in a window: value takes the text to show, id the SQL
// condition behind it. For a field not named here both stay untouched.
void TRoomChargeItemNameForm::popupWindow(QString& value, QString& id, const QString& field)
{
    if (field == QLatin1String("CHARGE_OWE_NAME")) {
        BuildUnpaidFixedItemFilter(value, id, dateDialog());
    } else if (field == QLatin1String("CHARGE_PAY_NAME")) {
        TSelectChargeOweMoneyForm& dialog = dateDialog();
        // Leaving here on a cancel, or by the throw below on text that is no date, happens before
        // value and id are written, so the earlier choice stands.
        if (ExecModal(dialog) != QDialog::Accepted) return;
        const QDate date = ParsePickedDate(dialog.DateText());
        if (!date.isValid())
            throw zq::ConvertError(zq::ConvertError::Kind::Date, dialog.DateText(), QStringLiteral("费用日期"));
        value = QStringLiteral("费用日期: ") + dialog.DateText();
        id = PaidFixedItemCondition(date);
    } else if (field == QLatin1String("CHARGE_ITEM_NAME")) {
        // A picker may be missing, and then the field keeps its value. The item name is on alias A
        // in both lists.
        if (TRowPicker* p = chargeItemPicker()) PickChargeItemName(*p, value, id, QStringLiteral("A"));
    } else if (field == QLatin1String("CHARGE_TYPE_NAME")) {
        if (TTreePicker* p = chargeTypePicker())
            PickChargeTypeCondition(*p, value, id, TotalMode() ? QStringLiteral("B") : QStringLiteral("A"));
    }
}

// ---------------------------------------------------------------- the kept windows

TSelectRoomTypeForm& TRoomChargeItemNameForm::regionPicker()
{
    // Created at the first call and reused after it. The register owns the form, so callers must
    // not keep the reference beyond the register's life.
    if (!regionPicker_) regionPicker_.reset(CreateForm<TSelectRoomTypeForm>(this));
    return *regionPicker_;
}

TTreePicker* TRoomChargeItemNameForm::chargeTypePicker()
{
    if (!typePicker_) typePicker_ = CreateTreePicker(QStringLiteral("SelectChargeTypeForm"), this);
    // Can be null when no picker was created. The next call then tries again, and callers have to
    // test the result.
    return typePicker_.get();
}

TRowPicker* TRoomChargeItemNameForm::chargeItemPicker()
{
    if (!itemPicker_) itemPicker_ = CreateRowPicker(QStringLiteral("SelectChargeItemEditForm"), this);
    return itemPicker_.get();
}

TSelectChargeOweMoneyForm& TRoomChargeItemNameForm::dateDialog()
{
    // One dialog serves both the unpaid and the paid find field.
    if (!dateDialog_) dateDialog_.reset(CreateForm<TSelectChargeOweMoneyForm>(this));
    return *dateDialog_;
}

// ---------------------------------------------------------------- the tool bar

void TRoomChargeItemNameForm::button_addClick(QObject*)
{
    // Tested here as well as through the button's state, so a direct call cannot open the
    // total-meter card over the fixed items.
    if (!TotalMode()) return;
    openTotalMeterCard();
}

void TRoomChargeItemNameForm::button_editClick(QObject*)
{
    if (TotalMode())
        openTotalMeterCard();
    else
        openReading();
}

void TRoomChargeItemNameForm::button_deleteClick(QObject*)
{
    // Each list deletes its own rows: the hidden list is never touched.
    TZQQuery& list = TotalMode() ? QyTotalMeter : Query;
    // A closed or empty list has no current row to delete.
    if (!list.Active() || list.IsEmpty()) return;
    list.DeleteRecord();
}

void TRoomChargeItemNameForm::DBGrid1DblClick()
{
    // A double click that arrives while a card is open must not open a second one on the same
    // query.
    if (cardOpen_) return;
    openReading();
}

void TRoomChargeItemNameForm::DBGrid2DblClick()
{
    if (cardOpen_) return;
    openTotalMeterCard();
}

void TRoomChargeItemNameForm::openReading()
{
    if (!Query.Active() || Query.IsEmpty()) return;
    cardOpen_ = true;
    // Destroyed after the window created below, as locals go in reverse order: the window is freed
    // first, then the flag is reset and the row cancelled. This also happens when creating or
    // running the window throws.
    struct Closed {
        TRoomChargeItemNameForm* f;
        ~Closed()
        {
            f->cardOpen_ = false;
            // A row left half-typed is not kept.
            if (f->Query.Editing()) f->Query.CancelRecord();
        }
    } closed{this};
    std::unique_ptr<TEditRoomChargeItemNameForm> reading(CreateForm<TEditRoomChargeItemNameForm>(this));
    // The window gets the register's own query, not a copy, so it edits the current row of the
    // list.
    reading->CardQuery = &Query;
    reading->Rights = Rights;
    reading->Money = Money;
    reading->EndDatePreset = EndDatePreset;
    ExecModal(*reading);
}

void TRoomChargeItemNameForm::openTotalMeterCard()
{
    // An empty list is let through, unlike in openReading: the card can add the first meter of a
    // node.
    if (!QyTotalMeter.Active()) return;
    cardOpen_ = true;
    // Declared before the card, as in openReading, so that the cancel runs when the card no longer
    // exists.
    struct Closed {
        TRoomChargeItemNameForm* f;
        ~Closed()
        {
            f->cardOpen_ = false;
            if (f->QyTotalMeter.Editing()) f->QyTotalMeter.CancelRecord();
        }
    } closed{this};
    std::unique_ptr<TEditTotalMeterForm> card(CreateForm<TEditTotalMeterForm>(this));
    card->CardQuery = &QyTotalMeter;
    card->Rights = Rights;
    card->NodeCode = NodeCode;
    // May be null, as chargeItemPicker can return none. Both pickers are lent and stay with the
    // register.
    card->ChargeItemPicker = chargeItemPicker();
    card->RegionPicker = &regionPicker();
    card->EndDatePreset = EndDatePreset;
    ExecModal(*card);
}

void TRoomChargeItemNameForm::SpeedButton1Click()
{
    // The same registration test that enables the button in DSStateChange, repeated for direct
    // calls.
    if (!Query.Active() || Query.IsEmpty() || !IsWindowRegistered(kBillLinesWindow)) return;
    // Lives until the method returns and so spans the modal window below.
    const TDisabledWhileShown busy(SpeedButton1);
    TWindowContext c;
    c.Owner = this;
    // The list's current row names both the room and the item.
    c.RoomDataSet = c.DataSet = &Query;
    c.RoomRecordId = Query.FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString();
    ShowModalWindow(kBillLinesWindow, c);
}

void TRoomChargeItemNameForm::SpeedButton2Click()
{
    if (!Query.Active() || Query.IsEmpty()) return;
    const TDisabledWhileShown busy(SpeedButton2);
    ShowRoomCardOf(Query, this);
}

void TRoomChargeItemNameForm::SpeedButton3Click()
{
    // The history takes its meter from Master, so there has to be a current row.
    if (!QyTotalMeter.Active() || QyTotalMeter.IsEmpty()) return;
    const TDisabledWhileShown busy(SpeedButton3);
    std::unique_ptr<TSelectEditTotalMeterForm> history(CreateForm<TSelectEditTotalMeterForm>(this));
    history->Master = &QyTotalMeter;
    history->Rights = Rights;
    ExecModal(*history);
}

void TRoomChargeItemNameForm::button_printClick(QObject*)
{
    const bool total = TotalMode();
    TZQQuery& list = total ? QyTotalMeter : Query;
    // Everything below looks up fields in the open list, so a closed one must not get past this
    // line.
    if (!list.Active()) zq::Abort();
    std::unique_ptr<TSelectPrintTableForm> print(CreateForm<TSelectPrintTableForm>(this));
    print->NewTemplateKind = 1;
    print->TemplateTable = QStringLiteral("SYS_PRINT_ROOM_TABLE");
    print->SourceDataSet = &list;
    print->ZQExcel.DataSet = &list;
    print->Button_Excel->setEnabled(true);
    if (total) {
        print->MasterCaption = QStringLiteral("设置总表走表量(主从报表模版)");
        // Both lists keep their templates in the same table; PrintIndex, ending in 2 here and in 1
        // for the fixed items, separates them.
        print->PrintIndex = QStringLiteral("RoomChargeItemNameForm2");
        PrintFieldsOf(QyTotalMeter.FieldsData(), list, *print, 1000);
        // Has to follow PrintFieldsOf, which fills the ExcelColumns that the sums are looked up
        // in.
        print->ExcelFooters = ExcelFooterSums(print->ExcelColumns, print->ExcelSerial, *DBGrid2,
                                              ExcelColumnsContaining(print->ExcelColumns, {QStringLiteral("CHARGE_MOVE_DATA")}));
        print->ZQExcel.ReportName = QStringLiteral("总表走表量");
    } else {
        print->MasterCaption = QStringLiteral("设置物业收费项目(主从报表模版)");
        print->PrintIndex = QStringLiteral("RoomChargeItemNameForm1");
        PrintFieldsOf(Query.FieldsData(), list, *print, 27);
        // A column left out by the limit of 27 is not among ExcelColumns and so gets no sum.
        print->ExcelFooters = ExcelFooterSums(
            print->ExcelColumns, print->ExcelSerial, *DBGrid1,
            ExcelColumnsContaining(print->ExcelColumns, {QStringLiteral("CHARGE_MOVE_DATA"), QStringLiteral("CHARGE_WEAR"),
                                                         QStringLiteral("CHARGE_SUM_DATA"), QStringLiteral("CHARGE_MONEY")}));
        print->ZQExcel.ReportName = QStringLiteral("物业收费项目");
    }
    // Created last and therefore released before the print window is freed, also when the modal
    // run throws.
    const zq::ControlsOff controlsOff(list);
    ExecModal(*print);
}
