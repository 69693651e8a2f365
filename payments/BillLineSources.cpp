// The bill editor's lines: their three sources, the amounts kept as the operator types,
// the tiered amount over the bands, the late fee and the views of a line's source and formula.
#include "payments/TPayMoneyDetailForm.h"

#include "charges/ChargeWindowSupport.h"
#include "charges/TSelectOughtChargeItemForm.h"
#include "charges/TShowClientOughtChargeItemForm.h"
#include "core/DbHelpers.h"
#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/MoneyText.h"
#include "core/Rounding.h"
#include "fees/ChargeCalculation.h"
#include "fees/FixedItemInputs.h"
#include "fees/FixedItems.h"
#include "fees/TSelectRoomChargeItemForm.h"
#include "fees/TShowRoomPayChargeItemForm.h"
#include "framework/dialogs/OptionPickers.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/WindowRegistry.h"
#include "payments/BillRecord.h"
#include "payments/TSetAmercefForm.h"
#include "platform/db/Database.h"

#include <QLabel>
#include <QPushButton>

namespace {

// What each source writes into a line, in the order of the writes: each write runs its
// input's recalculation, and the later writes overwrite what the earlier ones computed.
const char* const kChargeDueColumns[] = {
    "CHARGE_OUGHT_ID",   "CHARGE_ITEM_NAME", "CHARGE_TYPE_ID",  "CHARGE_TYPE_NAME", "CHARGE_PRICE",
    "CHARGE_START_DATE", "CHARGE_START_DATA", "CHARGE_END_DATE", "CHARGE_END_DATA", "CHARGE_MOVE_DATA",
    "CHARGE_MIN_NUMBER", "CHARGE_WEAR",      "CHARGE_SUM_DATA", "CHARGE_EXPLAIN",   "CHARGE_LIMIT_DATE",
    "CHARGE_OWE_MONEY",
};
// The amount stands last, so the copied figure replaces any product worked out while the total and
// the price were being written. CHARGE_OUGHT_ID is not among these columns; pickFixedItem()
// empties it separately.
const char* const kFixedItemColumns[] = {
    "CHARGE_START_DATE", "CHARGE_END_DATA",  "CHARGE_START_DATA", "CHARGE_END_DATE", "CHARGE_MOVE_DATA",
    "CHARGE_MIN_NUMBER", "CHARGE_MONTH_NUMBER", "CHARGE_WEAR",    "CHARGE_SUM_DATA", "CHARGE_ITEM_NAME",
    "CHARGE_TYPE_ID",    "CHARGE_TYPE_NAME", "CHARGE_PRICE",      "CHARGE_EXPLAIN",  "CHARGE_MONEY",
};
// The catalogue gives no dates, readings or amounts. pickCatalogueItem() derives what the formula
// allows after these writes, and the rest comes from the operator.
const char* const kCatalogueColumns[] = {"CHARGE_ITEM_NAME", "CHARGE_TYPE_ID", "CHARGE_TYPE_NAME",
                                         "CHARGE_PRICE",     "CHARGE_MIN_NUMBER", "CHARGE_EXPLAIN"};

Decimal Number(const QString& text) { return MoneyTextToNumber(text); }

// A column the source does not carry reads as empty text instead of failing, so a copy then hands
// setLine() an empty value for it.
QString Cell(const zq::Dataset& ds, const char* column)
{
    const zq::Field* f = ds.FindField(QString::fromLatin1(column));
    return f ? f->AsString() : QString();
}

// The charges due of the room and resident that a bill may still take: owing (or with the
// owed amount not filled), and on no line of this bill nor of another bill of the room
// that is still open ("未审核" or "待收款"), so that no charge due is billed twice.
const QString kOpenChargeDues = QStringLiteral(
    "SELECT B.CHARGE_TYPE_NAME, A.* FROM ZQ_CLIENT_OUGHT_MONEY_TABLE A LEFT JOIN ZQ_CHARGE_TYPE_TABLE B "
    "ON A.CHARGE_TYPE_ID = B.CHARGE_TYPE_ID WHERE A.ROOM_RECORD_ID = :ROOM "
    "AND (A.CHARGE_OWE_MONEY IS NULL OR A.CHARGE_OWE_MONEY <> 0) AND A.CLIENT_NAME = :CLIENT "
    "AND NOT EXISTS (SELECT 1 FROM ZQ_CLIENT_PAY_DETAIL_TABLE D, ZQ_CLIENT_PAY_MASTER_TABLE M "
    "WHERE D.PAY_RECORD_ID = M.PAY_RECORD_ID AND D.CHARGE_OUGHT_ID = A.CHARGE_OUGHT_ID "
    "AND (D.PAY_RECORD_ID = :BILL OR (M.ROOM_RECORD_ID = :ROOM AND M.STATUS IN (:UNVERIFIED, :AWAITING)))) "
    "ORDER BY A.CHARGE_MONTH, A.CHARGE_ITEM_NAME");

} // namespace

