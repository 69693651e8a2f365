/*
 * Lays out the inputs of one charge due on a panel and runs the logic behind them. While the row
 * is being inserted or edited, a changed input computes the next column and writes it through the
 * query. The bound input of that column then reacts, so a change travels from the readings through
 * usage, total and money to the owed amount. A pick feeds the same chain by writing the item's
 * columns one after another, and the item's formula is loaded after it. BeforeSave has to run
 * before the row is posted, because the tiered amount is worked out there and not while typing.
 */
#include "charges/ChargeDueEntry.h"

#include "charges/ChargeDue.h"
#include "charges/TSelectMonthForm.h"
#include "core/DbHelpers.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/MoneyText.h"
#include "core/TZQDataSource.h"
#include "core/TZQQuery.h"
#include "fees/ChargeCalculation.h"
#include "fees/FeeRules.h"
#include "fees/FixedItemInputs.h"
#include "fees/FixedItems.h"
#include "fees/TSelectRoomChargeItemForm.h"
#include "framework/dialogs/OptionPickers.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Dataset.h"
#include "recordcard/Cp936Limit.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const QString kChargeItemPicker = QStringLiteral("SelectChargeItemEditForm");
const QString kChargeTypePicker = QStringLiteral("SelectChargeTypeForm");

TZQDBComboEdit* ComboEdit(QWidget* parent, const char* name, const char* field, bool date = false)
{
    auto* e = new TZQDBComboEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDataField(QString::fromLatin1(field));
    if (date) e->SetEditType(etDate);
    return e;
}

TZQDBEdit* NumberInput(QWidget* parent, const char* name, const char* field, int tag = 0)
{
    TZQDBEdit* e = FeeEdit(parent, name, nullptr, QString::fromLatin1(field), tag);
    e->SetEditType(etFloat);
    return e;
}

// The columns a fixed item gives a charge due, in the order they are copied: each copy
// recomputes what follows from it, and the later copies overwrite those results.
const char* const kFixedItemColumns[] = {
    "CHARGE_ITEM_NAME", "CHARGE_TYPE_ID",   "CHARGE_TYPE_NAME",    "CHARGE_PRICE",     "CHARGE_MIN_NUMBER",
    "CHARGE_START_DATE", "CHARGE_START_DATA", "CHARGE_END_DATE",    "CHARGE_END_DATA",  "CHARGE_MONTH_NUMBER",
    "CHARGE_MOVE_DATA",  "CHARGE_WEAR",       "CHARGE_SUM_DATA",    "CHARGE_MONEY",     "CHARGE_EXPLAIN",
};
// The single-entry card's order: the minimum usage after the readings.
const char* const kFixedItemColumnsMinimumLater[] = {
    "CHARGE_ITEM_NAME", "CHARGE_TYPE_ID",   "CHARGE_TYPE_NAME",  "CHARGE_PRICE",        "CHARGE_START_DATE",
    "CHARGE_START_DATA", "CHARGE_END_DATE",  "CHARGE_END_DATA",   "CHARGE_MIN_NUMBER",   "CHARGE_MONTH_NUMBER",
    "CHARGE_MOVE_DATA",  "CHARGE_WEAR",      "CHARGE_SUM_DATA",   "CHARGE_MONEY",        "CHARGE_EXPLAIN",
};
// Unlike a fixed item, a temporary one brings no dates, readings or amounts. Its usage is typed or
// comes from ApplyItemFormulaValues, and the money follows through the input reactions.
const char* const kTemporaryItemColumns[] = {"CHARGE_ITEM_NAME", "CHARGE_TYPE_ID", "CHARGE_TYPE_NAME",
                                             "CHARGE_PRICE",     "CHARGE_EXPLAIN", "CHARGE_MIN_NUMBER"};

Decimal Number(const QString& text) { return MoneyTextToNumber(text); }

} // namespace

// Either input may be null and is then passed over, so a window that lacks one of the two amounts
// can still call this. The caption handed along is the amount's Chinese name.
void LimitChargeDueAmounts(TChargeDueInputs& in, const DecimalRule& rule)
{
    if (in.ZQDBEdit99) in.ZQDBEdit99->SetAmountDecimals(rule.decimals, QStringLiteral("收费金额"));
    if (in.ZQDBEdit3) in.ZQDBEdit3->SetAmountDecimals(rule.decimals, QStringLiteral("未交金额"));
}

