#include "shell/ModuleWindows.h"

#include <QHash>

namespace {

// A function-local map: module registrars run during static initialisation, in any order.
QHash<QString, ModuleWindowFactory>& factories()
{
    static QHash<QString, ModuleWindowFactory> map;
    return map;
}

} // namespace

void RegisterModuleWindow(const QString& windowName, ModuleWindowFactory factory)
{
    factories().insert(windowName, std::move(factory));
}

void UnregisterModuleWindow(const QString& windowName) { factories().remove(windowName); }

ModuleWindowFactory ModuleWindowFactoryOf(const QString& windowName) { return factories().value(windowName); }
