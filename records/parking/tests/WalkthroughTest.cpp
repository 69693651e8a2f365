// A clerk's first parking space, through the main window: the register from the menu, an
// estate chosen, a space added with its body colour from the pick list and the room that
// uses it picked, a document attached, the space verified; at last the module renamed.
// Screenshots of the register, the card and the set-up window are kept.

#include "core/Globals.h"
#include "core/TZQQuery.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/TZQChild.h"
#include "recordcard/AttachmentStore.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TSetTitleNameForm.h"
#include "recordcard/tests/WindowChecks.h"
#include "records/parking/TClientParkingSpaceForm.h"
#include "records/parking/TEditClientParkingSpaceForm.h"
#include "records/parking/TSelectClientParkingSpaceFileForm.h"
#include "records/parking/TSetClientParkingSpaceFieldForm.h"
#include "recordcard/tests/AttachThroughCard.h"
#include "records/parking/tests/ParkingFixture.h"
#include "records/tests/MainWindowHost.h"
#include "rooms/TSelectRegionRoomForm.h"
#include "shell/TMainForm.h"
#include "tests/support/Desktop.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using zqtest::ScopedResponder;

class ParkingWalkthrough : public parkingtest::ParkingFixture {
protected:
    moduletest::MainWindowHost mainWindow;
};

