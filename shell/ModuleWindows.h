#pragma once

#include <QString>

#include <functional>

class QDialog;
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

// The modal windows of the main window's other commands ("EditRoomStatusForm",
// "DeleteDataForm", "DataRebuildForm") and the commands it runs ("BackupDatabase",
// "RestoreDatabase") belong to later subsystems and register here by name as well; the
// menu item stays disabled while nothing is registered under its name.

// Creates the modal window with the given owner (null: the application); the command
// shows it through ExecModal and frees it.
using ModalWindowFactory = std::function<QDialog*(QWidget* owner)>;
void RegisterModalWindow(const QString& name, ModalWindowFactory factory);
void UnregisterModalWindow(const QString& name);
ModalWindowFactory ModalWindowFactoryOf(const QString& name);

// Runs with the main window; errors it throws reach the application's exception handler.
using ShellCommand = std::function<void(QWidget* mainWindow)>;
void RegisterShellCommand(const QString& name, ShellCommand command);
void UnregisterShellCommand(const QString& name);
ShellCommand ShellCommandOf(const QString& name);