QGridLayout* BuildChargeDueInputs(TChargeDueInputs& in, QWidget* panel, zq::Dataset* ds, const QString& clientCaption)
{
    auto* grid = new QGridLayout(panel);
    in.ZQDBComboEdit3 = ComboEdit(panel, "ZQDBComboEdit3", "CHARGE_MONTH");
    in.ZQDBComboEdit13 = ComboEdit(panel, "ZQDBComboEdit13", "CHARGE_ITEM_NAME");
    in.ZQDBComboEdit9 = ComboEdit(panel, "ZQDBComboEdit9", "CHARGE_TYPE_NAME");
    in.ZQDBEdit4 = FeeEdit(panel, "ZQDBEdit4", nullptr, QStringLiteral("CLIENT_NAME"), 0, 30);
    in.ZQDBComboEdit6 = ComboEdit(panel, "ZQDBComboEdit6", "CHARGE_START_DATE", true);
    in.ZQDBEdit79 = NumberInput(panel, "ZQDBEdit79", "CHARGE_START_DATA");
    in.ZQDBComboEdit14 = ComboEdit(panel, "ZQDBComboEdit14", "CHARGE_END_DATE", true);
    in.ZQDBEdit80 = NumberInput(panel, "ZQDBEdit80", "CHARGE_END_DATA");
    in.ZQDBEdit81 = NumberInput(panel, "ZQDBEdit81", "CHARGE_MOVE_DATA");
    in.ZQDBEdit82 = NumberInput(panel, "ZQDBEdit82", "CHARGE_WEAR");
    in.ZQDBEdit5 = NumberInput(panel, "ZQDBEdit5", "CHARGE_MIN_NUMBER");
    in.ZQDBEdit13 = NumberInput(panel, "ZQDBEdit13", "CHARGE_MONTH_NUMBER");
    // The total here and the paid amount below are the two number inputs created with Tag 2, the
    // same Tag the picked-only inputs get further down. Neither is meant for typing: the total is
    // computed by storeTotal.
    in.ZQDBEdit101 = NumberInput(panel, "ZQDBEdit101", "CHARGE_SUM_DATA", 2);
    in.ZQDBEdit83 = NumberInput(panel, "ZQDBEdit83", "CHARGE_PRICE");
    in.ZQDBEdit99 = NumberInput(panel, "ZQDBEdit99", "CHARGE_MONEY");
    in.ZQDBEdit2 = NumberInput(panel, "ZQDBEdit2", "CHARGE_PAY_MONEY", 2);
    in.ZQDBEdit3 = NumberInput(panel, "ZQDBEdit3", "CHARGE_OWE_MONEY");
    in.ZQDBEdit1 = FeeEdit(panel, "ZQDBEdit1", nullptr, QStringLiteral("CHARGE_EXPLAIN"), 0, 30);
    in.ZQDBComboEdit2 = ComboEdit(panel, "ZQDBComboEdit2", "CHARGE_LIMIT_DATE", true);
    in.ZQDBEdit18 = FeeEdit(panel, "ZQDBEdit18", nullptr, QStringLiteral("NOTE"), 0, 160);
    // The item and the category come only from their pickers.
    SetTag(in.ZQDBComboEdit13, 2);
    SetTag(in.ZQDBComboEdit9, 2);
    LimitToCp936(in.ZQDBComboEdit3, 12);

    in.Label_Client = new QLabel(clientCaption, panel);
    in.Label_Client->setObjectName(QStringLiteral("Label_Client"));
    // Each entry has either a ready label or a caption, not both. The resident's label is made
    // beforehand because it is kept in the struct with the caller's caption; the others get a new
    // label in the loop.
    struct Placed {
        QWidget* input;
        QLabel* label;
        const char* caption;
    };
    const Placed placed[] = {
        {in.ZQDBComboEdit3, nullptr, "费用年月"}, {in.ZQDBComboEdit13, nullptr, "收费项目"},
        {in.ZQDBComboEdit9, nullptr, "收费类别"}, {in.ZQDBEdit4, in.Label_Client, nullptr},
        {in.ZQDBComboEdit6, nullptr, "起始日期"}, {in.ZQDBEdit79, nullptr, "起始表数"},
        {in.ZQDBComboEdit14, nullptr, "终止日期"}, {in.ZQDBEdit80, nullptr, "终止表数"},
        {in.ZQDBEdit81, nullptr, "用量"},         {in.ZQDBEdit82, nullptr, "分摊耗损"},
        {in.ZQDBEdit5, nullptr, "最小用量"},      {in.ZQDBEdit13, nullptr, "计费次数"},
        {in.ZQDBEdit101, nullptr, "合计用量"},    {in.ZQDBEdit83, nullptr, "收费价格"},
        {in.ZQDBEdit99, nullptr, "收费金额"},     {in.ZQDBEdit2, nullptr, "已交金额"},
        {in.ZQDBEdit3, nullptr, "未交金额"},      {in.ZQDBEdit1, nullptr, "收费说明"},
        {in.ZQDBComboEdit2, nullptr, "交费期限"}, {in.ZQDBEdit18, nullptr, "备注"},
    };
    int i = 0;
    for (const Placed& p : placed) {
        // Four pairs of label and input fill a row, so the grid is eight columns wide. Entry 5
        // lands in row 5 / 4 = 1, its label in column (5 % 4) * 2 = 2 and its input in column 3.
        const int row = i / 4;
        const int column = (i % 4) * 2;
        grid->addWidget(p.label ? p.label : new QLabel(QString::fromUtf8(p.caption), panel), row, column);
        grid->addWidget(p.input, row, column + 1);
        ++i;
    }
    // Rounds up to the first row below the inputs: 20 entries give (20 + 3) / 4 = 5, so the three
    // formula lines take rows 5 to 7, each across all eight columns. A partly filled last row
    // would be skipped as well.
    int row = (i + 3) / 4;
    for (const char* line : {"合计用量 = (用量 +分摊耗损) × 计费次数", "收费金额 = 合计用量 × 收费价格",
                             "当 最小用量 大于 用量 时，  合计用量 = (最小用量 +分摊耗损) × 计费次数"}) {
        auto* label = new QLabel(QString::fromUtf8(line), panel);
        label->setStyleSheet(QStringLiteral("color: #0000ff"));
        grid->addWidget(label, row++, 0, 1, 8);
    }
    // The dataset is attached last, when field names, edit types, Tags and limits are already in
    // place. An input added to the struct must also be added to one of these two loops, or it
    // shows no data.
    for (TZQDBEdit* e : {in.ZQDBEdit4, in.ZQDBEdit79, in.ZQDBEdit80, in.ZQDBEdit81, in.ZQDBEdit82, in.ZQDBEdit5,
                         in.ZQDBEdit13, in.ZQDBEdit101, in.ZQDBEdit83, in.ZQDBEdit99, in.ZQDBEdit2, in.ZQDBEdit3,
                         in.ZQDBEdit1, in.ZQDBEdit18})
        e->SetDataSet(ds);
    for (TZQDBComboEdit* e : {in.ZQDBComboEdit3, in.ZQDBComboEdit13, in.ZQDBComboEdit9, in.ZQDBComboEdit6,
                              in.ZQDBComboEdit14, in.ZQDBComboEdit2})
        e->SetDataSet(ds);
    return grid;
}

