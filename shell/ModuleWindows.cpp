/*
 * Keeps three separate name-to-function maps, for module windows, modal windows and shell
 * commands: the Register calls fill them and the Of calls look a name up when a command needs it.
 * Names must match exactly, case included, and one name may stand in two maps without a clash.
 */
#include "shell/ModuleWindows.h"

#include <QHash>

namespace {

// A function-local map: module registrars run during static initialisation, in any order.
QHash<QString, ModuleWindowFactory>& factories()
{
    static QHash<QString, ModuleWindowFactory> map;
    return map;
}

QHash<QString, ModalWindowFactory>& modalFactories()
{
    static QHash<QString, ModalWindowFactory> map;
    return map;
}

QHash<QString, ShellCommand>& commands()
{
    static QHash<QString, ShellCommand> map;
    return map;
}

} // namespace

void RegisterModuleWindow(const QString& windowName, ModuleWindowFactory factory)
{
    // QHash::insert overwrites, so the last registration of a name wins.
    factories().insert(windowName, std::move(factory));
}

void UnregisterModuleWindow(const QString& windowName) { factories().remove(windowName); }

// An unknown name gives an empty std::function; test it first, since calling it throws
// std::bad_function_call.
ModuleWindowFactory ModuleWindowFactoryOf(const QString& windowName) { return factories().value(windowName); }

void RegisterModalWindow(const QString& name, ModalWindowFactory factory) { modalFactories().insert(name, std::move(factory)); }

void UnregisterModalWindow(const QString& name) { modalFactories().remove(name); }

ModalWindowFactory ModalWindowFactoryOf(const QString& name) { return modalFactories().value(name); }

void RegisterShellCommand(const QString& name, ShellCommand command) { commands().insert(name, std::move(command)); }

void UnregisterShellCommand(const QString& name) { commands().remove(name); }

ShellCommand ShellCommandOf(const QString& name) { return commands().value(name); }
