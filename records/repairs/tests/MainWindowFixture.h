#pragma once

#include "records/repairs/tests/RepairFixture.h"
#include "records/tests/MainWindowHost.h"

class TEditRecordCardForm;
class TSelectAttachmentForm;
class TSelectRegionRoomForm;

namespace repairtest {

using moduletest::Settle;

// A document added on the documents list's card, the file picked in the file dialog.
void AttachDocument(TSelectAttachmentForm& files, zqtest::ScopedResponder& answers, const QString& path);

// The repair tests' fixture with the real main window, its windows opened through the
// menu: a config folder of its own, the room rights, documents opened nowhere.
class MainWindowFixture : public RepairFixture {
protected:
    MainWindowFixture();
    ~MainWindowFixture() override;

    TMainForm& openMain() { return host_.Open(); }
    // A module window from the main window's menu, shown and active (null when it did not open).
    template <class Form>
    Form* fromMenu(TMainForm&, const QString& command, const QString& name)
    {
        return host_.FromMenu<Form>(command, name);
    }
    // A file to attach, made in a folder of the test's own.
    QString document(const QString& name) { return SourceFile(name, "repair order"); }

    static void pickRoom(TSelectRegionRoomForm& picker, const QString& node, int column)
    {
        moduletest::PickRoom(picker, node, column);
    }
    // On a card that adds a record: its room button, 东区一号楼102 李四 picked; the card active again.
    static void pickSecondRoomOnCard(TEditRecordCardForm& card, zqtest::ScopedResponder& answers);

private:
    moduletest::MainWindowHost host_;
};

} // namespace repairtest
