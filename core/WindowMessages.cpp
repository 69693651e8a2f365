/*
 * Hands out one Qt event type per message name and posts events of those types to the main window;
 * the name table and the guarded window pointer are function-local statics, created on first use.
 */
#include "core/WindowMessages.h"

#include <QCoreApplication>
#include <QHash>

namespace {

QHash<QString, int>& registered()
{
    static QHash<QString, int> types;
    return types;
}

QPointer<QObject>& mainWindow()
{
    static QPointer<QObject> window;
    return window;
}

} // namespace

int RegisterWindowMessage(const QString& name)
{
    auto& types = registered();
    auto it = types.constFind(name);
    if (it != types.constEnd()) return *it;
    // Qt returns -1 once its user types run out; PostWindowMessage drops such a type.
    const int type = QEvent::registerEventType();
    types.insert(name, type);
    return type;
}

void SetApplicationMainWindow(QObject* window) { mainWindow() = window; }

QObject* ApplicationMainWindow() { return mainWindow().data(); }

void PostWindowMessage(int type, int wParam, QWidget* lParam)
{
    QObject* receiver = mainWindow().data();
    if (!receiver || type <= 0) return;
    QCoreApplication::postEvent(receiver, new TWindowMessageEvent(type, wParam, lParam));
}
