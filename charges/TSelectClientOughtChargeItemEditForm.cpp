/*
 * Lists the charges due of one room in a grid and edits them, the room being the current row of
 * RoomQuery, which the caller supplies. The window's own Query is reloaded by RefreshQuery from
 * the room's key and FindCondition; the step buttons move RoomQuery and then reload through
 * roomMoved. Entry works on the same Query for the formula, save and verify steps. FormCreate must
 * run before FormShow, because the field rules it gives to Query are what RefreshQuery builds its
 * SELECT from.
 */
#include "charges/TSelectClientOughtChargeItemEditForm.h"

#include "charges/ChargeDue.h"
#include "charges/ChargeWindowSupport.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/MoneyText.h"
#include "fees/ChargeCalculation.h"
#include "fees/FixedItems.h"
#include "framework/find/FindValuePickers.h"
#include "framework/print/ExcelFooters.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/InputLeave.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/WindowRegistry.h"
#include "reports/TSelectPrintTableForm.h"
#include "rooms/RoomFields.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Names by which the find dialog creates a picker of its own when the caller has supplied none.
const QString kChargeItemPicker = QStringLiteral("SelectChargeItemEditForm");
const QString kChargeTypePicker = QStringLiteral("SelectChargeTypeForm");

// One source for the caption, so the input label, the list column and the print field agree.
QString ClientCaption() { return RoomCaptionOr(QStringLiteral("CLIENT_NAME"), QStringLiteral("住户名称")); }

} // namespace

TSelectClientOughtChargeItemEditForm::TSelectClientOughtChargeItemEditForm(QWidget* parent) : TZQAppPopForm(parent)
{
    setObjectName(QStringLiteral("SelectClientOughtChargeItemEditForm"));
    setWindowTitle(QStringLiteral("物业应收费用录入编辑窗口"));
    resize(900, 640);
    auto* head = new QVBoxLayout(Panel400);
    Label_Title = new QLabel(Panel400);
    Label_Title->setObjectName(QStringLiteral("Label_Title"));
    Label_Title->setAlignment(Qt::AlignCenter);
    Label_Title->setFixedWidth(730);
    head->addWidget(Label_Title, 0, Qt::AlignHCenter);
    Label_Find = new QLabel(QStringLiteral("查找条件："), Panel400);
    Label_Find->setObjectName(QStringLiteral("Label_Find"));
    Label_Find->setAlignment(Qt::AlignCenter);
    head->addWidget(Label_Find);
    BuildChargeDueInputs(*this, Panel3, &Query, ClientCaption());

    button1_first = AddButton(Panel2, "button1_first", QStringLiteral("首条"));
    button1_prior = AddButton(Panel2, "button1_prior", QStringLiteral("前条"));
    button1_next = AddButton(Panel2, "button1_next", QStringLiteral("下条"));
    button1_last = AddButton(Panel2, "button1_last", QStringLiteral("末条"));
    button_Pay = AddButton(Panel2, "button_Pay", QStringLiteral("收费明细"));
    Button_Exp = AddButton(Panel2, "Button_Exp", QStringLiteral("计算公式显示"));
    // The inherited OK button serves as the verify button here, so button_OkClick verifies the row
    // and does not close the window.
    button_Ok->setText(QStringLiteral("审核"));
    DS.Button_Check = button_Ok;
    DS.Button_First = button1_first;
    DS.Button_Prior = button1_prior;
    DS.Button_Next = button1_next;
    DS.Button_Last = button1_last;

    BindClick(button_find, [this](QObject* s) { button_findClick(s); });
    BindClick(Button_Print, [this](QObject* s) { Button_PrintClick(s); });
    BindClick(button1_first, [this](QObject* s) { button1_firstClick(s); });
    BindClick(button1_prior, [this](QObject* s) { button1_priorClick(s); });
    BindClick(button1_next, [this](QObject* s) { button1_nextClick(s); });
    BindClick(button1_last, [this](QObject* s) { button1_lastClick(s); });
    BindClick(button_Pay, [this](QObject* s) { button_PayClick(s); });
    BindClick(Button_Exp, [this](QObject* s) { Button_ExpClick(s); });

    Entry = std::make_unique<TChargeDueEntry>(*this, Query, this);
    PaintChargeDueRows(*DBGrid);
    DBGrid->RestoreOnRightClick = true;
    DS.OnStateChange = [this](TZQDataSource*) { DSStateChange(); };
    ZQChild->AddFindDialog(FindFormDialog1);
}

