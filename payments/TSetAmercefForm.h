#pragma once

#include "framework/windows/TZQWindow.h"

#include <QString>

class QLabel;
class QPushButton;
class TZQComboEdit;
class TZQEdit;

// "物业收费滞纳金计算修改窗口": the late fee of one bill line. The caller creates it, calls
// Preset (or fills the inputs itself), shows it through ExecModal and, on Accepted, takes
// AmercefText() into the line's CHARGE_AMERCEF_MONEY; then frees it. The days overdue
// follow the two dates, the fee follows the days, the rate and the amount paid now; the
// operator may still type another rate or fee. It reads and writes no table.
class TSetAmercefForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TSetAmercefForm(QWidget* parent = nullptr);

    QLabel* Label1;
    TZQComboEdit* ZQEdit_StartDate; // 起始日期
    QLabel* Label2;
    TZQComboEdit* ZQEdit_EndDate; // 终止日期
    QLabel* Label3;
    TZQEdit* ZQEdit_Days; // 滞纳天数, read-only
    QLabel* Label4;
    TZQEdit* ZQEdit_Rate; // 滞纳率
    QLabel* Label5;
    TZQEdit* ZQEdit_PayMoney; // 本次交费, read-only
    QLabel* Label6;
    TZQEdit* ZQEdit_Amercef; // 滞纳金额
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    // The fee is rounded to these decimals by this rule.
    int Decimals = 1;
    QString RuleName = QStringLiteral("四舍五入");

    // What the bill editors set before showing it: the caption is the item's name, the
    // overdue time runs from the line's payment deadline to the bill's pay date, the rate is
    // the process-wide late-fee rate.
    void Preset(const QString& itemName, int decimals, const QString& ruleName, const QString& limitDate,
                const QString& payDate, const QString& payMoney);

    // The fee as typed or computed.
    QString AmercefText() const;

    void CalculateDays();
    void CalculateAmercef();
    void ZQEdit_StartDateButtonClick();
    void ZQEdit_EndDateButtonClick();
    void Button_okClick();
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
