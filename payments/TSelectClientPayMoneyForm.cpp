/*
 * Shows bill lines read-only, with one shared base and two lists on top of it. TBillLinesForm owns
 * the loading, finding, stepping and row tinting; the derived forms supply the restriction, the
 * column rules and the title through SelectionCondition, Rules and Title. The opener sets the
 * datasets and mode after construction, so the rules are fetched in FormShow, which ends by
 * calling LoadLines. Finding and stepping come back to LoadLines, which rebuilds the whole
 * statement from the selection's current row and the find condition.
 */
#include "payments/TSelectClientPayMoneyForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/TZQQuery.h"
#include "framework/find/FindValuePickers.h"
#include "framework/find/PickValueWindow.h"
#include "framework/print/ExcelFooters.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/windows/WindowRegistry.h"
#include "payments/BillLists.h"
#include "payments/TShowClientPayMoneyDetailForm.h"
#include "reports/TSelectPrintTableForm.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

#include <memory>

namespace {

// A button kept disabled while what it opened is shown.
struct Disabled {
    QWidget* button;
    explicit Disabled(QWidget* b) : button(b) { button->setEnabled(false); }
    // Enables the button without looking at its earlier state, so this suits a button that was
    // enabled before, as one just clicked is.
    ~Disabled() { button->setEnabled(true); }
};

} // namespace

TBillLinesForm::TBillLinesForm(QWidget* parent, bool ought) : TZQAppPopForm(parent), Ought(ought)
{
    setWindowTitle(QStringLiteral("物业收费明细显示窗口"));
    resize(800, 520);
    auto* head = new QVBoxLayout(Panel400);
    Label_Title = new QLabel(Panel400);
    Label_Title->setObjectName(QStringLiteral("Label_Title"));
    Label_Title->setAlignment(Qt::AlignCenter);
    Label_Title->setFixedWidth(775);
    head->addWidget(Label_Title, 0, Qt::AlignHCenter);
    auto* under = new QVBoxLayout(Panel3);
    Label_Find = new QLabel(QStringLiteral("查找条件："), Panel3);
    Label_Find->setObjectName(QStringLiteral("Label_Find"));
    Label_Find->setAlignment(Qt::AlignCenter);
    under->addWidget(Label_Find);

    button1_first = AddButton(Panel2, "button1_first", QStringLiteral("首条"));
    button1_prior = AddButton(Panel2, "button1_prior", QStringLiteral("前条"));
    button1_next = AddButton(Panel2, "button1_next", QStringLiteral("下条"));
    button1_last = AddButton(Panel2, "button1_last", QStringLiteral("末条"));
    button_Bill = AddButton(Panel2, "button_Bill", QStringLiteral("收费单据资料"));
    for (QPushButton* b : {button_add, button_edit, button_delete, button_save, button_cancel, button_Ok})
        b->setVisible(false);
    DS.Button_Add = nullptr;
    DS.Button_Edit = nullptr;
    DS.Button_Delete = nullptr;
    DS.Button_Save = nullptr;
    DS.Button_Cancel = nullptr;

    BindClick(button_find, [this](QObject* s) { button_findClick(s); });
    BindClick(button1_first, [this](QObject* s) { button1_firstClick(s); });
    BindClick(button1_prior, [this](QObject* s) { button1_priorClick(s); });
    BindClick(button1_next, [this](QObject* s) { button1_nextClick(s); });
    BindClick(button1_last, [this](QObject* s) { button1_lastClick(s); });
    BindClick(button_Bill, [this](QObject* s) { button_BillClick(s); });

    DBGrid->RestoreOnRightClick = true;
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Reads STATUS from the row being painted, not from the current record. With 3 records, rows 0
    // to 2 pass the range check and row 3 is left alone. An unverified row gets the tint as its
    // background; when selected it gets the tint as its text colour, so the selection stays
    // visible.
    DBGrid->OnApplyCellAttr = [this](QObject*, zq::Field&, QPainter& canvas, QStyleOptionViewItem& state) {
        const zq::Field* status = Query.FindField(QStringLiteral("STATUS"));
        const int row = state.index.row();
        if (!status || row < 0 || row >= Query.RecordCount() || Query.CellText(row, *status) != BillUnverified) return;
        const QColor tint = BillRowColour(BillUnverified);
        if (state.state & QStyle::State_Selected) {
            canvas.setPen(tint);
        } else {
            state.backgroundBrush = tint;
            canvas.setPen(palette().color(QPalette::WindowText));
        }
    };
    ZQChild->AddFindDialog(FindFormDialog1);
}

