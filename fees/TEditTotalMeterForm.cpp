/*
 * Runs the card for the readings of total meters, where a row belongs to a property node and a
 * charge item. A new row gets its node from NodeCode, which pickNode fills and setNode writes; the
 * usage is recalculated by readingsChanged as the two readings are typed. Reading is a loop:
 * button_readClick rolls the row forward, Enter in ZQDBEdit3 calls button_saveClick, and that
 * moves on and calls button_readClick again until the last row. The visible radio buttons mark
 * reading mode, savedByEnter_ marks a single save, and EndDatePreset hands the end date on.
 */
#include "fees/TEditTotalMeterForm.h"

#include "core/DbHelpers.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/MoneyText.h"
#include "core/TZQDataSource.h"
#include "core/TZQQuery.h"
#include "core/TreeCodes.h"
#include "fees/ChargeCalculation.h"
#include "fees/FeeRules.h"
#include "fees/FixedItemInputs.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/RowButtons.h"
#include "framework/windows/WindowRegistry.h"

#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The root of the node tree. Button_addClick treats it like no node at all and asks for another
// one.
const QString kRoot = QStringLiteral("G001");

// Names the column alone; the query follows in FormShow. The parent owns the input.
TZQDBComboEdit* ComboEdit(QWidget* parent, const char* name, const char* field, bool date)
{
    auto* e = new TZQDBComboEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDataField(QString::fromLatin1(field));
    if (date) e->SetEditType(etDate);
    return e;
}

} // namespace

// End minus start: 120 and 150.5 give 30.5. Nothing is clamped, so an end below the start gives a
// negative usage.
QString MeterUsage(const QString& startReading, const QString& endReading)
{
    return NumberText(MoneyTextToNumber(endReading) - MoneyTextToNumber(startReading));
}

