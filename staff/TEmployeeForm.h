#pragma once

#include "core/ColumnRules.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/windows/TZQDForm.h"
#include "platform/db/UpdateSql.h"

#include <QStringList>

#include <memory>

class QFrame;
class QLabel;
class QStackedLayout;
class QToolButton;
class QTreeWidgetItem;
class TSelectDeptForm;
class TZQ3DLabel;
class TZQNDBGrid;
class TZQTreeView;

// "员工资料录入编辑窗口": the employees of the selected department and of every department
// below it, with the grid's columns, find rules and sort choices built from the field
// table SYS_EMPLOYEE_FIELD_TABLE (written with its default rows when the first register
// finds it empty). The employee card adds, edits and browses the rows; "移动" moves the
// current employee to another department; an administrator lays the card out ("设 置").
// Deleting an employee deletes the rows of the employee's documents and pictures with it,
// in one transaction, and their stored copies once that is committed.
class TEmployeeForm : public TZQDForm {
    Q_OBJECT
public:
    explicit TEmployeeForm(QWidget* parent = nullptr);
    ~TEmployeeForm() override;

    QFrame* Panel2;
    TZQTreeView* ZQTreeView;
    QFrame* PanelList;
    QFrame* Panel4;
    TZQ3DLabel* ZQ3DLabel1;
    QFrame* ClientPanel;
    TZQNDBGrid* DBGrid1;
    QLabel* PanelShow; // "正在处理数据......", in front while the grid is rebuilt
    QFrame* Panel6;
    QFrame* Panel3;
    QToolButton* SpeedButton2; // "相关电子文档资料"
    QToolButton* SpeedButton3; // "相关图片资料"
    TFindFormDialog FindFormDialog;
    TZQQuery QyFieldName;
    zq::UpdateSql UPFieldName;

    // --- state, readable for the commands and tests
    const QString& CurrentCodeText() const { return CurrentCode; }
    QTreeWidgetItem* CurrentNodeItem() const { return CurrentNode; }
    const QString& QueriedCodeText() const { return QueriedCode; }
    const QString& FindConditionText() const { return FindCondition; }
    const QString& OrderClauseText() const { return OrderClause; }
    const QStringList& SortCaptionList() const { return SortCaptions; }
    const QStringList& SortFieldList() const { return SortFields; }
    bool AutoNumbering() const { return AutoEmployeeNumber; }
    const TFieldsDataArray& Rules() const { return ColumnRules; }
    const TPrintFieldsArray& Printed() const { return PrintColumns; }
    const TCheckDataArray& Checks() const { return CheckRules; }
    TSelectDeptForm* DepartmentPicker() const { return DeptPicker.get(); }
    // The statement of the list before its order clause, as the last refresh ran it.
    const QString& ListStatement() const { return listStatement_; }

    void RefreshQuery();
    void BuildFieldDescriptors();
    void SetupGridColumns();
    static QString FieldTypeToFindType(const QString& fieldType);
    static void StoreDisplayNames(const QString& column, const QString& caption);
    void ApplyFieldVisibility();

    void ZQTreeViewExpanding(QTreeWidgetItem* node);
    void ZQTreeViewChange(QTreeWidgetItem* node);
    void button_findClick(QObject* Sender);
    void FindFormDialogPopupWindow(QString& value, QString& id, const QString& column);

    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void button_checkClick(QObject* Sender) override;
    void DBGrid1DblClick();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void Button_OtherClick();
    void button_printClick(QObject* Sender);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;

private:
    void CreateControls();
    void seedFieldTable();
    void setFieldOrder(zq::Dataset& ds);
    bool showsCompanyAlone() const;
    // The employee's own department's name path, the header of the card's department.
    QString departmentPath(const QString& code) const;
    void openAttachments(bool pictures);
    void openCard(bool add, bool edit);

    QTreeWidgetItem* CurrentNode = nullptr;
    QString CurrentCode = QStringLiteral("G001");
    QString QueriedCode;
    QString FindCondition;
    QString ConditionCaption;
    QString OrderClause;
    QStringList SortCaptions;
    QStringList SortFields;
    bool AutoEmployeeNumber = false;
    std::unique_ptr<TSelectDeptForm> DeptPicker;
    TFieldsDataArray ColumnRules;
    TPrintFieldsArray PrintColumns;
    TCheckDataArray CheckRules;
    TInsertDataArray InsertRules;
    TEditDataArray EditRules;

    QString baseText_;
    QString listStatement_;
    QStringList columnOrder_;  // the grid's columns in the field table's order
    QStackedLayout* clientStack_ = nullptr;
};
