#pragma once

#include "core/ColumnRules.h"
#include "framework/find/TZQFindBaseForm.h"

#include <QFont>
#include <QString>

#include <memory>

class QFrame;
class QPushButton;

// The window of the single-condition find dialog: one column, one relation, one value.
// What the user chose stays in it from one run to the next.
class TZQFindSimpleForm : public TZQFindBaseForm {
    Q_OBJECT
public:
    explicit TZQFindSimpleForm(QWidget* parent = nullptr);

    QFrame* Panel1;
    QFrame* Panel2; // the lowered inner panel with the inputs
    QPushButton* SureButton;
    QPushButton* AllDataButton;
    QPushButton* CloseButton;

    // The condition built by the last confirmation; an all-data answer leaves it alone.
    QString Condition;
    bool AllData = false;
    // The font of the window's date picker.
    QFont PickerFont;

    // Builds the condition of the chosen column; a refusal shows its message, moves the
    // focus and keeps the window open.
    void Confirm() override;
    void AllDataClick();

protected:
    // Here the arrows walk every input.
    bool ArrowsWalk(const QObject* input) const override;
    void PrepareDatePicker(TDateForm& picker) override;
};

// The find dialog of windows that search by one condition at a time. The window is made
// with the dialog and lives as long as it.
class TFindSimpleFormDialog : public FindDialogSettings {
public:
    TFindSimpleFormDialog();
    ~TFindSimpleFormDialog();
    TFindSimpleFormDialog(const TFindSimpleFormDialog&) = delete;
    TFindSimpleFormDialog& operator=(const TFindSimpleFormDialog&) = delete;

    // Keeps the column rules; the lists are refilled at the next showing, the inputs keep
    // what they hold until then.
    void SetFieldsData(TFieldsDataArray rules);
    // Shows the window modally: true when the user confirmed a condition or asked for all data.
    bool Execute();
    QString Condition() const { return form_->Condition; }
    bool AllData() const { return form_->AllData; }
    TZQFindSimpleForm& Form() { return *form_; }

    // The window font of a language: "新細明體" at 11 points for BIG5, "宋体" at 9 for GB.
    static QFont WindowFont(TLanguage language);

private:
    std::unique_ptr<TZQFindSimpleForm> form_;
};
