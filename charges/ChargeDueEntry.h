#pragma once

#include "core/Decimal.h"
#include "core/Settings.h"

#include <QMetaObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QGridLayout;
class QLabel;
class QWidget;
class TRowPicker;
class TTreePicker;
class TZQDBComboEdit;
class TZQDBEdit;
class TZQQuery;
namespace zq {
class Dataset;
}

// The inputs of a charge due, as the one-room list and the single-entry card lay them out,
// under the names the windows give them.
struct TChargeDueInputs {
    TZQDBComboEdit* ZQDBComboEdit3 = nullptr;  // 费用年月: the period dialog
    TZQDBComboEdit* ZQDBComboEdit13 = nullptr; // 收费项目: picked only
    TZQDBComboEdit* ZQDBComboEdit9 = nullptr;  // 收费类别: picked only
    TZQDBComboEdit* ZQDBComboEdit6 = nullptr;  // 起始日期
    TZQDBComboEdit* ZQDBComboEdit14 = nullptr; // 终止日期
    TZQDBComboEdit* ZQDBComboEdit2 = nullptr;  // 交费期限
    TZQDBEdit* ZQDBEdit79 = nullptr;           // 起始表数
    TZQDBEdit* ZQDBEdit80 = nullptr;           // 终止表数
    TZQDBEdit* ZQDBEdit81 = nullptr;           // 用量
    TZQDBEdit* ZQDBEdit82 = nullptr;           // 分摊耗损
    TZQDBEdit* ZQDBEdit5 = nullptr;            // 最小用量
    TZQDBEdit* ZQDBEdit13 = nullptr;           // 计费次数
    TZQDBEdit* ZQDBEdit101 = nullptr;          // 合计用量, always read-only
    TZQDBEdit* ZQDBEdit83 = nullptr;           // 收费价格
    TZQDBEdit* ZQDBEdit99 = nullptr;           // 收费金额
    TZQDBEdit* ZQDBEdit2 = nullptr;            // 已交金额, always read-only
    TZQDBEdit* ZQDBEdit3 = nullptr;            // 未交金额
    TZQDBEdit* ZQDBEdit4 = nullptr;            // the resident
    TZQDBEdit* ZQDBEdit1 = nullptr;            // 收费说明
    TZQDBEdit* ZQDBEdit18 = nullptr;           // 备注
    QLabel* Label_Client = nullptr;            // the resident's caption
};

// Lays the inputs out on `panel` (which gets a grid layout) bound to `ds`, with the Tags the
// data source reads, their kinds and the table's widths, and the three formula lines under
// them. Returns the layout.
QGridLayout* BuildChargeDueInputs(TChargeDueInputs& in, QWidget* panel, zq::Dataset* ds, const QString& clientCaption);

// The amounts a clerk types (收费金额, 未交金额) take the rule's decimals, never finer than a fen.
void LimitChargeDueAmounts(TChargeDueInputs& in, const DecimalRule& rule);

// The entry logic of a charge due that the one-room list and the single-entry card share:
// the period, item and category pickers, the amounts kept as the clerk types, the checks
// of a save, the status change and the item's formula. The amounts react to the inputs'
// changes only while the query is inserted or edited: each change recomputes what follows
// from it and writes it back, and writing a column runs that column's reaction in turn, so
// the order of the writes decides the result. Money is rounded by `Rule`.
class TChargeDueEntry {
public:
    TChargeDueEntry(TChargeDueInputs& inputs, TZQQuery& query, QWidget* window);
    ~TChargeDueEntry();
    TChargeDueEntry(const TChargeDueEntry&) = delete;
    TChargeDueEntry& operator=(const TChargeDueEntry&) = delete;

    DecimalRule Rule;
    // The opener's pickers; when none was handed over the entry makes its own on first use.
    TTreePicker* ChargeTypePicker = nullptr;
    TRowPicker* ChargeItemPicker = nullptr;
    // The room of the current row for a fixed item's pick: true when the row has one
    // (the single-entry card picks one here first). Unset: the row's ROOM_RECORD_ID.
    std::function<bool()> EnsureRoom;
    // The room whose fixed items are offered, positioned on it (ROOM_RECORD_ID, ROOM_ADD,
    // ROOM_ID); null: the query's own row.
    zq::Dataset* RoomRows = nullptr;
    // Where the fixed-item and temporary-item copies differ: the single-entry card copies
    // the minimum usage after the readings.
    bool MinimumAfterReadings = false;

    // The held formula: the item's formula code and the room's stored minimum usage and
    // coefficient for it, as the last pick or the start of an edit read them.
    const QString& Formula() const { return formula_; }
    Decimal HeldMinimum;
    Decimal HeldModulus;
    // Reads the held formula for the item in the item input and the row's room; tiers of
    // another item are let go.
    void LoadFormula();

    // "操作选择": one of the room's fixed items or a temporary item. `force` false (Enter in
    // the item input): nothing while the input holds an item.
    void PickOughtChargeItem(bool force);
    // The period dialog; `force` false (Enter): only while the period is empty.
    void PickChargeMonth(bool force);
    void PickChargeType();
    // Formula 107/108 take the room's area as the usage, 204 the held coefficient as wear;
    // an empty formula clears the held state.
    void ApplyItemFormulaValues();

    // A fixed item of the room needs its dates: false after the message, the focus on the
    // empty input.
    bool CheckFixedItemDates();
    // The steps before the save: the fixed item's dates, the hint of a usage below the
    // minimum, the tiered amount, the owed and paid amounts and the times as their inputs
    // hold them (0 times as 1), the resident trimmed. False when the save must stop.
    bool BeforeSave();

    // "审核": the status picker, then the guarded change (ChangeChargeDueStatus). True when
    // the status changed.
    bool Verify(const QString& roomText);
    // "计算公式显示" for the current row's item.
    void ShowFormula();

private:
    bool editing() const;
    QString text(const TZQDBEdit* input) const;
    void set(const char* field, const QString& value);
    QString roomId() const;
    TRowPicker* itemPicker();
    TTreePicker* typePicker();
    bool pickFixedItem();
    bool pickTemporaryItem();
    void readingsChanged();
    void usageChanged();
    void storeTotal();
    void storeMoney();
    void storeOwe();

    TChargeDueInputs& in_;
    TZQQuery& q_;
    QWidget* window_;
    QString formula_;
    std::unique_ptr<zq::Dataset> tiers_;
    QString tierItem_;
    std::unique_ptr<TRowPicker> ownItemPicker_;
    std::unique_ptr<TTreePicker> ownTypePicker_;
    std::vector<QMetaObject::Connection> connections_;
};

// The status picker over "未审核" and "已审核", the other of the row's status offered: the
// status chosen, or empty text when it was closed without one.
QString PickChargeDueStatus(QWidget* owner, const QString& current);

// The bill lines of a charge due (context DataSet: the charge due's query, RoomDataSet the
// rooms, Rights).
inline const QString OughtBillLinesWindow = QStringLiteral("SelectClientPayMoneyOughtForm");
