/*
 * Drives a popup that edits a bill: one master row and its detail lines in a grid. The two queries
 * are set from outside this code; FormShow ties them to the data sources, the rights and the grid,
 * and ReleaseQueries unties them. A new bill is a master row saved early into the query's cache
 * and at once reopened for editing, with a first line appended under it. NewBill and masterMark_
 * carry that state from Button_NewClick to the later save, cancel or delete, where cancel uses
 * them to take the row out again and return to the earlier one.
 */
#include "framework/windows/TZQAppPopBillForm.h"

#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/TZQQuery.h"
#include "framework/dialogs/OptionPickers.h"
#include "framework/inputs/InputLeave.h"
#include "framework/windows/RowButtons.h"
#include "framework/windows/TZQAppPopForm.h"
#include "framework/windows/TZQBaseForm.h"
#include "framework/grids/TZQNDBGrid.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TZQAppPopBillForm::TZQAppPopBillForm(QWidget* parent)
    : TZQWindow(parent), DSMaster(this), DSDetail(this), ZQChild(new TZQChild(this))
{
    auto* layout = new QVBoxLayout(this);
    Panel400 = AddPanel(this, layout, "Panel400");
    Panel1 = AddPanel(this, layout, "Panel1");
    Panel2 = AddPanel(this, layout, "Panel2", 1);
    DBGrid = AddPanelGrid(Panel2);
    Panel4 = AddPanel(this, layout, "Panel4");
    Panel3 = AddPanel(this, layout, "Panel3");
    button1_first = AddButton(Panel3, "button1_first", QStringLiteral("首条"));
    button1_prior = AddButton(Panel3, "button1_prior", QStringLiteral("前条"));
    button1_next = AddButton(Panel3, "button1_next", QStringLiteral("下条"));
    button1_last = AddButton(Panel3, "button1_last", QStringLiteral("末条"));
    Button_New = AddButton(Panel3, "Button_New", QStringLiteral("新单[F3]"));
    button_add = AddButton(Panel3, "button_add", QStringLiteral("增行[F5]"));
    button_edit = AddButton(Panel3, "button_edit", QStringLiteral("编辑[F6]"));
    button_delete = AddButton(Panel3, "button_delete", QStringLiteral("删除[F7]"));
    button_save = AddButton(Panel3, "button_save", QStringLiteral("保存[F8]"));
    button_cancel = AddButton(Panel3, "button_cancel", QStringLiteral("取消[F9]"));
    Button_Print = AddButton(Panel3, "Button_Print", QStringLiteral("打印[F11]"));
    button_Ok = AddButton(Panel3, "button_Ok", QStringLiteral("确定[F3]"));
    button_close = AddButton(Panel3, "button_close", QStringLiteral("关闭[F12]"));
    // Nothing is being edited before the queries are attached, so there is nothing to save or
    // cancel yet.
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);

    // Both sources point at the same buttons, so master and detail share one set of commands.
    // button_add is not among them, which is why FormShow and button_cancelClick set its state by
    // hand.
    for (TZQDataSource* ds : {&DSMaster, &DSDetail}) {
        // Adding a line is also how a filled line is saved while it is being entered, so
        // the add button stays usable in every state.
        ds->Button_New = Button_New;
        ds->Button_Edit = button_edit;
        ds->Button_Delete = button_delete;
        ds->Button_Save = button_save;
        ds->Button_Cancel = button_cancel;
        ds->Button_Print = Button_Print;
        ds->Button_First = button1_first;
        ds->Button_Prior = button1_prior;
        ds->Button_Next = button1_next;
        ds->Button_Last = button1_last;
        ZQChild->AddDataSource(ds);
    }
    DSDetail.IS_DETAIL_CHANGE = true;
    Rights.Add = true;
    // A bill stands over the main window, centred across it, its top at 50.
    ZQChild->CentredOnMainWindow = true;
    ZQChild->ShowTop = 50;

    BindClick(Button_New, [this](QObject* s) { Button_NewClick(s); });
    BindClick(button_add, [this](QObject* s) { button_addClick(s); });
    BindClick(button_edit, [this](QObject* s) { button_editClick(s); });
    BindClick(button_delete, [this](QObject* s) { button_deleteClick(s); });
    BindClick(button_save, [this](QObject* s) { button_saveClick(s); });
    BindClick(button_cancel, [this](QObject* s) { button_cancelClick(s); });
    BindClick(button_Ok, [this](QObject* s) { button_OkClick(s); });
    BindClick(button_close, [this](QObject* s) { button_closeClick(s); });
    BindClick(button1_first, [this](QObject* s) { button1_firstClick(s); });
    BindClick(button1_prior, [this](QObject* s) { button1_priorClick(s); });
    BindClick(button1_next, [this](QObject* s) { button1_nextClick(s); });
    BindClick(button1_last, [this](QObject* s) { button1_lastClick(s); });
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] { DBGridDblClick(DBGrid); });
}

