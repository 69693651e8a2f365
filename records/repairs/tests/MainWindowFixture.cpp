/*
 * Drives the nested dialogs of the main-window tests: picking a room on a record's card and
 * attaching a file to a record. Each helper queues the handler for a dialog first and then clicks
 * the button that opens it, since the click returns only when the dialog has closed.
 */
#include "records/repairs/tests/MainWindowFixture.h"

#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "recordcard/TEditAttachmentForm.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TSelectAttachmentForm.h"
#include "rooms/TSelectRegionRoomForm.h"
#include "rooms/tests/RoomTestSupport.h"

#include <QFileDialog>
#include <QPushButton>
#include <QTest>

namespace repairtest {

MainWindowFixture::MainWindowFixture() { roomtest::GrantRoomRights(t.db(), "YYYYYYY"); }

MainWindowFixture::~MainWindowFixture() = default;

void MainWindowFixture::pickSecondRoomOnCard(TEditRecordCardForm& card, zqtest::ScopedResponder& answers)
{
    answers.onDialog([](QDialog& p) { pickRoom(dynamic_cast<TSelectRegionRoomForm&>(p), QStringLiteral("001001"), 2); });
    QTest::mouseClick(card.Button_Room, Qt::LeftButton);
    EXPECT_EQ(card.ZQ3DLabel1->Caption(), QStringLiteral("东区一号楼102 李四"));
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(rctest::Activate(&card)) << "back from the picker";
}

void AttachDocument(TSelectAttachmentForm& files, zqtest::ScopedResponder& answers, const QString& path)
{
    answers.onDialog([&answers, path](QDialog& c) {
        auto& card = dynamic_cast<TEditAttachmentForm&>(c);
        ASSERT_TRUE(rctest::Activate(&card));
        // Queued from inside the card's handler, as the file dialog opens on top of the card and
        // has to close before the save.
        answers.onDialog([path](QDialog& f) {
            static_cast<QFileDialog&>(f).selectFile(path);
            f.accept();
        });
        card.ZQDBComboEdit1->ButtonClick();
        QTest::mouseClick(card.button_save, Qt::LeftButton);
    });
    QTest::mouseClick(files.button_add, Qt::LeftButton);
}

} // namespace repairtest
