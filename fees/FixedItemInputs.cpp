/*
 * Builds the panel of inputs for one fixed charge row, binds them to a dataset and recomputes
 * usage, wear, total and money while the row is being edited. A changed input text starts a
 * reaction, which reads the other inputs' texts, computes, and writes a dataset column; that write
 * changes another input's text and so starts the next reaction. The chain runs from the readings
 * to the usage, on to wear and total, and from the total to the money. The reactions share the
 * held formula, the decimal rule and the kept tier rows, so the dataset, the rule and the item's
 * formula must be set before typing gives the right figures.
 */
#include "fees/FixedItemInputs.h"

#include "core/Globals.h"
#include "core/MoneyText.h"
#include "core/Rounding.h"
#include "core/TZQDataSource.h"
#include "fees/ChargeItems.h"
#include "fees/FeeRules.h"
#include "framework/dialogs/PickDate.h"
#include "framework/inputs/TZQDBComboBox.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/Dataset.h"
#include "recordcard/Cp936Limit.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>

namespace {

TZQDBComboEdit* ComboEdit(QWidget* parent, const char* name, const char* field)
{
    auto* e = new TZQDBComboEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDataField(QString::fromLatin1(field));
    return e;
}

TZQDBComboEdit* DateInput(QWidget* parent, const char* name, const char* field)
{
    TZQDBComboEdit* e = ComboEdit(parent, name, field);
    e->SetEditType(etDate);
    return e;
}

TZQDBEdit* NumberInput(QWidget* parent, const char* name, const char* field, int maxLength = 0)
{
    TZQDBEdit* e = FeeEdit(parent, name, nullptr, QString::fromLatin1(field), 0, maxLength);
    e->SetEditType(etFloat);
    return e;
}

} // namespace

