#pragma once

#include "core/ColumnRules.h"
#include "framework/find/TZQFindBaseForm.h"

#include <QStringList>

#include <memory>

class QListWidget;
class QPushButton;
class QRadioButton;

// The window of the multi-condition find dialog. It keeps what the user entered from one
// run to the next until the column rules are handed over again.
class TZQFindForm : public TZQFindBaseForm {
    Q_OBJECT
public:
    explicit TZQFindForm(QWidget* parent = nullptr);

    QRadioButton* AndButton;
    QRadioButton* OrButton;
    QPushButton* DownButton;
    QPushButton* ClearButton;
    QPushButton* SureButton;
    QPushButton* AllDataButton;
    QPushButton* CloseButton;
    QListWidget* ListBox1;

    QStringList Conditions;
    bool AllData = false;

    void Empty();
    void AddCondition();
    void RemoveCondition();
    void Confirm() override;
    void AllDataClick();
};

// The find dialog of a register: the user's conditions on the window's column rules as
// SQL condition texts, to be joined in list order into the WHERE clause.
class TFindFormDialog : public FindDialogSettings {
public:
    TFindFormDialog();
    ~TFindFormDialog();

    void SetFieldsData(TFieldsDataArray rules);
    bool Execute();
    QStringList Conditions() const { return form_->Conditions; }
    QString ConditionText() const;
    bool AllData() const { return form_->AllData; }
    TZQFindForm& Form() { return *form_; }

private:
    std::unique_ptr<TZQFindForm> form_;
};