TSelectClientOughtChargeItemEditForm::~TSelectClientOughtChargeItemEditForm()
{
    // The handler captures this window and reads Query, so it is detached before anything is torn
    // down.
    DS.OnStateChange = {};
    // Undoes the registration made in the constructor, so that ZQChild does not keep a pointer to
    // a dialog that is about to go.
    ZQChild->RemoveFindDialog(&FindFormDialog1);
    Entry.reset();
}

void TSelectClientOughtChargeItemEditForm::FormCreate()
{
    TZQAppPopForm::FormCreate();
    SetUpChargeDueQuery(Query, {QStringLiteral("CHARGE_OUGHT_ID")});
    TFieldsDataArray rules = RoomChargeDueFieldsData(ClientCaption());
    // The query is only prepared here; RefreshQuery sets the text again, fills :ROOM and opens it.
    Query.SetSQL(ChargeDueListSelect(rules) + QStringLiteral(" AND A.ROOM_RECORD_ID = :ROOM"));
    // Alters the rules in place, so it has to come before the three SetFieldsData calls that hand
    // them to the query, the grid and the find dialog.
    ApplyFinanceFormat(rules, 18, 9, ChargeDueMoneyColumns());
    Query.SetFieldsData(rules);
    DBGrid->SetFieldsData(rules);
    FindFormDialog1.SetFieldsData(rules);
    FindFormDialog1.Caption = QStringLiteral("物业应收费用");
    FindFormDialog1.AllDataText = ChargeDueTable;
    // Offers a picker for the item and type columns; other fields leave the value as it was. In
    // both branches the owning pointer is declared outside the inner if, so a picker created here
    // lives until the choice is made. The "A" passed along is the table alias used in the SELECT.
    FindFormDialog1.PopupWindow = [this](QString& value, QString& id, QString& field) {
        if (field == QLatin1String("CHARGE_ITEM_NAME")) {
            TRowPicker* picker = ChargeItemPicker;
            std::unique_ptr<TRowPicker> own;
            if (!picker) picker = (own = CreateRowPicker(kChargeItemPicker, this)).get();
            if (picker) PickChargeItemName(*picker, value, id, QStringLiteral("A"));
        } else if (field == QLatin1String("CHARGE_TYPE_NAME")) {
            TTreePicker* picker = ChargeTypePicker;
            std::unique_ptr<TTreePicker> own;
            if (!picker) picker = (own = CreateTreePicker(kChargeTypePicker, this)).get();
            if (picker) PickChargeTypeCondition(*picker, value, id, QStringLiteral("A"));
        }
    };
    DBGrid->FormName = QStringLiteral("SelectClientOughtCharge");
    DBGrid->TableName = QStringLiteral("SYS_ROOM_CHARGE_ITEM_TABLE");
    // The query's existing handlers are kept and called first by the new ones; assigning without
    // this would drop what SetUpChargeDueQuery or others attached.
    keptBeforePost_ = Query.BeforePost;
    Query.BeforePost = [this](zq::Dataset& ds) { QueryBeforePost(ds); };
    keptAfterEdit_ = Query.AfterEdit;
    Query.AfterEdit = [this](zq::Dataset& ds) {
        if (keptAfterEdit_) keptAfterEdit_(ds);
        // Editing starts with the row's own item: its formula, coefficient and bands.
        if (!Query.SkipChecks && !Query.InternalAppend) Entry->LoadFormula();
    };
}