// ---------------------------------------------------------------- the inputs' reactions

void TPayMoneyDetailForm::bindInputs()
{
    // Listens to textChanged, which Qt emits for text set by code as well as for typing. One
    // rule's write can therefore start the next rule, as when a new usage changes the total and
    // the total changes the amount. An input of neither class is passed over without a connection.
    auto on = [this](QWidget* input, const char* rule) {
        if (auto* e = qobject_cast<TZQDBEdit*>(input))
            connections_.push_back(connect(e, &QLineEdit::textChanged, this, [this, rule] { recalc(rule); }));
        else if (auto* c = qobject_cast<TZQDBComboEdit*>(input))
            connections_.push_back(connect(c, &QLineEdit::textChanged, this, [this, rule] { recalc(rule); }));
    };
    on(ZQDBEdit2, "readings");
    on(ZQDBEdit5, "readings");
    on(ZQDBEdit6, "usage");
    // The wear, the minimum and the times share "total", which leaves the wear alone. Only "usage"
    // works the wear out again, so a wear typed by hand lasts until the usage changes.
    on(ZQDBEdit7, "total");
    on(ZQDBEdit16, "total");
    on(ZQDBEdit13, "total");
    on(ZQDBEdit9, "money");
    on(ZQDBEdit83, "money");
    on(ZQDBEdit99, "owe");
    on(ZQDBEdit11, "pay");
    on(ZQDBEdit1, "sum");
    on(ZQDBComboEdit5, "sum");
    on(ZQDBEdit12, "real");
    on(ZQDBEdit14, "real");
    // These rule names must begin with "bill": recalc() sends that prefix to the bill's record,
    // and a line rule so named would never reach the line.
    on(ZQDBEdit82, "bill");
    on(ZQDBEdit101, "bill");
    on(ZQDBEdit3, "billReal");
    on(ZQDBEdit80, "billSurplus");

    // The button asks for a source at any time; OnSelect passes false, which lets a line that
    // already names an item keep it. Only OnSelect uses the returned value, to decide whether the
    // focus stays.
    ZQDBComboEdit1->OnButtonClick = [this](QObject*) { AddBillDetailFromSource(true); };
    ZQDBComboEdit1->OnSelect = [this](bool& stay) { stay = AddBillDetailFromSource(false); };
    ZQDBComboEdit5->OnButtonClick = [this](QObject* s) { ZQDBComboEdit5ButtonClick(s); };
    ZQDBComboEdit9->OnButtonClick = [this](QObject*) { PickPayModel(); };
    // With the bill not in edit the flag is left as it came and no picker opens, so a bill that is
    // only being viewed can be walked through.
    ZQDBComboEdit9->OnSelect = [this](bool& stay) {
        if (!billEditing()) return;
        stay = true;
        PickPayModel();
    };
    ZQDBComboEdit13->OnButtonClick = [this](QObject*) { PickPayEmployee(); };
    BindDateInput(ZQDBComboEdit6, &Query, ZQDBEdit2);
    BindDateInput(ZQDBComboEdit3, &Query, ZQDBEdit5);
    BindDateInput(ZQDBComboEdit4, &Query, ZQDBEdit11);
}

