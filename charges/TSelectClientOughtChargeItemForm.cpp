/*
 * Lists the charges due of the room and resident on SumQuery's current row, and prints that list.
 * FormCreate prepares one set of column rules for Query and the grid. FormShow and the room
 * buttons then bring the window to a row: the buttons move SumQuery through StepRooms, roomMoved
 * rewrites the heading, and RefreshQuery binds the new room and resident and reopens Query.
 * SumQuery is shared with the opener, so stepping here moves the opener's own cursor.
 */
#include "charges/TSelectClientOughtChargeItemForm.h"

#include "charges/ChargeDue.h"
#include "charges/ChargeDueEntry.h"
#include "core/MessageHooks.h"
#include "charges/ChargeDueSums.h"
#include "charges/ChargeWindowSupport.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/print/ExcelFooters.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Dataset.h"
#include "reports/TSelectPrintTableForm.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString clientCaption() { return RoomCaptionOr(QStringLiteral("CLIENT_NAME"), QStringLiteral("住户名称")); }

} // namespace

TSelectClientOughtChargeItemForm::TSelectClientOughtChargeItemForm(QWidget* parent) : TZQAppPopForm(parent)
{
    setObjectName(QStringLiteral("SelectClientOughtChargeItemForm"));
    setWindowTitle(QStringLiteral("物业应收费用明细显示窗口"));
    resize(900, 600);
    auto* head = new QVBoxLayout(Panel400);
    Label24 = new QLabel(Panel400);
    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->setAlignment(Qt::AlignCenter);
    Label24->setFixedWidth(775);
    head->addWidget(Label24, 0, Qt::AlignHCenter);
    button1_first = AddButton(Panel2, "button1_first", QStringLiteral("首条"));
    button1_prior = AddButton(Panel2, "button1_prior", QStringLiteral("前条"));
    button1_next = AddButton(Panel2, "button1_next", QStringLiteral("下条"));
    button1_last = AddButton(Panel2, "button1_last", QStringLiteral("末条"));
    button_Pay = AddButton(Panel2, "button_Pay", QStringLiteral("收费明细"));
    // None of these buttons gets a handler in this class, since the window changes no charges.
    for (QPushButton* b : {button_add, button_edit, button_delete, button_save, button_cancel, button_find, button_Ok})
        b->setVisible(false);
    // DS treats the room buttons as its own navigation buttons, while their clicks, bound below,
    // step SumQuery and not Query.
    DS.Button_First = button1_first;
    DS.Button_Prior = button1_prior;
    DS.Button_Next = button1_next;
    DS.Button_Last = button1_last;
    BindClick(Button_Print, [this](QObject* s) { Button_PrintClick(s); });
    BindClick(button1_first, [this](QObject* s) { button1_firstClick(s); });
    BindClick(button1_prior, [this](QObject* s) { button1_priorClick(s); });
    BindClick(button1_next, [this](QObject* s) { button1_nextClick(s); });
    BindClick(button1_last, [this](QObject* s) { button1_lastClick(s); });
    BindClick(button_Pay, [this](QObject* s) { button_PayClick(s); });
    PaintChargeDueRows(*DBGrid);
    DBGrid->RestoreOnRightClick = true;
    DS.OnStateChange = [this](TZQDataSource*) { DSStateChange(); };
}

// The callback captures this object, and DS belongs to the base class and outlives this part of
// it. Clearing the callback keeps a late state change from calling DSStateChange on a destroyed
// object.
TSelectClientOughtChargeItemForm::~TSelectClientOughtChargeItemForm() { DS.OnStateChange = {}; }

void TSelectClientOughtChargeItemForm::FormCreate()
{
    TZQAppPopForm::FormCreate();
    Query.SetStatusEditValue(ChargeDueUnverified);
    TFieldsDataArray rules = DrillDownFieldsData(clientCaption());
    // The format has to be applied before the rules are handed out, because Query, the grid and
    // the select are all given this same array.
    ApplyFinanceFormat(rules, 15, 8, ChargeDueMoneyColumns());
    Query.SetFieldsData(rules);
    DBGrid->SetFieldsData(DrillDownGridOrder(rules));
    Query.SetSQL(DrillDownSelect(rules, QString()));
    DBGrid->FormName = QStringLiteral("SelectClientOughtCharge");
    DBGrid->TableName = QStringLiteral("SYS_ROOM_CHARGE_ITEM_TABLE");
}

void TSelectClientOughtChargeItemForm::FormShow()
{
    DBGrid->UseID = CurrentUserId;
    TZQAppPopForm::FormShow();
    // SumQuery is read here and in RefreshQuery, so the opener must have set and positioned it
    // before showing the window.
    Label24->setText(roomText());
    RefreshQuery();
    DSStateChange();
}

