#pragma once

#include "framework/windows/TZQDForm.h"

class QLabel;
class QTreeWidgetItem;
class TZQDBEdit;
class TZQTreeView;

// "收费类别资料录入编辑窗口": the charge-category tree beside the single row of the chosen
// category, to add categories (four levels deep at most), rename them and delete unused
// ones. A module window of the shell.
class TChargeTypeForm : public TZQDForm {
    Q_OBJECT
public:
    explicit TChargeTypeForm(QWidget* parent = nullptr);
    ~TChargeTypeForm() override;

    QFrame* Panel2; // the tree's panel, titled "收费类别"
    QLabel* Label_Tree;
    TZQTreeView* ZQTreeView1;
    TZQDBEdit* ZQDBEdit1; // 收费类别
    TZQDBEdit* ZQDBEdit2; // 备注
    TZQDBEdit* ZQDBEdit3; // 序号
    TZQDBEdit* ZQDBEdit4; // 建档人员
    TZQDBEdit* ZQDBEdit5; // 建档日期
    TZQDBEdit* ZQDBEdit6; // 修改人员
    TZQDBEdit* ZQDBEdit7; // 修改日期

    // The node the commands act on, and its code ("G001" for the root); null and empty
    // without a selection.
    QTreeWidgetItem* SelectedNode() const { return node_; }
    const QString& SelectedCode() const { return code_; }

    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void ZQTreeView1Change(QTreeWidgetItem* node);

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void CreateControls();
    void DSStateChange();
    // Reopens the row view on the selected node's row (none for the root or no selection).
    void RefreshRow();

    QTreeWidgetItem* node_ = nullptr;
    QString code_;
};