// Runs one named rule after an input changed: it reads figures from the inputs' text and writes
// the result into the bill or the current line. Those writes can change other inputs and so call
// this method again, which is how a change travels from the readings to the amount.
void TPayMoneyDetailForm::recalc(const char* rule)
{
    // Raised by storeTimes() for its single write, so that storing the times does not work the
    // amounts out again.
    if (recalcOff_) return;
    const QString r = QString::fromLatin1(rule);
    if (r.startsWith(QLatin1String("bill"))) {
        if (!billEditing()) return;
        if (r == QLatin1String("bill"))
            setBill("CLIENT_SUM_PAY_MONEY", NumberText(Number(text(ZQDBEdit82)) - Number(text(ZQDBEdit101))));
        else if (r == QLatin1String("billReal"))
            setBill("CLIENT_REAL_PAY_MONEY", NumberText(Number(text(ZQDBEdit3))));
        else
            setBill("CLIENT_CURRENTLY_SURPLUS", NumberText(Number(text(ZQDBEdit80)) - Number(text(ZQDBEdit3))));
        return;
    }
    if (!lineEditing()) return;
    // "sum" and "real" are handled before this flag is tested, so they serve both kinds of line.
    // The later rules are for free lines only; a line taken from a charge due keeps the usage and
    // amount copied from it.
    const bool free = !IsChargeDueLine(Query);
    if (r == QLatin1String("sum")) {
        setLine("CHARGE_SUM_MONEY",
                RoundByRule(Money.decimals, Money.rule, Number(text(ZQDBEdit1)) + Number(text(ZQDBComboEdit5))));
        return;
    }
    if (r == QLatin1String("real")) {
        setLine("CHARGE_REAL_MONEY",
                RoundByRule(Money.decimals, Money.rule, Number(text(ZQDBEdit12)) - Number(text(ZQDBEdit14))));
        return;
    }
    if (!free) return;
    // The second reading less the first: 150 in ZQDBEdit5 and 120 in ZQDBEdit2 write a usage of
    // 30.
    if (r == QLatin1String("readings")) {
        setLine("CHARGE_MOVE_DATA", NumberText(Number(text(ZQDBEdit5)) - Number(text(ZQDBEdit2))));
    } else if (r == QLatin1String("usage") || r == QLatin1String("total")) {
        // The wear is written before the figures are gathered, because f.wear is read back from
        // its input; in the other order the total would still hold the previous wear.
        QString wear;
        if (r == QLatin1String("usage") && !formula_.isEmpty() &&
            WearByModulus(wear, formula_, text(ZQDBEdit6), NumberText(HeldModulus)))
            setLine("CHARGE_WEAR", wear);
        ChargeFigures f;
        f.usage = Number(text(ZQDBEdit6));
        f.minimum = Number(text(ZQDBEdit16));
        f.wear = Number(text(ZQDBEdit7));
        f.times = Number(text(ZQDBEdit13));
        setLine("CHARGE_SUM_DATA", NumberText(TotalUsage(ChargeLineKind::BillFreeLine, f)));
        // The bands take the figures themselves, not the total rounded to 2 decimals: a
        // change the total does not show still reaches a tiered amount.
        if (tieredLine()) tieredAmount();
    } else if (r == QLatin1String("money")) {
        // A tiered amount depends on how the usage falls into the bands, so total times price does
        // not apply. For other lines a total of 12.5 at a price of 2.4 gives 30, rounded by the
        // rule in Money.
        if (tieredLine())
            tieredAmount();
        else
            setLine("CHARGE_MONEY", RoundedProduct(Money, Number(text(ZQDBEdit9)), Number(text(ZQDBEdit83))));
    } else if (r == QLatin1String("owe")) {
        setLine("CHARGE_OWE_MONEY", text(ZQDBEdit99));
    } else if (r == QLatin1String("pay")) {
        setLine("CURRENTLY_PAY_MONEY", text(ZQDBEdit11));
    }
}