TEST_F(ParkingWalkthrough, AClerksFirstSpaceFromTheMenuToItsVerification)
{
    TMainForm& mainForm = mainWindow.Open();
    ScopedResponder answers;

    // The register from the menu: no space yet; the estate 西区 chosen.
    answers.onDialog(rctest::AllRecords).onDialog(parkingtest::SortBy(1));
    auto* spaces = mainWindow.FromMenu<TClientParkingSpaceForm>(QStringLiteral("N71"), QStringLiteral("ClientParkingSpaceForm"));
    ASSERT_TRUE(spaces);
    EXPECT_EQ(spaces->Query.RecordCount(), 0);
    parkingtest::SelectEstate(*spaces, 1);

    // A new space on the card: its number, its colour from the pick list, the room using it.
    answers.onDialog([&](QDialog& d) {
        auto& card = dynamic_cast<TEditClientParkingSpaceForm&>(d);
        ASSERT_TRUE(rctest::Activate(&card));
        ASSERT_EQ(card.CardQuery->State(), zq::DatasetState::Insert);
        EXPECT_EQ(card.ZQ3DLabel1->Caption(), QStringLiteral("西区"));
        ASSERT_TRUE(card.KeyEditor->hasFocus());
        formtest::TypeText(card.KeyEditor, QStringLiteral("W-01"));

        answers.onDialog([](QDialog& p) {
            auto& picker = dynamic_cast<TSelectRegionRoomForm&>(p);
            EXPECT_TRUE(picker.RoomOnly) << "only a room, never the estate's own cell";
            moduletest::PickRoom(picker, QStringLiteral("002"), 1);
        });
        QTest::mouseClick(dynamic_cast<TZQDBComboEdit*>(card.Editor(QStringLiteral("ZQDBComboEdit_PARKING_ROOM_ADD")))->Button(),
                          Qt::LeftButton);
        ASSERT_TRUE(rctest::Activate(&card)) << "back from the picker";
        answers.onDialog(parkingtest::AddWhiteColour);
        dynamic_cast<TZQDBComboEdit*>(card.Editor(QStringLiteral("ZQDBComboEdit_PARKING_TEXT_FIELD3")))->ButtonClick();

        rctest::ExpectCardBar(card);
        EXPECT_EQ(card.Button_Room->text(), QStringLiteral("物业选择"));
        EXPECT_TRUE(card.Button_Room->isEnabled()) << "the estate is chosen while editing";
        parkingtest::Shot(&card, QStringLiteral("card"));
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        EXPECT_FALSE(card.CardQuery->Editing());
        EXPECT_EQ(card.Button_Room->text(), QStringLiteral("物业选择")) << "from the first change of state on";
        EXPECT_FALSE(card.Button_Room->isEnabled());
    });
    QTest::mouseClick(spaces->button_add, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    EXPECT_EQ(Stored(QStringLiteral("SELECT PARKING_ID || '|' || ROOM_TYPE_ID || '|' || PARKING_TEXT_FIELD3 || '|' || "
                                    "PARKING_ROOM_ADD || '|' || STATUS FROM ZQ_CLIENT_PARKING_SPACE_TABLE")),
              QStringList{"W-01|002|白色|西区 王五|未审核"});
    EXPECT_EQ(Stored(QStringLiteral("SELECT PARKING_TEXT_FIELD3 FROM ZQ_PARKING_SPACE_TEXT_FIELD3_TABLE")), QStringList{"白色"});

    // Its document, then its verification.
    const QString file = SourceFile(QStringLiteral("租赁合同.pdf"), "lease");
    answers.onDialog([&](QDialog& d) {
        auto& files = dynamic_cast<TSelectClientParkingSpaceFileForm&>(d);
        ASSERT_TRUE(rctest::Activate(&files));
        EXPECT_EQ(files.Label24->Caption(), QStringLiteral("西区  车位号:W-01"));
        rctest::AttachThroughCard(answers, files, file);
        EXPECT_EQ(files.Query.RecordCount(), 1);
    });
    QTest::mouseClick(spaces->button_File, Qt::LeftButton);
    const QString fileId = Stored(QStringLiteral("SELECT FILE_RECORD_ID FROM ZQ_PARKING_SPACE_MASTER_FILE_TABLE")).value(0);
    EXPECT_TRUE(attachments::Exists(fileId)) << fileId.toStdString();

    // The status picker proposes the other status, "已审核".
    answers.onDialog([](QDialog& d) { QTest::mouseClick(dynamic_cast<TSetStatusForm&>(d).Button_ok, Qt::LeftButton); });
    QTest::mouseClick(spaces->button_check, Qt::LeftButton);
    EXPECT_EQ(Stored(QStringLiteral("SELECT STATUS || '|' || VERIFY_NAME FROM ZQ_CLIENT_PARKING_SPACE_TABLE")),
              QStringList{"已审核|测试员"});
    rctest::ExpectWalkingButtons(*spaces, spaces->Query, *spaces->DBGrid1);
    EXPECT_EQ(spaces->button_File->text(), QStringLiteral("相关电子文档资料"));
    parkingtest::Shot(spaces, QStringLiteral("register"));

    // The office renames the module in the register's set-up: the menu follows at once.
    answers.onDialog([&](QDialog& d) {
        auto& setup = dynamic_cast<TSetClientParkingSpaceFieldForm&>(d);
        parkingtest::Shot(&setup, QStringLiteral("setup"));
        answers.onDialog([](QDialog& t) {
            auto& title = dynamic_cast<TSetTitleNameForm&>(t);
            title.ZQEdit1->clear();
            formtest::TypeText(title.ZQEdit1, QStringLiteral("车位"));
            QTest::mouseClick(title.Button_ok, Qt::LeftButton);
        });
        QTest::mouseClick(setup.BitBtn1, Qt::LeftButton);
        answers.onDialog(parkingtest::SortBy(1));
    });
    QTest::mouseClick(spaces->Button_Set, Qt::LeftButton);
    EXPECT_EQ(mainForm.MenuItem(QStringLiteral("N71"))->text(), QStringLiteral("车位管理"));
    EXPECT_EQ(spaces->windowTitle(), QStringLiteral("车位管理窗口"));
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
}

// Module windows open inside the main window's work area: below its menu and tool bar,
// never over them, and within its width (the register and the room register, each sized
// from that area).
TEST_F(ParkingWalkthrough, ModuleWindowsOpenBelowTheMainWindowsMenuAndToolBar)
{
    TMainForm& mainForm = mainWindow.Open();
    ScopedResponder answers;
    const int barsBottom = mainForm.ToolBar1->mapToGlobal(QPoint(0, mainForm.ToolBar1->height())).y();
    const QRect work(mainForm.centralWidget()->mapToGlobal(QPoint(0, 0)), mainForm.centralWidget()->size());
    ASSERT_GT(barsBottom, mainForm.geometry().top());

    answers.onDialog(rctest::AllRecords).onDialog(parkingtest::SortBy(1));
    auto* spaces = mainWindow.FromMenu<TClientParkingSpaceForm>(QStringLiteral("N71"), QStringLiteral("ClientParkingSpaceForm"));
    ASSERT_TRUE(spaces);
    ASSERT_TRUE(zqtest::WaitUntilFramed(spaces));
    moduletest::Settle();
    EXPECT_GE(spaces->frameGeometry().top(), barsBottom) << "over the tool bar";
    EXPECT_GE(spaces->frameGeometry().left(), work.left());
    EXPECT_LE(spaces->frameGeometry().right(), work.right());
    EXPECT_LE(spaces->frameGeometry().bottom(), work.bottom());
    spaces->close();
    moduletest::Settle();
}

} // namespace
