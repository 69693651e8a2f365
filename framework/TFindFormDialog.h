#pragma once

#include "core/ColumnRules.h"
#include "core/TSqlType.h"
#include "framework/FindConditions.h"

#include <QColor>
#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class TZQComboEdit;
class TZQEdit;

// Asked for a value of a pop-up column: Value holds the box's text, ID comes back with
// the identifier or condition; an empty ID changes nothing.
using TPopupWindowEvent = std::function<void(QString& Value, QString& ID, QString& FieldName)>;
// Asked to fill the value list of a kind "S" column; Value holds its field name.
using TNoSElectSQLEvent = std::function<void(QString& Value, QComboBox* ComboBox)>;

// The window of the multi-condition find dialog. It keeps what the user entered from one
// run to the next until the column rules are handed over again.
class TZQFindForm : public QDialog {
    Q_OBJECT
public:
    explicit TZQFindForm(QWidget* parent = nullptr);

    QComboBox* ComboBox1; // columns
    QComboBox* ComboBox2; // relations
    QComboBox* ComboBox3; // value list
    TZQEdit* TextEdit;
    TZQEdit* YearEdit;
    TZQEdit* MonthEdit;
    TZQComboEdit* DateEdit;
    QLabel* ValueLabel;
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
    TSqlType SqlType = urStandard;
    TFieldsDataArray Rules;
    bool Reload = true;
    TPopupWindowEvent PopupWindow;
    TNoSElectSQLEvent SelectSQL;
    QColor CalendarColor;
    QString ImeName;
    int PendingField = -1;
    int PendingRelation = -1;

    void Empty();
    void FieldChange();
    void Popup();
    void AddCondition();
    void RemoveCondition();
    void Confirm();
    void AllDataClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const TFieldsData* chosenRule() const;
    QString valueShown(const TFieldsData& rule) const;
    void focus(FindInput input);

    QString fieldName_;
    QString kind_;
    QString popupId_;
    QString popupValue_;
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