void TPayMoneyDetailForm::loadFormula()
{
    // The item is read from the line, not passed in, so callers must write CHARGE_ITEM_NAME first.
    // Besides the formula, the lookup is given HeldMinimum and HeldModulus to fill.
    const QString item = lineField("CHARGE_ITEM_NAME").trimmed();
    formula_ = GetChargeItemFormula(HeldMinimum, HeldModulus, item, billField("ROOM_RECORD_ID"));
    // With no item named, the formula and both held figures are reset whatever the lookup
    // answered, so nothing of the previous item stays behind.
    if (item.isEmpty()) {
        formula_.clear();
        HeldMinimum = Decimal();
        HeldModulus = Decimal();
    }
    // The bands of another item are read again at the next save.
    if (ChargeFormulaOf(formula_) == QLatin1String("106") && tiers_ && tierItem_ != item) tiers_.reset();
}

void TPayMoneyDetailForm::RecalcDetailWear()
{
    // A charge due carries its own usage and wear, so only a free line in edit is worked out here.
    // loadFormula() has to run first, since formula_ decides everything below.
    if (!lineEditing() || IsChargeDueLine(Query)) return;
    if (formula_.isEmpty()) {
        HeldMinimum = Decimal();
        HeldModulus = Decimal();
        return;
    }
    // One buffer serves the three helpers, and each write happens only if its helper reports a
    // value. The order counts: the area usage is stored first because the wear by modulus reads
    // the usage from ZQDBEdit6, and a wear taken from the modulus itself comes last and wins.
    QString value;
    if (AreaUsage(value, formula_, billField("ROOM_RECORD_ID"))) setLine("CHARGE_MOVE_DATA", value);
    if (WearByModulus(value, formula_, text(ZQDBEdit6), NumberText(HeldModulus))) setLine("CHARGE_WEAR", value);
    if (WearAsModulus(value, formula_, NumberText(HeldModulus))) setLine("CHARGE_WEAR", value);
}

// ---------------------------------------------------------------- the sources

bool TPayMoneyDetailForm::AddBillDetailFromSource(bool fromButton)
{
    // The result says whether the focus should stay on the item input. It is true when an item is
    // already there or when a chosen source gave nothing, and false once a line was taken or the
    // question was dismissed.
    if (!lineEditing()) return false;
    if (!fromButton && !ZQDBComboEdit1->text().trimmed().isEmpty()) return true;
    const int choice = PickOneOfThreeAt(QStringLiteral("操作选择"), QStringLiteral("物业应收帐款"),
                                        QStringLiteral("固定收费项目"), QStringLiteral("临时收费项目"), 1);
    // Zero means that no source was chosen; the previous BillLineSource is then kept, and taken
    // stays true so that the method leaves normally.
    if (choice != 0) BillLineSource = choice;
    bool taken = true;
    if (choice == 1) taken = pickChargeDues();
    else if (choice == 2) taken = pickFixedItem();
    else if (choice == 3) taken = pickCatalogueItem();
    if (choice != 0 && !taken) return true;
    LockOughtLinkedFields();
    return false;
}

