#pragma once

#include <QString>

#include <functional>

class QWidget;

// Module windows register here by window name (for example "RoomForm"), so that the
// main window's commands can open them without including them. A module library does this
// from a static registrar; a command whose window has no factory stays disabled.

// Creates the module window with the main window as owner; the window frees itself when
// closed (Qt::WA_DeleteOnClose) and tells the shell through its window messages.
using ModuleWindowFactory = std::function<QWidget*(QWidget* owner)>;

// Registers (or replaces) the factory of a window name.
void RegisterModuleWindow(const QString& windowName, ModuleWindowFactory factory);
// Removes the factory (tests).
void UnregisterModuleWindow(const QString& windowName);
// The factory, or an empty function when none is registered.
ModuleWindowFactory ModuleWindowFactoryOf(const QString& windowName);

// A static registrar: `static ModuleRegistrar reg("RoomForm", [](QWidget* o) { ... });`
struct ModuleRegistrar {
    ModuleRegistrar(const QString& windowName, ModuleWindowFactory factory)
    {
        RegisterModuleWindow(windowName, std::move(factory));
    }
};