// ---------------------------------------------------------------- the entry

TChargeDueEntry::TChargeDueEntry(TChargeDueInputs& inputs, TZQQuery& query, QWidget* window)
    : in_(inputs), q_(query), window_(window)
{
    // The handlers capture this, so the connections are kept for the destructor to cut: the inputs
    // belong to the panel and may live longer than the entry. With the input as context object, Qt
    // also drops a connection when its input goes.
    auto on = [this](TZQDBEdit* input, auto handler) {
        connections_.push_back(QObject::connect(input, &QLineEdit::textChanged, input, handler));
    };
    on(in_.ZQDBEdit79, [this] { readingsChanged(); });
    on(in_.ZQDBEdit80, [this] { readingsChanged(); });
    on(in_.ZQDBEdit81, [this] { usageChanged(); });
    // Wear, minimum and times go straight into the total. The editing test stands in the handler
    // because storeTotal, storeMoney and storeOwe do not test it themselves; without it a text
    // change outside an edit would try to write the column.
    for (TZQDBEdit* e : {in_.ZQDBEdit82, in_.ZQDBEdit5, in_.ZQDBEdit13})
        on(e, [this] {
            if (editing()) storeTotal();
        });
    for (TZQDBEdit* e : {in_.ZQDBEdit101, in_.ZQDBEdit83})
        on(e, [this] {
            if (editing()) storeMoney();
        });
    // The owed input is listed among its own sources on purpose: typing in it runs storeOwe, which
    // puts the computed amount back.
    for (TZQDBEdit* e : {in_.ZQDBEdit99, in_.ZQDBEdit2, in_.ZQDBEdit3})
        on(e, [this] {
            if (editing()) storeOwe();
        });

    // The button forces the dialog even over a filled period, while the Enter path below opens it
    // for an empty one and otherwise moves on.
    in_.ZQDBComboEdit3->OnButtonClick = [this](QObject*) { PickChargeMonth(true); };
    in_.ZQDBComboEdit3->OnSelect = [this](bool& stay) {
        // PickChargeMonth places the focus itself, on the item input, so stay is set whatever the
        // outcome.
        stay = true;
        PickChargeMonth(false);
    };
    in_.ZQDBComboEdit13->OnButtonClick = [this](QObject*) { PickOughtChargeItem(true); };
    in_.ZQDBComboEdit13->OnSelect = [this](bool& stay) {
        // With an item already held, or outside an edit, stay is left as it came and no choice is
        // offered.
        if (!editing() || !in_.ZQDBComboEdit13->text().trimmed().isEmpty()) return;
        stay = true;
        PickOughtChargeItem(false);
    };
    in_.ZQDBComboEdit9->OnButtonClick = [this](QObject*) { PickChargeType(); };
    BindDateInput(in_.ZQDBComboEdit6, &q_, in_.ZQDBEdit79);
    BindDateInput(in_.ZQDBComboEdit14, &q_, in_.ZQDBEdit80);
    BindDateInput(in_.ZQDBComboEdit2, &q_, in_.ZQDBComboEdit6);
}