// Takes charges due into the bill in three stages: the bill's own required fields are checked, a
// bill still in edit is stored, and then the operator picks rows. One row fills the current line
// and leaves it open, while several are saved line by line. False means that nothing was picked or
// a stage was refused.
bool TPayMoneyDetailForm::pickChargeDues()
{
    // Each entry fills either edit or combo and leaves the other null; the loop picks whichever is
    // set. The first blank input gets the focus and ends the method.
    const struct {
        TZQDBEdit* edit;
        TZQDBComboEdit* combo;
        const char* field;
        QString caption;
    } required[] = {
        {ZQDBEdit4, nullptr, "CLIENT_PAY_ID", QStringLiteral("单据编号")},
        {nullptr, ZQDBComboEdit14, "CLIENT_PAY_DATE", QStringLiteral("交费日期")},
        {ZQDBEdit79, nullptr, "CLIENT_NAME", Label_Client->text()},
    };
    for (const auto& r : required) {
        QWidget* input = r.edit ? static_cast<QWidget*>(r.edit) : static_cast<QWidget*>(r.combo);
        const QString typed = text(input).trimmed();
        if (typed.isEmpty()) {
            ShowHintBox(QStringLiteral("没有输入 ") + r.caption + QStringLiteral(" 不可以选择收取物业应收费用"));
            input->setFocus();
            return false;
        }
        // Only a differing value is written, so a bill whose fields already match is not touched.
        if (billEditing() && billField(r.field) != typed) setBill(r.field, typed);
    }
    formula_.clear();
    if (billEditing()) {
        // What is being typed into the bill counts.
        ZQDBComboEdit1->setFocus();
        // The bill is stored first: the lines taken here are saved one by one under it.
        if (RefuseBlankBillNumber(*MasterQuery, ZQDBEdit4)) return false;
        if (!billStillAsLoaded(QStringLiteral("不能保存您修改后的数据"))) return false;
        if (!MasterQuery->ValidateRecord()) return false;
        if (!storeNewBill()) {
            ShowHintBox(QStringLiteral("必须选择一个物业"));
            return false;
        }
        if (!writeUnderBill(QStringLiteral("不能保存您修改后的数据"), [this] { MasterQuery->SaveRecord(); })) return false;
        // A bill still in edit after the save was not stored, and lines need a stored bill to
        // belong to.
        if (billEditing()) return false;
    }

    std::unique_ptr<TSelectOughtChargeItemForm> picker(CreateForm<TSelectOughtChargeItemForm>(this));
    const QString client = ZQDBEdit79->text().trimmed();
    picker->setWindowTitle(roomField("ROOM_ADD") + roomField("ROOM_ID") + QLatin1Char(' ') + Label_Client->text() +
                           QStringLiteral(": ") + client);
    // Refers to the picker's own query, so it must not be used after the picker is destroyed.
    TZQQuery& dues = picker->Query_Select;
    dues.SetSQL(kOpenChargeDues);
    dues.ParamByName(QStringLiteral("ROOM")).SetAsString(billField("ROOM_RECORD_ID"));
    dues.ParamByName(QStringLiteral("CLIENT")).SetAsString(client);
    dues.ParamByName(QStringLiteral("BILL")).SetAsString(billField("PAY_RECORD_ID"));
    dues.ParamByName(QStringLiteral("UNVERIFIED")).SetAsString(BillUnverified);
    dues.ParamByName(QStringLiteral("AWAITING")).SetAsString(BillAwaiting);
    dues.OpenWithHooks();
    // Runs on every way out below, including the empty list and a cancelled dialog, so
    // InternalAppend cannot stay raised when the operator adds the next line by hand.
    struct LeaveInternal {
        TPayMoneyDetailForm* f;
        ~LeaveInternal()
        {
            f->Query.InternalAppend = false;
            f->DSDetail.ApplyStateColours();
        }
    } leave{this};
    if (dues.IsEmpty()) {
        ShowHintBox(QStringLiteral("该物业没有应收费用"));
        return false;
    }
    if (ExecModal(*picker) != QDialog::Accepted) return false;
    // These rows count from 0 while record numbers count from 1: row 0 is reached by SetRecNo(1),
    // hence the row + 1 in the loop.
    QList<int> rows;
    if (picker->AllRows) {
        for (int i = 0; i < dues.RecordCount(); ++i) rows << i;
    } else {
        rows = picker->MarkedRows();
    }
    if (!picker->AllRows && rows.size() <= 1) {
        // The current row into the current line; the operator saves it.
        copyChargeDue(dues);
    } else {
        // The grid would otherwise repaint for each line appended and saved. The guard turns
        // painting on again even if the loop is left early.
        DBGrid->setUpdatesEnabled(false);
        struct Unfreeze {
            QWidget* w;
            ~Unfreeze() { w->setUpdatesEnabled(true); }
        } unfreeze{DBGrid};
        int unverified = 0;
        for (int row : rows) {
            dues.SetRecNo(row + 1);
            if (Cell(dues, "STATUS") != QStringLiteral("已审核")) {
                ++unverified;
                continue;
            }
            // The first row taken goes into the line that is already in edit; a new line is
            // appended only after a save has closed the one before.
            if (!lineEditing()) {
                Query.InternalAppend = true;
                Query.AppendRecord();
            }
            copyChargeDue(dues);
            // Set again here because the line the operator opened was not appended by this loop
            // and would reach its save without the flag.
            Query.InternalAppend = true;
            // A refused save ends the loop. Lines saved before it remain, and the hint below
            // counts only the rows skipped up to that point.
            if (!saveLine()) break;
        }
        // Said once the lines taken are saved, naming what was left out.
        if (unverified > 0)
            ShowHintBox(QStringLiteral("状态是未审核的物业应收费用不可以进行收款操作\n") +
                        QStringLiteral("没有加入收费单据的未审核物业应收费用: %1 条").arg(unverified));
    }
    ZQDBComboEdit6->setFocus();
    return true;
}