void TSelectClientOughtChargeItemEditForm::FormShow()
{
    DBGrid->UseID = CurrentUserId;
    TZQAppPopForm::FormShow();
    DS.Button_Check = button_Ok;
    DS.RightCheck = Rights.Verify;
    button_Ok->setEnabled(Rights.Verify);
    Query.SetInsertData(ChargeDueInsertData());
    Query.SetEditData(ChargeDueEditData());
    Entry->Rule = Money;
    LimitChargeDueAmounts(*this, Money);
    Entry->ChargeTypePicker = ChargeTypePicker;
    Entry->ChargeItemPicker = ChargeItemPicker;
    Entry->RoomRows = RoomQuery;
    showTitle();
    RefreshQuery();
    // Called once by hand so that the bill and formula buttons match the query even if opening it
    // raised no state change.
    DSStateChange();
}

// Reads a column of the current room as text. It is empty when there is no room query or row, or
// no such column; button_addClick relies on this to refuse a charge without a room.
QString TSelectClientOughtChargeItemEditForm::roomField(const char* name) const
{
    if (!RoomQuery || !RoomQuery->Active() || RoomQuery->IsEmpty()) return {};
    const zq::Field* f = RoomQuery->FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}

void TSelectClientOughtChargeItemEditForm::showTitle()
{
    Label_Title->setText(roomField("ROOM_ADD") + roomField("ROOM_ID"));
}

void TSelectClientOughtChargeItemEditForm::RefreshQuery()
{
    // Reopening the query would throw away the row being edited, so the list stays as it is until
    // the edit ends.
    if (Query.Editing()) return;
    // The statement is built from scratch each time, so an earlier condition cannot pile up. With
    // FindCondition "(X = 1)" the tail reads "AND A.ROOM_RECORD_ID = :ROOM AND (X = 1) ORDER BY
    // ...".
    QString sql = ChargeDueListSelect(Query.FieldsData()) + QStringLiteral(" AND A.ROOM_RECORD_ID = :ROOM");
    if (!FindCondition.isEmpty()) sql += QStringLiteral(" AND ") + FindCondition;
    Query.CloseQuery();
    Query.SetSQL(sql + QStringLiteral(" ORDER BY A.CHARGE_MONTH, A.CHARGE_ITEM_NAME"));
    // Set after SetSQL because the parameter belongs to the text just assigned, and before opening
    // because the rows depend on it.
    Query.ParamByName(QStringLiteral("ROOM")).SetAsString(roomField("ROOM_RECORD_ID"));
    Query.OpenWithHooks();
    Label_Find->setText(QStringLiteral("查找条件：") + (FindCondition.isEmpty() ? QString() : FindFormDialog1.ConditionText()));
    // Leaves a margin of 10: a panel 900 wide gives a label of 890. Below 10 the width stops at 0
    // and does not go negative.
    Label_Find->setFixedWidth(std::max(0, Panel400->width() - 10));
}

void TSelectClientOughtChargeItemEditForm::DSStateChange()
{
    // The bill lines follow the room buttons: only while browsing.
    button_Pay->setEnabled(!Query.Editing() && IsWindowRegistered(OughtBillLinesWindow));
    Button_Exp->setEnabled(!Query.Editing());
}

void TSelectClientOughtChargeItemEditForm::QueryBeforePost(zq::Dataset& ds)
{
    if (keptBeforePost_) keptBeforePost_(ds);
    // The status write of "审核" saves the row as it is.
    if (Query.SkipChecks) return;
    // Aborting here stops the post, so a row whose dates fail the check is not written.
    if (!Entry->CheckFixedItemDates()) zq::Abort();
    ds.FieldByName(QStringLiteral("CLIENT_NAME")).SetAsString(ZQDBEdit4->text().trimmed());
    // The amount is taken from the input's text and passed through a number, so its value is
    // stored and not its display format.
    ds.FieldByName(QStringLiteral("CHARGE_OWE_MONEY")).SetAsString(NumberText(MoneyTextToNumber(ZQDBEdit3->text())));
}

