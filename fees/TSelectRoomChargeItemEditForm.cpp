/*
 * Lists and edits the fixed charge rows of the room RoomQuery stands on. The room's id is never
 * stored: roomId() reads it afresh for each load, add and formula, and the room buttons move
 * RoomQuery itself before the list is reloaded. Edits go into the fields of Query, and Reactions
 * works out the amounts that depend on them, for which it needs the formula of the item loaded
 * first. RoomQuery and Money have to be set between construction and showing, because FormShow is
 * where they are first used.
 */
#include "fees/TSelectRoomChargeItemEditForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/TZQDataSource.h"
#include "fees/FeeRules.h"
#include "recordcard/RecordCardLists.h"
#include "fees/FixedItems.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/InputLeave.h"
#include "framework/inputs/TZQDBComboBox.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Dataset.h"
#include "reports/TSelectPrintTableForm.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Names by which the window registry finds these windows. The bill lines button works only while
// its window is registered, whereas the two pickers are created by name only when the opener has
// supplied none.
const QString kBillLinesWindow = QStringLiteral("SelectClientPayMoneyForm");
const QString kChargeItemPicker = QStringLiteral("SelectChargeItemEditForm");
const QString kChargeTypePicker = QStringLiteral("SelectChargeTypeForm");

// The columns an item pick copies from the catalogue, in this order: the name last, so that
// every amount has been recomputed once the item shows.
const char* const kPickedColumns[] = {"CHARGE_TYPE_ID", "CHARGE_TYPE_NAME", "CHARGE_CYCLE",      "CHARGE_PRICE",
                                      "CHARGE_EXPLAIN", "CHARGE_MODULUS",   "CHARGE_MIN_NUMBER", "CHARGE_ITEM_NAME"};

// The window's own print fields: the 20 list columns from 收费项目 to 备注.

struct Reenable {
    QWidget* w;
    // The widget stays disabled for the life of the guard and is enabled again however the scope
    // is left, an exception included. The earlier state is not remembered, so use it only on a
    // button that was enabled when clicked.
    explicit Reenable(QWidget* widget) : w(widget) { w->setEnabled(false); }
    ~Reenable() { w->setEnabled(true); }
};

} // namespace

TSelectRoomChargeItemEditForm::TSelectRoomChargeItemEditForm(QWidget* parent) : TZQAppPopForm(parent)
{
    setObjectName(QStringLiteral("SelectRoomChargeItemEditForm"));
    setWindowTitle(QStringLiteral("物业固定收费项目录入编辑窗口"));
    resize(980, 640);
    Query.SetTableName(FixedItemTable);
    Query.SetSQL(FixedItemsOfRoomStatement());
    UpdateSQL1 = FixedItemUpdate();

    // Has to come before the wiring below, which uses Label_Title and the inputs.
    QGridLayout* grid = BuildFixedItemInputs(*this, Panel3, &Query, FixedItemLayout::RoomList);
    // The heading stands above the list.
    grid->removeWidget(Label_Title);
    Label_Title->setParent(Panel400);
    (new QVBoxLayout(Panel400))->addWidget(Label_Title);
    int row = grid->rowCount();
    // Each rule gets a row of its own under the inputs. With a minimum of 10, usage 6, wear 1 and
    // 2 times, the first gives (10 + 1) × 2 = 22, and at price 3 the charge is 66. With usage 12
    // the second applies: (12 + 1) × 2 = 26, charge 78. These are labels only and calculate
    // nothing.
    for (const char* rule : {"当 最小用量 大于 用量 时，合计用量 = (最小用量 +分摊耗损) × 计费次数",
                             "合计用量 = (用量 +分摊耗损) × 计费次数", "收费金额 = 合计用量 × 收费价格"})
        grid->addWidget(new QLabel(QString::fromUtf8(rule), Panel3), row++, 0, 1, 8);

    button1_first = AddButton(Panel2, "button1_first", QStringLiteral("首条"));
    button1_prior = AddButton(Panel2, "button1_prior", QStringLiteral("前条"));
    button1_next = AddButton(Panel2, "button1_next", QStringLiteral("下条"));
    button1_last = AddButton(Panel2, "button1_last", QStringLiteral("末条"));
    button_Pay = AddButton(Panel2, "button_Pay", QStringLiteral("收费明细"));
    Button_Exp = AddButton(Panel2, "Button_Exp", QStringLiteral("计算公式显示"));
    // Disabled as well as hidden, since a hidden button that is enabled still answers click().
    for (QPushButton* b : {button_find, button_Ok}) {
        b->setVisible(false);
        b->setEnabled(false);
    }
    DS.Button_Find = nullptr;
    // DS is handed these as its step buttons, but their clicks move RoomQuery, not the rows of
    // Query.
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
    BindClick(Button_Exp, [this](QObject* s) { Button_ExpClick(s); });

    ZQDBComboEdit13->OnButtonClick = [this](QObject*) { PickChargeItem(true); };
    // An input that already holds text is left alone, so Enter does not replace an item picked
    // earlier. `stay` is set whether or not a row was taken; after a pick the focus has already
    // gone to ZQDBComboEdit6.
    ZQDBComboEdit13->OnSelect = [this](bool& stay) {
        if (!Query.Editing() || !ZQDBComboEdit13->text().trimmed().isEmpty()) return;
        PickChargeItem(false);
        stay = true;
    };
    ZQDBComboEdit9->OnButtonClick = [this](QObject*) { ZQDBComboEdit9ButtonClick(); };
    BindDateInput(ZQDBComboEdit6, &Query, ZQDBEdit79);
    BindDateInput(ZQDBComboEdit14, &Query, ZQDBEdit80);
    for (TZQDBComboEdit* e : {ZQDBComboEdit2, ZQDBComboEdit3, ZQDBComboEdit1}) BindDateInput(e, &Query, nullptr);

    Reactions = std::make_unique<TFixedItemReactions>(*this, ChargeLineKind::RoomFixedItem);
    Reactions->SetDataSet(&Query);
    PaintReminderRows(*DBGrid);
    DS.OnStateChange = [this](TZQDataSource*) { DSStateChange(); };
}

