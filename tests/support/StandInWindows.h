#pragma once

#include "framework/windows/WindowRegistry.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace zqtest {

// Stand-in windows for one test: registers them in the window registry while it lives,
// records the context each one was opened with, and forgets them when it goes. A name
// that a window linked into the test already holds is set aside for the test and put back
// afterwards. (Header only: it needs the framework, which the fixture library does not.)
class ScopedWindows {
public:
    ScopedWindows() = default;
    ScopedWindows(const ScopedWindows&) = delete;
    ScopedWindows& operator=(const ScopedWindows&) = delete;
    ~ScopedWindows()
    {
        for (const QString& name : names_) UnregisterWindow(name);
        for (const QString& name : setAside_) RestoreRegistration(name);
    }

    ScopedWindows& module(const QString& name, ModuleWindowFactory factory)
    {
        take(name);
        record(name, RegisterModuleWindow(name, [this, name, factory](const TWindowContext& c) {
                   contexts_[name].push_back(c);
                   return factory(c);
               }));
        return *this;
    }

    ScopedWindows& modal(const QString& name, TModalWindow window)
    {
        take(name);
        const ModalWindowFactory create = window.Create;
        window.Create = [this, name, create](const TWindowContext& c) {
            contexts_[name].push_back(c);
            return create(c);
        };
        record(name, RegisterModalWindow(name, std::move(window)));
        return *this;
    }

    ScopedWindows& command(const QString& name, WindowCommand command)
    {
        take(name);
        record(name, RegisterWindowCommand(name, [this, name, command](const TWindowContext& c) {
                   contexts_[name].push_back(c);
                   command(c);
               }));
        return *this;
    }

    ScopedWindows& picker(const QString& name, ModulePickerFactory factory)
    {
        take(name);
        record(name, RegisterModulePicker(name, [this, name, factory](const TWindowContext& c) {
                   contexts_[name].push_back(c);
                   return factory(c);
               }));
        return *this;
    }

    // Forgets one stand-in before the test ends (its name is then unregistered).
    void forget(const QString& name)
    {
        UnregisterWindow(name);
        names_.removeAll(name);
    }

    // The contexts the stand-in of that name was opened with, oldest first.
    const std::vector<TWindowContext>& contexts(const QString& name) const
    {
        static const std::vector<TWindowContext> none;
        const auto it = contexts_.find(name);
        return it == contexts_.end() ? none : it->second;
    }
    int opened(const QString& name) const { return int(contexts(name).size()); }

private:
    void take(const QString& name)
    {
        if (!names_.contains(name) && SetRegistrationAside(name)) setAside_ << name;
        if (names_.contains(name)) forget(name);
    }
    void record(const QString& name, bool registered)
    {
        if (registered)
            names_ << name;
        else
            ADD_FAILURE() << "the stand-in " << name.toStdString() << " could not be registered";
    }

    QStringList names_;
    QStringList setAside_;
    std::map<QString, std::vector<TWindowContext>> contexts_;
};

} // namespace zqtest