void TSelectClientOughtChargeItemEditForm::button_addClick(QObject* Sender)
{
    const QString room = roomField("ROOM_RECORD_ID");
    // Stops before the base class opens a new row, since a charge here must belong to a room.
    if (room.isEmpty()) zq::Abort();
    ServerToday();
    TZQAppPopForm::button_addClick(Sender);
    // The room fields come from RoomQuery, which the append to Query does not move, so they can be
    // read after the base call.
    Query.FieldByName(QStringLiteral("ROOM_RECORD_ID")).SetAsString(room);
    Query.FieldByName(QStringLiteral("CLIENT_NAME")).SetAsString(roomField("CLIENT_NAME").trimmed());
    Query.FieldByName(QStringLiteral("ROOM_ADD")).SetAsString(roomField("ROOM_ADD"));
    Query.FieldByName(QStringLiteral("ROOM_ID")).SetAsString(roomField("ROOM_ID"));
    ZQDBComboEdit3->setFocus();
}

void TSelectClientOughtChargeItemEditForm::button_editClick(QObject* Sender)
{
    ServerToday();
    TZQAppPopForm::button_editClick(Sender);
}

void TSelectClientOughtChargeItemEditForm::button_deleteClick(QObject*)
{
    // Aborting ends the whole action when there is no row. The base handler is not called;
    // DeleteChargeDue does the deletion.
    if (!Query.Active() || Query.IsEmpty()) zq::Abort();
    DeleteChargeDue(Query);
}

void TSelectClientOughtChargeItemEditForm::button_saveClick(QObject* Sender)
{
    // What is being typed counts; an input that refuses its text stops the save.
    if (!LeaveInputs(*Panel2)) zq::Abort();
    if (!Query.Editing()) return;
    // These checks come before the base save; when that posts the row, QueryBeforePost adds its
    // own.
    if (!Entry->BeforeSave()) return;
    TZQAppPopForm::button_saveClick(Sender);
}

void TSelectClientOughtChargeItemEditForm::button_OkClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty()) return;
    Entry->Verify(RoomText(roomField("ROOM_ADD"), roomField("ROOM_ID"), roomField("CLIENT_NAME")));
}

void TSelectClientOughtChargeItemEditForm::button_findClick(QObject*)
{
    // Cancelling the dialog keeps the previous condition and the list as it is.
    if (!FindFormDialog1.Execute()) return;
    // The pieces are joined without a separator, so each has to bring its own AND or OR. The
    // brackets keep an OR inside the room filter: "A.ROOM_RECORD_ID = :ROOM AND (X = 1 OR Y = 2)"
    // stays within the room, while without them Y = 2 would bring in other rooms' rows.
    FindCondition = FindFormDialog1.AllData()
                        ? QString()
                        : QStringLiteral("(") + FindFormDialog1.Conditions().join(QString()) + QStringLiteral(")");
    RefreshQuery();
}

// Handed to StepRooms by the four step buttons. FindCondition is left alone, so a search goes on
// applying from room to room.
void TSelectClientOughtChargeItemEditForm::roomMoved()
{
    showTitle();
    RefreshQuery();
}

// This and the next three handlers step through rooms, not through the charges in the grid. They
// move the caller's own RoomQuery, so whatever else shows that query moves with it.
void TSelectClientOughtChargeItemEditForm::button1_firstClick(QObject*)
{
    StepRooms(RoomQuery, RoomStep::First, [this] { roomMoved(); });
}

void TSelectClientOughtChargeItemEditForm::button1_priorClick(QObject*)
{
    StepRooms(RoomQuery, RoomStep::Prior, [this] { roomMoved(); });
}

void TSelectClientOughtChargeItemEditForm::button1_nextClick(QObject*)
{
    StepRooms(RoomQuery, RoomStep::Next, [this] { roomMoved(); });
}

void TSelectClientOughtChargeItemEditForm::button1_lastClick(QObject*)
{
    StepRooms(RoomQuery, RoomStep::Last, [this] { roomMoved(); });
}

void TSelectClientOughtChargeItemEditForm::button_PayClick(QObject*)
{
    // The charge and the room come from different queries here, and the room's key is passed as
    // well.
    OpenOughtBillLines(this, button_Pay, Query, RoomQuery, Rights, roomField("ROOM_RECORD_ID"));
}