TChargeDueEntry::~TChargeDueEntry()
{
    for (const QMetaObject::Connection& c : connections_) QObject::disconnect(c);
}

// Active is asked first, so a closed query simply counts as not editing.
bool TChargeDueEntry::editing() const { return q_.Active() && q_.Editing(); }

QString TChargeDueEntry::text(const TZQDBEdit* input) const { return input->text(); }

// Makes no check of the query's state, so callers test editing() beforehand. A write can run
// further reactions before it returns, which means inputs read after a call may differ from those
// read before it.
void TChargeDueEntry::set(const char* field, const QString& value)
{
    q_.FieldByName(QString::fromLatin1(field)).SetAsString(value);
}

// An empty result stands for a closed query, an empty one or a row without a room; callers treat
// the three alike.
QString TChargeDueEntry::roomId() const
{
    if (!q_.Active() || q_.IsEmpty()) return {};
    return q_.FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString();
}

// The opener's picker wins over the entry's own. The own one is made once and then kept, so later
// picks reuse the same window. Callers test the result for null and take it as a cancelled pick.
TRowPicker* TChargeDueEntry::itemPicker()
{
    if (ChargeItemPicker) return ChargeItemPicker;
    if (!ownItemPicker_) ownItemPicker_ = CreateRowPicker(kChargeItemPicker, window_);
    return ownItemPicker_.get();
}

TTreePicker* TChargeDueEntry::typePicker()
{
    if (ChargeTypePicker) return ChargeTypePicker;
    if (!ownTypePicker_) ownTypePicker_ = CreateTreePicker(kChargeTypePicker, window_);
    return ownTypePicker_.get();
}

// Reads the item from the input, not from the column, so a pick must have filled the input first.
// The lookup returns the formula and fills the two held figures through its first arguments.
void TChargeDueEntry::LoadFormula()
{
    const QString item = in_.ZQDBComboEdit13->text().trimmed();
    formula_ = GetChargeItemFormula(HeldMinimum, HeldModulus, item, roomId());
    // Without an item nothing may stay held, so the code and both figures are cleared whatever the
    // lookup gave.
    if (item.isEmpty()) {
        formula_.clear();
        HeldMinimum = Decimal();
        HeldModulus = Decimal();
    }
    // The bands of another item are read again at the next save.
    if (ChargeFormulaOf(formula_) == QLatin1String("106") && tiers_ && tierItem_ != item) tiers_.reset();
}

