#pragma once

// The real main window for a record module's walkthrough, its windows opened through the
// menu: a config folder of the test's own and documents opened nowhere while it lives.

#include "framework/windows/tests/FormSupport.h"
#include "platform/os/ShellOpen.h"
#include "shell/TMainForm.h"
#include "shell/TZQMain.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TSelectRegionRoomForm;

namespace moduletest {

// Posted events and deferred deletes run, a few rounds.
void Settle();

class MainWindowHost {
public:
    MainWindowHost();
    ~MainWindowHost();
    MainWindowHost(const MainWindowHost&) = delete;
    MainWindowHost& operator=(const MainWindowHost&) = delete;

    // The data module and the main window, shown and active.
    TMainForm& Open();
    // A module window the main window holds open, by its name.
    template <class Form>
    Form* Opened(const QString& name) const
    {
        for (const TOpenWindowEntry& e : mainForm_->ZQMain->Entries())
            if (e.Name == name) return qobject_cast<Form*>(e.Handle.data());
        return nullptr;
    }
    // A module window from the main window's menu, shown and active (null when it did not open).
    template <class Form>
    Form* FromMenu(const QString& command, const QString& name)
    {
        mainForm_->RunCommand(command);
        Settle();
        Form* form = Opened<Form>(name);
        EXPECT_TRUE(form && formtest::ShowActive(form)) << name.toStdString();
        return form;
    }

private:
    QTemporaryDir config_;
    QByteArray savedConfig_;
    std::unique_ptr<TMainForm> mainForm_;
    zq::ShellOpenHandler previousShell_;
};

// A room of the room picker's grid, picked as the mouse does it: the node `node` chosen
// in the tree (its parents opened), the mouse over the cell of `column` in the first row,
// then a click on the button laid over it.
void PickRoom(TSelectRegionRoomForm& picker, const QString& node, int column);

} // namespace moduletest
