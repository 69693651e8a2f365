#pragma once

#include "framework/windows/TZQDForm.h"

class TZQDBComboBox;
class TZQDBEdit;
class TZQNDBGrid;

// "金额小数位数修改编辑窗口": the decimal places (0 to 2) and the rounding rule of each fee
// name of ZQ_DECIMAL_TABLE, which the charge and payment windows opened afterwards round
// by. Fee names are neither added nor deleted here. A module window of the shell.
class TDecimalForm : public TZQDForm {
    Q_OBJECT
public:
    explicit TDecimalForm(QWidget* parent = nullptr);
    ~TDecimalForm() override;

    TZQDBEdit* ZQDBEdit1;          // 费用名称, never edited
    TZQDBEdit* ZQDBEdit2;          // 金额小数位数
    TZQDBComboBox* ZQDBComboBox1;  // 进位方式
    TZQNDBGrid* ZQDBGrid1;

    void button_editClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void DSStateChange();
};