void TSelectClientOughtChargeItemEditForm::Button_ExpClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty()) return;
    const TDisabledWhileShown busy(Button_Exp);
    Entry->ShowFormula();
}

void TSelectClientOughtChargeItemEditForm::Button_PrintClick(QObject*)
{
    if (!Query.Active()) zq::Abort();
    // The dialog has this window as parent but is freed when the handler returns, so the pointers
    // to Query it receives do not outlive their use.
    std::unique_ptr<TSelectPrintTableForm> print(CreateForm<TSelectPrintTableForm>(this));
    print->MasterCaption = QStringLiteral("设置物业应收费用(主从报表模版)");
    print->PrintIndex = QStringLiteral("SelectClientOughtChargeItem");
    print->NewTemplateKind = 2;
    // M and D are the aliases that the master and detail fields below carry; they must match for a
    // field to find its dataset.
    print->DataSetStatement1 = QStringLiteral("M,RoomForm.Query");
    print->DataSetStatement2 = QStringLiteral("D,SelectClientOughtChargeItemEditForm.Query");
    print->TemplateFolder = DataRootFolder;
    print->TemplateTable.clear();
    print->SourceDataSet = &Query;
    // Adds each column to the template fields and to the Excel columns in one step, so both lists
    // keep the same content and order.
    auto offer = [&](const QString& field, const QString& caption) {
        print->DetailFields.push_back({field, caption, QStringLiteral("D"), false, true});
        print->ExcelColumns.push_back({field, {}, caption});
    };
    offer(QStringLiteral("STATUS"), QStringLiteral("状态"));
    offer(QStringLiteral("CLIENT_ROOM_ADD"), QStringLiteral("物业地址"));
    offer(QStringLiteral("ROOM_ADD"), QStringLiteral("物业位置"));
    offer(QStringLiteral("ROOM_ID"), RoomCaptionOr(QStringLiteral("ROOM_ID"), QStringLiteral("物业编号")));
    offer(QStringLiteral("CLIENT_NAME"), ClientCaption());
    // Turns true at CHARGE_MONTH, and the loop stops after EDIT_DATE, both included. For STATUS,
    // CHARGE_MONTH, X, EDIT_DATE, Y it offers CHARGE_MONTH, X and EDIT_DATE. The result therefore
    // depends on the order of the field rules, and without CHARGE_MONTH nothing is added.
    bool from = false;
    for (const TFieldsData& r : *Query.FieldsData()) {
        from = from || r.FieldName == QLatin1String("CHARGE_MONTH");
        if (!from) continue;
        offer(r.FieldName, r.Caption);
        if (r.FieldName == QLatin1String("EDIT_DATE")) break;
    }
    if (RoomPrintFields) {
        // At most the first 42 room fields are offered: a list of 50 gives 42, a list of 30 gives
        // 30.
        const int n = std::min<int>(42, int(RoomPrintFields->size()));
        for (int i = 0; i < n; ++i) {
            // A copy, so marking it as a master field does not alter the caller's list.
            TPrintFields f = (*RoomPrintFields)[i];
            f.Alias = QStringLiteral("M");
            f.Master = true;
            f.Detail = false;
            print->MasterFields.push_back(f);
        }
    }
    // Works from ExcelColumns, so it has to follow the last call of offer.
    print->ExcelFooters = ExcelFooterSums(print->ExcelColumns, print->ExcelSerial, *DBGrid, ChargeDueFooterColumns());
    print->ZQExcel.DataSet = &Query;
    print->ZQExcel.ReportName = QStringLiteral("物业应收费用");
    print->ExtraVarName = QStringLiteral("物业位置");
    print->ExtraVarValue = RoomText(roomField("ROOM_ADD"), roomField("ROOM_ID"), roomField("CLIENT_NAME"));
    // Holds until the handler returns, so the bound grid and inputs do not follow Query while the
    // print dialog moves through it.
    const zq::ControlsOff controlsOff(Query);
    ExecModal(*print);
}