TEditTotalMeterForm::TEditTotalMeterForm(QWidget* parent) : TZQBasePopEditShowForm(parent)
{
    setObjectName(QStringLiteral("EditTotalMeterForm"));
    setWindowTitle(QStringLiteral("总表走表量录入编辑窗口"));
    resize(800, 360);
    auto* grid = new QGridLayout(Panel1);
    Label_Title = new QLabel(Panel1);
    Label_Title->setObjectName(QStringLiteral("Label_Title"));
    Label_Title->setAlignment(Qt::AlignCenter);
    Label_Title->setFixedWidth(777);
    grid->addWidget(Label_Title, 0, 0, 1, 4, Qt::AlignHCenter);

    ZQDBComboEdit1 = ComboEdit(Panel1, "ZQDBComboEdit1", "CHARGE_ITEM_NAME", false);
    ZQDBEdit1 = FeeEdit(Panel1, "ZQDBEdit1", nullptr, QStringLiteral("CHARGE_TYPE_NAME"), 2);
    ZQDBComboEdit2 = ComboEdit(Panel1, "ZQDBComboEdit2", "CHARGE_START_DATE", true);
    ZQDBEdit2 = FeeEdit(Panel1, "ZQDBEdit2", nullptr, QStringLiteral("CHARGE_START_DATA"), 0, 15);
    ZQDBComboEdit3 = ComboEdit(Panel1, "ZQDBComboEdit3", "CHARGE_END_DATE", true);
    ZQDBEdit3 = FeeEdit(Panel1, "ZQDBEdit3", nullptr, QStringLiteral("CHARGE_END_DATA"), 0, 15);
    ZQDBEdit4 = FeeEdit(Panel1, "ZQDBEdit4", nullptr, QStringLiteral("CHARGE_MOVE_DATA"), 2);
    ZQDBEdit5 = FeeEdit(Panel1, "ZQDBEdit5", nullptr, QStringLiteral("NOTE"), 0, 160);
    for (TZQDBEdit* e : {ZQDBEdit2, ZQDBEdit3, ZQDBEdit4}) e->SetEditType(etFloat);
    struct Placed {
        QWidget* input;
        const char* caption;
    };
    // Each row pairs two inputs, which puts a date beside its reading. 终止表数 has i = 5, so it goes
    // to row 1 + 5 / 2 = 3, label in column 2 and input in column 3. Reordering the list breaks
    // these pairs; the eight entries end in row 4, clear of the hint in row 6.
    const Placed placed[] = {{ZQDBComboEdit1, "收费项目"}, {ZQDBEdit1, "收费类别"}, {ZQDBComboEdit2, "起始日期"},
                             {ZQDBEdit2, "起始表数"},      {ZQDBComboEdit3, "终止日期"}, {ZQDBEdit3, "终止表数"},
                             {ZQDBEdit4, "用量"},          {ZQDBEdit5, "备注"}};
    int i = 0;
    for (const Placed& p : placed) {
        grid->addWidget(new QLabel(QString::fromUtf8(p.caption), Panel1), 1 + i / 2, (i % 2) * 2);
        grid->addWidget(p.input, 1 + i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    auto* hint = new QLabel(QStringLiteral("按抄表会自动将终止日期 + 1 、终止表数填写到起始日期、起始表数，开始录入下一时期的收费数据。"),
                            Panel1);
    hint->setWordWrap(true);
    grid->addWidget(hint, 6, 0, 1, 4);
    RadioButton1 = new QRadioButton(QStringLiteral("在 终止表数 栏按回车键后保存"), Panel1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("按回车键后不保存"), Panel1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // Without focus of their own the options can be clicked in the middle of a reading, and the
    // cursor stays in the input.
    for (QRadioButton* b : {RadioButton1, RadioButton2}) b->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(RadioButton1, 7, 0, 1, 2);
    grid->addWidget(RadioButton2, 7, 2, 1, 2);
    RadioButton1->setChecked(true);
    // Hidden options mean that no reading is under way; button_readClick shows them.
    showReading(false);

    button_read = AddButton(Panel2, "button_read", QStringLiteral("抄表[F11]"));
    Button_RoomType = AddButton(Panel2, "Button_RoomType", QStringLiteral("物业项目选择"));
    Button_add->setText(QStringLiteral("新增[F5]"));
    Button_Print->setVisible(false);
    button_Ok->setVisible(false);
    // Takes the print button away from the data source as well, so a state change no longer
    // reaches it.
    DS.Button_Print = nullptr;
    BindClick(button_read, [this](QObject* s) { button_readClick(s); });
    BindClick(Button_RoomType, [this](QObject* s) { Button_RoomTypeClick(s); });

    ZQDBComboEdit1->OnButtonClick = [this](QObject*) { PickChargeItem(); };
    // Enter on an empty charge item opens the picker; with an item filled in, Enter goes on as
    // usual. After a pick PickChargeItem has already moved the focus to the start date, and after
    // a cancelled one it should remain here, so the input must not move it in either case.
    ZQDBComboEdit1->OnSelect = [this](bool& stay) {
        if (!CardQuery || !CardQuery->Editing() || !ZQDBComboEdit1->text().trimmed().isEmpty()) return;
        PickChargeItem();
        stay = true;
    };
    // Enter saves just in reading mode, with the first option chosen and the row in edit. The flag
    // has to be set before the call, since button_saveClick reads it to decide whether to go on to
    // the next meter.
    ZQDBEdit3->OnSelect = [this](bool& stay) {
        if (!readingShown() || !RadioButton1->isChecked() || !CardQuery || !CardQuery->Editing()) return;
        stay = true;
        savedByEnter_ = true;
        button_saveClick(ZQDBEdit3);
    };
    // textChanged also fires when a row is loaded into the inputs, not just on typing;
    // readingsChanged sorts that out by asking for an open edit.
    for (TZQDBEdit* e : {ZQDBEdit2, ZQDBEdit3}) connect(e, &QLineEdit::textChanged, this, [this] { readingsChanged(); });
    DS.OnStateChange = [this](TZQDataSource*) { DSStateChange(); };
}

void TEditTotalMeterForm::FormShow()
{
    for (TZQDBEdit* e : {ZQDBEdit1, ZQDBEdit2, ZQDBEdit3, ZQDBEdit4, ZQDBEdit5}) e->SetDataSet(CardQuery);
    for (TZQDBComboEdit* e : {ZQDBComboEdit1, ZQDBComboEdit2, ZQDBComboEdit3}) e->SetDataSet(CardQuery);
    BindDateInput(ZQDBComboEdit2, CardQuery, ZQDBEdit2);
    BindDateInput(ZQDBComboEdit3, CardQuery, ZQDBEdit3);
    TZQBasePopEditShowForm::FormShow();
    ShowTitle();
    // Called by hand so that the two extra buttons are right from the start, even if showing the
    // card brought no state change.
    DSStateChange();
}

bool TEditTotalMeterForm::FormKeyDown(QKeyEvent* event)
{
    // F11 reads the meter here: the card prints nothing.
    if (event->key() == Qt::Key_F11 && event->modifiers() == Qt::NoModifier) {
        // Returning true keeps the plain F11 from the base class. With a modifier held, the key
        // still goes there.
        ClickIfUsable(button_read);
        return true;
    }
    return TZQBasePopEditShowForm::FormKeyDown(event);
}

void TEditTotalMeterForm::DSStateChange()
{
    // Reading opens the row for editing, so it is allowed exactly when the edit button is.
    // Choosing a node writes into the row and therefore needs the edit already open.
    button_read->setEnabled(button_edit->isEnabled());
    Button_RoomType->setEnabled(CardQuery && CardQuery->Editing());
}

void TEditTotalMeterForm::readingsChanged()
{
    // Showing another row changes the texts too, and its stored usage must not be rewritten then.
    // The usage is taken from the inputs' texts, so it follows what is being typed.
    if (!CardQuery || !CardQuery->Editing()) return;
    CardQuery->FieldByName(QStringLiteral("CHARGE_MOVE_DATA")).SetAsString(MeterUsage(ZQDBEdit2->text(), ZQDBEdit3->text()));
}

void TEditTotalMeterForm::ShowTitle()
{
    QString code;
    if (CardQuery && CardQuery->Active() && !CardQuery->IsEmpty())
        code = CardQuery->FieldByName(QStringLiteral("ROOM_TYPE_ID")).AsString();
    Label_Title->setText(code.isEmpty() ? QString() : RoomTypeNamePath(code));
}

// Asks the hide flag, which holds even before the window is on screen, unlike isVisible.
bool TEditTotalMeterForm::readingShown() const { return !RadioButton1->isHidden(); }

void TEditTotalMeterForm::showReading(bool on)
{
    RadioButton1->setVisible(on);
    RadioButton2->setVisible(on);
}

// Uses the register's picker when there is one, else makes its own, which is freed on return; the
// code is therefore copied out first. NodeCode changes only on OK and then also serves the rows
// added later.
bool TEditTotalMeterForm::pickNode()
{
    std::unique_ptr<TTreePicker> own;
    TTreePicker* picker = RegionPicker;
    if (!picker) {
        own = CreateTreePicker(QStringLiteral("SelectRoomTypeForm"), this);
        picker = own.get();
    }
    if (!picker || ExecModal(picker->Window()) != QDialog::Accepted) return false;
    NodeCode = picker->SelectedCode();
    return true;
}

// The row must be in edit. Code, name and heading are set together so that they name the same
// node.
void TEditTotalMeterForm::setNode(const QString& code)
{
    card().FieldByName(QStringLiteral("ROOM_TYPE_ID")).SetAsString(code);
    // The node's name shows in the register's list with the row, though it is not stored.
    if (zq::Field* name = card().FindField(QStringLiteral("ROOM_TYPE_NAME")))
        name->SetAsString(QueryStringFmt(zq::kMainDatabase,
                                         QStringLiteral("SELECT ROOM_TYPE_NAME FROM ZQ_ROOM_TYPE_TABLE WHERE ROOM_TYPE_ID = :ID"),
                                         {{QStringLiteral("ID"), code}}));
    Label_Title->setText(RoomTypeNamePath(code));
}

void TEditTotalMeterForm::Button_addClick(QObject* Sender)
{
    card();
    // The node is settled before the base class opens the new row, so giving up in the picker
    // leaves no unfinished row behind.
    if (NodeCode.isEmpty() || NodeCode == kRoot) {
        if (!pickNode()) {
            ShowHintBox(QStringLiteral("必须选择一个物业项目节点"));
            return;
        }
    }
    TZQBasePopEditShowForm::Button_addClick(Sender);
    setNode(NodeCode);
    ZQDBComboEdit1->setFocus();
}

void TEditTotalMeterForm::Button_RoomTypeClick(QObject*)
{
    if (!CardQuery || !CardQuery->Editing()) return;
    if (pickNode()) setNode(NodeCode);
}

void TEditTotalMeterForm::PickChargeItem()
{
    if (!CardQuery || !CardQuery->Editing()) return;
    std::unique_ptr<TRowPicker> own;
    TRowPicker* picker = ChargeItemPicker;
    if (!picker) {
        own = CreateRowPicker(QStringLiteral("SelectChargeItemEditForm"), this);
        picker = own.get();
    }
    if (!picker || ExecModal(picker->Window()) != QDialog::Accepted) return;
    // The three columns are copied together so that item and category match. CHARGE_TYPE_ID has no
    // input on the card and would otherwise keep the category of the item chosen before.
    for (const char* column : {"CHARGE_ITEM_NAME", "CHARGE_TYPE_ID", "CHARGE_TYPE_NAME"}) {
        const QString name = QString::fromLatin1(column);
        CardQuery->FieldByName(name).SetAsString(picker->ChosenText(name));
    }
    ZQDBComboEdit2->setFocus();
}

void TEditTotalMeterForm::button_readClick(QObject*)
{
    // A missing or closed query ends the click through Abort, while an empty list simply has
    // nothing to read.
    if (!CardQuery || !CardQuery->Active()) zq::Abort();
    TZQQuery& q = *CardQuery;
    if (q.IsEmpty()) return;
    EditRow(q);
    showReading(true);
    // Works on the row opened just above. A period ending on 31 March at 500 is followed by one
    // starting on 1 April at 500, with the preset handed in for its end date.
    RollMeterForward(q, EndDatePreset);
    // Without a preset the end date must be entered first; with one the clerk can type the reading
    // straight away.
    if (EndDatePreset.isEmpty())
        ZQDBComboEdit3->setFocus();
    else
        ZQDBEdit3->setFocus();
}

void TEditTotalMeterForm::button_saveClick(QObject* Sender)
{
    // The destructor resets the flag however the method is left, also by an exception from the
    // save, so that it holds for one save.
    struct ClearFlag {
        bool& flag;
        ~ClearFlag() { flag = false; }
    } clear{savedByEnter_};
    // Saving with the button leaves reading mode, and the check after the save then stops here.
    if (!savedByEnter_) showReading(false);
    TZQBasePopEditShowForm::button_saveClick(Sender);
    TZQQuery& q = card();
    // The outcome is read from the row's state: still in edit means it was not stored, so the
    // window does not move on.
    if (q.Editing() || !readingShown()) return;
    // Saved by Enter: the next meter, with the same end date.
    EndDatePreset = q.FieldByName(QStringLiteral("CHARGE_END_DATE")).AsString();
    // Must be worked out before Next moves the row. In a list of 5, saving row 4 goes on to row 5,
    // and saving row 5 ends with the hint.
    const bool atLast = q.RecNo() >= q.RecordCount();
    q.Next();
    // Comes before the hint and the next reading, because the next meter may belong to another
    // node.
    ShowTitle();
    if (atLast) {
        ShowHintBox(QStringLiteral("已到最后一条记录"));
        return;
    }
    button_readClick(button_read);
}

void TEditTotalMeterForm::button_cancelClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button_cancelClick(Sender);
    showReading(false);
    // setNode may have put a node into the heading that the cancel has just dropped, so the
    // heading is read from the row again.
    ShowTitle();
}

void TEditTotalMeterForm::button1_firstClick(QObject* Sender)
{
    // The base class moves first in all four of these handlers, as ShowTitle reads the node of the
    // row that is current when it runs.
    TZQBasePopEditShowForm::button1_firstClick(Sender);
    ShowTitle();
}

void TEditTotalMeterForm::button1_priorClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button1_priorClick(Sender);
    ShowTitle();
}

void TEditTotalMeterForm::button1_nextClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button1_nextClick(Sender);
    ShowTitle();
}

void TEditTotalMeterForm::button1_lastClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button1_lastClick(Sender);
    ShowTitle();
}
