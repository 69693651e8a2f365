#pragma once

#include "framework/windows/TZQWindow.h"
#include "payments/BillStatus.h"

#include <QString>

#include <memory>

class QLabel;
class QPushButton;
class TZQComboEdit;
class TZQEdit;

// "物业收款结帐审核窗口": the counter where a bill is collected. Opened by ChangeBillStatus
// for a change to "已付款": it shows what the bill comes to after the room's balance, rounds
// what the resident pays by the small-change carry-forward, computes the change, and on
// "结帐[F2-F4]" (also Enter) checks the new balance and collects the bill in one
// transaction (CollectBill). It closes with OK once collected; "取消结帐[Esc]" writes
// nothing. F5 to F8 print the bill.
class TPOSPayForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TPOSPayForm(QWidget* parent = nullptr);
    ~TPOSPayForm() override;

    QLabel* Label_Head; // the room and resident
    QLabel* Label1;
    TZQComboEdit* ZQEdit_PayDate; // 交费日期
    QLabel* Label2;
    TZQComboEdit* ZQEdit_PayModel; // 付款方式
    QLabel* Label3;
    TZQComboEdit* ZQEdit_Employee; // 收费人员
    QLabel* Label4;
    TZQEdit* ZQEdit_PayMoney; // 交费金额
    QLabel* Label5;
    TZQEdit* ZQEdit_PriorSurplus; // 前次结转
    QLabel* Label6;
    TZQEdit* ZQEdit_SumPayMoney; // 应交金额
    QLabel* Label7;
    TZQEdit* ZQEdit_RealPayMoney; // 实交金额
    QLabel* Label8;
    TZQEdit* ZQEdit_CurrentSurplus; // 本次结存
    QLabel* Label9;
    TZQEdit* ZQEdit_Receive; // 实收金额
    QLabel* Label10;
    TZQEdit* ZQEdit_Change; // 找零金额
    QLabel* Label11;
    TZQEdit* ZQEdit_Note; // 备注
    QLabel* Label_Rules;
    QPushButton* Button_Ok;
    QPushButton* Button_Cancel;

    // The collector of the last collection, offered to the next.
    static QString LastCollector;

    // Takes the window's bill, lines, room, decimals, print and employee picker, and
    // presets the inputs from the bill and the room's stored balance.
    void Prepare(const TBillStatusWindow& window);
    // The bill was collected.
    bool Collected() const { return collected_; }

    void CalculateSumPayMoney();
    void CalculateRealPayMoney();
    void CalculateCurrentSurplus();
    void CalculateChange();
    void PickPayModel();
    void PickPayDate();
    void PickCollector();
    void Button_OkClick();
    void Button_CancelClick();
    void PrintBill();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showBillTotal();
    // The collection as the inputs show it now.
    TBillCollection shownCollection() const;
    // A typed amount in the form it is computed with and stored as.
    void showAsKept(TZQEdit* input);
    void focusReceive();

    TBillStatusWindow window_;
    std::unique_ptr<TRowPicker> ownPicker_;
    bool collected_ = false;
};
