#pragma once

#include "recordcard/TEditRecordCardForm.h"

#include <QString>

class QLabel;
class TZQDBEdit;

// "员工资料录入编辑窗口": the employee card, the record-card engine's 21-slot card on the
// employee register's query. Slot 1 holds the number, slot 2 the name (no other column
// stands there), slot 21 the note; the header shows the department of the row. A new
// employee takes the department the register hands over (CompanyId, CompanyDeptName). The
// caller sets CardQuery, Rights, FieldQuery, CheckRules, CompanyId, CompanyDeptName and
// StartAdd or StartEdit (neither: browsing), shows it through ExecModal and frees it.
class TEditEmployeeForm : public TEditRecordCardForm {
    Q_OBJECT
public:
    explicit TEditEmployeeForm(QWidget* parent = nullptr);

    QString CompanyId;
    QString CompanyDeptName;

    QLabel* Label22;     // "排列序号"
    TZQDBEdit* ZQDBEdit1; // EMPLOYEE_ORDER_ID
    TZQDBEdit* NameEditor;

    // The department path of the current row's COMPANY_ID (empty when it has none or its
    // department is not found).
    QString RowDepartment() const;
    QString HeaderText() const;

    void Button_addClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void button_cancelClick(QObject* Sender) override;
    void button1_firstClick(QObject* Sender) override;
    void button1_priorClick(QObject* Sender) override;
    void button1_nextClick(QObject* Sender) override;
    void button1_lastClick(QObject* Sender) override;

protected:
    void FormCreate() override;
    void FormShow() override;
    QString CaptionText() const override;

private:
    void setHeader(const QString& text);
    void keepSlotTwoForTheName();
    void placeNoteRow();
    // Runs `step` and puts the header back as it was: the engine's card heads a room's
    // address, which an employee has none of.
    template <class Step>
    void keepingHeader(Step step);
};