// --- the amounts

void TChargeDueEntry::readingsChanged()
{
    // Usage is the end reading less the start reading: 120 to 150 gives 30. Writing it changes the
    // usage input, which runs usageChanged and with it the rest of the chain.
    if (!editing()) return;
    set("CHARGE_MOVE_DATA", NumberText(Number(text(in_.ZQDBEdit80)) - Number(text(in_.ZQDBEdit79))));
}

void TChargeDueEntry::usageChanged()
{
    if (!editing()) return;
    QString wear;
    // Wear is written before the total because storeTotal reads it back from its input. When the
    // wear text changes, its own handler has stored a total already; the call below covers the
    // case where the wear stays the same or the formula gives none.
    if (!formula_.isEmpty() && WearByModulus(wear, formula_, text(in_.ZQDBEdit81), NumberText(HeldModulus)))
        set("CHARGE_WEAR", wear);
    storeTotal();
}

// Works on the inputs' text, following the formula lines under them. Usage 30, wear 2 and 3 times
// give (30 + 2) × 3 = 96; with a minimum of 40 the minimum replaces the usage and the result is
// (40 + 2) × 3 = 126.
void TChargeDueEntry::storeTotal()
{
    ChargeFigures f;
    f.usage = Number(text(in_.ZQDBEdit81));
    f.minimum = Number(text(in_.ZQDBEdit5));
    f.wear = Number(text(in_.ZQDBEdit82));
    f.times = Number(text(in_.ZQDBEdit13));
    set("CHARGE_SUM_DATA", NumberText(TotalUsage(ChargeLineKind::ChargeDue, f)));
}

// The flat amount, total times price: 96 at 2.5 gives 240. For formula 106 it is a provisional
// figure that BeforeSave replaces.
void TChargeDueEntry::storeMoney()
{
    set("CHARGE_MONEY", RoundedProduct(Rule, Number(text(in_.ZQDBEdit101)), Number(text(in_.ZQDBEdit83))));
}

void TChargeDueEntry::storeOwe()
{
    const QString owe = OweMoney(Rule, Number(text(in_.ZQDBEdit99)), Number(text(in_.ZQDBEdit2)));
    set("CHARGE_OWE_MONEY", owe);
    // An owed amount typed over the same stored value: the input shows the computed one.
    if (Number(text(in_.ZQDBEdit3)) != Number(owe))
        in_.ZQDBEdit3->setText(q_.FieldByName(QStringLiteral("CHARGE_OWE_MONEY")).AsString());
}

// --- the pickers

void TChargeDueEntry::PickChargeMonth(bool force)
{
    // Outside an edit, or on Enter over a filled period, there is nothing to ask and the focus
    // goes on to the item input.
    if (!editing() || (!force && !in_.ZQDBComboEdit3->text().trimmed().isEmpty())) {
        in_.ZQDBComboEdit13->setFocus();
        return;
    }
    std::unique_ptr<TSelectMonthForm> month(CreateForm<TSelectMonthForm>(window_));
    month->setWindowTitle(QStringLiteral("费用年月输入窗口"));
    month->Label1->setText(QStringLiteral("费用年月"));
    month->ZQComboBox1->setEditText(in_.ZQDBComboEdit3->text());
    // A cancelled dialog leaves both the period and the focus where they were.
    if (ExecModal(*month) != QDialog::Accepted) return;
    set("CHARGE_MONTH", month->MonthText);
    in_.ZQDBComboEdit13->setFocus();
}

// Code and name are written as a pair so that they describe the same category. The item, the held
// formula and the amounts stay untouched.
void TChargeDueEntry::PickChargeType()
{
    if (!editing()) return;
    TTreePicker* picker = typePicker();
    if (!picker || ExecModal(picker->Window()) != QDialog::Accepted) return;
    set("CHARGE_TYPE_ID", picker->SelectedCode());
    set("CHARGE_TYPE_NAME", picker->SelectedName());
}

