/*
 * Runs the bill register: a region tree chooses the rooms, a find dialog and a sort choice narrow
 * and order the bills, and the toolbar adds, edits, deletes, checks and prints them. FormCreate
 * prepares the query, grid and dialogs, and FormShow asks for the first search and loads the list.
 * From then on a change of node and a new search both end in RefreshQuery, which puts the SQL
 * together from FindCondition, TreeCondition and OrderClause. It skips the reload while
 * CurrentCode equals LoadedCode, so whoever changes anything but the node must clear LoadedCode
 * first. Editing and checking receive the form's query, rights and pickers through billSetup.
 */
#include "payments/TClientPayMoneyForm.h"

#include "charges/ChargeWindowSupport.h"
#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/TreeCodes.h"
#include "framework/dialogs/OptionPickers.h"
#include "framework/find/FindValuePickers.h"
#include "framework/find/PickValueWindow.h"
#include "framework/print/ExcelFooters.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/ScreenFit.h"
#include "payments/BillLists.h"
#include "payments/BillStatus.h"
#include "payments/PaymentSettings.h"
#include "payments/TPayMoneyDetailForm.h"
#include "platform/db/Database.h"
#include "reports/TSelectPrintTableForm.h"
#include "rooms/RegionTree.h"
#include "rooms/TShowRoomForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kFindLabel = QStringLiteral("查找条件：");
// Compares the key with its own name as text, which matches no bill unless one has exactly that
// key. It lets the query have its columns without rows, and stands for the search when the first
// find dialog is cancelled.
const QString kNoRows = QStringLiteral("A.PAY_RECORD_ID ='PAY_RECORD_ID'");
// The leading blank is needed because RefreshQuery appends the clause directly to the last
// condition.
const QString kDefaultOrder = QStringLiteral(" ORDER BY B.ROOM_ORDER,B.ROOM_ID,A.CLIENT_PAY_DATE,A.CLIENT_PAY_ID");
const QString kChargeSettingsWindow = QStringLiteral("SetNoteForm");

} // namespace

TClientPayMoneyForm::TClientPayMoneyForm(QWidget* parent) : TZQDForm(parent), QyDetail(this)
{
    QyDetail.Name = QStringLiteral("QyDetail");
    QyDetail.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
    QyDetail.CachedUpdates = true;
    setObjectName(QStringLiteral("ClientPayMoneyForm"));
    setWindowTitle(QStringLiteral("物业收费单据录入编辑窗口"));
    // Its size is fixed: the main window's client area less a margin.
    FixToMainClientArea(this, {10, 35});
    CreateControls();
    ZQChild->AddFindDialog(FindFormDialog);
}

// The grid is a child widget, which QWidget's destructor deletes only after the members of the
// form classes are gone. The links between grid, query and find dialog are therefore cut here,
// while all of them still exist; otherwise the grid would be left pointing at a destroyed query.
TClientPayMoneyForm::~TClientPayMoneyForm()
{
    ZQChild->RemoveFindDialog(&FindFormDialog);
    ZQChild->RunDestroy();
    DBGrid1->SetDataSet(nullptr);
    Query.DBNGride = nullptr;
}

