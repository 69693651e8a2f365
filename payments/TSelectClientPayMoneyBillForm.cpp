/*
 * Lists the bills of the opener's current room and passes the user's actions on them to shared
 * bill routines. FormCreate fits out the query, grid, find dialog and print fields from one set of
 * column rules; FormShow then applies the rights and loads the list through RefreshQuery. Adding,
 * editing and viewing go through openEditor, while the status button hands over the same billSetup
 * bundle itself. RoomDataSet must be set before showing, because the title, the room parameter and
 * the stepping buttons use it.
 */
#include "payments/TSelectClientPayMoneyBillForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "framework/find/FindValuePickers.h"
#include "framework/find/PickValueWindow.h"
#include "framework/print/ExcelFooters.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/windows/WindowRegistry.h"
#include "payments/BillLists.h"
#include "payments/BillStatus.h"
#include "payments/PaymentSettings.h"
#include "payments/TPayMoneyDetailForm.h"
#include "reports/TSelectPrintTableForm.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The base window's OK button becomes the verify button. Save and cancel are hidden and taken off
// DS, as bills are edited in their own window.
TSelectClientPayMoneyBillForm::TSelectClientPayMoneyBillForm(QWidget* parent) : TZQAppPopForm(parent), QyDetail(this)
{
    setObjectName(QStringLiteral("SelectClientPayMoneyBillForm"));
    setWindowTitle(QStringLiteral("物业收费单据录入编辑窗口"));
    setFixedSize(790, 450);
    QyDetail.Name = QStringLiteral("QyDetail");
    QyDetail.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
    QyDetail.CachedUpdates = true;
    auto* head = new QVBoxLayout(Panel400);
    Label_Title = new QLabel(Panel400);
    Label_Title->setObjectName(QStringLiteral("Label_Title"));
    Label_Title->setAlignment(Qt::AlignCenter);
    head->addWidget(Label_Title);
    auto* under = new QVBoxLayout(Panel3);
    Label_Find = new QLabel(QStringLiteral("查找条件："), Panel3);
    Label_Find->setObjectName(QStringLiteral("Label_Find"));
    Label_Find->setAlignment(Qt::AlignCenter);
    under->addWidget(Label_Find);

    button1_first = AddButton(Panel2, "button1_first", QStringLiteral("首条"));
    button1_prior = AddButton(Panel2, "button1_prior", QStringLiteral("前条"));
    button1_next = AddButton(Panel2, "button1_next", QStringLiteral("下条"));
    button1_last = AddButton(Panel2, "button1_last", QStringLiteral("末条"));
    button_Ok->setText(QStringLiteral("审核"));
    button_save->setVisible(false);
    button_cancel->setVisible(false);
    DS.Button_Save = nullptr;
    DS.Button_Cancel = nullptr;
    DS.Button_Check = button_Ok;

    BindClick(button_find, [this](QObject* s) { button_findClick(s); });
    BindClick(Button_Print, [this](QObject* s) { Button_PrintClick(s); });
    BindClick(button1_first, [this](QObject* s) { button1_firstClick(s); });
    BindClick(button1_prior, [this](QObject* s) { button1_priorClick(s); });
    BindClick(button1_next, [this](QObject* s) { button1_nextClick(s); });
    BindClick(button1_last, [this](QObject* s) { button1_lastClick(s); });
    DBGrid->RestoreOnRightClick = true;
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    PaintBillRows(*DBGrid);
    ZQChild->AddFindDialog(FindFormDialog1);
}

// The dialog is a member registered with ZQChild by the constructor, so it is taken off there
// before it is destroyed.
TSelectClientPayMoneyBillForm::~TSelectClientPayMoneyBillForm() { ZQChild->RemoveFindDialog(&FindFormDialog1); }

