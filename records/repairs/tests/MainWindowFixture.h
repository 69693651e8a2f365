#pragma once

#include "records/repairs/tests/RepairFixture.h"
#include "platform/os/ShellOpen.h"
#include "shell/TMainForm.h"
#include "shell/TZQMain.h"

#include <QTemporaryDir>

#include <memory>

class TSelectAttachmentForm;
class TSelectRegionRoomForm;

namespace repairtest {

// Posted events and deferred deletes run, a few rounds.
void Settle();

// A document added on the documents list's card, the file picked in the file dialog.
void AttachDocument(TSelectAttachmentForm& files, zqtest::ScopedResponder& answers, const QString& path);

// The repair tests' fixture with the real main window, its windows opened through the
// menu: a config folder of its own, the room rights, documents opened nowhere.
class MainWindowFixture : public RepairFixture {
protected:
    MainWindowFixture();
    ~MainWindowFixture() override;

    TMainForm& openMain();
    // A module window the main window holds open, by its name.
    template <class Form>
    Form* opened(const QString& name) const
    {
        for (const TOpenWindowEntry& e : mainForm_->ZQMain->Entries())
            if (e.Name == name) return qobject_cast<Form*>(e.Handle.data());
        return nullptr;
    }
    // A file to attach, made in a folder of the test's own.
    QString document(const QString& name);

    // A room of the picker's grid, picked as the mouse does it: over its cell, then a click
    // on the button laid over it.
    static void pickRoom(TSelectRegionRoomForm& picker, const QString& node, int column);

private:
    QTemporaryDir config_;
    QTemporaryDir sources_;
    QByteArray savedConfig_;
    std::unique_ptr<TMainForm> mainForm_;
    zq::ShellOpenHandler previousShell_;
};

} // namespace repairtest