QGridLayout* BuildFixedItemInputs(TFixedItemInputs& in, QWidget* panel, zq::Dataset* ds, FixedItemLayout layout)
{
    const bool list = layout == FixedItemLayout::RoomList;
    const bool view = layout == FixedItemLayout::View;
    auto* grid = new QGridLayout(panel);
    in.Label_Title = new QLabel(panel);
    in.Label_Title->setObjectName(QStringLiteral("Label_Title"));
    in.Label_Title->setAlignment(Qt::AlignCenter);
    grid->addWidget(in.Label_Title, 0, 0, 1, 8);

    in.ZQDBComboEdit13 = ComboEdit(panel, "ZQDBComboEdit13", "CHARGE_ITEM_NAME");
    in.ZQDBComboEdit9 = ComboEdit(panel, "ZQDBComboEdit9", "CHARGE_TYPE_NAME");
    in.ZQDBEdit3 = FeeEdit(panel, "ZQDBEdit3", nullptr, QStringLiteral("CHARGE_CYCLE"), 2);
    // Both cycle inputs are bound to CHARGE_CYCLE and later share one grid cell. The combo box
    // starts hidden, so the plain edit is what shows until the two are swapped.
    if (list) {
        in.ZQDBComboBox1 = new TZQDBComboBox(panel);
        in.ZQDBComboBox1->setObjectName(QStringLiteral("ZQDBComboBox1"));
        in.ZQDBComboBox1->addItems(ChargeCycles());
        // Only the cycles of the list: a text of one's own is no cycle.
        in.ZQDBComboBox1->setEditable(false);
        in.ZQDBComboBox1->SetDataField(QStringLiteral("CHARGE_CYCLE"));
        in.ZQDBComboBox1->hide();
    }
    // An input left out of a layout keeps its null pointer. The placing loop, the binding and the
    // reactions each test for that, so a new optional input needs the same tests.
    if (!view) in.ZQDBEdit83 = NumberInput(panel, "ZQDBEdit83", "CHARGE_PRICE");
    in.ZQDBComboEdit6 = DateInput(panel, "ZQDBComboEdit6", "CHARGE_START_DATE");
    in.ZQDBEdit79 = NumberInput(panel, "ZQDBEdit79", "CHARGE_START_DATA");
    in.ZQDBComboEdit14 = DateInput(panel, "ZQDBComboEdit14", "CHARGE_END_DATE");
    in.ZQDBEdit80 = NumberInput(panel, "ZQDBEdit80", "CHARGE_END_DATA");
    in.ZQDBEdit81 = NumberInput(panel, "ZQDBEdit81", "CHARGE_MOVE_DATA");
    in.ZQDBEdit4 = NumberInput(panel, "ZQDBEdit4", "CHARGE_MIN_NUMBER", list ? 9 : 0);
    in.ZQDBEdit7 = NumberInput(panel, "ZQDBEdit7", "CHARGE_MODULUS", list ? 9 : 0);
    in.ZQDBEdit82 = NumberInput(panel, "ZQDBEdit82", "CHARGE_WEAR");
    in.ZQDBEdit101 = NumberInput(panel, "ZQDBEdit101", "CHARGE_SUM_DATA");
    in.ZQDBEdit13 = NumberInput(panel, "ZQDBEdit13", "CHARGE_MONTH_NUMBER");
    in.ZQDBEdit99 = NumberInput(panel, "ZQDBEdit99", "CHARGE_MONEY");
    in.ZQDBEdit1 = FeeEdit(panel, "ZQDBEdit1", nullptr, QStringLiteral("CHARGE_EXPLAIN"), 0, 30);
    in.ZQDBEdit18 = FeeEdit(panel, "ZQDBEdit18", nullptr, QStringLiteral("NOTE"), 0, 160);
    in.ZQDBComboEdit2 = DateInput(panel, "ZQDBComboEdit2", "PRIOR_START_DATE");
    in.ZQDBComboEdit3 = DateInput(panel, "ZQDBComboEdit3", "PRIOR_END_DATE");
    in.ZQDBComboEdit1 = DateInput(panel, "ZQDBComboEdit1", "CHARGE_AWAKE_DATE");
    if (list) in.ZQDBEdit2 = NumberInput(panel, "ZQDBEdit2", "CHARGE_ITEM_ORDER");

    // The item and the category come only from their pickers; the total and the times only
    // from the calculation. The reading window picks neither.
    for (QWidget* w : {static_cast<QWidget*>(in.ZQDBComboEdit13), static_cast<QWidget*>(in.ZQDBComboEdit9),
                       static_cast<QWidget*>(in.ZQDBEdit101), static_cast<QWidget*>(in.ZQDBEdit13)})
        SetTag(w, 2);
    if (!list) {
        in.ZQDBComboEdit13->SetButtonVisible(false);
        in.ZQDBComboEdit9->SetButtonVisible(false);
    }

    struct Placed {
        QWidget* input;
        const char* caption;
    };
    QWidget* cycle = in.ZQDBEdit3;
    // The order here is the order on the panel. The table copies the pointers, so it has to come
    // after the inputs are created.
    const Placed placed[] = {
        {in.ZQDBComboEdit13, "收费项目"}, {in.ZQDBComboEdit9, "收费类别"}, {cycle, "收费周期"},
        {in.ZQDBEdit83, "收费价格"},      {in.ZQDBComboEdit6, "起始日期"}, {in.ZQDBEdit79, "起始表数"},
        {in.ZQDBComboEdit14, "终止日期"}, {in.ZQDBEdit80, "终止表数"},    {in.ZQDBEdit81, "用量"},
        {in.ZQDBEdit4, "最小用量"},       {in.ZQDBEdit7, "分摊系数"},     {in.ZQDBEdit82, "分摊耗损"},
        {in.ZQDBEdit101, "合计用量"},     {in.ZQDBEdit13, "计费次数"},    {in.ZQDBEdit99, "收费金额"},
        {in.ZQDBEdit1, "收费说明"},       {in.ZQDBComboEdit2, "前次收费起日"}, {in.ZQDBComboEdit3, "前次收费止日"},
        {in.ZQDBComboEdit1, "收费提醒日期"}, {in.ZQDBEdit2, "序号"},       {in.ZQDBEdit18, "备注"},
    };
    int i = 0;
    for (const Placed& p : placed) {
        // An input the layout lacks is skipped without counting, so the following ones move up and
        // leave no gap.
        if (!p.input) continue;
        // Four caption and input pairs fill a row, below the title in row 0. The sixth input
        // placed has i = 5: row 1 + 5 / 4 = 2, caption in column (5 % 4) * 2 = 2, input in column
        // 3.
        const int row = 1 + i / 4;
        const int column = (i % 4) * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(p.caption), panel), row, column);
        grid->addWidget(p.input, row, column + 1);
        // The combo box goes into the cell of the cycle edit and takes no place of its own, so i
        // still rises by one for the pair.
        if (p.input == cycle && in.ZQDBComboBox1) grid->addWidget(in.ZQDBComboBox1, row, column + 1);
        ++i;
    }
    if (view) {
        // This searches the panel's whole tree, so it has to run after the last input is created;
        // any other edit of that class already on the panel gets the Tag as well.
        for (QWidget* w : panel->findChildren<QWidget*>())
            if (w->inherits("TZQCustomEdit")) SetTag(w, 2);
    }
    BindFixedItemInputs(in, ds);
    return grid;
}

