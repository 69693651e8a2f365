#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The platform's side of input methods. The desktop gives no way to pick a named input
// method for one widget, so an input with a name keeps Qt's input-method support on
// (Qt::WA_InputMethodEnabled) and an input with an empty name switches it off. The name
// of the method active on the desktop is tracked here as inputs activate theirs; the
// platform (or a test standing in for the user's keyboard switch) reports changes
// through SetActiveInputMethod.

// The name the platform gives its default input method; always installed.
QString DefaultInputMethodName();

// The installed input methods in the platform's order: the default one, then the input
// context modules the session names (QT_IM_MODULES, else QT_IM_MODULE).
QStringList InstalledInputMethods();

// The input method the user chose for text inputs (empty: none): the working state's
// CurrentImeName. Inputs read it on entry and update it when the user switched methods.
QString ChosenImeName();
void SetChosenImeName(const QString& name);

// The input method active at this moment (empty: none).
QString ActiveInputMethod();
void SetActiveInputMethod(const QString& name);

// Switches the widget to the named input method (empty: none) and makes it the active one.
void ActivateInputMethod(QWidget* widget, const QString& name);
