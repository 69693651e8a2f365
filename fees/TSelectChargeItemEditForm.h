#pragma once

#include "framework/windows/TZQAppPopForm.h"

class QPushButton;
class QTreeWidgetItem;
class TFormulaPanels;
class TZQDBComboBox;
class TZQDBEdit;
class TZQTreeView;

// "物业收费项目选择窗口": the charge items of a category subtree beside the category tree,
// to pick one (the caller reads the current row of Query after OK) and to add, edit and
// delete items in place. Its creator shows the same instance as often as it likes and
// frees it; the tree and the list stay as the user left them.
class TSelectChargeItemEditForm : public TZQAppPopForm {
    Q_OBJECT
public:
    explicit TSelectChargeItemEditForm(QWidget* parent = nullptr);
    ~TSelectChargeItemEditForm() override;

    TZQTreeView* ZQTreeView1;
    TZQDBEdit* ZQDBEdit1;          // 收费项目
    TZQDBComboBox* ZQDBComboBox1;  // 收费周期
    TZQDBEdit* ZQDBEdit2;          // 收费价格
    TZQDBEdit* ZQDBEdit3;          // 收费说明
    TZQDBEdit* ZQDBEdit4;          // 最小用量
    TZQDBEdit* ZQDBEdit5;          // 分摊系数
    TZQDBEdit* ZQDBEdit6;          // 备注
    TFormulaPanels* FormulaPanels;
    QPushButton* Button_Exp;       // 计算公式选择

    void button_addClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void button_OkClick(QObject* Sender) override;
    void DBGridDblClick(QObject* Sender) override;
    void Button_ExpClick(QObject* Sender);
    void ZQTreeView1Change(QTreeWidgetItem* node);
    // Shows the current row's formula, on white while it is being typed.
    void RefreshFormulaPanels();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void DSStateChange();
    void refreshList();

    QTreeWidgetItem* node_ = nullptr;
    QString shownCode_; // the node whose items the list holds
    bool shownOnce_ = false;
};