TSelectRoomChargeItemEditForm::~TSelectRoomChargeItemEditForm()
{
    // DS belongs to the base class and outlives this part of the object, so a late state change
    // would otherwise call into a window already half destroyed. Reactions goes next, while the
    // inputs and Query it works on still exist.
    DS.OnStateChange = {};
    Reactions.reset();
}

void TSelectRoomChargeItemEditForm::FormCreate()
{
    TZQAppPopForm::FormCreate();
    // Query and grid get the same column rules. Their order matters beyond the list:
    // Button_PrintClick takes its columns from the front of this array.
    const TFieldsDataArray rules = FixedItemFieldsData();
    Query.SetFieldsData(rules);
    DBGrid->SetFieldsData(rules);
    Query.SetCheckData(MakeRules<TCheckData>({FixedItemUniqueCheck(ZQDBComboEdit13)}));
}

void TSelectRoomChargeItemEditForm::FormShow()
{
    // Set ahead of the base call, so that the grid already knows its names and user while the base
    // shows the window.
    DBGrid->FormName = QStringLiteral("SelectRoomChargeItemEdit");
    DBGrid->TableName = QStringLiteral("SYS_ROOM_CHARGE_ITEM_TABLE");
    DBGrid->UseID = CurrentUserId;
    TZQAppPopForm::FormShow();
    std::vector<TInsertData> inserts = FeeCreatedBy();
    inserts.push_back(FeeCounter(QStringLiteral("CHARGE_ITEM_ORDER")));
    Query.SetInsertData(MakeRules<TInsertData>(std::move(inserts)));
    Query.SetEditData(RecordEditRules());
    // Money is filled in by the opener after construction, so the rule can be passed on only now,
    // and before the first rows are loaded.
    Reactions->Rule = Money;
    LimitFixedItemAmounts(*this, Money);
    showHeading();
    RefreshQuery();
    DSStateChange();
}

// Empty for a missing, closed or empty RoomQuery and for one without the column. Callers take an
// empty id to mean "no room": adding aborts and the room buttons do nothing.
QString TSelectRoomChargeItemEditForm::roomId() const
{
    if (!RoomQuery || !RoomQuery->Active() || RoomQuery->IsEmpty()) return {};
    const zq::Field* f = RoomQuery->FindField(QStringLiteral("ROOM_RECORD_ID"));
    return f ? f->AsString() : QString();
}

void TSelectRoomChargeItemEditForm::showHeading() { Label_Title->setText(RoomHeading(RoomQuery)); }

void TSelectRoomChargeItemEditForm::RefreshQuery()
{
    // Reloading closes Query, which must not happen under a row being inserted or edited.
    if (Query.Editing()) return;
    Query.CloseQuery();
    Query.ParamByName(QStringLiteral("ROOM")).SetAsString(roomId());
    Query.OpenWithHooks();
}