// Query, grid and find dialog get the same rules, and the print fields are derived from them, so a
// column change belongs in BillFieldsData.
void TSelectClientPayMoneyBillForm::FormCreate()
{
    TZQAppPopForm::FormCreate();
    const BillNumbering numbering = BillNumbering::FromSettings();
    AutoNumbers = numbering.On;
    SetUpBillQuery(Query, numbering);
    UpStatus = BillStatusUpdateSql();
    LoadPaymentSwitches();
    TFieldsDataArray rules = BillFieldsData(false);
    Query.SetFieldsData(rules);
    DBGrid->SetFieldsData(rules);
    DBGrid->FormName = QStringLiteral("SelectClientPayMoneyBill");
    DBGrid->TableName = QStringLiteral("SYS_SHOW_CLIENT_PAY_TABLE");
    BillPrintFields = MakeRules<TPrintFields>({});
    for (const TFieldsData& r : *rules) BillPrintFields->push_back({r.FieldName, r.Caption, QStringLiteral("D"), false, true});
    FindFormDialog1.SetFieldsData(rules);
    FindFormDialog1.Caption = QStringLiteral("物业收费单据");
    FindFormDialog1.AllDataText = BillTable;
    // value and id are references, so a pick goes straight back to the dialog; for other fields
    // they stay as they came.
    FindFormDialog1.PopupWindow = [this](QString& value, QString& id, QString& field) {
        if (field == QLatin1String("CLIENT_PAY_MODEL")) {
            FindPayModel(value, id);
        } else if (field == QLatin1String("EMPLOYEE_NAME_PAY")) {
            if (TRowPicker* picker = employeePicker()) PickEmployeeName(*picker, value, id);
        }
    };
}

// Save and cancel are hidden again after the base FormShow, so its button handling can't bring
// them back. Rights must be filled in before this runs.
void TSelectClientPayMoneyBillForm::FormShow()
{
    DBGrid->UseID = CurrentUserId;
    TZQAppPopForm::FormShow();
    button_save->setVisible(false);
    button_cancel->setVisible(false);
    DS.RightCheck = Rights.Verify;
    button_Ok->setEnabled(Rights.Verify);
    Label_Title->setText(RoomTitle(RoomDataSet));
    RefreshQuery();
}

// The opener's picker wins. Failing that, one is created at the first call and kept in
// ownEmployeePicker_, so the caller must not free the result.
TRowPicker* TSelectClientPayMoneyBillForm::employeePicker()
{
    if (EmployeePicker) return EmployeePicker;
    if (!ownEmployeePicker_) ownEmployeePicker_ = CreateRowPicker(QStringLiteral("SelectEmployeeForm"), this);
    return ownEmployeePicker_.get();
}

TRowPicker* TSelectClientPayMoneyBillForm::itemPicker()
{
    if (ChargeItemPicker) return ChargeItemPicker;
    if (!ownItemPicker_) ownItemPicker_ = CreateRowPicker(QStringLiteral("SelectChargeItemEditForm"), this);
    return ownItemPicker_.get();
}

// Does nothing while Query is being edited, so a reload can't drop the row in hand. Conditions are
// appended with AND, so BillListSelect() has to end inside a WHERE clause.
void TSelectClientPayMoneyBillForm::RefreshQuery()
{
    if (Query.Editing()) return;
    QString sql = BillListSelect() + QStringLiteral(" AND A.ROOM_RECORD_ID = :ROOM");
    if (!FindCondition.isEmpty()) sql += QStringLiteral(" AND ") + FindCondition;
    Query.CloseQuery();
    Query.SetSQL(sql + QStringLiteral(" ORDER BY A.CLIENT_PAY_DATE, A.CLIENT_PAY_ID"));
    Query.ParamByName(QStringLiteral("ROOM")).SetAsString(CurrentText(RoomDataSet, QStringLiteral("ROOM_RECORD_ID")));
    Query.OpenWithHooks();
    Label_Find->setText(QStringLiteral("查找条件：") + (FindCondition.isEmpty() ? QString() : FindFormDialog1.ConditionText()));
}

// editorOpen_ refuses a second editor while one is up. Mode 1 disables the add button and mode 2
// the edit button; viewing, mode 0, leaves pressed null.
void TSelectClientPayMoneyBillForm::openEditor(int mode)
{
    if (editorOpen_ || !Query.Active()) return;
    editorOpen_ = true;
    QPushButton* pressed = mode == 1 ? button_add : mode == 2 ? button_edit : nullptr;
    if (pressed) pressed->setEnabled(false);
    // The destructor resets the flag when the editor ends by an exception as well as by a return;
    // left set, it would block later adding, editing and viewing.
    struct Closed {
        TSelectClientPayMoneyBillForm* f;
        QPushButton* pressed;
        ~Closed()
        {
            if (pressed) pressed->setEnabled(f->Rights.Add);
            f->editorOpen_ = false;
        }
    } closed{this, pressed};
    RunBillEditor(CreateForm<TSelectClientPayMoneyDetailBillForm>(this), billSetup(mode));
}

// The values are given by position, so their order must match TBillEditorSetup. The setup points
// into this form and must not outlive it.
TBillEditorSetup TSelectClientPayMoneyBillForm::billSetup(int mode)
{
    return {&Query, RoomDataSet, &UpdateSQL1, &UpStatus, Rights, AutoNumbers, Money,
            QStringLiteral("M,SelectClientPayMoneyBillForm.Query"), BillPrintFields, employeePicker(), itemPicker(), mode};
}