void BindFixedItemInputs(TFixedItemInputs& in, zq::Dataset* ds)
{
    // The price and the order number do not exist in every layout, hence the null test. The date
    // and picker inputs below are created in all three layouts and go without one.
    for (TZQDBEdit* e : {in.ZQDBEdit3, in.ZQDBEdit83, in.ZQDBEdit79, in.ZQDBEdit80, in.ZQDBEdit81, in.ZQDBEdit4,
                         in.ZQDBEdit7, in.ZQDBEdit82, in.ZQDBEdit101, in.ZQDBEdit13, in.ZQDBEdit99, in.ZQDBEdit1,
                         in.ZQDBEdit18, in.ZQDBEdit2})
        if (e) e->SetDataSet(ds);
    for (TZQDBComboEdit* e : {in.ZQDBComboEdit13, in.ZQDBComboEdit9, in.ZQDBComboEdit6, in.ZQDBComboEdit14,
                              in.ZQDBComboEdit2, in.ZQDBComboEdit3, in.ZQDBComboEdit1})
        e->SetDataSet(ds);
    if (in.ZQDBComboBox1) in.ZQDBComboBox1->SetDataSet(ds);
}

// The handlers keep the dataset pointer given here. Binding the input to another dataset through
// BindFixedItemInputs does not reach them, so this must then be called again; doing so replaces
// both handlers.
void BindDateInput(TZQDBComboEdit* input, zq::Dataset* ds, QWidget* next)
{
    // The date chosen, written into the input's column; empty when cancelled.
    auto pick = [input, ds]() -> QString {
        const QString chosen = PickDate(input->text(), WorkDate);
        if (!chosen.isEmpty()) ds->FieldByName(input->DataField()).SetAsString(chosen);
        return chosen;
    };
    input->OnButtonClick = [ds, next, pick](QObject*) {
        // This test also protects pick, which uses the dataset without checking it.
        if (!ds || !ds->Editing()) return;
        pick();
        if (next) next->setFocus();
    };
    input->OnSelect = [input, ds, pick](bool& stay) {
        if (!ds || !ds->Editing() || !input->text().trimmed().isEmpty()) return;
        // An empty result means the calendar was cancelled, and stay becomes true. When the input
        // already holds a date, the return above leaves stay as the caller set it.
        stay = pick().isEmpty();
    };
}

void RollMeterForward(zq::Dataset& row, const QString& endDate)
{
    // This refers to the row's own field, so the new start is worked out before CHARGE_END_DATE is
    // overwritten. An old end of 31 March gives a start of 1 April; with an end reading of 120,
    // the new start reading is 120 too.
    const zq::Field& oldEnd = row.FieldByName(QStringLiteral("CHARGE_END_DATE"));
    const QString start = oldEnd.IsNull() ? QString() : oldEnd.AsDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    // In this order: each write runs its input's reactions.
    row.FieldByName(QStringLiteral("CHARGE_START_DATE")).SetAsString(start);
    row.FieldByName(QStringLiteral("CHARGE_START_DATA")).SetAsString(row.FieldByName(QStringLiteral("CHARGE_END_DATA")).AsString());
    row.FieldByName(QStringLiteral("CHARGE_END_DATE")).SetAsString(endDate);
}

// ---------------------------------------------------------------- the reactions

void LimitFixedItemAmounts(TFixedItemInputs& in, const DecimalRule& rule)
{
    if (in.ZQDBEdit99) in.ZQDBEdit99->SetAmountDecimals(rule.decimals, QStringLiteral("收费金额"));
}

// The handlers capture this object, so each connection is kept for the destructor to cut; the
// inputs may live longer than the reactions. The input of CHARGE_MONEY is not connected: an amount
// typed there starts nothing and stays until a later change recomputes it.
TFixedItemReactions::TFixedItemReactions(TFixedItemInputs& inputs, ChargeLineKind kind) : in_(inputs), kind_(kind)
{
    auto on = [this](TZQDBEdit* input, auto handler) {
        if (input) connections_.push_back(QObject::connect(input, &QLineEdit::textChanged, input, handler));
    };
    on(in_.ZQDBEdit79, [this] { readingsChanged(); });
    on(in_.ZQDBEdit80, [this] { readingsChanged(); });
    on(in_.ZQDBEdit81, [this] { usageChanged(); });
    on(in_.ZQDBEdit7, [this] { modulusChanged(); });
    on(in_.ZQDBEdit82, [this] { totalInputsChanged(); });
    on(in_.ZQDBEdit13, [this] { totalInputsChanged(); });
    on(in_.ZQDBEdit4, [this] { minimumChanged(); });
    on(in_.ZQDBEdit101, [this] { totalChanged(); });
    on(in_.ZQDBEdit83, [this] { priceChanged(); });
}

