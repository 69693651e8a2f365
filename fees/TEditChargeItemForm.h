#pragma once

#include "framework/windows/TZQBasePopEditShowForm.h"

class QLabel;
class QPushButton;
class TFormulaPanels;
class TSelectChargeTypeForm;
class TZQDBComboBox;
class TZQDBComboEdit;
class TZQDBEdit;

// "收费项目录入编辑窗口": the card of the charge item register over the register's own
// list (CardQuery): adds, edits or shows one item, moves through the list, picks the
// item's category and sets its formula and usage bands. Created by the register for one
// showing and freed by it.
class TEditChargeItemForm : public TZQBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TEditChargeItemForm(QWidget* parent = nullptr);

    // Set by the register before showing.
    TSelectChargeTypeForm* ChargeTypePicker = nullptr; // the register's, kept by it
    QString TypeCode;  // the category selected in the register
    QString TypeName;
    bool StartAdd = false;
    bool StartEdit = false;

    QLabel* Label_Title; // the item's category path
    TZQDBComboEdit* ZQDBComboEdit1; // 收费类别
    TZQDBEdit* ZQDBEdit1;           // 收费项目
    TZQDBComboBox* ZQDBComboBox1;   // 收费周期
    TZQDBEdit* ZQDBEdit2;           // 收费价格
    TZQDBEdit* ZQDBEdit3;           // 收费说明
    TZQDBEdit* ZQDBEdit4;           // 最小用量
    TZQDBEdit* ZQDBEdit5;           // 分摊系数
    TZQDBEdit* ZQDBEdit6;           // 序号
    TZQDBEdit* ZQDBEdit7;           // 备注
    TFormulaPanels* FormulaPanels;
    QPushButton* Button_Exp; // 计算公式选择

    void Button_addClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void button_cancelClick(QObject* Sender) override;
    void button1_firstClick(QObject* Sender) override;
    void button1_priorClick(QObject* Sender) override;
    void button1_nextClick(QObject* Sender) override;
    void button1_lastClick(QObject* Sender) override;
    void ZQDBComboEdit1ButtonClick();
    void Button_ExpClick(QObject* Sender);
    // The category path over the inputs and the formula panels of the current row.
    void RefreshTitle();

protected:
    void FormShow() override;

private:
    void DSStateChange();
    // Puts the row into edit, sets the formula code and saves at once.
    void StoreFormula(const QString& code);
};
