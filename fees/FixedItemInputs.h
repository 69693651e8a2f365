#pragma once

#include "core/Decimal.h"
#include "core/Settings.h"
#include "fees/ChargeCalculation.h"

#include <QMetaObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QGridLayout;
class QLabel;
class QWidget;
class TZQDBComboBox;
class TZQDBComboEdit;
class TZQDBEdit;
namespace zq {
class Dataset;
}

// The inputs of a fixed charge item, as the room's list, the meter reading window and the
// read-only view lay them out, under the names the windows give them.
struct TFixedItemInputs {
    QLabel* Label_Title = nullptr;            // the room's heading
    TZQDBComboEdit* ZQDBComboEdit13 = nullptr; // 收费项目, set only by the item picker
    TZQDBComboEdit* ZQDBComboEdit9 = nullptr;  // 收费类别, set only by the category picker
    TZQDBComboBox* ZQDBComboBox1 = nullptr;    // 收费周期 while editing (the list only)
    TZQDBEdit* ZQDBEdit3 = nullptr;            // 收费周期 while browsing
    TZQDBEdit* ZQDBEdit83 = nullptr;           // 收费价格 (not on the view)
    TZQDBComboEdit* ZQDBComboEdit6 = nullptr;  // 起始日期
    TZQDBEdit* ZQDBEdit79 = nullptr;           // 起始表数
    TZQDBComboEdit* ZQDBComboEdit14 = nullptr; // 终止日期
    TZQDBEdit* ZQDBEdit80 = nullptr;           // 终止表数
    TZQDBEdit* ZQDBEdit81 = nullptr;           // 用量
    TZQDBEdit* ZQDBEdit4 = nullptr;            // 最小用量
    TZQDBEdit* ZQDBEdit7 = nullptr;            // 分摊系数
    TZQDBEdit* ZQDBEdit82 = nullptr;           // 分摊耗损
    TZQDBEdit* ZQDBEdit101 = nullptr;          // 合计用量, always read-only
    TZQDBEdit* ZQDBEdit13 = nullptr;           // 计费次数, always read-only
    TZQDBEdit* ZQDBEdit99 = nullptr;           // 收费金额
    TZQDBEdit* ZQDBEdit1 = nullptr;            // 收费说明
    TZQDBEdit* ZQDBEdit18 = nullptr;           // 备注
    TZQDBComboEdit* ZQDBComboEdit2 = nullptr;  // 前次收费起日
    TZQDBComboEdit* ZQDBComboEdit3 = nullptr;  // 前次收费止日
    TZQDBComboEdit* ZQDBComboEdit1 = nullptr;  // 收费提醒日期
    TZQDBEdit* ZQDBEdit2 = nullptr;            // 序号 (the list only)
};

enum class FixedItemLayout {
    RoomList,     // the room's own list: everything, the cycle as a list while editing
    MeterReading, // the register's reading window: no order, the cycle always read-only
    View,         // read-only, without price, cycle list or order
};

// Creates the inputs on `panel` (which gets a grid layout) bound to `ds`, under their
// captions, with the Tags the data source reads, the number and date kinds and the widths
// of the table. Returns the layout, for the window's own rows below.
QGridLayout* BuildFixedItemInputs(TFixedItemInputs& in, QWidget* panel, zq::Dataset* ds, FixedItemLayout layout);
// Rebinds every input to another dataset.
void BindFixedItemInputs(TFixedItemInputs& in, zq::Dataset* ds);

// A date input of a fee window: its button, while the dataset is being edited, opens the
// calendar on the input's date (today when it holds none) and writes the date chosen,
// then gives the focus to `next` (also when the calendar was cancelled); Enter in the
// input while it is empty opens the same calendar, and the focus stays when it was
// cancelled. Outside editing neither does anything.
void BindDateInput(TZQDBComboEdit* input, zq::Dataset* ds, QWidget* next);

// Closes the meter period of the row being edited and opens the next one: it starts the day
// after the old end (empty when there was none) at the old end reading, and ends on
// `endDate`; the end reading stays the old one until the reading is typed. The fixed
// items and the total meters name these columns alike.
void RollMeterForward(zq::Dataset& row, const QString& endDate);