// Runs at each state change DS reports, and once from FormShow so that the inputs and buttons are
// right before the first change.
void TSelectRoomChargeItemEditForm::DSStateChange()
{
    // The cycle is picked from its list while editing and shown as text while browsing.
    const bool editing = Query.Editing();
    ZQDBComboBox1->setVisible(editing);
    ZQDBEdit3->setVisible(!editing);
    button_Pay->setEnabled(!editing && IsWindowRegistered(kBillLinesWindow));
    Button_Exp->setEnabled(!editing);
}

// The opener's picker comes first; otherwise one is created at the first pick and kept for the
// later ones. When none can be created the action is aborted, so callers get a usable reference
// and need no check.
TRowPicker& TSelectRoomChargeItemEditForm::itemPicker()
{
    if (ChargeItemPicker) return *ChargeItemPicker;
    if (!ownItemPicker_) ownItemPicker_ = CreateRowPicker(kChargeItemPicker, this);
    if (!ownItemPicker_) zq::Abort();
    return *ownItemPicker_;
}

void TSelectRoomChargeItemEditForm::button_addClick(QObject* Sender)
{
    // A fixed item belongs to a room: without one there is nothing to add to.
    const QString room = roomId();
    // Checked before the base call, so that no new row is begun that would have no room.
    if (room.isEmpty()) zq::Abort();
    TZQAppPopForm::button_addClick(Sender);
    // Can be written only now: the base call has to open the new row first.
    Query.FieldByName(QStringLiteral("ROOM_RECORD_ID")).SetAsString(room);
    ZQDBComboEdit13->setFocus();
}

void TSelectRoomChargeItemEditForm::button_editClick(QObject* Sender)
{
    TZQAppPopForm::button_editClick(Sender);
    // The row being edited already has an item, so its formula is needed before the first amount
    // is typed. A new row gets its formula from PickChargeItem instead.
    Reactions->LoadFormula(ZQDBComboEdit13->text(), roomId());
}

// Both ways in act alike here, hence the unnamed parameter: the rule that Enter picks only into an
// empty input is kept by the OnSelect handler. Closing the picker without a choice leaves the row
// as it was.
void TSelectRoomChargeItemEditForm::PickChargeItem(bool)
{
    if (!Query.Editing()) return;
    TRowPicker& picker = itemPicker();
    if (ExecModal(picker.Window()) != QDialog::Accepted) return;
    // The formula of the item picked, before its values arrive: each copy recomputes with it.
    Reactions->LoadFormula(picker.ChosenText(QStringLiteral("CHARGE_ITEM_NAME")), roomId());
    for (const char* column : kPickedColumns) {
        const QString name = QString::fromLatin1(column);
        Query.FieldByName(name).SetAsString(picker.ChosenText(name));
    }
    RecalcUsageAndWear();
    // The copies came before the item's name: a tiered item's amount over its own bands.
    Reactions->ShowTieredMoney();
    ZQDBComboEdit6->setFocus();
}

void TSelectRoomChargeItemEditForm::RecalcUsageAndWear() { Reactions->RecalcUsageAndWear(roomId()); }

void TSelectRoomChargeItemEditForm::ZQDBComboEdit9ButtonClick()
{
    if (!Query.Editing()) return;
    // Declared outside the branch so that a picker created here lives until its code and name have
    // been read. Unlike the item picker it is not kept for the next click.
    std::unique_ptr<TTreePicker> own;
    TTreePicker* picker = ChargeTypePicker;
    if (!picker) {
        own = CreateTreePicker(kChargeTypePicker, this);
        picker = own.get();
    }
    if (!picker || ExecModal(picker->Window()) != QDialog::Accepted) return;
    Query.FieldByName(QStringLiteral("CHARGE_TYPE_ID")).SetAsString(picker->SelectedCode());
    Query.FieldByName(QStringLiteral("CHARGE_TYPE_NAME")).SetAsString(picker->SelectedName());
}

void TSelectRoomChargeItemEditForm::button_saveClick(QObject* Sender)
{
    // What is being typed counts in the amounts.
    if (!LeaveInputs(*Panel2)) return;
    if (!Query.Editing()) return;
    // The amounts stand as they were worked out while the clerk typed, or as typed.
    Reactions->StoreTimes();
    TZQAppPopForm::button_saveClick(Sender);
}

void TSelectRoomChargeItemEditForm::roomMoved()
{
    showHeading();
    RefreshQuery();
}

void TSelectRoomChargeItemEditForm::button1_firstClick(QObject*)
{
    // This test also covers a null RoomQuery, for which roomId() is empty, so the pointer can be
    // used below. The other room buttons rely on it too.
    if (roomId().isEmpty()) return;
    RoomQuery->First();
    roomMoved();
}