// Members are destroyed before the QWidget base deletes its children, so the untying has to happen
// here, while the data sources still exist.
TZQAppPopBillForm::~TZQAppPopBillForm() { ReleaseQueries(); }

// The controls go first, then the data sources let go of their datasets, then the queries lose
// their links to this window. The loop does not delete the queries, it only clears links and
// pointers; either query may be null.
void TZQAppPopBillForm::ReleaseQueries()
{
    ZQChild->RunDestroy();
    DeleteControls(this);
    DSMaster.SetDataSet(nullptr);
    DSDetail.SetDataSet(nullptr);
    for (TZQQuery* q : {MasterQuery, DetailQuery})
        if (q) {
            ZQChild->RemoveDataSet(q);
            // Only a link to this window's own sources is cleared, as it would dangle once they
            // are destroyed. A query that has meanwhile been tied to another source keeps that
            // one.
            if (q->ZQDS == &DSMaster || q->ZQDS == &DSDetail) q->ZQDS = nullptr;
        }
    MasterQuery = nullptr;
    DetailQuery = nullptr;
}

void TZQAppPopBillForm::FormCreate()
{
    Rights.Add = true;
    TFormHandlers own;
    own.KeyDown = [this](QKeyEvent* e) { return FormKeyDown(e); };
    own.Show = [this] { FormShow(); };
    SetUpPlainPopup(this, *ZQChild, std::move(own));
    // Bills are not module windows: the shell hears nothing of them.
    ZQChild->ForgetWindowHandle();
}

// MasterQuery and DetailQuery must be assigned before the window is shown, because they are wired
// up here and not in the constructor. Either may be null.
void TZQAppPopBillForm::FormShow()
{
    for (TZQQuery* q : {MasterQuery, DetailQuery})
        if (q) ZQChild->AddDataSet(q);
    DSMaster.SetDataSet(MasterQuery);
    DSDetail.SetDataSet(DetailQuery);
    if (DetailQuery) DetailQuery->QyMaster = MasterQuery;
    if (DetailQuery) DetailQuery->ZQDS = &DSDetail;
    if (MasterQuery) MasterQuery->ZQDS = &DSMaster;
    SetupDataSourceFor(DSDetail, Rights);
    SetupDataSourceFor(DSMaster, Rights);
    button_add->setEnabled(Rights.Add);
    // When the window is shown again with the same query, the grid is left as it is.
    if (DBGrid->DataSet() != DetailQuery) DBGrid->SetDataSet(DetailQuery);
    DBGrid->setFocus();
}

bool TZQAppPopBillForm::FormKeyDown(QKeyEvent* event)
{
    return ClickForKey(event, {{Qt::Key_F3, Button_New},
                               {Qt::Key_F5, button_add},
                               {Qt::Key_F6, button_edit},
                               {Qt::Key_F7, button_delete},
                               {Qt::Key_F8, button_save},
                               {Qt::Key_F9, button_cancel},
                               {Qt::Key_F11, Button_Print},
                               {Qt::Key_F12, button_close}});
}

// Stops the command unless both queries exist and are open. The null tests come first, so Active()
// is not called on a missing query, and a caller may use both pointers unchecked afterwards.
void TZQAppPopBillForm::requireBothOpen() const
{
    if (!MasterQuery || !DetailQuery || !MasterQuery->Active() || !DetailQuery->Active()) zq::Abort();
}