// The null test comes first, so an unset SumQuery counts as having no rows.
bool TSelectClientOughtChargeItemForm::sumRows() const { return SumQuery && SumQuery->Active() && !SumQuery->IsEmpty(); }

// A missing row or an unknown column gives an empty string, so callers need no checks of their
// own.
QString TSelectClientOughtChargeItemForm::sumField(const char* name) const
{
    if (!sumRows()) return {};
    const zq::Field* f = SumQuery->FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}

// Address and room number are joined without a gap: "A-", "101" and "X" give "A-101 X". Without a
// row only the single space remains.
QString TSelectClientOughtChargeItemForm::roomText() const
{
    return sumField("ROOM_ADD") + sumField("ROOM_ID") + QLatin1Char(' ') + sumField("CLIENT_NAME");
}

// The statement is rebuilt from the field rules and Condition each time, and the parameters are
// bound after SetSQL because they belong to the new statement. Resident and room are both bound,
// so a room's charges are narrowed to the resident named on the statistics row.
void TSelectClientOughtChargeItemForm::RefreshQuery()
{
    Query.CloseQuery();
    Query.SetSQL(DrillDownSelect(Query.FieldsData(), Condition));
    Query.ParamByName(QStringLiteral("ROOM")).SetAsString(sumField("ROOM_RECORD_ID"));
    Query.ParamByName(QStringLiteral("CLIENT")).SetAsString(sumField("CLIENT_NAME"));
    Query.OpenWithHooks();
    DSStateChange();
}

void TSelectClientOughtChargeItemForm::DSStateChange()
{
    // The bill lines follow the state of the room buttons.
    button_Pay->setEnabled(button1_first->isEnabled() && IsWindowRegistered(OughtBillLinesWindow));
}

// StepRooms receives this as its callback. Heading and list both read SumQuery's current row, so
// they are renewed together.
void TSelectClientOughtChargeItemForm::roomMoved()
{
    Label24->setText(roomText());
    RefreshQuery();
}

void TSelectClientOughtChargeItemForm::button1_firstClick(QObject*)
{
    StepRooms(SumQuery, RoomStep::First, [this] { roomMoved(); });
}

void TSelectClientOughtChargeItemForm::button1_priorClick(QObject*)
{
    StepRooms(SumQuery, RoomStep::Prior, [this] { roomMoved(); });
}

void TSelectClientOughtChargeItemForm::button1_nextClick(QObject*)
{
    StepRooms(SumQuery, RoomStep::Next, [this] { roomMoved(); });
}

void TSelectClientOughtChargeItemForm::button1_lastClick(QObject*)
{
    StepRooms(SumQuery, RoomStep::Last, [this] { roomMoved(); });
}

void TSelectClientOughtChargeItemForm::button_PayClick(QObject*)
{
    OpenOughtBillLines(this, button_Pay, Query, SumQuery, Rights, sumField("ROOM_RECORD_ID"));
}

void TSelectClientOughtChargeItemForm::Button_PrintClick(QObject*)
{
    if (!Query.Active()) zq::Abort();
    std::unique_ptr<TSelectPrintTableForm> print(CreateForm<TSelectPrintTableForm>(this));
    print->MasterCaption = QStringLiteral("设置物业应收费用(主从报表模版)");
    print->PrintIndex = QStringLiteral("SelectClientOughtChargeItem");
    print->NewTemplateKind = 2;
    print->DataSetStatement1 = QStringLiteral("D,SelectClientOughtChargeItemForm.Query");
    print->TemplateFolder = DataRootFolder;
    print->TemplateTable.clear();
    print->SourceDataSet = &Query;
    // One loop fills both lists, which keeps the printed fields and the Excel columns in the same
    // order. The footers below are worked out from ExcelColumns and so must follow the loop.
    for (const TPrintFields& f : ChargeDuePrintFields(Query.FieldsData())) {
        print->DetailFields.push_back(f);
        print->ExcelColumns.push_back({f.FieldName, {}, f.Caption});
    }
    print->ExcelFooters = ExcelFooterSums(print->ExcelColumns, print->ExcelSerial, *DBGrid, ChargeDueFooterColumns());
    print->ZQExcel.DataSet = &Query;
    print->ZQExcel.ReportName = QStringLiteral("物业应收费用");
    print->ExtraVarName = QStringLiteral("物业位置");
    print->ExtraVarValue = roomText();
    // Held until the function returns, so Query's controls stay off for as long as the print
    // window is open.
    const zq::ControlsOff controlsOff(Query);
    ExecModal(*print);
}