void TPayMoneyDetailForm::copyChargeDue(const zq::Dataset& due)
{
    for (const char* column : kChargeDueColumns) setLine(column, Cell(due, column));
    // The payment starts as the whole debt: 500 still owed proposes 500 to pay, which the operator
    // may lower. The times and the amount follow last, so the recorded values stand over whatever
    // the earlier writes worked out.
    setLine("CURRENTLY_PAY_MONEY", Cell(due, "CHARGE_OWE_MONEY"));
    setLine("CHARGE_MONTH_NUMBER", Cell(due, "CHARGE_MONTH_NUMBER"));
    setLine("CHARGE_MONEY", Cell(due, "CHARGE_MONEY"));
    formula_.clear();
}

bool TPayMoneyDetailForm::pickFixedItem()
{
    // Without a separate room dataset the bill's own query serves as the room.
    zq::Dataset* room = RoomRecord ? RoomRecord : MasterQuery;
    // Counted first, so that a room without fixed items gets a message instead of an empty picker.
    if (QueryNumberFmt(zq::kMainDatabase,
                       QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_CHARGE_ITEM_TABLE WHERE ROOM_RECORD_ID = :ROOM"),
                       {{QStringLiteral("ROOM"), billField("ROOM_RECORD_ID")}})
            .isZero()) {
        ShowHintBox(QStringLiteral("该物业没有固定的收费项目"));
        return false;
    }
    const bool taken = PickRoomFixedItem(this, *room, [this](const zq::Dataset& chosen) {
        for (const char* column : kFixedItemColumns) setLine(column, Cell(chosen, column));
        // Cuts a link left from a charge due, since the line now rests on the room's fixed item.
        setLine("CHARGE_OUGHT_ID", QString());
    });
    if (!taken) return false;
    // RecalcDetailWear() is not called here, unlike for a catalogue item: the usage and wear
    // copied from the room's item stay as they are recorded there.
    loadFormula();
    // The copies came before the item's formula was known: a tiered item's amount over its
    // bands, as the line will store it.
    if (tieredLine()) tieredAmount();
    ZQDBComboEdit6->setFocus();
    return true;
}

bool TPayMoneyDetailForm::pickCatalogueItem()
{
    TRowPicker* picker = itemPicker();
    if (!picker || ExecModal(picker->Window()) != QDialog::Accepted) return false;
    for (const char* column : kCatalogueColumns) setLine(column, picker->ChosenText(QString::fromLatin1(column)));
    setLine("CHARGE_OUGHT_ID", QString());
    // Each step needs the one before: the formula decides how usage and wear are found, and the
    // bands are applied to that usage.
    loadFormula();
    RecalcDetailWear();
    if (tieredLine()) tieredAmount();
    ZQDBComboEdit6->setFocus();
    return true;
}