// Tells whether the user has entered anything in the current line. Text of blanks only counts as
// empty, while "0" counts as data: a line with key 7, a filled CREATE_NAME and a quantity of " "
// gives false, and the same line with a quantity of "3" gives true.
bool TZQAppPopBillForm::lineHasData() const
{
    // The first field is the line's key, and the audit stamps are filled for every line.
    for (int i = 1; i < DetailQuery->FieldCount(); ++i) {
        const zq::Field& f = DetailQuery->FieldAt(i);
        const QString name = f.FieldName().toUpper();
        if (name == QLatin1String("CREATE_NAME") || name == QLatin1String("CREATE_DATE")) continue;
        if (!f.AsString().trimmed().isEmpty()) return true;
    }
    return false;
}

void TZQAppPopBillForm::Button_NewClick(QObject*)
{
    requireBothOpen();
    // 0 stands for no row to return to; otherwise the mark holds the row that was current before
    // the new bill, for button_cancelClick to go back to.
    masterMark_ = 0;
    if (!MasterQuery->IsEmpty()) masterMark_ = MasterQuery->GetBookmark();
    try {
        MasterQuery->InternalAppend = true;
        MasterQuery->SkipChecks = true;
        MasterQuery->AppendRecord();
        // The new bill stays in the query's cache until the bill is saved.
        MasterQuery->NoApply = true;
        MasterQuery->AppendIfMissing = true;
        MasterQuery->SaveRecord();
        MasterQuery->NotEdit = true;
        // The row just saved is reopened, so that the master can still be filled in while its
        // first line is appended.
        MasterQuery->EditRecord();
        DetailQuery->AppendRecord();
        NewBill = true;
    } catch (...) {
        // Whatever went wrong, nothing of the half-made bill may stay; the cause is not shown.
        NewBill = true;
        // NewBill has to be true before this call, since cancel removes the master row only for a
        // new bill. The exception is not passed on.
        Guarded(this, [this] { button_cancelClick(this); });
    }
}

// Acts by the state of the detail. A line being entered that holds data is saved and a new one
// appended; a blank one being entered is kept, so that blank lines do not pile up; while no line
// is being edited, the current row is marked and a line appended.
void TZQAppPopBillForm::button_addClick(QObject*)
{
    requireBothOpen();
    if (MasterQuery->IsEmpty()) {
        ShowHintBox(QStringLiteral("请按[新单F3]按钮增加一个新") + MasterCaption);
        return;
    }
    detailMark_ = 0;
    if (DetailQuery->Editing()) {
        if (lineHasData()) {
            DetailQuery->SaveRecord();
            DetailQuery->AppendRecord();
        }
    } else if (!DetailQuery->IsEmpty()) {
        detailMark_ = DetailQuery->GetBookmark();
    }
    // After the save and append above the query is editing again, so this does not add a second
    // line.
    if (!DetailQuery->Editing()) DetailQuery->AppendRecord();
}

void TZQAppPopBillForm::button_editClick(QObject*)
{
    requireBothOpen();
    if (MasterQuery->IsEmpty()) return;
    ServerToday();
    MasterQuery->EditRecord();
    // A bill without lines has none to edit, so it gets a first one instead.
    if (!DetailQuery->IsEmpty())
        DetailQuery->EditRecord();
    else
        DetailQuery->AppendRecord();
}

// Deletes one line or the whole bill, as the user chooses. BillDeleted is reset first, so it is
// true afterwards only when the master row was deleted.
void TZQAppPopBillForm::button_deleteClick(QObject*)
{
    BillDeleted = false;
    // The destructor clears NewBill on every way out, whether by return or by exception.
    struct ClearNew {
        bool& flag;
        ~ClearNew() { flag = false; }
    } clearNew{NewBill};
    if (!MasterQuery || !MasterQuery->Active() || MasterQuery->IsEmpty()) zq::Abort();
    // Without a line there is nothing to choose between, so a plain yes or no question about the
    // bill takes the place of the picker.
    if (!DetailQuery || !DetailQuery->Active() || DetailQuery->IsEmpty()) {
        if (!AskYesNo(QStringLiteral("是否删除该") + MasterCaption)) zq::Abort();
        MasterQuery->NoConfirm = true;
        MasterQuery->DeleteRecord();
        BillDeleted = true;
        return;
    }
    const int choice = PickOneOfTwo(QStringLiteral("删除选择窗口"), QStringLiteral("删除单个") + DetailCaption,
                                    QStringLiteral("删除该") + MasterCaption);
    // 1 is the single line and 2 the whole bill, in the order the captions are passed; with any
    // other value nothing is deleted.
    if (choice == 1) {
        DetailQuery->NoConfirm = true;
        DetailQuery->DeleteRecord();
    } else if (choice == 2) {
        MasterQuery->NoConfirm = true;
        MasterQuery->DeleteRecord();
        BillDeleted = true;
    }
}

