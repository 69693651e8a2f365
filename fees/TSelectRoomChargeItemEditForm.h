#pragma once

#include "core/ColumnRules.h"
#include "core/Settings.h"
#include "fees/FixedItemInputs.h"
#include "framework/windows/TZQAppPopForm.h"

#include <memory>

class QLabel;
class QPushButton;
class TRowPicker;
class TTreePicker;

// "物业固定收费项目录入编辑窗口": one room's fixed charge items, kept on the edit panel below
// the list while the amounts recompute as the clerk types; steps through the opener's
// rooms, prints the items under the room, and shows an item's formula and bill lines.
// The opener sets RoomQuery (positioned on the room; the room buttons move it and it stays
// moved), the pickers it keeps, the decimal rule, its print fields and its rights, shows
// the window modally and frees it.
class TSelectRoomChargeItemEditForm : public TZQAppPopForm, public TFixedItemInputs {
    Q_OBJECT
public:
    explicit TSelectRoomChargeItemEditForm(QWidget* parent = nullptr);
    ~TSelectRoomChargeItemEditForm() override;

    zq::Dataset* RoomQuery = nullptr;
    TTreePicker* ChargeTypePicker = nullptr;
    TRowPicker* ChargeItemPicker = nullptr;
    DecimalRule Money;
    TPrintFieldsArray RoomPrintFields;

    QPushButton* button1_first;
    QPushButton* button1_prior;
    QPushButton* button1_next;
    QPushButton* button1_last;
    QPushButton* button_Pay; // 收费明细
    QPushButton* Button_Exp; // 计算公式显示
    std::unique_ptr<TFixedItemReactions> Reactions;

    // The current room's items, in item order.
    void RefreshQuery();
    // The item picker, while a row is inserted or edited; `fromButton` false: Enter in the
    // item input, which picks only while the input is empty.
    void PickChargeItem(bool fromButton);
    void RecalcUsageAndWear();

    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    void Button_PrintClick(QObject* Sender);
    void button1_firstClick(QObject* Sender);
    void button1_priorClick(QObject* Sender);
    void button1_nextClick(QObject* Sender);
    void button1_lastClick(QObject* Sender);
    void button_PayClick(QObject* Sender);
    void Button_ExpClick(QObject* Sender);
    void ZQDBComboEdit9ButtonClick();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void DSStateChange();
    void showHeading();
    QString roomId() const;
    // After a room button: heading and list of the room now current.
    void roomMoved();

    TRowPicker& itemPicker();
    std::unique_ptr<TRowPicker> ownItemPicker_;
};