// ---------------------------------------------------------------- saving a free line

bool TPayMoneyDetailForm::checkFreeLineBeforeSave()
{
    if (!lineEditing() || IsChargeDueLine(Query)) return true;
    const QString item = lineField("CHARGE_ITEM_NAME");
    // Looks the item up by name among the room's fixed items, so the dates are demanded however
    // the line was filled, even if the item came from the catalogue.
    const bool fixed = !QueryNumberFmt(zq::kMainDatabase,
                                       QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_CHARGE_ITEM_TABLE "
                                                      "WHERE ROOM_RECORD_ID = :ROOM AND CHARGE_ITEM_NAME = :ITEM"),
                                       {{QStringLiteral("ROOM"), billField("ROOM_RECORD_ID")}, {QStringLiteral("ITEM"), item}})
                            .isZero();
    if (fixed) {
        const struct {
            TZQDBComboEdit* input;
            const char* message;
        } dates[] = {{ZQDBComboEdit6, "该收费项目是该物业的固定收费项目,必须输入收费起始日期"},
                     {ZQDBComboEdit3, "该收费项目是该物业的固定收费项目,必须输入收费终止日期"}};
        for (const auto& d : dates) {
            if (!d.input->text().trimmed().isEmpty()) continue;
            ShowHintBox(QString::fromUtf8(d.message));
            d.input->setFocus();
            return false;
        }
    }
    // Only a notice, and the save goes on: with a minimum of 10 and a usage of 6 the operator is
    // told, then the line is stored.
    if (Number(text(ZQDBEdit6)) < Number(text(ZQDBEdit16)))
        ShowHintBox(QStringLiteral("该收费项目的最小用量是:") + text(ZQDBEdit16) +
                    QStringLiteral(",当用量小于最小用量时,按最小用量收费"));
    // The amounts were worked out as the operator typed (a tiered one over its bands at every
    // change), or typed: the line stores them as shown.
    storeTimes();
    return true;
}

void TPayMoneyDetailForm::storeTimes()
{
    if (!lineEditing()) return;
    // 计费次数 0 or empty is stored as 1. The line's amounts were worked out with it
    // already (no times count once) and stay as the operator saw them.
    const Decimal times = Number(text(ZQDBEdit13));
    // An input of 0 becomes "1" and 3 stays "3". If the line already holds that text nothing is
    // written, so an unchanged line is not marked as changed.
    const QString stored = NumberText(times.isZero() ? Decimal(1) : times);
    if (lineField("CHARGE_MONTH_NUMBER") == stored) return;
    recalcOff_ = true;
    struct On {
        bool& off;
        ~On() { off = false; }
    } on{recalcOff_};
    setLine("CHARGE_MONTH_NUMBER", stored);
}

bool TPayMoneyDetailForm::tieredLine() const
{
    return ChargeFormulaOf(formula_) == QLatin1String("106") && lineEditing() && !IsChargeDueLine(Query);
}

void TPayMoneyDetailForm::tieredAmount()
{
    const QString item = lineField("CHARGE_ITEM_NAME");
    // The bands are kept between keystrokes and opened again only for another item or after
    // loadFormula() dropped them. They are keyed by item name, so both members must be set
    // together.
    if (!tiers_ || tierItem_ != item) {
        tiers_ = OpenItemTierRows(item);
        tierItem_ = item;
    }
    ChargeFigures f;
    f.usage = Number(text(ZQDBEdit6));
    f.minimum = Number(text(ZQDBEdit16));
    f.wear = Number(text(ZQDBEdit7));
    f.times = Number(text(ZQDBEdit13));
    f.price = Number(text(ZQDBEdit83));
    setLine("CHARGE_MONEY", TieredChargeMoney(ChargeLineKind::BillFreeLine, Money, *tiers_, f));
}

