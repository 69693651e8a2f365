#pragma once

#include "core/ColumnRules.h"
#include "core/TSqlType.h"
#include "framework/find/FindConditions.h"
#include "framework/dialogs/TOpenDirDialog.h"
#include "framework/inputs/TZQComboBox.h"

#include <QColor>
#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class TDateForm;
class TZQComboEdit;
class TZQEdit;

// Asked for a value of a pop-up column: Value holds the box's text, ID comes back with
// the identifier or condition; an empty ID changes nothing.
using TPopupWindowEvent = std::function<void(QString& Value, QString& ID, QString& FieldName)>;
// Asked to fill the value list of a kind "S" column; Value holds its field name.
using TNoSElectSQLEvent = std::function<void(QString& Value, QComboBox* ComboBox)>;

// What both find windows share: the column and relation lists, the value inputs of the
// find kinds, the set-up when a column is chosen, and the pop-up. The style decides the
// kinds each window handles and how its conditions are written.
class TZQFindBaseForm : public QDialog {
    Q_OBJECT
public:
    TZQComboBox* ComboBox1 = nullptr; // columns, pick only
    TZQComboBox* ComboBox2 = nullptr; // relations, pick only
    TZQComboBox* ComboBox3 = nullptr; // value list, typing allowed
    TZQEdit* TextEdit = nullptr;
    TZQEdit* YearEdit = nullptr;
    TZQEdit* MonthEdit = nullptr;
    TZQComboEdit* DateEdit = nullptr;
    QLabel* ValueLabel = nullptr;

    TSqlType SqlType = urStandard;
    TFieldsDataArray Rules;
    // Set when the rules were handed over: the next showing refills the lists.
    bool Reload = true;
    TPopupWindowEvent PopupWindow;
    TNoSElectSQLEvent SelectSQL;
    QColor CalendarColor;
    QString ImeName;
    // Entries to preselect at the next showing, -1 for none.
    int PendingField = -1;
    int PendingRelation = -1;

    // Builds what the user entered into the window's condition and closes it, or refuses
    // with a message and keeps it open (F3 and the confirm button).
    virtual void Confirm() = 0;
    // Sets up the value input of the chosen column.
    void FieldChange();
    // The value box's button, or Enter in it: the date picker or the window's pop-up.
    void Popup();
    // The kind the chosen column was set up as ("T" for "LT"), empty before a choice.
    const QString& ChosenKind() const { return kind_; }
    // Gives every value input (the three lists, the year, month and text boxes and the
    // value box) its focus colour, its colour out of focus and its present colour; an
    // invalid colour leaves that one alone.
    void SetInputColours(const QColor& onFocus, const QColor& notOnFocus, const QColor& present);

protected:
    TZQFindBaseForm(FindStyle style, QWidget* parent);

    // Creates the captions and inputs inside `area`, captions at `top`, inputs 20 below.
    void BuildInputs(QWidget* area, int left, int top);
    // The window sees the inputs' keys before them: F3 and F12 act from any input, Enter
    // walks the inputs (in the value box it opens the pop-up), and so do the arrows where
    // ArrowsWalk says, even inside an edit whose cursor they would move.
    void WatchInputKeys();
    // True when Left and Right in `input` walk the inputs; by default only in the value list.
    virtual bool ArrowsWalk(const QObject* input) const;
    // At each showing: the lists refilled after a hand-over, input methods, preselection.
    void PrepareShow();
    // Empties the value inputs.
    void ClearValues();
    const TFieldsData* ChosenRule() const;
    // The chosen column's rule; without a column chosen, says so, puts the focus on the
    // column list and gives null.
    const TFieldsData* ChosenRuleOrRefuse();
    // The condition of the chosen column in the window's style. A refusal is shown and the
    // focus moved to the input at fault; a relation fixed to "equal" shows so in the list.
    FindCondition BuildCondition(const TFieldsData& rule);
    // What the user gave for the chosen column, ready for the condition builder.
    FindValues Values(const TFieldsData& rule) const;
    QString ValueShown(const TFieldsData& rule) const;
    void Focus(FindInput input);
    // True when this window sets up an input for the kind.
    bool Handles(const QString& kind) const;
    // The window's own touches to its date picker (font, colour).
    virtual void PrepareDatePicker(TDateForm&) {}

    void showEvent(QShowEvent* event) override;
    // F3 confirms, F12 closes; Enter never closes the window by a default button.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    FindStyle style_;

private:
    QString fieldName_;
    QString kind_;
    QString popupId_;
    QString popupValue_;
};

// What the caller of either find dialog sets before running it.
class FindDialogSettings {
public:
    TPopupWindowEvent PopupWindow;
    TNoSElectSQLEvent SelectSQL;
    TSqlType SqlType = urStandard;
    QColor ColorNotOnFocus;
    QColor ColorOnFocus;
    QColor Color;
    // The single-condition dialog chooses the font of its window and date picker by it;
    // the multi-condition one keeps it with the window's settings, its window has one font.
    TLanguage Language = TLanguage::GB;
    QString Caption;
    QString ImeName;
    int FieldIndex = -1;
    int ConnectionIndex = -1;
    // The all-data button shows only when this is not empty; the caller keeps its own text here.
    QString AllDataText;

protected:
    // Gives the window the events, the dialect, the colours, the input method and the
    // caption, and shows or hides its all-data button.
    void HandOver(TZQFindBaseForm& form, QPushButton& allDataButton) const;
};
