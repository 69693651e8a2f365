#pragma once

#include "framework/windows/TZQAppPopForm.h"

class QLabel;
class TZQDBEdit;

// "按用量分段定价录入编辑窗口": the usage bands of one charge item (formula 106), edited
// when the caller hands over its add right, else shown only. When it closes with editing
// allowed and bands present it asks for the item's wear formula. The caller sets the
// fields, shows it modally, reads WearCode and frees it.
class TSelectChargeItemPriceEditForm : public TZQAppPopForm {
    Q_OBJECT
public:
    explicit TSelectChargeItemPriceEditForm(QWidget* parent = nullptr);

    QString ItemRecordId;
    // In: the item's wear code (characters 4 to 6 of its formula); out: the wear code
    // chosen at closing, or empty when the wear chooser was left without OK.
    QString WearCode;
    // The header: 收费名称, 收费说明, 金额单价, 最小用量.
    QString ItemName;
    QString ItemExplain;
    QString ItemPrice;
    QString MinNumber;

    QLabel* Label_Header;
    TZQDBEdit* ZQDBEdit1; // 用量大于
    TZQDBEdit* ZQDBEdit2; // 小于等于
    TZQDBEdit* ZQDBEdit3; // 金额单价
    TZQDBEdit* ZQDBEdit4; // 备注

    void button_addClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    void button_closeClick(QObject* Sender) override;

protected:
    void FormCreate() override;
    void FormShow() override;
};
