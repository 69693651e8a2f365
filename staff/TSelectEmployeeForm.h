#pragma once

#include "core/ColumnRules.h"
#include "core/TZQQuery.h"
#include "framework/windows/TZQWindow.h"

#include <QString>

class QCheckBox;
class QPushButton;
class QTreeWidgetItem;
class TZQNDBGrid;
class TZQTreeView;

// "人员选择窗口": the department tree and the employees of the selected department (with
// those of the departments below it, unless the box says otherwise). A caller creates it
// once, keeps it between picks, shows it through ExecModal and, when accepted, reads the
// chosen employee from the list's current row (EmployeeList). A later show finds the tree,
// the department, the box and the list as the user left them, and queries nothing when
// they did not change.
class TSelectEmployeeForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TSelectEmployeeForm(QWidget* parent = nullptr);
    ~TSelectEmployeeForm() override;

    TZQTreeView* ZQTreeView;
    TZQNDBGrid* DBGrid;
    QCheckBox* CheckBox1; // "不显示下级部门人员记录"
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;
    TZQQuery EmployeeList;

    // What confirming requires: a tree node (true) or an employee row (false).
    bool SelectDept = false;
    const QString& LoadedCode() const { return LoadedCompanyId; }
    const QString& SelectedCode() const { return CompanyId; }
    const QString& SelectedName() const { return CompanyName; }

    void ZQTreeViewExpanding(QTreeWidgetItem* node);
    void ZQTreeViewChange(QTreeWidgetItem* node);
    void CheckBox1Click();
    void DBGridDblClick();
    void Button_OKClick();
    void Button_CancelClick();
    void LoadEmployees();

protected:
    void FormCreate() override;
    virtual void FormShow();
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // F3 or Enter confirm, F12 and Escape close; true when the key was one of them.
    bool FormKeyDown(QKeyEvent* event);

private:
    bool SkipTreeLoad = true;
    TFieldsDataArray ListFields;
    QString LoadedCompanyId;
    QString CompanyId = QStringLiteral("G001");
    QString CompanyName;
    QString SelectSql;
    QString OrderSql;
    QTreeWidgetItem* CurrentNode = nullptr;
};