void TSelectRoomChargeItemEditForm::button1_priorClick(QObject*)
{
    if (roomId().isEmpty()) return;
    // Noted before the move, since afterwards record 1 could have been reached from record 2. From
    // record 2 the step goes to 1 without a hint; from record 1 the test 1 <= 1 holds and the hint
    // appears.
    const bool atFirst = RoomQuery->RecNo() <= 1;
    RoomQuery->Prior();
    roomMoved();
    if (atFirst) ShowHintBox(QStringLiteral("已到第一个纪录"));
}

void TSelectRoomChargeItemEditForm::button1_nextClick(QObject*)
{
    if (roomId().isEmpty()) return;
    // Also noted before the move: of 5 rooms, stepping from 4 to 5 gives no hint, and only a
    // further step at 5 does.
    const bool atLast = RoomQuery->RecNo() >= RoomQuery->RecordCount();
    RoomQuery->Next();
    roomMoved();
    if (atLast) ShowHintBox(QStringLiteral("已到最后一个纪录"));
}

void TSelectRoomChargeItemEditForm::button1_lastClick(QObject*)
{
    if (roomId().isEmpty()) return;
    RoomQuery->Last();
    roomMoved();
}

void TSelectRoomChargeItemEditForm::button_PayClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty() || !IsWindowRegistered(kBillLinesWindow)) return;
    const Reenable busy(button_Pay);
    TWindowContext c;
    c.Owner = this;
    // One room's lines of the current item.
    c.RoomDataSet = RoomQuery;
    // The window gets the live query, not a copy, so the current row tells it which item is meant.
    c.DataSet = &Query;
    c.RoomRecordId = roomId();
    ShowModalWindow(kBillLinesWindow, c);
}

void TSelectRoomChargeItemEditForm::Button_ExpClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty()) return;
    const Reenable busy(Button_Exp);
    ShowItemFormula(this, Query.FieldByName(QStringLiteral("CHARGE_ITEM_NAME")).AsString());
}

void TSelectRoomChargeItemEditForm::Button_PrintClick(QObject*)
{
    if (!Query.Active()) zq::Abort();
    std::unique_ptr<TSelectPrintTableForm> print(CreateForm<TSelectPrintTableForm>(this));
    print->MasterCaption = QStringLiteral("设置物业收费项目(主从报表模版)");
    print->PrintIndex = QStringLiteral("SelectRoomChargeItemEdit");
    print->NewTemplateKind = 2;
    // The letters M and D tie the two datasets to the fields below: room fields carry the alias M,
    // item columns the alias D.
    print->DataSetStatement1 = QStringLiteral("M,RoomForm.Query");
    print->DataSetStatement2 = QStringLiteral("D,SelectRoomChargeItemEditForm.Query");
    print->TemplateFolder = DatabaseFolder;
    print->TemplateTable.clear();
    print->SourceDataSet = &Query;
    const TFieldsDataArray rules = Query.FieldsData();
    // Stops at whichever ends first, the print columns or the rules. Each column goes to the
    // template and to Excel in the same order.
    for (int i = 0; i < FixedItemPrintColumns && i < int(rules->size()); ++i) {
        const TFieldsData& r = (*rules)[i];
        print->DetailFields.push_back({r.FieldName, r.Caption, QStringLiteral("D"), false, true});
        print->ExcelColumns.push_back({r.FieldName, {}, r.Caption});
    }
    if (RoomPrintFields) {
        // At most 48 room fields are passed on: of 60 the first 48, of 30 all.
        const int n = std::min<int>(48, int(RoomPrintFields->size()));
        for (int i = 0; i < n; ++i) {
            // A copy, so that the alias and flags set here do not alter the opener's own array.
            TPrintFields f = (*RoomPrintFields)[i];
            f.Alias = QStringLiteral("M");
            f.Master = true;
            f.Detail = false;
            print->MasterFields.push_back(f);
        }
    }
    print->ZQExcel.DataSet = &Query;
    print->ZQExcel.ReportName = QStringLiteral("物业固定收费项目");
    print->Button_Excel->setEnabled(true);
    print->ExtraVarName = QStringLiteral("物业位置");
    print->ExtraVarValue = RoomHeading(RoomQuery);
    // Holds for the whole print dialog and, being declared after `print`, is released before that
    // form is destroyed.
    const zq::ControlsOff controlsOff(Query);
    ExecModal(*print);
}
