#pragma once

#include "core/ColumnRules.h"
#include "framework/windows/RowButtons.h"
#include "framework/windows/WindowRegistry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QFrame;
class TFindFormDialog;
class QLabel;
class QToolButton;
class QVBoxLayout;
class TZQNDBGrid;
class TZQTreeView;
namespace zq {
class Dataset;
}

// What the windows of the charges share beside the record and the entry.

// "收费明细": the bill lines that paid the current charge due of `dues`, moving through
// `rooms`, with `button` disabled while they are shown. Nothing happens without a charge
// due or while no window of bill lines is registered.
void OpenOughtBillLines(QWidget* owner, QWidget* button, zq::Dataset& dues, zq::Dataset* rooms,
                        const TUserRights& rights, const QString& roomRecordId = {});

// The amount, paid and owed columns, drawn in ledger digit cells under the financial format.
const QStringList& ChargeDueMoneyColumns();

// The caption the room field set-up gives a room column, or `fallback` before any room
// window has read it.
QString RoomCaptionOr(const QString& column, const QString& fallback);

// The columns of a list of charges due whose footer sums its print and export carry: usage,
// wear, total usage and the three amounts.
const QStringList& ChargeDueFooterColumns();

// What a list of charges due offers a template: its columns up to the verify date, alias "D".
std::vector<TPrintFields> ChargeDuePrintFields(const TFieldsDataArray& rules);
// What the statistics offer a template: their printed columns under the rules' captions.
std::vector<TPrintFields> StatisticsPrintFields(const TFieldsDataArray& rules);

// The body of a register of the charges: the region tree "ZQTreeView" in "Panel2" on the
// left, 200 wide, and "Panel3" on the right, which starts with the condition line
// "ZQ3DLabel1" ("查找条件：", centred); the caller adds the rest to `Right`.
struct RegionRegisterBody {
    QFrame* TreePanel;
    TZQTreeView* Tree;
    QFrame* RightPanel;
    QVBoxLayout* Right;
    QLabel* ConditionLine;
};
RegionRegisterBody BuildRegionRegisterBody(QFrame* body);
// The list "DBGrid1" of whole rows, read only, taking the room left in the layout.
TZQNDBGrid* AddRegisterGrid(QWidget* parent, QVBoxLayout* layout);
// The tool bar's buttons in this order, shown; the others named hidden.
void ArrangeToolBar(QWidget* toolBar, const QList<QToolButton*>& shown, const QList<QToolButton*>& hidden);

// The room buttons of a pop-up that walks its opener's list: the list moves, `moved` runs,
// and a step past either end says "已到第一个纪录" or "已到最后一个纪录". Nothing happens on
// an empty or closed list.
enum class RoomStep { First, Prior, Next, Last };
void StepRooms(zq::Dataset* rooms, RoomStep step, const std::function<void()>& moved);

// The charge-item and charge-category pickers a window keeps for its search, each made on
// first use and freed with Reset (or with the keeper).
class TChargeFindPickers {
public:
    explicit TChargeFindPickers(QWidget* owner) : owner_(owner) {}
    ~TChargeFindPickers();
    TTreePicker* ChargeType();
    TRowPicker* ChargeItem();
    // The find dialog's value pickers: 收费项目 by the item picker, 收费类别 by the category
    // tree, both over alias "A".
    void Install(TFindFormDialog& dialog);
    void Reset();

private:
    QWidget* owner_;
    std::unique_ptr<TTreePicker> type_;
    std::unique_ptr<TRowPicker> item_;
};