// ---------------------------------------------------------------- late fee and views

void TPayMoneyDetailForm::ZQDBComboEdit5ButtonClick(QObject*)
{
    if (!lineEditing()) return;
    // Checked in this order, and the first blank input stops the method: the late fee is worked
    // out from the item, the payment date, the limit date and the amount paid now.
    const struct {
        QWidget* input;
        const char* message;
    } required[] = {{ZQDBComboEdit14, "必须先输入交费日期"},
                    {ZQDBComboEdit1, "必须先输入收费项目"},
                    {ZQDBComboEdit4, "必须先输入交费期限"},
                    {ZQDBEdit1, "必须先输入本次交费金额"}};
    for (const auto& r : required) {
        if (!text(r.input).trimmed().isEmpty()) continue;
        ShowHintBox(QString::fromUtf8(r.message));
        r.input->setFocus();
        return;
    }
    std::unique_ptr<TSetAmercefForm> fee(CreateForm<TSetAmercefForm>(this));
    fee->Preset(text(ZQDBComboEdit1), Money.decimals, Money.rule, text(ZQDBComboEdit4), text(ZQDBComboEdit14),
                text(ZQDBEdit1));
    if (ExecModal(*fee) != QDialog::Accepted) return;
    // Reached only on acceptance. When the fee changes the text of ZQDBComboEdit5, the "sum" rule
    // adds it to the payment: 500 and 12.5 give 512.5 before rounding.
    setLine("CHARGE_AMERCEF_MONEY", fee->AmercefText());
}

bool TPayMoneyDetailForm::linesShown()
{
    if (Query.Active() && !Query.IsEmpty()) return true;
    ShowHintBox(QStringLiteral("该收费单据没有收费明细"));
    return false;
}

void TPayMoneyDetailForm::button_OughtClick(QObject*)
{
    if (!linesShown()) return;
    // This view and the one behind button_Charge exclude each other: a line either rests on a
    // charge due or on an item, and the wrong button only explains which it is.
    if (!IsChargeDueLine(Query)) {
        ShowHintBox(QStringLiteral("收费项目: ") + lineField("CHARGE_ITEM_NAME") +
                    QStringLiteral("\n\r该收费不是依据物业应收费用收取的"));
        return;
    }
    const TDisabledWhileShown busy(button_Ought);
    std::unique_ptr<TShowClientOughtChargeItemForm> view(CreateForm<TShowClientOughtChargeItemForm>(this));
    view->RoomDataSet = RoomRecord ? RoomRecord : MasterQuery;
    // The view works on the editor's own lines query, not on a copy; that holds because
    // ExecModal() returns before the view is destroyed.
    view->LineDataSet = &Query;
    ExecModal(*view);
}

void TPayMoneyDetailForm::button_ChargeClick(QObject*)
{
    if (!linesShown()) return;
    if (IsChargeDueLine(Query)) {
        ShowHintBox(QStringLiteral("收费项目: ") + lineField("CHARGE_ITEM_NAME") +
                    QStringLiteral("\n\r该收费是依据物业应收费用收取的"));
        return;
    }
    const TDisabledWhileShown busy(button_Charge);
    std::unique_ptr<TShowRoomPayChargeItemForm> view(CreateForm<TShowRoomPayChargeItemForm>(this));
    view->RoomQuery = RoomRecord ? RoomRecord : MasterQuery;
    view->SourceQuery = &Query;
    ExecModal(*view);
}

void TPayMoneyDetailForm::Button_ExpClick(QObject*)
{
    // The formula is looked up by item name, so this view serves both kinds of line and needs no
    // test of the source.
    if (!linesShown()) return;
    const TDisabledWhileShown busy(Button_Exp);
    ShowItemFormula(this, lineField("CHARGE_ITEM_NAME"));
}
