#pragma once

#include "framework/windows/TZQWindow.h"

#include <QString>

class QLabel;
class QPushButton;
class TRowPicker;
class TZQComboEdit;

// The two small dialogs of the paid and unpaid charge filters. The date is typed or
// picked from the calendar (its button, or Enter); the charge item only comes from the
// fee catalogue's charge-item picker. "确定" (also Esc) refuses empty inputs and stays
// open; "关闭" cancels. The dialogs read and write nothing themselves: the filter
// builders (ChargeFilters.h) turn what they hold into a condition.

// "住户未收费项目输入窗口": a charge item and a date.
class TSelectClientOweMoneyForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TSelectClientOweMoneyForm(QWidget* parent = nullptr);

    QLabel* Label1;
    TZQComboEdit* ZQEdit_Date; // "费用日期"
    QLabel* Label2;
    TZQComboEdit* ZQEdit_Item; // "收费项目": read-only, filled by the picker
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    // The charge-item picker its creator keeps ("SelectChargeItemEditForm"); while there is
    // none the item cannot be chosen and stays empty.
    TRowPicker* ChargeItemPicker = nullptr;

    // The item (trimmed) and the date text as typed, after OK.
    QString Item() const;
    QString DateText() const;

    void ZQEdit_DateButtonClick();
    void ZQEdit_ItemButtonClick();
    void Button_okClick();
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// "未收费项目费用日期输入窗口": a date alone.
class TSelectChargeOweMoneyForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TSelectChargeOweMoneyForm(QWidget* parent = nullptr);

    QLabel* Label1;
    TZQComboEdit* ZQEdit_Date; // "费用日期"
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    QString DateText() const;

    void Button_okClick();
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
