#include "framework/inputs/InputMethods.h"

#include "core/Globals.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

namespace {

QString& activeName()
{
    static QString name;
    return name;
}

} // namespace

QString DefaultInputMethodName()
{
    return QStringLiteral("系统默认输入法");
}

QStringList InstalledInputMethods()
{
    QStringList names{DefaultInputMethodName()};
    QString modules = qEnvironmentVariable("QT_IM_MODULES");
    if (modules.isEmpty()) modules = qEnvironmentVariable("QT_IM_MODULE");
    for (const QString& m : modules.split(u';', Qt::SkipEmptyParts)) {
        const QString name = m.trimmed();
        if (!name.isEmpty() && !names.contains(name)) names << name;
    }
    return names;
}

// The choice lives in the working state, where logon loads it and the input-method
// command stores it; the inputs read and update that one value.
QString ChosenImeName()
{
    return CurrentImeName;
}

void SetChosenImeName(const QString& name)
{
    CurrentImeName = name;
}

QString ActiveInputMethod()
{
    return activeName();
}

void SetActiveInputMethod(const QString& name)
{
    activeName() = name;
}

void ActivateInputMethod(QWidget* widget, const QString& name)
{
    if (!widget) return;
    const bool on = !name.isEmpty();
    if (widget->testAttribute(Qt::WA_InputMethodEnabled) != on) {
        widget->setAttribute(Qt::WA_InputMethodEnabled, on);
        // The platform asks the focus widget again only when told; without this a widget
        // that already has the focus would keep the old state until the next focus change.
        if (widget->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
    }
    activeName() = name;
}
