#pragma once

#include "framework/inputs/EditTypes.h"

#include <QString>

class QLabel;
class QPushButton;
class QWidget;
class TZQCustomComboEdit;

// The pieces the payments' small dialogs are laid out from: a label, an own input of a
// kind and length, a button that is never the dialog's default, the calendar of a date
// input and the inputs' colours.
namespace payments {

// The characters an amount input holds: an amount column's whole width, a sign, 12
// integer digits, the point and 8 decimals.
inline constexpr int kAmountLength = 22;

QLabel* DialogLabel(QWidget* parent, const char* name, const QString& text, int left, int top);

// An input (TZQEdit, TZQComboEdit) at (left, top); a read-only one takes no focus.
template <class Edit>
Edit* DialogInput(QWidget* parent, const char* name, int left, int top, int width, TEditTypes kind, int maxLength,
                  bool readOnly = false)
{
    auto* e = new Edit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(left, top, width, 22);
    e->SetEditType(kind);
    if (maxLength > 0) e->SetMaxLength(maxLength);
    if (readOnly) {
        e->SetReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

QPushButton* DialogButton(QWidget* parent, const char* name, const QString& caption, int left, int top, int width = 75);

// The calendar from the input's date, today when it holds none; a chosen date replaces the
// text. False when cancelled.
bool PickDateInto(TZQCustomComboEdit* edit);

// Every own input of the window in the edit colours, the read-only ones in the browse colour.
void ColourInputs(QWidget* window);

} // namespace payments