// The 收费金额 a clerk types takes the fee name's decimals (never finer than a fen) and
// refuses more by its caption, as the amounts of a charge due and a bill line do.
void LimitFixedItemAmounts(TFixedItemInputs& in, const DecimalRule& rule);

// The amounts of a fixed charge item kept as the clerk types: each input's change
// recomputes what depends on it and writes it back, and writing a column runs that
// column's reaction in turn, so the order of the writes decides the result. Numbers are
// read from the inputs' texts as amounts (empty is 0); money is rounded by the decimal
// rule, or for a tiered item (formula 106) is the amount over its bands. What is shown is
// what the save stores: the save works nothing out again, so an amount the clerk typed
// stays. Nothing happens unless the dataset is being inserted or edited.
//
// The wear of formula 203 and 204 is computed from the coefficient in the coefficient
// input, so a coefficient typed or copied from the catalogue counts at once.
class TFixedItemReactions {
public:
    // Both kinds: total = (max(usage, minimum) + wear) × times, the bands priced on the
    // larger of usage and minimum; the usage itself stays as read or typed.
    // RoomFixedItem: money = total × price on any change of either; the wear of formula 203
    // is the usage's. MeterReading: the wear of formula 203 is that of the usage charged
    // (the minimum when the usage is below it); the money follows the total only while the
    // price is not 0, and a price typed while the total is 0 is taken as the amount itself,
    // rounded by the rule.
    // The inputs must have been built; the reactions let go of them when they go.
    TFixedItemReactions(TFixedItemInputs& inputs, ChargeLineKind kind);
    ~TFixedItemReactions();
    TFixedItemReactions(const TFixedItemReactions&) = delete;
    TFixedItemReactions& operator=(const TFixedItemReactions&) = delete;

    void SetDataSet(zq::Dataset* ds) { ds_ = ds; }
    DecimalRule Rule;

    // The held formula: the item's formula code and the room's stored minimum and
    // coefficient for it, as GetChargeItemFormula reads them. Tier rows of another item are
    // let go.
    void LoadFormula(const QString& itemName, const QString& roomRecordId);
    const QString& Formula() const { return formula_; }
    Decimal HeldMinimum;
    Decimal HeldModulus;

    // Formulas 107 and 108 take the room's area as the usage; 203 and 204 give the wear.
    void RecalcUsageAndWear(const QString& roomRecordId);

    // Times 0 (or none) stored as 1; the total and the amount stay as shown, since no
    // times count once.
    void StoreTimes();
    // A tiered item's amount over its bands, shown now (after an item pick, whose copies
    // came before the item's name). Every change of the readings, usage, wear, times,
    // minimum or price shows it as well.
    void ShowTieredMoney();
    // The figures as the inputs hold them now.
    ChargeFigures Figures() const;

    // While held, the inputs' changes compute nothing.
    struct Pause {
        explicit Pause(TFixedItemReactions& r) : r_(r), was_(r.paused_) { r.paused_ = true; }
        ~Pause() { r_.paused_ = was_; }
        TFixedItemReactions& r_;
        bool was_;
    };

private:
    bool active() const;
    void set(const char* field, const QString& text);
    QString text(const TZQDBEdit* input) const;
    void readingsChanged();
    void usageChanged();
    void minimumChanged();
    void modulusChanged();
    // The usage text the wear of formula 203 is worked out from.
    QString wearUsage() const;
    void storeWear();
    void totalInputsChanged();
    void totalChanged();
    void priceChanged();
    void storeTotal();
    void storeMoney();
    bool tiered() const;
    // The bands of the row's item, read once and kept until another item's are needed.
    zq::Dataset& tierRows();

    TFixedItemInputs& in_;
    ChargeLineKind kind_;
    zq::Dataset* ds_ = nullptr;
    QString formula_;
    std::unique_ptr<zq::Dataset> tiers_;
    QString tierItem_;
    bool paused_ = false;
    std::vector<QMetaObject::Connection> connections_;
};
