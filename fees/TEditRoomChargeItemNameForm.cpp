/*
 * Takes the clerk through the meter readings of the CardQuery list. button_editClick rolls a row
 * into its next period, Enter in the chosen input reaches button_saveClick through enterSaves, and
 * a successful save moves on and calls button_editClick again until the last row. Three pieces of
 * state steer this loop: the visible radio buttons mark reading mode, savedByEnter_ marks a single
 * save as coming from Enter, and EndDatePreset carries the end date from row to row. Reactions
 * works out the amounts and needs the query and the decimal rule from FormShow, then a formula for
 * the row being edited.
 */
#include "fees/TEditRoomChargeItemNameForm.h"

#include "core/MessageBoxes.h"
#include "core/MoneyText.h"
#include "core/TZQQuery.h"
#include "fees/FixedItems.h"
#include "framework/inputs/InputLeave.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/RowButtons.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The colour is set in the label's own palette, so other labels keep theirs. The parent owns the
// result.
QLabel* RedLabel(QWidget* parent, const char* text)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(p);
    l->setWordWrap(true);
    return l;
}

} // namespace

TEditRoomChargeItemNameForm::TEditRoomChargeItemNameForm(QWidget* parent) : TZQBasePopEditShowForm(parent)
{
    setObjectName(QStringLiteral("EditRoomChargeItemNameForm"));
    setWindowTitle(QStringLiteral("物业固定收费数据抄录修改窗口"));
    resize(900, 440);
    QGridLayout* grid = BuildFixedItemInputs(*this, Panel1, nullptr, FixedItemLayout::MeterReading);
    // The notices go below whatever rows the shared inputs took up, so a change to that layout
    // does not make them overlap.
    int row = grid->rowCount();
    grid->addWidget(RedLabel(Panel1, "这里编辑修改的是物业固定的收费项目和计量仪表的数据，不是实际的收费单据,按抄表会自动将终止日期 "
                                     "+ 1 、终止表数填写到起始日期、起始"),
                    row++, 0, 1, 8);
    grid->addWidget(RedLabel(Panel1, "表数，开始录入下一时期的收费数据。当用量小于最小用量时,按最小用量收费"), row++, 0, 1, 8);
    for (const char* rule : {"合计用量 = (用量 +分摊耗损) × 计费次数", "收费金额 = 合计用量 × 收费价格"})
        grid->addWidget(new QLabel(QString::fromUtf8(rule), Panel1), row++, 0, 1, 8);
    RadioButton1 = new QRadioButton(QStringLiteral("在 终止表数 栏按回车键后保存"), Panel1);
    RadioButton2 = new QRadioButton(QStringLiteral("在 分摊耗损 栏按回车键后保存"), Panel1);
    RadioButton3 = new QRadioButton(QStringLiteral("按回车键后不保存"), Panel1);
    int column = 0;
    for (auto [button, name] : {std::pair{RadioButton1, "RadioButton1"}, std::pair{RadioButton2, "RadioButton2"},
                                std::pair{RadioButton3, "RadioButton3"}}) {
        button->setObjectName(QString::fromLatin1(name));
        // Clicking an option must not take the focus from the reading being typed, and Tab passes
        // the options by.
        button->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(button, row, column, 1, 2);
        column += 3;
    }
    RadioButton1->setChecked(true);
    showReading(false);

    // The two base buttons get new meanings: the add button edits the current row and the edit
    // button reads the meter. Nothing in this window inserts a row.
    Button_add->setText(QStringLiteral("编辑[F5]"));
    button_edit->setText(QStringLiteral("抄表[F6]"));
    Button_Exp = AddButton(Panel2, "Button_Exp", QStringLiteral("计算公式显示"));
    BindClick(Button_Exp, [this](QObject* s) { Button_ExpClick(s); });
    Button_Print->setVisible(false);
    button_Ok->setVisible(false);

    ZQDBEdit80->OnSelect = [this](bool& stay) { enterSaves(RadioButton1, stay); };
    ZQDBEdit82->OnSelect = [this](bool& stay) { enterSaves(RadioButton2, stay); };
    Reactions = std::make_unique<TFixedItemReactions>(*this, ChargeLineKind::MeterReading);
}

// Reactions was built on this form and its inputs, so it is released first, while they all still
// exist.
TEditRoomChargeItemNameForm::~TEditRoomChargeItemNameForm() { Reactions.reset(); }

void TEditRoomChargeItemNameForm::FormShow()
{
    BindFixedItemInputs(*this, CardQuery);
    BindDateInput(ZQDBComboEdit6, CardQuery, ZQDBEdit79);
    BindDateInput(ZQDBComboEdit14, CardQuery, ZQDBEdit80);
    for (TZQDBComboEdit* e : {ZQDBComboEdit2, ZQDBComboEdit3, ZQDBComboEdit1}) BindDateInput(e, CardQuery, nullptr);
    // The query and Money are set by the register after the constructor has run, so Reactions gets
    // them here, before the base class shows the card.
    Reactions->SetDataSet(CardQuery);
    Reactions->Rule = Money;
    LimitFixedItemAmounts(*this, Money);
    TZQBasePopEditShowForm::FormShow();
    ShowRoomHeading();
}