// The steps depend on their order: the edited input gives up its text first, then both records are
// validated, and only then is anything saved, the master before its line.
void TZQAppPopBillForm::button_saveClick(QObject*)
{
    if (!LeaveInputs(*button_save)) zq::Abort();
    requireBothOpen();
    // Both are checked before either is saved, so an invalid line stops the command while the
    // master is still unsaved.
    for (TZQQuery* q : {MasterQuery, DetailQuery})
        if (q->Editing() && !q->ValidateRecord()) zq::Abort();
    if (MasterQuery->Editing()) MasterQuery->SaveRecord();
    // A bill that failed to save keeps its line unsaved.
    if (DetailQuery->Editing() && !MasterQuery->Editing()) DetailQuery->SaveRecord();
    // A source whose dataset is still editing after the saves has its state change run by hand.
    for (TZQDataSource* ds : {&DSMaster, &DSDetail})
        if (ds->DataSet() && ds->DataSet()->Editing()) ds->DoStateChange(ds);
    masterMark_ = 0;
    detailMark_ = 0;
    NewBill = false;
}

// The line is cancelled first, so that an unsaved one does not count in the IsEmpty test below.
// For a new bill with only its first, unsaved line, the detail is then empty and the master row is
// removed; with one line already saved, the row stays and only the master's pending edit is
// dropped.
void TZQAppPopBillForm::button_cancelClick(QObject*)
{
    if (DetailQuery && DetailQuery->Editing()) DetailQuery->CancelRecord();
    DSDetail.RightAdd = DSDetail.RightEdit = DSDetail.RightDelete = Rights.Add;
    DSDetail.SetRightButtons();
    button_add->setEnabled(Rights.Add);
    if (!MasterQuery) return;
    if (NewBill && DetailQuery && DetailQuery->IsEmpty()) {
        if (MasterQuery->Editing()) MasterQuery->CancelRecord();
        // Cancelling undoes only the edit. The row itself was already saved into the cache by
        // Button_NewClick, so it has to be deleted as well.
        if (MasterQuery->Active() && !MasterQuery->IsEmpty()) {
            MasterQuery->NoConfirm = true;
            MasterQuery->DeleteRecord();
        }
        // The marked row may be gone by now, so the mark is tested before the jump.
        if (masterMark_ && MasterQuery->BookmarkValid(masterMark_)) MasterQuery->GotoBookmark(masterMark_);
        masterMark_ = 0;
        DetailQuery->CloseQuery();
    } else if (MasterQuery->Editing()) {
        MasterQuery->CancelRecord();
    }
    DSMaster.ApplyStateColours();
    DSDetail.ApplyStateColours();
    NewBill = false;
}

// Neither this nor button_closeClick saves or cancels a pending edit; they only end the window
// with a different result.
void TZQAppPopBillForm::button_OkClick(QObject*) { accept(); }

void TZQAppPopBillForm::button_closeClick(QObject*) { reject(); }

// The four move buttons step through the bills, not through the lines in the grid.
void TZQAppPopBillForm::button1_firstClick(QObject*) { GoFirstRow(MasterQuery); }

void TZQAppPopBillForm::button1_priorClick(QObject*) { GoPriorRow(MasterQuery); }

void TZQAppPopBillForm::button1_nextClick(QObject*) { GoNextRow(MasterQuery); }

void TZQAppPopBillForm::button1_lastClick(QObject*) { GoLastRow(MasterQuery); }

// The constructor sends a double click on the grid here; this class does nothing with it.
void TZQAppPopBillForm::DBGridDblClick(QObject*) {}
