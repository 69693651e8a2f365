#pragma once

#include "core/ColumnRules.h"
#include "core/TSqlType.h"
#include "framework/FindConditions.h"
#include "framework/TOpenDirDialog.h"
#include "framework/TZQFindBaseForm.h"

#include <QColor>
#include <QDialog>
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
    void Confirm();
    void AllDataClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The find dialog of a register: the user's conditions on the window's column rules as
// SQL condition texts, to be joined in list order into the WHERE clause.
class TFindFormDialog {
public:
    TFindFormDialog();
    ~TFindFormDialog();

    TPopupWindowEvent PopupWindow;
    TNoSElectSQLEvent SelectSQL;
    TSqlType SqlType = urStandard;
    QColor ColorNotOnFocus;
    QColor ColorOnFocus;
    QColor Color;
    // Kept with the window's settings; this dialog's window has one font whatever it says.
    TLanguage Language = TLanguage::GB;
    QString Caption;
    QString ImeName;
    int FieldIndex = -1;
    int ConnectionIndex = -1;
    QString AllDataText;

    void SetFieldsData(TFieldsDataArray rules);
    bool Execute();
    QStringList Conditions() const { return form_->Conditions; }
    QString ConditionText() const;
    bool AllData() const { return form_->AllData; }
    TZQFindForm& Form() { return *form_; }

private:
    std::unique_ptr<TZQFindForm> form_;
};