bool TChargeDueEntry::pickFixedItem()
{
    // When EnsureRoom is set it replaces the plain test, and it may provide the room itself
    // instead of merely reporting one.
    if (EnsureRoom ? !EnsureRoom() : roomId().isEmpty()) {
        ShowHintBox(QStringLiteral("必须选择一个物业"));
        return false;
    }
    // Read after the check above, since EnsureRoom may just have given the row its room.
    const QString room = roomId();
    // Counting first lets a room without fixed items get a message instead of an empty list.
    if (QueryNumberFmt(zq::kMainDatabase,
                       QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_CHARGE_ITEM_TABLE WHERE ROOM_RECORD_ID = :ROOM"),
                       {{QStringLiteral("ROOM"), room}})
            .isZero()) {
        ShowHintBox(QStringLiteral("该物业没有固定的收费项目"));
        return false;
    }
    // Both lists must keep the same length, now 15 entries. With different lengths the conditional
    // would yield a pointer instead of an array, and the loop below would not compile.
    const auto& columns = MinimumAfterReadings ? kFixedItemColumnsMinimumLater : kFixedItemColumns;
    return PickRoomFixedItem(window_, RoomRows ? *RoomRows : q_, [&](const zq::Dataset& chosen) {
        // A column the chosen rows do not have is skipped, and the charge keeps its present value
        // there.
        for (const char* column : columns)
            if (const zq::Field* f = chosen.FindField(QString::fromLatin1(column))) set(column, f->AsString());
    });
}

bool TChargeDueEntry::pickTemporaryItem()
{
    TRowPicker* picker = itemPicker();
    if (!picker || ExecModal(picker->Window()) != QDialog::Accepted) return false;
    // All six columns are written, so an item without an explanation, for example, replaces the
    // one left by an earlier pick.
    for (const char* column : kTemporaryItemColumns) set(column, picker->ChosenText(QString::fromLatin1(column)));
    return true;
}

void TChargeDueEntry::PickOughtChargeItem(bool force)
{
    if (!editing()) return;
    if (!in_.ZQDBComboEdit13->text().trimmed().isEmpty() && !force) return;
    // Choice 1 is a fixed item, 2 a temporary one, and 0 ends the pick with nothing changed.
    const int choice = PickOneOfTwo(QStringLiteral("操作选择"), QStringLiteral("固定收费项目"), QStringLiteral("临时收费项目"));
    if (choice == 0) return;
    if (!(choice == 1 ? pickFixedItem() : pickTemporaryItem())) return;
    LoadFormula();
    // Just for a temporary item: a fixed one has its own usage and wear copied by now, and formula
    // values would overwrite them.
    if (choice == 2) ApplyItemFormulaValues();
    in_.ZQDBComboEdit6->setFocus();
}

void TChargeDueEntry::ApplyItemFormulaValues()
{
    // Stands before the editing test, so the held figures are cleared even when the row is not
    // being edited.
    if (formula_.isEmpty()) {
        HeldMinimum = Decimal();
        HeldModulus = Decimal();
        return;
    }
    if (!editing()) return;
    QString value;
    // Each helper tells by its result whether the formula applies; on false the column is left
    // alone. Usage goes first because writing it runs usageChanged, which can write a wear of its
    // own, and the wear set afterwards must be the one that stays.
    if (AreaUsage(value, formula_, roomId())) set("CHARGE_MOVE_DATA", value);
    if (WearAsModulus(value, formula_, NumberText(HeldModulus))) set("CHARGE_WEAR", value);
}

// --- saving

bool TChargeDueEntry::CheckFixedItemDates()
{
    const QString item = q_.FieldByName(QStringLiteral("CHARGE_ITEM_NAME")).AsString();
    // Fixed means that the item is listed for this very room. The same item charged to a room that
    // does not list it passes without dates.
    const bool fixed = !QueryNumberFmt(zq::kMainDatabase,
                                       QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_CHARGE_ITEM_TABLE "
                                                      "WHERE ROOM_RECORD_ID = :ROOM AND CHARGE_ITEM_NAME = :ITEM"),
                                       {{QStringLiteral("ROOM"), roomId()}, {QStringLiteral("ITEM"), item}})
                            .isZero();
    if (!fixed) return true;
    const struct {
        TZQDBComboEdit* input;
        const char* message;
    } dates[] = {{in_.ZQDBComboEdit6, "该收费项目是该物业的固定收费项目,必须输入收费起始日期"},
                 {in_.ZQDBComboEdit14, "该收费项目是该物业的固定收费项目,必须输入收费终止日期"}};
    for (const auto& d : dates) {
        // Blanks count as empty. The start date is tested first, so with both missing the clerk is
        // sent there, and to the end date on the next try.
        if (!d.input->text().trimmed().isEmpty()) continue;
        ShowHintBox(QString::fromUtf8(d.message));
        d.input->setFocus();
        return false;
    }
    return true;
}