TFixedItemReactions::~TFixedItemReactions()
{
    for (const QMetaObject::Connection& c : connections_) QObject::disconnect(c);
}

// Each reaction asks this first. It keeps texts that change while the row is only being shown from
// writing anything, and it covers a dataset not yet set.
bool TFixedItemReactions::active() const { return !paused_ && ds_ && ds_->Active() && ds_->Editing(); }

QString TFixedItemReactions::text(const TZQDBEdit* input) const { return input ? input->text() : QString(); }

// The dataset is used unchecked, so callers must have tested it. The reaction of the column's
// input runs inside this call, before it returns, so code after a set already sees what followed
// from it.
void TFixedItemReactions::set(const char* field, const QString& value)
{
    ds_->FieldByName(QString::fromLatin1(field)).SetAsString(value);
}

// The figures come from the texts shown, not from the dataset. An input the layout lacks reads as
// an empty text and so counts as 0.
ChargeFigures TFixedItemReactions::Figures() const
{
    ChargeFigures f;
    f.usage = MoneyTextToNumber(text(in_.ZQDBEdit81));
    f.minimum = MoneyTextToNumber(text(in_.ZQDBEdit4));
    f.wear = MoneyTextToNumber(text(in_.ZQDBEdit82));
    f.times = MoneyTextToNumber(text(in_.ZQDBEdit13));
    f.price = MoneyTextToNumber(text(in_.ZQDBEdit83));
    return f;
}

void TFixedItemReactions::LoadFormula(const QString& itemName, const QString& roomRecordId)
{
    // The call also fills HeldMinimum and HeldModulus; for an empty item name only the formula
    // text is dropped afterwards.
    formula_ = GetChargeItemFormula(HeldMinimum, HeldModulus, itemName, roomRecordId);
    if (itemName.isEmpty()) formula_.clear();
    if (tiers_ && tierItem_ != itemName) tiers_.reset();
}

void TFixedItemReactions::RecalcUsageAndWear(const QString& roomRecordId)
{
    if (!active()) return;
    // Without a formula the held minimum and coefficient are zeroed, and the usage and wear
    // already in the row stay as they are.
    if (formula_.isEmpty()) {
        HeldMinimum = Decimal();
        HeldModulus = Decimal();
        return;
    }
    QString value;
    // The usage is written before the wear, because wearUsage reads the usage input that this
    // write has just updated. Each helper returns false when the formula is not of its kind, and
    // the column then keeps its value.
    if (AreaUsage(value, formula_, roomRecordId)) set("CHARGE_MOVE_DATA", value);
    if (WearByModulus(value, formula_, wearUsage(), text(in_.ZQDBEdit7))) set("CHARGE_WEAR", value);
    if (WearAsModulus(value, formula_, text(in_.ZQDBEdit7))) set("CHARGE_WEAR", value);
}

QString TFixedItemReactions::wearUsage() const
{
    // The meter reading charges the minimum in place of a usage below it, its wear included;
    // the room's list takes the wear of the usage itself.
    if (kind_ != ChargeLineKind::MeterReading) return text(in_.ZQDBEdit81);
    const ChargeFigures f = Figures();
    // With a usage of 3 and a minimum of 5, the meter reading takes the wear of 5, while the
    // room's list has already returned 3 above.
    return NumberText(std::max(f.usage, f.minimum));
}

void TFixedItemReactions::storeWear()
{
    QString wear;
    // Only the wear that depends on the usage is renewed here. A wear equal to the coefficient
    // changes with the coefficient alone, in modulusChanged.
    if (!formula_.isEmpty() && WearByModulus(wear, formula_, wearUsage(), text(in_.ZQDBEdit7))) set("CHARGE_WEAR", wear);
}

void TFixedItemReactions::readingsChanged()
{
    if (!active()) return;
    // Readings of 120 and 150 give a usage of 30. Only the usage is written; wear, total and money
    // follow from the usage input's own reaction.
    const Decimal usage = MoneyTextToNumber(text(in_.ZQDBEdit80)) - MoneyTextToNumber(text(in_.ZQDBEdit79));
    set("CHARGE_MOVE_DATA", NumberText(usage));
}