TBillLinesForm::~TBillLinesForm() { ZQChild->RemoveFindDialog(&FindFormDialog1); }

void TBillLinesForm::FormCreate()
{
    TZQAppPopForm::FormCreate();
    Query.SetTableName(BillLineTable);
    FindFormDialog1.Caption = QStringLiteral("物业收费明细");
    FindFormDialog1.AllDataText = BillLineTable;
    DBGrid->TableName = QStringLiteral("SYS_SHOW_CLIENT_PAY_TABLE");
}

// Rules() can depend on WholeRoom, which the opener sets after construction, so it is called here
// and not in FormCreate. The editing buttons are hidden again because the base FormShow runs after
// the constructor hid them.
void TBillLinesForm::FormShow()
{
    DBGrid->UseID = CurrentUserId;
    TFieldsDataArray rules = Rules();
    Query.SetFieldsData(rules);
    DBGrid->SetFieldsData(rules);
    FindFormDialog1.SetFieldsData(rules);
    TZQAppPopForm::FormShow();
    for (QPushButton* b : {button_add, button_edit, button_delete, button_save, button_cancel, button_Ok})
        b->setVisible(false);
    LoadLines();
}

QString TBillLinesForm::TitleText() const { return Label_Title->text(); }

// Clear() must come before SelectionCondition(), which returns SQL text and also sets its own
// parameter on Query; clearing later would lose it. The room id is taken from SelectionDataSet, so
// that list needs a ROOM_RECORD_ID column. For one item the restriction reads "B.ROOM_RECORD_ID =
// :ROOM AND A.CHARGE_ITEM_NAME = :ITEM", followed by the bracketed find condition if there is one.
void TBillLinesForm::LoadLines()
{
    Query.CloseQuery();
    Query.GetParams().Clear();
    QString sql = BillLineListSelect(Ought) + QStringLiteral(" AND B.ROOM_RECORD_ID = :ROOM AND ") + SelectionCondition();
    Query.ParamByName(QStringLiteral("ROOM")).SetAsString(CurrentText(SelectionDataSet, QStringLiteral("ROOM_RECORD_ID")));
    if (!FindCondition.isEmpty()) sql += QStringLiteral(" AND ") + FindCondition;
    // The lines of one bill in their own order.
    Query.SetSQL(sql + QStringLiteral(" ORDER BY B.CLIENT_PAY_DATE, B.CLIENT_PAY_ID, A.DETAIL_RECORD_ID"));
    Label_Title->setText(Title());
    Label_Find->setText(QStringLiteral("查找条件：") + (FindCondition.isEmpty() ? QString() : FindFormDialog1.ConditionText()));
    // The fixed width stops a long condition text from asking for more room than the panel has. A
    // panel 800 wide gives 790; one 6 wide gives 0, not -4.
    Label_Find->setFixedWidth(std::max(0, Panel3->width() - 10));
    Query.OpenWithHooks();
}

void TBillLinesForm::button_findClick(QObject*)
{
    if (!FindFormDialog1.Execute()) return;
    FindCondition = FindFormDialog1.AllData()
                        ? QString()
                        : QStringLiteral("(") + FindFormDialog1.Conditions().join(QString()) + QStringLiteral(")");
    LoadLines();
}

void TBillLinesForm::button1_firstClick(QObject*) { StepList(SelectionDataSet, ListStep::First, [this] { LoadLines(); }); }

void TBillLinesForm::button1_priorClick(QObject*) { StepList(SelectionDataSet, ListStep::Prior, [this] { LoadLines(); }); }