void TEditRoomChargeItemNameForm::ShowRoomHeading() { Label_Title->setText(RoomHeading(CardQuery)); }

// The hide flag is asked rather than isVisible, which is also false while the window itself is not
// on screen.
bool TEditRoomChargeItemNameForm::readingShown() const { return !RadioButton1->isHidden(); }

void TEditRoomChargeItemNameForm::showReading(bool on)
{
    for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3}) b->setVisible(on);
}

void TEditRoomChargeItemNameForm::loadFormula()
{
    Reactions->LoadFormula(ZQDBComboEdit13->text(), card().FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString());
}

// Opens the row as it stands, without the roll forward, and leaves the reading options as they
// are.
void TEditRoomChargeItemNameForm::Button_addClick(QObject*)
{
    if (card().IsEmpty()) return;
    EditRow(card());
    loadFormula();
}

void TEditRoomChargeItemNameForm::button_editClick(QObject*)
{
    TZQQuery& q = card();
    if (q.IsEmpty()) return;
    EditRow(q);
    loadFormula();
    showReading(true);
    // Needs the row in edit, as it rewrites its period. A row ending on 31 March at 120 now starts
    // on 1 April at 120.
    RollMeterForward(q, EndDatePreset);
    // The first row of a pass has no end date to take over, so the clerk begins there; later rows
    // need just the reading.
    if (EndDatePreset.isEmpty())
        ZQDBComboEdit14->setFocus();
    else
        ZQDBEdit80->setFocus();
}

void TEditRoomChargeItemNameForm::enterSaves(QRadioButton* option, bool& stay)
{
    if (!readingShown() || !option->isChecked() || !CardQuery || !CardQuery->Editing()) return;
    // The save places the focus itself, on the next row's input, so Enter must not move it as
    // well.
    stay = true;
    savedByEnter_ = true;
    button_saveClick(option);
}

void TEditRoomChargeItemNameForm::button_saveClick(QObject*)
{
    // Clears the flag on all ways out, early returns and exceptions included; otherwise a later
    // click on the save button would count as Enter.
    struct ClearFlag {
        bool& flag;
        ~ClearFlag() { flag = false; }
    } clear{savedByEnter_};
    // A save by the button ends reading mode, which stops the step to the next row further down.
    if (!savedByEnter_) showReading(false);
    TZQQuery& q = card();
    if (q.Editing()) {
        // What is being typed counts in the amounts, and an amount the input refuses stops
        // the save. The total and the amount were worked out as the clerk typed (the usage
        // read kept, the minimum charged in its place): the row stores them as shown.
        if (!LeaveInputs(*Panel2)) return;
        Reactions->StoreTimes();
    }
    SaveRow(q, *Panel2);
    // A row still in edit was not stored, so the window stays on it with the input kept.
    if (q.Editing() || !readingShown()) return;

    // A reading saved by Enter: on to the next row with the same end date.
    EndDatePreset = q.FieldByName(QStringLiteral("CHARGE_END_DATE")).AsString();
    // Taken before Next, because afterwards the last row and the one before it can no longer be
    // told apart. With 12 rows, saving row 11 opens row 12, while saving row 12 shows the hint and
    // stops.
    const bool atLast = q.RecNo() >= q.RecordCount();
    q.Next();
    ShowRoomHeading();
    if (atLast) {
        ShowHintBox(QStringLiteral("已到最后一条记录"));
        return;
    }
    button_editClick(button_edit);
}

void TEditRoomChargeItemNameForm::button_cancelClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button_cancelClick(Sender);
    // Ends reading mode but keeps EndDatePreset, so the next 抄表 starts with the end date saved
    // last.
    showReading(false);
}

void TEditRoomChargeItemNameForm::button1_firstClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button1_firstClick(Sender);
    ShowRoomHeading();
}

void TEditRoomChargeItemNameForm::button1_priorClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button1_priorClick(Sender);
    ShowRoomHeading();
}

void TEditRoomChargeItemNameForm::button1_nextClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button1_nextClick(Sender);
    ShowRoomHeading();
}

void TEditRoomChargeItemNameForm::button1_lastClick(QObject* Sender)
{
    TZQBasePopEditShowForm::button1_lastClick(Sender);
    ShowRoomHeading();
}

void TEditRoomChargeItemNameForm::Button_ExpClick(QObject*)
{
    if (!CardQuery || !CardQuery->Active() || CardQuery->IsEmpty()) return;
    // Blocks a second click while the formula is shown. It must be a named object: a temporary
    // would enable the button again at once.
    const TDisabledWhileShown busy(Button_Exp);
    ShowItemFormula(this, CardQuery->FieldByName(QStringLiteral("CHARGE_ITEM_NAME")).AsString());
}