// A new bill needs a room, so an empty room id aborts. An empty bill list is no obstacle here,
// unlike in the edit and delete handlers.
void TSelectClientPayMoneyBillForm::button_addClick(QObject*)
{
    if (CurrentText(RoomDataSet, QStringLiteral("ROOM_RECORD_ID")).isEmpty()) zq::Abort();
    openEditor(1);
}

void TSelectClientPayMoneyBillForm::button_editClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty()) return;
    openEditor(2);
}

void TSelectClientPayMoneyBillForm::DBGridDblClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty()) return;
    openEditor(0);
}

void TSelectClientPayMoneyBillForm::button_deleteClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty()) return;
    DeleteUnverifiedBill(Query);
}

// Changes the status without opening the editor. The repaint lets the row painting set up in the
// constructor run again on the new state.
void TSelectClientPayMoneyBillForm::button_OkClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty()) return;
    RunListStatusButton(this, billSetup(0), QyDetail);
    DBGrid->viewport()->update();
}

// Cancelling keeps the previous condition; choosing all data empties it. The parts are joined
// without a separator, so they must carry their own AND or OR. The brackets keep an OR within the
// room: in "ROOM AND X OR Y", Y would also match other rooms' bills.
void TSelectClientPayMoneyBillForm::button_findClick(QObject*)
{
    if (!FindFormDialog1.Execute()) return;
    FindCondition = FindFormDialog1.AllData()
                        ? QString()
                        : QStringLiteral("(") + FindFormDialog1.Conditions().join(QString()) + QStringLiteral(")");
    RefreshQuery();
}

void TSelectClientPayMoneyBillForm::roomMoved()
{
    Label_Title->setText(RoomTitle(RoomDataSet));
    RefreshQuery();
}

// The four room buttons differ only in the step. The position lives in RoomDataSet itself, and
// roomMoved rereads it for the title and the list.
void TSelectClientPayMoneyBillForm::button1_firstClick(QObject*) { StepList(RoomDataSet, ListStep::First, [this] { roomMoved(); }); }

void TSelectClientPayMoneyBillForm::button1_priorClick(QObject*) { StepList(RoomDataSet, ListStep::Prior, [this] { roomMoved(); }); }

void TSelectClientPayMoneyBillForm::button1_nextClick(QObject*) { StepList(RoomDataSet, ListStep::Next, [this] { roomMoved(); }); }

void TSelectClientPayMoneyBillForm::button1_lastClick(QObject*) { StepList(RoomDataSet, ListStep::Last, [this] { roomMoved(); }); }

void TSelectClientPayMoneyBillForm::Button_PrintClick(QObject*)
{
    if (!Query.Active() || !Rights.Print) return;
    std::unique_ptr<TSelectPrintTableForm> print(CreateForm<TSelectPrintTableForm>(this));
    print->MasterCaption = QStringLiteral("设置物业收费单据资料(报表模版)");
    print->PrintIndex = QStringLiteral("SelectClientPayMoneyBill");
    print->NewTemplateKind = 2;
    print->DataSetStatement1 = QStringLiteral("M,RoomForm.Query");
    print->DataSetStatement2 = QStringLiteral("D,SelectClientPayMoneyBillForm.Query");
    // The templates lie where the other bill windows keep theirs.
    print->TemplateFolder = DataRootFolder;
    print->TemplateTable.clear();
    print->SourceDataSet = &Query;
    for (const TPrintFields& f : *BillPrintFields) {
        print->DetailFields.push_back(f);
        print->ExcelColumns.push_back({f.FieldName, {}, f.Caption});
    }
    // f is a copy, so giving it the alias M of DataSetStatement1 leaves the opener's array as it
    // was.
    if (RoomPrintFields)
        for (TPrintFields f : *RoomPrintFields) {
            f.Alias = QStringLiteral("M");
            print->MasterFields.push_back(f);
        }
    // Has to follow the loop that fills ExcelColumns, since the footers are worked out from those
    // columns.
    print->ExcelFooters = ExcelFooterSums(print->ExcelColumns, print->ExcelSerial, *DBGrid, BillAmountColumns());
    print->ZQExcel.DataSet = &Query;
    print->ZQExcel.ReportName = QStringLiteral("物业收费单据资料");
    // Declared after print, so the controls come back on before the print window is destroyed.
    const zq::ControlsOff controlsOff(Query);
    ExecModal(*print);
}