void TBillLinesForm::button1_nextClick(QObject*) { StepList(SelectionDataSet, ListStep::Next, [this] { LoadLines(); }); }

void TBillLinesForm::button1_lastClick(QObject*) { StepList(SelectionDataSet, ListStep::Last, [this] { LoadLines(); }); }

// The rights are loaded for the bill program and are not this list's own. Without a RoomDataSet
// the selection list stands in for it. The bill window gets Query itself as its list, so Query
// must stay open while the window is shown; busy is declared first and so enables the button last.
void TBillLinesForm::button_BillClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty()) return;
    const TUserRights rights = ZQChild->LoadUserRights(BillProgramGroup, BillProgramName, CurrentUserId);
    const Disabled busy(button_Bill);
    std::unique_ptr<TShowClientPayMoneyDetailForm> bill(CreateForm<TShowClientPayMoneyDetailForm>(this));
    bill->RoomDataSet = RoomDataSet ? RoomDataSet : SelectionDataSet;
    bill->ListDataSet = &Query;
    bill->Rights = rights;
    ExecModal(*bill);
}

// ---------------------------------------------------------------- the lines of a charge due

TSelectClientPayMoneyOughtForm::TSelectClientPayMoneyOughtForm(QWidget* parent) : TBillLinesForm(parent, true)
{
    setObjectName(QStringLiteral("SelectClientPayMoneyOughtForm"));
    // Only the room's lines are printed.
    Button_Print->setVisible(false);
    // Taken off DS as well as hidden, so DS no longer handles the button.
    DS.Button_Print = nullptr;
}

void TSelectClientPayMoneyOughtForm::FormCreate()
{
    TBillLinesForm::FormCreate();
    DBGrid->FormName = QStringLiteral("SelectClientPayMoneyOught");
}

// Narrows the room's lines to one charge due by its id. LoadLines adds the room condition too, so
// both must match.
QString TSelectClientPayMoneyOughtForm::SelectionCondition()
{
    Query.ParamByName(QStringLiteral("OUGHT")).SetAsString(CurrentText(SelectionDataSet, QStringLiteral("CHARGE_OUGHT_ID")));
    return QStringLiteral("A.CHARGE_OUGHT_ID = :OUGHT");
}

// The first argument matches the Ought flag given to the base constructor, so the columns fit the
// select that LoadLines uses; change them together.
TFieldsDataArray TSelectClientPayMoneyOughtForm::Rules() const { return BillLineFieldsData(true, false); }

// The room part comes from RoomDataSet, the client and item from the selection's current row, so
// stepping changes the title too.
QString TSelectClientPayMoneyOughtForm::Title() const
{
    return RoomTitle(RoomDataSet) + QLatin1Char(' ') + CurrentText(SelectionDataSet, QStringLiteral("CLIENT_NAME")) +
           QLatin1Char(' ') + CurrentText(SelectionDataSet, QStringLiteral("CHARGE_ITEM_NAME"));
}

// ---------------------------------------------------------------- the lines of a room

TSelectClientPayMoneyForm::TSelectClientPayMoneyForm(QWidget* parent) : TBillLinesForm(parent, false)
{
    setObjectName(QStringLiteral("SelectClientPayMoneyForm"));
    // Bound here and not in the base, because the charge-due list has no printing.
    BindClick(Button_Print, [this](QObject* s) { Button_PrintClick(s); });
}

void TSelectClientPayMoneyForm::FormCreate()
{
    TBillLinesForm::FormCreate();
    DBGrid->FormName = QStringLiteral("SelectClientPayMoneyForm");
    // Both pickers are optional: without one, the field simply gets no popup result. "A" is the
    // alias of the line table in the select, so the picked condition must use it.
    FindFormDialog1.PopupWindow = [this](QString& value, QString& id, QString& field) {
        if (field == QLatin1String("CLIENT_PAY_MODEL")) {
            FindPayModel(value, id);
        } else if (field == QLatin1String("CHARGE_ITEM_NAME")) {
            if (ChargeItemPicker) PickChargeItemName(*ChargeItemPicker, value, id, QStringLiteral("A"));
        } else if (field == QLatin1String("CHARGE_TYPE_NAME")) {
            if (ChargeTypePicker) PickChargeTypeCondition(*ChargeTypePicker, value, id, QStringLiteral("A"));
        }
    };
}