bool TChargeDueEntry::BeforeSave()
{
    // Without an open edit there is nothing to prepare, and the save is not held up.
    if (!editing()) return true;
    // Comes before all writes, so a refused save leaves the row as the clerk had it.
    if (!CheckFixedItemDates()) return false;
    const Decimal usage = Number(text(in_.ZQDBEdit81));
    const Decimal minimum = Number(text(in_.ZQDBEdit5));
    // Merely a hint: the save goes on after it, and the minimum takes effect through the amounts.
    if (usage < minimum)
        ShowHintBox(QStringLiteral("该收费项目的最小用量是:") + text(in_.ZQDBEdit5) +
                    QStringLiteral(",当用量小于最小用量时,按最小用量收费"));
    // Formula 106 prices the usage by the item's bands, so the flat product is replaced here.
    // Writing CHARGE_MONEY runs storeOwe, which is why the owed amount is copied from its input
    // after this block and not before it.
    if (ChargeFormulaOf(formula_) == QLatin1String("106")) {
        const QString item = q_.FieldByName(QStringLiteral("CHARGE_ITEM_NAME")).AsString();
        // Bands are kept between saves of the same item and read again when the item differs.
        // tierItem_ must change together with tiers_, as LoadFormula relies on it too.
        if (!tiers_ || tierItem_ != item) {
            tiers_ = OpenItemTierRows(item);
            tierItem_ = item;
        }
        ChargeFigures f;
        f.usage = usage;
        f.minimum = minimum;
        f.wear = Number(text(in_.ZQDBEdit82));
        f.times = Number(text(in_.ZQDBEdit13));
        f.price = Number(text(in_.ZQDBEdit83));
        set("CHARGE_MONEY", TieredChargeMoney(ChargeLineKind::ChargeDue, Rule, *tiers_, f));
    }
    set("CHARGE_OWE_MONEY", NumberText(Number(text(in_.ZQDBEdit3))));
    set("CHARGE_PAY_MONEY", NumberText(Number(text(in_.ZQDBEdit2))));
    const Decimal times = Number(text(in_.ZQDBEdit13));
    set("CHARGE_MONTH_NUMBER", NumberText(times.isZero() ? Decimal(1) : times));
    // Stored trimmed, so that blanks never make a second resident of the same period.
    const QString client = in_.ZQDBEdit4->text().trimmed();
    // The column is written only when the trimmed name differs from the stored one, which spares a
    // needless change of the row.
    if (q_.FieldByName(QStringLiteral("CLIENT_NAME")).AsString() != client) set("CLIENT_NAME", client);
    return true;
}

// --- status and formula

QString PickChargeDueStatus(QWidget* owner, const QString& current)
{
    TSetStatusForm picker(owner);
    picker.ComboBox1->addItems({ChargeDueUnverified, ChargeDueVerified});
    picker.CurrentStatus = current;
    // Closing the dialog gives empty text, which Verify takes as no change.
    if (ExecModal(picker) != QDialog::Accepted) return {};
    return picker.Chosen();
}

bool TChargeDueEntry::Verify(const QString& roomText)
{
    if (!q_.Active() || q_.IsEmpty()) return false;
    const QString current = q_.FieldByName(QStringLiteral("STATUS")).AsString();
    const QString chosen = PickChargeDueStatus(window_, current);
    // Neither a closed picker nor the status the row already has leads to a write. The stored
    // status is trimmed for this, so padding does not make it look different.
    if (chosen.isEmpty() || chosen == current.trimmed()) return false;
    // An outcome other than Written is reported as false, so a caller can refresh on true alone.
    return ChangeChargeDueStatus(q_, chosen, roomText) == StatusChangeOutcome::Written;
}

void TChargeDueEntry::ShowFormula()
{
    if (!q_.Active() || q_.IsEmpty()) return;
    ShowItemFormula(window_, q_.FieldByName(QStringLiteral("CHARGE_ITEM_NAME")).AsString());
}
