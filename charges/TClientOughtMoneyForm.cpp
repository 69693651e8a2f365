/*
 * Shows the charges due that match both the node chosen in the region tree and the current search,
 * and offers entry, verification, deletion, batch work and printing on them. Tree and search each
 * end as an SQL fragment, TreeCondition and FindCondition, which LoadList joins to the base select
 * before it reopens Query. LoadedCode remembers the node last read, so code that changes the
 * search must clear it before calling LoadList. The commands share Query and its current row, and
 * the batch loops move that same cursor. FormCreate prepares the field rules that FormShow needs
 * when it builds the tree and asks for the first search.
 */
#include "charges/TClientOughtMoneyForm.h"

#include "charges/ChargeDue.h"
#include "charges/ChargeDueEntry.h"
#include "charges/ChargeWindowSupport.h"
#include "charges/TEditChargeBatchForm.h"
#include "charges/TEditClientOughtMoneyForm.h"
#include "core/Colors.h"
#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/TreeCodes.h"
#include "framework/dialogs/OptionPickers.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/find/FindValuePickers.h"
#include "framework/print/ExcelFooters.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/TZQThread.h"
#include "platform/db/Database.h"
#include "reports/TSelectPrintTableForm.h"
#include "rooms/RegionTree.h"
#include "rooms/RoomFields.h"
#include "rooms/TSelectRegionRoomForm.h"
#include "rooms/TShowRoomForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

namespace {

const QString kFindLabel = QStringLiteral("查找条件：");
// Compares the key column with the text of its own name, a valid condition meant to match no row.
// It completes the first statement in FormCreate and stands in for the search when the opening one
// is cancelled.
const QString kNoRows = QStringLiteral("A.CHARGE_OUGHT_ID ='CHARGE_OUGHT_ID'");
// Starts with a blank because LoadList appends the order clause directly to the last condition.
const QString kDefaultOrder = QStringLiteral(" ORDER BY B.ROOM_ORDER,B.ROOM_ID,A.CHARGE_MONTH,A.CHARGE_ITEM_NAME");

// The bar must already have a layout, since the button is added to it at once. Auto-default is off
// because in a dialog the Enter key would otherwise press the button.
QPushButton* barButton(QWidget* bar, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    bar->layout()->addWidget(b);
    return b;
}

} // namespace

TClientOughtMoneyForm::TClientOughtMoneyForm(QWidget* parent) : TZQDForm(parent)
{
    setObjectName(QStringLiteral("ClientOughtMoneyForm"));
    setWindowTitle(QStringLiteral("物业应收费用录入编辑窗口"));
    resize(1000, 620);
    // The control pointers in the class have no initial value, so nothing may touch them before
    // this call.
    CreateControls();
    ZQChild->AddFindDialog(FindFormDialog1);
}

TClientOughtMoneyForm::~TClientOughtMoneyForm()
{
    // The callback reads Query and sets buttons, so it is cut before the teardown below can raise
    // another state change.
    DS.OnStateChange = {};
    ZQChild->RemoveFindDialog(&FindFormDialog1);
    // The grid goes with the controls; the query must not reach it afterwards.
    ZQChild->RunDestroy();
    // Grid and query were linked in both directions, by SetDataSet in FormCreate and by DBNGride
    // in CreateControls, so each end is cut separately.
    DBGrid1->SetDataSet(nullptr);
    Query.DBNGride = nullptr;
}