// Comes after the base call so that the print right has the last word on the button.
void TSelectClientPayMoneyForm::FormShow()
{
    TBillLinesForm::FormShow();
    Button_Print->setEnabled(Rights.Print);
}

// LoadLines puts an AND before this text in both modes, so whole-room mode needs a condition that
// is always true; an empty string would break the SQL. Otherwise lines are matched by the item's
// name, not by an id.
QString TSelectClientPayMoneyForm::SelectionCondition()
{
    if (WholeRoom) return QStringLiteral("1 = 1");
    Query.ParamByName(QStringLiteral("ITEM")).SetAsString(CurrentText(SelectionDataSet, QStringLiteral("CHARGE_ITEM_NAME")));
    return QStringLiteral("A.CHARGE_ITEM_NAME = :ITEM");
}

TFieldsDataArray TSelectClientPayMoneyForm::Rules() const { return BillLineFieldsData(false, WholeRoom); }

QString TSelectClientPayMoneyForm::Title() const
{
    if (WholeRoom) return RoomTitle(RoomDataSet);
    return RoomTitle(RoomDataSet) + QLatin1Char(' ') + CurrentText(SelectionDataSet, QStringLiteral("CHARGE_ITEM_NAME"));
}

void TSelectClientPayMoneyForm::Button_PrintClick(QObject*)
{
    if (!Query.Active() || !Rights.Print) return;
    std::unique_ptr<TSelectPrintTableForm> print(CreateForm<TSelectPrintTableForm>(this));
    print->PrintIndex = QStringLiteral("SelectClientPayMoneyOught");
    print->MasterCaption = QStringLiteral("设置物业收费明细资料(报表模版)");
    print->NewTemplateKind = 2;
    print->DataSetStatement1 = QStringLiteral("M,RoomForm.Query");
    print->DataSetStatement2 = QStringLiteral("D,SelectClientPayMoneyForm.Query");
    print->TemplateFolder = DataRootFolder;
    print->TemplateTable.clear();
    print->SourceDataSet = &Query;
    // The columns come from the rules FormShow gave to Query, so the printed fields follow the
    // room mode.
    for (const TFieldsData& r : *Query.FieldsData()) {
        print->DetailFields.push_back({r.FieldName, r.Caption, QStringLiteral("D"), false, true});
        print->ExcelColumns.push_back({r.FieldName, {}, r.Caption});
    }
    // Needs ExcelColumns and DetailFields already filled, so it stays below the loop.
    print->ExcelFooters =
        ExcelFooterSums(print->ExcelColumns, print->ExcelSerial, *DBGrid, AmountAndCountColumns(print->DetailFields));
    if (RoomPrintFields) {
        // Passes on at most the first 47 room fields: 60 give 47, 10 give 10. f is a copy, so
        // marking it as a master field does not touch the opener's array.
        const int n = std::min<int>(47, int(RoomPrintFields->size()));
        for (int i = 0; i < n; ++i) {
            TPrintFields f = (*RoomPrintFields)[i];
            f.Alias = QStringLiteral("M");
            f.Master = true;
            f.Detail = false;
            print->MasterFields.push_back(f);
        }
    }
    print->ZQExcel.DataSet = &Query;
    print->ZQExcel.ReportName = QStringLiteral("物业收费明细资料");
    print->Button_Excel->setEnabled(true);
    // The list's own controls stay still while the catalogue is shown.
    Panel1->setEnabled(false);
    Panel2->setEnabled(false);
    // Undoes the disabling on a return or an exception. It is declared after print, so the list is
    // live again before the print window is destroyed.
    struct Enable {
        TSelectClientPayMoneyForm* f;
        ~Enable()
        {
            f->Query.EnableControls();
            f->Panel1->setEnabled(true);
            f->Panel2->setEnabled(true);
        }
    } enable{this};
    Query.DisableControls();
    ExecModal(*print);
}