void TFixedItemReactions::usageChanged()
{
    if (!active()) return;
    // The wear goes first, since the total adds it. A changed wear text already stores the total
    // through its own reaction, but the call below is still needed when the wear stays the same or
    // the formula gives none.
    storeWear();
    storeTotal();
}

void TFixedItemReactions::minimumChanged()
{
    if (!active()) return;
    // Only the meter reading's wear is worked out from the minimum, so the room's list goes
    // straight to the total.
    if (kind_ == ChargeLineKind::MeterReading) storeWear();
    storeTotal();
}

void TFixedItemReactions::modulusChanged()
{
    if (!active()) return;
    QString wear;
    // No total is stored here: it follows through the wear input's reaction, and only if the wear
    // text really changes.
    if (WearByModulus(wear, formula_, wearUsage(), text(in_.ZQDBEdit7))) set("CHARGE_WEAR", wear);
    if (WearAsModulus(wear, formula_, text(in_.ZQDBEdit7))) set("CHARGE_WEAR", wear);
}

void TFixedItemReactions::totalInputsChanged()
{
    if (!active()) return;
    storeTotal();
}

// A usage of 3, a minimum of 5, a wear of 1 and times of 2 give (5 + 1) × 2 = 12. For an item
// without tiers the money is left to totalChanged, so a total whose text stays the same leaves a
// typed amount alone.
void TFixedItemReactions::storeTotal()
{
    set("CHARGE_SUM_DATA", NumberText(TotalUsage(kind_, Figures())));
    // The bands see the figures themselves: a change the total does not show (a usage that
    // stays below the minimum) still reaches a tiered amount.
    if (tiered()) storeMoney();
}

bool TFixedItemReactions::tiered() const { return ChargeFormulaOf(formula_) == QLatin1String("106"); }

zq::Dataset& TFixedItemReactions::tierRows()
{
    const QString item = ds_->FieldByName(QStringLiteral("CHARGE_ITEM_NAME")).AsString();
    // The kept rows belong to the item named in the row being edited, and another name there reads
    // them anew. The returned reference holds only until then or until LoadFormula lets the rows
    // go.
    if (!tiers_ || tierItem_ != item) {
        tiers_ = OpenItemTierRows(item);
        tierItem_ = item;
    }
    return *tiers_;
}

void TFixedItemReactions::storeMoney()
{
    if (tiered()) {
        set("CHARGE_MONEY", TieredChargeMoney(kind_, Rule, tierRows(), Figures()));
        return;
    }
    // The total is read back from its input, so it must have been stored before. A total of 12 at
    // a price of 2.5 gives 30, then the rule's rounding.
    const Decimal total = MoneyTextToNumber(text(in_.ZQDBEdit101));
    set("CHARGE_MONEY", RoundedProduct(Rule, total, MoneyTextToNumber(text(in_.ZQDBEdit83))));
}

void TFixedItemReactions::ShowTieredMoney()
{
    if (!active() || !tiered()) return;
    storeMoney();
}

void TFixedItemReactions::totalChanged()
{
    if (!active()) return;
    // With no price the product would be 0 and would wipe out an amount the clerk typed, so the
    // amount is kept.
    if (!tiered() && kind_ == ChargeLineKind::MeterReading && MoneyTextToNumber(text(in_.ZQDBEdit83)) == Decimal()) return;
    storeMoney();
}

void TFixedItemReactions::priceChanged()
{
    if (!active()) return;
    // A price of 50 with a total of 0 gives an amount of 50, where the product would give 0. Once
    // the total is no longer 0, totalChanged replaces it with the product. A tiered item skips
    // this and goes to its bands.
    if (!tiered() && kind_ == ChargeLineKind::MeterReading && MoneyTextToNumber(text(in_.ZQDBEdit101)) == Decimal()) {
        // A flat fee: with nothing to multiply, the price typed is the amount, held to the
        // fee name's decimals as every amount the row stores.
        const QString price = text(in_.ZQDBEdit83).trimmed();
        set("CHARGE_MONEY", price.isEmpty() ? price : RoundByRule(Rule.decimals, Rule.rule, MoneyTextToNumber(price)));
        return;
    }
    storeMoney();
}

void TFixedItemReactions::StoreTimes()
{
    // This does not ask active(), so it also works while the reactions are paused.
    if (!ds_ || !ds_->Editing()) return;
    const Decimal times = MoneyTextToNumber(text(in_.ZQDBEdit13));
    if (!times.isZero()) return;
    // No times count once: the total and the amount shown were worked out so already, and
    // they stay as shown, an amount the clerk typed over them included.
    const Pause pause(*this);
    set("CHARGE_MONTH_NUMBER", NumberText(Decimal(1)));
}