void TClientPayMoneyForm::CreateControls()
{
    button_add->setText(QStringLiteral("增加F5"));
    button_edit->setText(QStringLiteral("编辑F6"));
    button_delete->setText(QStringLiteral("删除F7"));
    button_find->setText(QStringLiteral("查找F10"));
    button_First->setText(QStringLiteral("头一条"));
    button_Prior->setText(QStringLiteral("前一条 "));
    button_next->setText(QStringLiteral("下一条"));
    button_Last->setText(QStringLiteral("末一条"));
    Button_Other->setText(QStringLiteral("设置"));
    button_check->setText(QStringLiteral("审核"));
    button_print->setText(QStringLiteral("打印F11"));
    button_close->setText(QStringLiteral("关闭F12"));
    auto* bar = static_cast<QHBoxLayout*>(ToolBar1->layout());
    const QList<QToolButton*> order = {button_add,   button_edit, button_delete, button_find,  button_First,
                                       button_Prior, button_next, button_Last,   Button_Other, button_check,
                                       button_print, button_close};
    // The twelve buttons are taken out first so that they can be put back at places 0 to 11;
    // anything else in the bar, such as save and cancel, ends up behind them.
    for (QToolButton* b : order) bar->removeWidget(b);
    for (int i = 0; i < order.size(); ++i) bar->insertWidget(i, order[i]);
    for (QToolButton* b : order) b->setVisible(true);
    // The register never edits a bill in place.
    button_save->setVisible(false);
    button_cancel->setVisible(false);
    // DS lets go of the two hidden buttons, so it has no pointer through which to work on them.
    DS.ButtonSave = nullptr;
    DS.ButtonCancel = nullptr;

    auto* body = new QHBoxLayout(Panel1);
    body->setContentsMargins(0, 0, 0, 0);
    Panel2 = new QFrame(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(220);
    auto* left = new QVBoxLayout(Panel2);
    left->setContentsMargins(0, 0, 0, 0);
    ZQTreeView = new TZQTreeView(Panel2);
    ZQTreeView->setObjectName(QStringLiteral("ZQTreeView"));
    left->addWidget(ZQTreeView);
    body->addWidget(Panel2);

    Panel3 = new QFrame(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* right = new QVBoxLayout(Panel3);
    right->setContentsMargins(0, 0, 0, 0);
    ZQ3DLabel1 = new QLabel(kFindLabel, Panel3);
    ZQ3DLabel1->setObjectName(QStringLiteral("ZQ3DLabel1"));
    ZQ3DLabel1->setAlignment(Qt::AlignCenter);
    right->addWidget(ZQ3DLabel1);
    DBGrid1 = new TZQNDBGrid(Panel3);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->RestoreOnRightClick = true;
    QFont font(QStringLiteral("隶书"));
    font.setPixelSize(12);
    DBGrid1->setFont(font);
    right->addWidget(DBGrid1, 1);
    Panel4 = new QFrame(Panel3);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(22);
    auto* buttons = new QHBoxLayout(Panel4);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    SpeedButton2 = new QPushButton(QStringLiteral("物业资料"), Panel4);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setAutoDefault(false);
    buttons->addWidget(SpeedButton2);
    buttons->addStretch(1);
    right->addWidget(Panel4);
    body->addWidget(Panel3, 1);
    // Query and grid refer to each other: this is one direction, SetDataSet in FormCreate is the
    // other, and the destructor undoes both.
    Query.DBNGride = DBGrid1;

    BindClick(button_find, [this](QObject* s) { button_findClick(s); });
    BindClick(button_print, [this](QObject* s) { button_printClick(s); });
    BindClick(Button_Other, [this](QObject* s) { Button_OtherClick(s); });
    BindClick(SpeedButton2, [this](QObject*) { SpeedButton2Click(); });
    // This handler is connected to the view's signal directly and not through BindClick, so it is
    // wrapped in Guarded here.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { Guarded(this, [this] { DBGrid1DblClick(); }); });
    ZQTreeView->OnChange = [this](QTreeWidgetItem* node) { ZQTreeViewChange(node); };
    PaintBillRows(*DBGrid1);
}

void TClientPayMoneyForm::FormCreate()
{
    TZQDForm::FormCreate();
    ComposeName = BillProgramGroup;
    ProgramName = BillProgramName;
    const BillNumbering numbering = BillNumbering::FromSettings();
    AutoNumbers = numbering.On;
    SetUpBillQuery(Query, numbering);
    UpStatus = BillStatusUpdateSql();
    // One set of rules serves the query, the grid and the find dialog, so the list and the search
    // know the same fields.
    TFieldsDataArray rules = BillFieldsData(true);
    Query.SetFieldsData(rules);
    // The statement is only set here, not opened; RefreshQuery replaces it before the first load.
    Query.SetSQL(BillListSelect() + QStringLiteral(" AND ") + kNoRows);
    DBGrid1->SetFieldsData(rules);
    DBGrid1->SetDataSet(&Query);
    DBGrid1->FormName = QStringLiteral("ClientPayMoneyForm");
    DBGrid1->TableName = QStringLiteral("SYS_CLIENT_PAY_TABLE");
    PrintFields = MakeRules<TPrintFields>({});
    for (const TFieldsData& r : *rules) {
        // The order of the rules decides what can be printed: the fields before PAY_RECORD_ID are
        // taken, that field and those after it are not. Of the rules X, Y, PAY_RECORD_ID, Z, a
        // template is offered X and Y.
        if (r.FieldName == QLatin1String("PAY_RECORD_ID")) break;
        PrintFields->push_back({r.FieldName, r.Caption, QStringLiteral("D"), false, true});
    }
    FindFormDialog.SetFieldsData(rules);
    FindFormDialog.Caption = QStringLiteral("物业收费单据");
    FindFormDialog.AllDataText = BillTable;
    // Only these two fields are answered here; for another one, or when no employee picker can be
    // made, value and id stay unchanged.
    FindFormDialog.PopupWindow = [this](QString& value, QString& id, QString& field) {
        if (field == QLatin1String("CLIENT_PAY_MODEL")) {
            FindPayModel(value, id);
        } else if (field == QLatin1String("EMPLOYEE_NAME_PAY")) {
            if (TRowPicker* picker = EmployeePicker()) PickEmployeeName(*picker, value, id);
        }
    };
    Decimals = GetDecimalRule(BillProgramGroup);
    // While this is set, ZQTreeViewChange records the node but loads nothing. RefreshQuery clears
    // it.
    FirstRefresh = true;
    // What the bill editor and the counter read while the register is open.
    LoadPaymentSwitches();
    PrepareRegionTree(*ZQTreeView, [](int level) { return level >= 0 && level <= RegionMaxLevel; });
}

void TClientPayMoneyForm::FormShow()
{
    DBGrid1->UseID = CurrentUserId;
    TZQDForm::FormShow();
    Button_Other->setVisible(CurrentUserIsAdmin);
    // Repeated after the base class has run, so that nothing it does to these two buttons lasts.
    button_save->setVisible(false);
    button_cancel->setVisible(false);
    ZQTreeView->BuildTree();
    // Selecting the first node comes before the search while FirstRefresh is still set. The node
    // is thus known when the list is loaded, and the list is loaded once, with node and search
    // together, instead of first without the search.
    if (ZQTreeView->topLevelItemCount() > 0) ZQTreeView->setCurrentItem(ZQTreeView->topLevelItem(0));
    // The result is not needed: a cancelled dialog has set kNoRows, and the refresh then opens an
    // empty list.
    RunFind(true);
    RefreshQuery();
}

void TClientPayMoneyForm::FormDestroy()
{
    // Released while the form is still whole. A getter called after this would make a new picker.
    roomPicker_.reset();
    employeePicker_.reset();
    itemPicker_.reset();
}

TRowPicker* TClientPayMoneyForm::ChargeItemPicker()
{
    // Made on first use and kept by the form, which only lends the pointer. If none could be made,
    // the member stays empty, the caller gets null and the next call tries again.
    if (!itemPicker_) itemPicker_ = CreateRowPicker(QStringLiteral("SelectChargeItemEditForm"), this);
    return itemPicker_.get();
}

TRowPicker* TClientPayMoneyForm::EmployeePicker()
{
    if (!employeePicker_) employeePicker_ = CreateRowPicker(QStringLiteral("SelectEmployeeForm"), this);
    return employeePicker_.get();
}

TRowPicker* TClientPayMoneyForm::RoomPicker()
{
    if (!roomPicker_) roomPicker_ = CreateRowPicker(QStringLiteral("SelectRegionRoomForm"), this);
    return roomPicker_.get();
}

// A negative level counts as the root: -1 becomes 0, and 2 stays 2.
int TClientPayMoneyForm::SelectedLevel() const { return std::max(0, RegionLevel(ZQTreeView->currentItem())); }

void TClientPayMoneyForm::SetConditionLine(const QString& text)
{
    ZQ3DLabel1->setText(kFindLabel + text);
    ZQ3DLabel1->setFixedWidth(std::max(0, Panel3->width() - 10));
}

bool TClientPayMoneyForm::RunFind(bool atShow)
{
    if (!FindFormDialog.Execute()) {
        // Cancelling means two things. At opening there is no earlier search to fall back on, so
        // the list is kept empty; later the former condition and the rows on show stay as they
        // are.
        if (atShow) {
            FindCondition = kNoRows;
            SetConditionLine(QStringLiteral("不显示资料"));
        }
        return false;
    }
    // Empty stands for all bills, and RefreshQuery then adds no condition. Otherwise the brackets
    // matter: without them, X OR Y followed by AND Z would be read as X OR (Y AND Z), and bills
    // outside the chosen node would appear.
    FindCondition = FindFormDialog.AllData()
                        ? QString()
                        : QStringLiteral("(") + FindFormDialog.Conditions().join(QString()) + QStringLiteral(")");
    SetConditionLine(FindFormDialog.ConditionText());
    return true;
}

void TClientPayMoneyForm::ZQTreeViewChange(QTreeWidgetItem* node)
{
    TreeCondition.clear();
    if (!node) {
        // LoadedCode is left alone here. Because the query is now closed, RefreshQuery loads again
        // even if the same node is chosen next.
        Query.CloseQuery();
        CurrentCode = RegionRootId;
        CurrentName = EstateRootCaption;
        return;
    }
    CurrentCode = ZQTreeView->NodeId(node);
    CurrentName = ZQTreeView->NodeName(node);
    if (!FirstRefresh) RefreshQuery();
}

void TClientPayMoneyForm::RefreshQuery()
{
    FirstRefresh = false;
    // Reloading would throw away an edit in progress. LoadedCode is not touched, so a node chosen
    // meanwhile is still seen as new by the next refresh.
    if (Query.Editing()) return;
    // Only the node is compared, not the search or the order; button_findClick clears LoadedCode
    // for that reason.
    if (Query.Active() && CurrentCode == LoadedCode) return;
    const int level = ZQTreeView->currentItem() ? SelectedLevel() : 0;
    // The root, level 0, sets no condition on the rooms; a node below it limits the list to its
    // part of the tree.
    TreeCondition = level > 0 ? RoomTypeChildCondition(CurrentCode, level, QString()) : QString();
    LoadedCode = CurrentCode;
    QString sql = BillListSelect();
    // Conditions are joined on with AND, so the statement from BillListSelect must already have
    // its WHERE. With a search (X) and a node condition Y the result is the select, AND (X), AND
    // Y, then the order.
    if (!FindCondition.isEmpty()) sql += QStringLiteral(" AND ") + FindCondition;
    if (!TreeCondition.isEmpty()) sql += QStringLiteral(" AND ") + TreeCondition;
    // The user is asked once per search, and the answer holds for the nodes chosen afterwards.
    // Captions and column lists belong together by position, so a new choice needs an entry in
    // both.
    if (OrderClause.isEmpty()) {
        OrderClause = PickOrderBy(
            {QStringLiteral("物业位置"), QStringLiteral("交费日期"), QStringLiteral("单据编号")},
            {QStringLiteral("B.ROOM_ORDER,B.ROOM_ID,A.CLIENT_NAME,A.CLIENT_PAY_DATE,A.CLIENT_PAY_ID"),
             QStringLiteral("A.CLIENT_PAY_DATE,B.ROOM_ORDER,B.ROOM_ID,A.CLIENT_NAME,A.CLIENT_PAY_ID"),
             QStringLiteral("A.CLIENT_PAY_ID,A.CLIENT_PAY_DATE,B.ROOM_ORDER,B.ROOM_ID,A.CLIENT_NAME")},
            QString(), QStringLiteral("排序方式选择"));
        // The default is stored like a choice, so cancelling does not bring the question back at
        // the next node.
        if (OrderClause.isEmpty()) OrderClause = kDefaultOrder;
    }
    Query.CloseQuery();
    Query.SetSQL(sql + OrderClause);
    Query.OpenWithHooks();
}

void TClientPayMoneyForm::button_findClick(QObject*)
{
    if (!RunFind(false)) return;
    // The node is usually the same after a search, and RefreshQuery would return with the old rows
    // if the code were kept. Clearing the order makes it ask for the sorting again.
    LoadedCode.clear();
    OrderClause.clear();
    RefreshQuery();
}

// ---------------------------------------------------------------- the bills

bool TClientPayMoneyForm::refuseNoNode()
{
    // True means refused, with the user already told why. The empty table is tested first, because
    // asking for a node makes no sense before any project has been entered.
    zq::Database& db = zq::Database::ByName(zq::kMainDatabase);
    if (db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_TYPE_TABLE")).toInt() == 0) {
        ShowHintBox(QStringLiteral("必须先在物业资料录入编辑窗口录入房产项目资料"));
        return true;
    }
    // Level 0 is the root and not a project, so a bill needs a node of level 1 or deeper.
    if (!ZQTreeView->currentItem() || SelectedLevel() == 0) {
        ShowHintBox(QStringLiteral("必须选择一个物业项目节点"));
        return true;
    }
    return false;
}

void TClientPayMoneyForm::button_addClick(QObject*)
{
    requireWorkingOpen();
    if (refuseNoNode()) return;
    openEditor(1);
}

void TClientPayMoneyForm::button_editClick(QObject*)
{
    requireWorkingOpen();
    if (refuseNoNode()) return;
    openEditor(2);
}

void TClientPayMoneyForm::DBGrid1DblClick()
{
    // A double click on a closed or empty list is ignored without a message; otherwise the editor
    // opens in mode 0, which has no toolbar button.
    if (!Query.Active() || Query.IsEmpty()) return;
    if (refuseNoNode()) return;
    openEditor(0);
}

void TClientPayMoneyForm::openEditor(int mode)
{
    // Mode 1 comes from the add button, 2 from the edit button and 0 from a double click.
    // Disabling the pressed button would not stop the other two ways in, so the flag blocks a
    // second editor for all three.
    if (editorOpen_) return;
    editorOpen_ = true;
    QToolButton* pressed = mode == 1 ? button_add : mode == 2 ? button_edit : nullptr;
    if (pressed) pressed->setEnabled(false);
    // Its destructor clears the flag on every way out, including an exception while the editor is
    // being made or run. Without it one failure would keep the editor shut until the window is
    // reopened.
    struct Closed {
        TClientPayMoneyForm* f;
        QToolButton* pressed;
        ~Closed()
        {
            if (pressed) pressed->setEnabled(f->Rights.Add);
            f->editorOpen_ = false;
        }
    } closed{this, pressed};
    auto* editor = CreateForm<TSelectClientPayMoneyDetailForm>(this);
    // The room picker is not part of billSetup, so it has to be set before the editor runs.
    editor->RoomPicker = RoomPicker();
    RunBillEditor(editor, billSetup(mode));
}

TBillEditorSetup TClientPayMoneyForm::billSetup(int mode)
{
    // The values are matched to the structure's members by position, so their order must follow
    // its declaration. It holds pointers into this form and must not outlive it. Calling this also
    // makes the employee and item pickers if they do not exist yet.
    return {&Query, &Query, &UpdateSQL1, &UpStatus, Rights, AutoNumbers, Decimals,
            QStringLiteral("M,ClientPayMoneyForm.Query"), PrintFields, EmployeePicker(), ChargeItemPicker(), mode};
}

void TClientPayMoneyForm::button_deleteClick(QObject*)
{
    requireWorkingOpen();
    if (Query.IsEmpty()) return;
    DeleteUnverifiedBill(Query);
}

void TClientPayMoneyForm::button_checkClick(QObject* Sender)
{
    if (!Query.Active() || Query.IsEmpty()) return;
    TZQDForm::button_checkClick(Sender);
    RunListStatusButton(this, billSetup(0), QyDetail, QStringLiteral("该单据的状态已经被审核成 "));
    // Paints the visible rows again, so that their colours are worked out anew after the status
    // change.
    DBGrid1->viewport()->update();
}

// ---------------------------------------------------------------- printing and the others

void TClientPayMoneyForm::button_printClick(QObject*)
{
    if (!Query.Active()) zq::Abort();
    std::unique_ptr<TSelectPrintTableForm> print(CreateForm<TSelectPrintTableForm>(this));
    print->MasterCaption = QStringLiteral("设置物业收费单据(主从报表模版)");
    print->PrintIndex = QStringLiteral("ClientPayMoneyForm");
    print->NewTemplateKind = 1;
    print->DataSetStatement1 = QStringLiteral("M,ClientPayMoneyForm.Query");
    print->TemplateFolder = DataRootFolder;
    print->TemplateTable.clear();
    print->SourceDataSet = &Query;
    print->ExcelSerial = true;
    for (const TPrintFields& f : *PrintFields) {
        // Each field goes into both lists, so the export has the same columns in the same order as
        // the fields offered to a template.
        print->DetailFields.push_back(f);
        print->ExcelColumns.push_back({f.FieldName, {}, f.Caption});
    }
    // Has to follow the loop and the serial flag, since the sums are placed by the finished
    // columns.
    print->ExcelFooters = ExcelFooterSums(print->ExcelColumns, print->ExcelSerial, *DBGrid1, BillAmountColumns());
    print->ZQExcel.DataSet = &Query;
    print->ZQExcel.ReportName = QStringLiteral("物业收费单据");
    print->Button_Excel->setEnabled(true);
    // Held until the dialog has closed, so the grid does not follow the query while printing moves
    // through it.
    const zq::ControlsOff controlsOff(Query);
    ExecModal(*print);
}

void TClientPayMoneyForm::SpeedButton2Click()
{
    if (!Query.Active() || Query.IsEmpty()) return;
    // A named object, so the button stays disabled until the room card returns; an unnamed one
    // would end on this line.
    const TDisabledWhileShown busy(SpeedButton2);
    ShowRoomCardOf(Query, this);
}

void TClientPayMoneyForm::Button_OtherClick(QObject*)
{
    // FormShow already hides the button from other users, but the handler does not rely on that.
    // Where the settings window is not registered, the click does nothing.
    if (!CurrentUserIsAdmin || !IsWindowRegistered(kChargeSettingsWindow)) return;
    TWindowContext c;
    c.Owner = this;
    ShowModalWindow(kChargeSettingsWindow, c);
}