void TClientOughtMoneyForm::CreateControls()
{
    button_add->setText(QStringLiteral("增加F5"));
    button_edit->setText(QStringLiteral("编辑F6"));
    button_delete->setText(QStringLiteral("删除F7"));
    button_save->setText(QStringLiteral("批处理"));
    button_check->setText(QStringLiteral("审核"));
    button_find->setText(QStringLiteral("查找F10"));
    button_print->setText(QStringLiteral("打印F11"));
    button_First->setText(QStringLiteral("头一条"));
    button_Prior->setText(QStringLiteral("前一条 "));
    button_next->setText(QStringLiteral("下一条"));
    button_Last->setText(QStringLiteral("末一条"));
    button_close->setText(QStringLiteral("关闭F12"));
    ArrangeToolBar(ToolBar1,
                   {button_add, button_edit, button_delete, button_save, button_check, button_find, button_print,
                    button_First, button_Prior, button_next, button_Last, button_close},
                   {button_cancel, Button_Other});
    // "批处理" is the batch menu, not a save: it follows the browsing state itself.
    DS.ButtonSave = nullptr;
    // DSStateChange sets the enabled state of button_save instead.
    DS.ButtonCancel = nullptr;

    const RegionRegisterBody body = BuildRegionRegisterBody(Panel1);
    Panel2 = body.TreePanel;
    ZQTreeView = body.Tree;
    Panel3 = body.RightPanel;
    ZQ3DLabel1 = body.ConditionLine;
    QVBoxLayout* right = body.Right;
    Panel4 = new QFrame(Panel3);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* buttons = new QHBoxLayout(Panel4);
    buttons->setContentsMargins(0, 0, 0, 0);
    // Kept centred in their panel at every size.
    buttons->addStretch(1);
    // barButton appends to the layout of Panel4, so both calls must stand between the two
    // stretches.
    SpeedButton2 = barButton(Panel4, "SpeedButton2", QStringLiteral("物业资料"));
    SpeedButton1 = barButton(Panel4, "SpeedButton1", QStringLiteral("收费明细"));
    buttons->addStretch(1);
    // Added before the grid, so the row of buttons stands above it.
    right->addWidget(Panel4);
    DBGrid1 = AddRegisterGrid(Panel3, right);
    DBGrid1->RestoreOnRightClick = true;
    Query.DBNGride = DBGrid1;

    BindClick(button_find, [this](QObject* s) { button_findClick(s); });
    BindClick(button_print, [this](QObject* s) { button_printClick(s); });
    BindClick(SpeedButton1, [this](QObject*) { SpeedButton1Click(); });
    BindClick(SpeedButton2, [this](QObject*) { SpeedButton2Click(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { Guarded(this, [this] { DBGrid1DblClick(); }); });
    ZQTreeView->OnChange = [this](QTreeWidgetItem* node) { ZQTreeViewChange(node); };
    // Marks unverified rows in green. The status is looked up by the index being painted, because
    // the painted row need not be the current record, and the range test keeps CellText from being
    // asked for a row the query does not hold.
    DBGrid1->OnApplyCellAttr = [this](QObject*, zq::Field&, QPainter& canvas, QStyleOptionViewItem& state) {
        const zq::Field* status = Query.FindField(QStringLiteral("STATUS"));
        const int row = state.index.row();
        if (!status || row < 0 || row >= Query.RecordCount() || Query.CellText(row, *status) != ChargeDueUnverified) return;
        const QColor green = ColorFromBgr(0x00DAFCDE);
        // A selected row gets green text instead of a green background, so the mark does not cover
        // the selection colour.
        if (state.state & QStyle::State_Selected) {
            canvas.setPen(green);
        } else {
            state.backgroundBrush = green;
            // The pen is set explicitly, because a painter keeps its last colour and the text
            // could otherwise take over one set earlier.
            canvas.setPen(palette().color(QPalette::WindowText));
        }
    };
    DS.OnStateChange = [this](TZQDataSource*) { DSStateChange(); };
}

void TClientOughtMoneyForm::FormCreate()
{
    TZQDForm::FormCreate();
    ComposeName = ChargeProgramGroup;
    ProgramName = ChargeProgramName;
    SetUpChargeDueQuery(Query, {QStringLiteral("CHARGE_OUGHT_ID"), QStringLiteral("ROOM_RECORD_ID"),
                                QStringLiteral("CHARGE_MONTH")});
    // One list of rules serves the query, the select, the grid and the search dialog. Captions and
    // money format must therefore be complete before the first of them receives it.
    TFieldsDataArray rules = RegisterChargeDueFieldsData(RoomCaptionOr(QStringLiteral("ROOM_ID"), QStringLiteral("物业编号")),
                                                         RoomCaptionOr(QStringLiteral("CLIENT_NAME"), QStringLiteral("住户名称")));
    ApplyFinanceFormat(rules, 18, 9, ChargeDueMoneyColumns());
    Query.SetFieldsData(rules);
    // Only the text is set here; LoadList replaces it before the first opening. Conditions are
    // attached with AND, here and in LoadList, so the base select has to end inside a WHERE
    // clause.
    Query.SetSQL(ChargeDueListSelect(rules) + QStringLiteral(" AND ") + kNoRows);
    DBGrid1->SetFieldsData(rules);
    DBGrid1->SetDataSet(&Query);
    DBGrid1->FormName = QStringLiteral("ClientOughtMoneyForm");
    DBGrid1->TableName = QStringLiteral("SYS_CLIENT_OUGHT_TABLE");
    FindFormDialog1.SetFieldsData(rules);
    FindFormDialog1.Caption = QStringLiteral("物业应收费用");
    FindFormDialog1.AllDataText = ChargeDueTable;
    pickers_.Install(FindFormDialog1);
    Decimals = GetDecimalRule(ChargesFeeName);
    // Admits levels from 0 to RegionMaxLevel, both ends included, and turns away negative ones.
    PrepareRegionTree(*ZQTreeView, [](int level) { return level >= 0 && level <= RegionMaxLevel; });
}

void TClientOughtMoneyForm::FormShow()
{
    DBGrid1->UseID = CurrentUserId;
    TZQDForm::FormShow();
    Query.SetInsertData(ChargeDueInsertData());
    Query.SetEditData(ChargeDueEditData());
    // Building the tree and setting its current item can fire ZQTreeViewChange. While Loading is
    // true that handler records the node but does not read the list, because the search has not
    // been asked for yet.
    Loading = true;
    ZQTreeView->BuildTree();
    if (ZQTreeView->topLevelItemCount() > 0) ZQTreeView->setCurrentItem(ZQTreeView->topLevelItem(0));
    Loading = false;
    // The result is not needed: a cancelled dialog stores the condition without rows, and LoadList
    // then opens an empty list.
    ApplySearch(true);
    LoadList();
    // LoadList can return before its own refresh, so the buttons are brought up to date here in
    // either case.
    DSStateChange();
}

// Releases the kept pickers while the form still stands. RoomPicker would make a new window if it
// were called afterwards.
void TClientOughtMoneyForm::FormDestroy()
{
    roomPicker_.reset();
    pickers_.Reset();
}

TTreePicker* TClientOughtMoneyForm::ChargeTypePicker() { return pickers_.ChargeType(); }

TRowPicker* TClientOughtMoneyForm::ChargeItemPicker() { return pickers_.ChargeItem(); }

// The window is made once and lent to each card in turn. It stays owned by this form, so a
// borrower must not delete it.
TSelectRegionRoomForm* TClientOughtMoneyForm::RoomPicker()
{
    if (!roomPicker_) roomPicker_.reset(CreateForm<TSelectRegionRoomForm>(this));
    return roomPicker_.get();
}

// Negative levels are raised to 0, so callers have one value to test. LoadList takes 0 as no
// restriction by node, and refuseNoNode takes it as no project chosen.
int TClientOughtMoneyForm::SelectedLevel() const { return std::max(0, RegionLevel(ZQTreeView->currentItem())); }

void TClientOughtMoneyForm::DSStateChange()
{
    const bool browsing = Query.Active() && !Query.Editing();
    button_save->setEnabled(browsing);
    // The bill lines open through the window registry, so the button also stays grey when no
    // window is registered under that name.
    SpeedButton1->setEnabled(browsing && IsWindowRegistered(OughtBillLinesWindow));
    SpeedButton2->setEnabled(browsing);
}

void TClientOughtMoneyForm::SetConditionLine(const QString& text)
{
    ZQ3DLabel1->setText(kFindLabel + text);
    // A panel 700 wide gives a line of 690, and one only 6 wide gives 0, because Qt does not
    // accept a negative fixed width.
    ZQ3DLabel1->setFixedWidth(std::max(0, Panel3->width() - 10));
}

// Runs the search dialog and stores its result without reading any rows; the caller does that
// through LoadList. A dialog cancelled later than the showing leaves the previous search in force.
bool TClientOughtMoneyForm::ApplySearch(bool atShow)
{
    if (!FindFormDialog1.Execute()) {
        if (atShow) {
            FindCondition = kNoRows;
            FindParams.Clear();
            SetConditionLine(QStringLiteral("不显示资料"));
        }
        return false;
    }
    // The pieces are joined without a separator, so they must bring their own connectives. The
    // brackets keep an OR among them from escaping the node condition: X OR Y AND N would let X
    // through for other nodes. Empty text means no restriction, and LoadList then adds no AND.
    FindCondition = FindFormDialog1.AllData()
                        ? QString()
                        : QStringLiteral("(") + FindFormDialog1.Conditions().join(QString()) + QStringLiteral(")");
    // The search may replace the condition set by GenerateBatch, whose two named parameters must
    // go along with it.
    FindParams.Clear();
    SetConditionLine(FindFormDialog1.ConditionText());
    return true;
}

void TClientOughtMoneyForm::ZQTreeViewChange(QTreeWidgetItem* node)
{
    if (!node) {
        // The next node is read even if it is the one last loaded, because LoadList skips a reload
        // only while the query is open.
        Query.CloseQuery();
        CurrentCode = RegionRootId;
        CurrentName = EstateRootCaption;
        return;
    }
    CurrentCode = ZQTreeView->NodeId(node);
    CurrentName = ZQTreeView->NodeName(node);
    const int level = SelectedLevel();
    // LoadList works this out again, but while Loading holds that call back, this line keeps the
    // condition in step with the node.
    TreeCondition = level > 0 ? RoomTypeChildCondition(CurrentCode, level, QString()) : QString();
    if (!Loading) LoadList();
}

void TClientOughtMoneyForm::LoadList()
{
    if (Query.Editing()) return;
    // The node already shown is not read again.
    if (Query.Active() && CurrentCode == LoadedCode) return;
    const int level = SelectedLevel();
    TreeCondition = level > 0 ? RoomTypeChildCondition(CurrentCode, level, QString()) : QString();
    // Recorded before the query opens. Later calls for the same node return early until the query
    // is closed or a new search clears this field.
    LoadedCode = CurrentCode;
    // With a search and a node chosen the text becomes: select AND (search) AND node condition,
    // then the order. An empty part is left out together with its AND.
    QString sql = ChargeDueListSelect(Query.FieldsData()) + QLatin1Char(' ');
    if (!FindCondition.isEmpty()) sql += QStringLiteral(" AND ") + FindCondition;
    if (!TreeCondition.isEmpty()) sql += QStringLiteral(" AND ") + TreeCondition;
    // The order is asked for once and then kept while the user moves through the tree. A new
    // search or a batch generation clears it, so the question comes again; no choice gives the
    // default order.
    if (OrderClause.isEmpty()) {
        OrderClause = PickOrderBy(
            {QStringLiteral("物业位置"), QStringLiteral("费用年月"), QStringLiteral("起始日期")},
            {QStringLiteral("B.ROOM_ORDER,B.ROOM_ID,A.CLIENT_NAME,A.CHARGE_MONTH,A.CHARGE_ITEM_NAME,A.CHARGE_START_DATE"),
             QStringLiteral("A.CHARGE_MONTH,B.ROOM_ORDER,B.ROOM_ID,A.CLIENT_NAME,A.CHARGE_ITEM_NAME,A.CHARGE_START_DATE"),
             QStringLiteral("A.CHARGE_START_DATE,A.CHARGE_MONTH,B.ROOM_ORDER,B.ROOM_ID,A.CLIENT_NAME,A.CHARGE_ITEM_NAME")},
            QString(), QStringLiteral("排序方式选择"));
        if (OrderClause.isEmpty()) OrderClause = kDefaultOrder;
    }
    Query.CloseQuery();
    Query.SetSQL(sql + OrderClause);
    // After a batch generation the text names :RUN_MONTH and :RUN_ITEM, so their values must be in
    // place before the query opens.
    Query.GetParams() = FindParams;
    Query.OpenWithHooks();
    DSStateChange();
}

void TClientOughtMoneyForm::button_findClick(QObject*)
{
    if (!ApplySearch(false)) return;
    // The node has not changed, so without this LoadList would find CurrentCode equal to
    // LoadedCode and keep showing the rows of the old search.
    LoadedCode.clear();
    OrderClause.clear();
    LoadList();
}

// --- the rows

bool TClientOughtMoneyForm::refuseNoNode(bool checkNode)
{
    zq::Database& db = zq::Database::ByName(zq::kMainDatabase);
    if (db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_TYPE_TABLE")).toInt() == 0) {
        ShowHintBox(QStringLiteral("必须先在物业资料录入编辑窗口录入房产项目资料"));
        return true;
    }
    // Adding and editing insist on a node below the root. DBGrid1DblClick passes false, so a
    // double click also works while the list of the root is shown.
    if (checkNode && (!ZQTreeView->currentItem() || SelectedLevel() == 0)) {
        ShowHintBox(QStringLiteral("必须选择一个物业项目节点"));
        return true;
    }
    return false;
}

void TClientOughtMoneyForm::openCard()
{
    // A second request while the card is up is ignored. The guard object lowers the flag on each
    // way out, exceptions included, and as it is declared before the card it does so only after
    // the card is destroyed.
    if (cardOpen_) return;
    cardOpen_ = true;
    struct Closed {
        bool& open;
        ~Closed() { open = false; }
    } closed{cardOpen_};
    ServerToday();
    std::unique_ptr<TEditClientOughtMoneyForm> card(CreateForm<TEditClientOughtMoneyForm>(this));
    // The card borrows the query and the pickers; they remain with this form and outlive it.
    card->CardQuery = &Query;
    card->Rights = Rights;
    card->ChargeTypePicker = ChargeTypePicker();
    card->ChargeItemPicker = ChargeItemPicker();
    card->RoomPicker = RoomPicker();
    card->Money = Decimals;
    ExecModal(*card);
    // A record left in edit would make LoadList return without reading and keep the batch button
    // disabled, so whatever the card did not save is dropped.
    if (Query.Editing()) Query.CancelRecord();
}

void TClientOughtMoneyForm::button_addClick(QObject*)
{
    // No record is begun here: openCard hands the card the query as it stands, just as it does for
    // button_editClick.
    requireWorkingOpen();
    if (refuseNoNode(true)) return;
    openCard();
}

void TClientOughtMoneyForm::button_editClick(QObject*)
{
    requireWorkingOpen();
    if (refuseNoNode(true)) return;
    openCard();
}

void TClientOughtMoneyForm::DBGrid1DblClick()
{
    // A double click has no button of its own that could be greyed, so it follows the state of
    // button_add.
    if (!Query.Active() || !button_add->isEnabled()) return;
    if (refuseNoNode(false)) return;
    openCard();
}

void TClientOughtMoneyForm::button_deleteClick(QObject*)
{
    requireWorkingOpen();
    if (Query.IsEmpty()) return;
    DeleteChargeDue(Query);
}

// Describes the current row only, so VerifyBatch has to call it again after each move of the
// cursor.
QString TClientOughtMoneyForm::rowRoomText() const
{
    return RoomText(Query.FieldByName(QStringLiteral("ROOM_ADD")).AsString(),
                    Query.FieldByName(QStringLiteral("ROOM_ID")).AsString(),
                    Query.FieldByName(QStringLiteral("CLIENT_NAME")).AsString());
}

void TClientOughtMoneyForm::button_checkClick(QObject* Sender)
{
    if (!Query.Active() || Query.IsEmpty()) return;
    TZQDForm::button_checkClick(Sender);
    const QString current = Query.FieldByName(QStringLiteral("STATUS")).AsString();
    const QString chosen = PickChargeDueStatus(this, current);
    // An empty choice changes nothing, and neither does the status the row already has. Trimming
    // lets a stored value padded with blanks still count as the same.
    if (chosen.isEmpty() || chosen == current.trimmed()) return;
    ChangeChargeDueStatus(Query, chosen, rowRoomText());
}

// --- the batch menu

void TClientOughtMoneyForm::button_saveClick(QObject*)
{
    if (!Query.Active() || Query.Editing()) return;
    // The answers 1 to 3 follow the order of the captions; any other result does nothing.
    switch (PickOneOfThree(QStringLiteral("操作选择"), QStringLiteral("批量生成应收费用"), QStringLiteral("批量审核应收费用"),
                           QStringLiteral("批量删除应收费用"))) {
    case 1:
        GenerateBatch();
        break;
    case 2:
        VerifyBatch();
        break;
    case 3:
        DeleteBatch();
        break;
    default:
        break;
    }
}

void TClientOughtMoneyForm::GenerateBatch()
{
    if (!Rights.Add) {
        ShowHintBox(QStringLiteral("您有编辑权限才能批量生成物业应收记录"));
        return;
    }
    zq::Database& db = zq::Database::ByName(zq::kMainDatabase);
    if (db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_TYPE_TABLE")).toInt() == 0) {
        ShowHintBox(QStringLiteral("必须先打开物业资料录入编辑窗口,录入物业资料"));
        return;
    }
    if (!ZQTreeView->currentItem() || SelectedLevel() == 0) {
        ShowHintBox(QStringLiteral("必须选择一个物业项目节点"));
        return;
    }
    std::unique_ptr<TEditChargeBatchForm> batch(CreateForm<TEditChargeBatchForm>(this));
    batch->ChargeItemPicker = ChargeItemPicker();
    batch->NodeCode = CurrentCode;
    batch->NodeName = CurrentName;
    batch->Money = Decimals;
    // Without acceptance the list, the search and the chosen order stay as they were.
    if (ExecModal(*batch) != QDialog::Accepted) return;
    // The generated rows of the node: the run's period and item.
    FindCondition = QStringLiteral("A.CHARGE_MONTH = :RUN_MONTH AND A.CHARGE_ITEM_NAME = :RUN_ITEM");
    FindParams.Clear();
    // Month and item travel as parameters, so a quote in an item name cannot break the statement.
    FindParams.ParamByName(QStringLiteral("RUN_MONTH")).SetAsString(batch->RunMonth);
    FindParams.ParamByName(QStringLiteral("RUN_ITEM")).SetAsString(batch->RunItem);
    SetConditionLine(QStringLiteral("费用年月  等于 ") + batch->RunMonth + QStringLiteral(" 并且 收费项目 等于 ") + batch->RunItem);
    // The node is still the one shown before the run, so LoadList would skip the reading if this
    // code were kept.
    LoadedCode.clear();
    OrderClause.clear();
    LoadList();
}

void TClientOughtMoneyForm::VerifyBatch()
{
    if (!Rights.Verify) {
        ShowHintBox(QStringLiteral("有审核权限才能审核物业应收记录"));
        return;
    }
    if (!Query.Active() || Query.IsEmpty()) {
        ShowHintBox(QStringLiteral("没有需要审核的物业应收记录"));
        return;
    }
    // The picker starts from the status of the current row, but the choice is applied to all
    // listed rows.
    const QString chosen = PickChargeDueStatus(this, Query.FieldByName(QStringLiteral("STATUS")).AsString());
    if (chosen.isEmpty()) return;
    TZQThread progress(this);
    progress.Caption = QStringLiteral("正在审核.....");
    progress.Kind = crFind;
    progress.CanStop = true;
    progress.SetProgressBar1(true);
    const int rows = Query.RecordCount();
    progress.SetMax(rows);
    progress.Start();
    QStringList refusals;
    {
        // Leaving the inner block by its end, by a stop or by an exception runs this cleanup. The
        // block closes before the refusals are shown, so the progress window is gone and the grid
        // is live again by then.
        struct Restore {
            TClientOughtMoneyForm* f;
            TZQThread& p;
            ~Restore()
            {
                p.Stop();
                if (f->Query.Editing()) f->Query.CancelRecord();
                f->Query.EnableControls();
            }
        } restore{this, progress};
        Query.First();
        // Keeps the grid from following the cursor through each row of the loop.
        Query.DisableControls();
        for (int i = 0; i < rows; ++i) {
            // Tested between rows, so a stop does not cut into the change of a single row.
            if (progress.Cancelled()) break;
            progress.SetProgress(i + 1);
            // Rows that already have the chosen status are passed over but still count in the
            // progress.
            if (Query.FieldByName(QStringLiteral("STATUS")).AsString() != chosen) {
                QString refusal;
                // Each row alone: the rows verified before a stop stay verified.
                if (ChangeChargeDueStatus(Query, chosen, rowRoomText(), &refusal) == StatusChangeOutcome::Refused &&
                    !refusal.isEmpty() && !refusals.contains(refusal))
                    refusals << refusal;
            }
            Query.Next();
        }
    }
    // Rows another workstation changed meanwhile kept what they hold: said once, not row by row.
    for (const QString& r : refusals) ShowHintBox(r);
}

void TClientOughtMoneyForm::DeleteBatch()
{
    if (!Rights.Add) {
        ShowHintBox(QStringLiteral("有编辑权限才能批量删除应收记录"));
        return;
    }
    if (!AskYesNo(QStringLiteral("只有状态是 未审核 并且没有收款记录的应收记录才可以被删除，是否开始删除"))) return;
    if (!Query.Active() || Query.IsEmpty()) return;
    TZQThread progress(this);
    progress.Caption = QStringLiteral("正在删除.....");
    progress.Kind = crDelete;
    progress.SetProgressBar1(true);
    progress.SetMax(Query.RecordCount());
    progress.Start();
    // Stops the progress window even if the deletion throws. It is declared after progress and so
    // runs before that object is destroyed.
    struct Stop {
        TZQThread& p;
        ~Stop() { p.Stop(); }
    } stop{progress};
    Query.First();
    // The callee walks the rows and picks those to delete; the callback only moves the bar.
    DeleteUnverifiedChargeDues(Query, [&](int row) { progress.SetProgress(row); });
    DSStateChange();
}

// --- printing and the buttons over the grid

void TClientOughtMoneyForm::button_printClick(QObject*)
{
    if (!Query.Active()) zq::Abort();
    std::unique_ptr<TSelectPrintTableForm> print(CreateForm<TSelectPrintTableForm>(this));
    print->MasterCaption = QStringLiteral("设置物业应收费用(主从报表模版)");
    print->PrintIndex = QStringLiteral("ClientOughtMoneyForm");
    print->NewTemplateKind = 1;
    print->DataSetStatement1 = QStringLiteral("D,ClientOughtMoneyForm.Query");
    print->TemplateFolder = DataRootFolder;
    print->TemplateTable.clear();
    print->SourceDataSet = &Query;
    // Each field goes into both lists, so the detail fields of the template and the Excel columns
    // keep the same set and order.
    for (const TPrintFields& f : ChargeDuePrintFields(Query.FieldsData())) {
        print->DetailFields.push_back(f);
        print->ExcelColumns.push_back({f.FieldName, {}, f.Caption});
    }
    // The sums are worked out from the columns, so this has to follow the loop that fills them.
    print->ExcelFooters = ExcelFooterSums(print->ExcelColumns, print->ExcelSerial, *DBGrid1, ChargeDueFooterColumns());
    print->ZQExcel.DataSet = &Query;
    print->ZQExcel.ReportName = QStringLiteral("物业应收费用");
    // Holds the grid still while the print window uses the same query. The hold ends on return,
    // before the print window is destroyed.
    const zq::ControlsOff controlsOff(Query);
    ExecModal(*print);
}

void TClientOughtMoneyForm::SpeedButton2Click()
{
    if (!Query.Active() || Query.IsEmpty()) return;
    // The button stays disabled until the room card closes, so it cannot be opened a second time
    // from here.
    const TDisabledWhileShown busy(SpeedButton2);
    ShowRoomCardOf(Query, this);
}

void TClientOughtMoneyForm::SpeedButton1Click()
{
    OpenOughtBillLines(this, SpeedButton1, Query, &Query, Rights);
}
