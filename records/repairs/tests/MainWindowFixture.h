#pragma once

#include "framework/windows/tests/FormSupport.h"
#include "records/repairs/tests/RepairFixture.h"
#include "platform/os/ShellOpen.h"
#include "shell/TMainForm.h"
#include "shell/TZQMain.h"

#include <QTemporaryDir>

#include <memory>

class TEditRecordCardForm;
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
    // A module window from the main window's menu, shown and active (null when it did not open).
    template <class Form>
    Form* fromMenu(TMainForm& mainForm, const QString& command, const QString& name)
    {
        mainForm.RunCommand(command);
        Settle();
        Form* form = opened<Form>(name);
        EXPECT_TRUE(form && formtest::ShowActive(form)) << name.toStdString();
        return form;
    }
    // A file to attach, made in a folder of the test's own.
    QString document(const QString& name);

    // A room of the picker's grid, picked as the mouse does it: over its cell, then a click
    // on the button laid over it.
    static void pickRoom(TSelectRegionRoomForm& picker, const QString& node, int column);
    // On a card that adds a record: its room button, 东区一号楼102 李四 picked; the card active again.
    static void pickSecondRoomOnCard(TEditRecordCardForm& card, zqtest::ScopedResponder& answers);

private:
    QTemporaryDir config_;
    QTemporaryDir sources_;
    QByteArray savedConfig_;
    std::unique_ptr<TMainForm> mainForm_;
    zq::ShellOpenHandler previousShell_;
};

} // namespace repairtest
