/*
 * Tests the set-up window that is opened from the parking register, where columns are assigned to
 * numbered slots and the module is renamed. Each test hands its checks to throughTheRegister,
 * which opens the register, presses its set-up button and runs the checks while the window is
 * open. Those checks queue answers for further windows, such as a slot's dialog or the title
 * dialog, before clicking the button that opens them. What must outlast the set-up window is
 * checked after the call returns.
 */
#include "core/Globals.h"
#include "core/ProgramTitles.h"
#include "core/TreeCodes.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQEdit.h"
#include "recordcard/TSetTitleNameForm.h"
#include "records/parking/TClientParkingSpaceForm.h"
#include "records/parking/TSelectClientParkingSpaceFieldForm.h"
#include "records/parking/TSetClientParkingSpaceFieldForm.h"
#include "records/parking/tests/ParkingFixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using parkingtest::Parking;
using zqtest::ScopedResponder;

class ParkingSetup : public parkingtest::ParkingFixture {
protected:
    // The default rows are written up front, so a test can delete or replace some of them before
    // the register first reads the table.
    ParkingSetup() { Seed(); }

    // The register shown, its "设置" pressed and the set-up window handed to `inSetup`.
    void throughTheRegister(const std::function<void(TSetClientParkingSpaceFieldForm&, ScopedResponder&)>& inSetup)
    {
        // Kept in the member, not in a local, so that a test can still look at the register after
        // the set-up window has closed.
        register_ = OpenAt(-1);
        ASSERT_TRUE(register_);
        ScopedResponder answers;
        answers.onDialog([&](QDialog& d) {
            auto* setup = dynamic_cast<TSetClientParkingSpaceFieldForm*>(&d);
            ASSERT_TRUE(setup);
            // The caller's checks have to close the set-up window themselves, either with its
            // close button or through a step that closes it. They may use the window reference
            // only while they run.
            inSetup(*setup, answers);
            // After a change the register asks its order again.
            answers.onDialog(parkingtest::SortBy(1));
        });
        // The handler above runs within this click. Both it and the local responder are finished
        // with when the function returns, so values a test needs later must be copied out.
        QTest::mouseClick(register_->Button_Set, Qt::LeftButton);
    }
    std::unique_ptr<TClientParkingSpaceForm> register_;
};

// What a slot's dialog opens with: the slot's row, else the slot's offer; a free slot 2
// offers the start time. "关闭" still marks the window changed.
TEST_F(ParkingSetup, AFreeSlotTwoOffersTheStartTime)
{
    // Takes slot 2's row away, leaving 7 of the 8 default rows and making the slot free.
    t.db().Exec(QStringLiteral("DELETE FROM SYS_CLIENT_PARKING_SPACE_FIELD_TABLE WHERE FIELD_NAME = 'PARKING_TEXT_FIELD1'"));
    struct Case {
        int slot;
        const char* column;
        const char* caption;
        const char* mode;
        bool modeLocked;
    };
    // Slots 1, 4 and 33 show their stored rows, slot 2 its offer, and slot 9, free and without an
    // offer, shows an empty column and caption. The last value says whether the input mode is
    // fixed for that column.
    const Case cases[] = {
        {1, "PARKING_ID", "车位号", "直接输入", true},
        {2, "PARKING_START_DATE_TIME", "事件时间", "选择输入", true},
        {4, "PARKING_TEXT_FIELD3", "车身颜色", "选择输入", false},
        {9, "", "", "直接输入", false},
        {33, "PARKING_TEXT_NOTE", "备注", "直接输入", true},
    };
    bool changed = false;
    throughTheRegister([&](TSetClientParkingSpaceFieldForm& setup, ScopedResponder& answers) {
        EXPECT_EQ(setup.windowTitle(), QStringLiteral("停车位字段设置窗口"));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.slot);
            // The answer is queued before the click that opens the dialog. It captures the loop's
            // case by reference, which holds because it runs before the iteration ends.
            answers.onDialog([&](QDialog& d) {
                auto& slot = dynamic_cast<TSelectClientParkingSpaceFieldForm&>(d);
                EXPECT_EQ(slot.FieldName, QString::fromLatin1(c.column));
                EXPECT_EQ(slot.FieldDisplayName, QString::fromUtf8(c.caption));
                EXPECT_EQ(slot.ZQComboBox2->currentText(), QString::fromUtf8(c.mode));
                EXPECT_EQ(!slot.ZQComboBox2->isEnabled(), c.modeLocked);
                QTest::mouseClick(slot.Button_Close, Qt::LeftButton);
            });
            QTest::mouseClick(setup.SpeedButton(c.slot), Qt::LeftButton);
            EXPECT_EQ(answers.pendingAnswers(), 0);
        }
        // Copied while the window is still open, since the window reference must not be used once
        // this handler is over.
        changed = setup.Changed;
        QTest::mouseClick(setup.Button_Close, Qt::LeftButton);
    });
    EXPECT_TRUE(changed) << "a dialog closed with 关闭 still asks the register to rebuild";
    // Seven rows are the eight defaults less the one deleted at the start. Slot 2's offer must not
    // be stored just because its dialog was opened and closed.
    EXPECT_EQ(Stored(QStringLiteral("SELECT COUNT(*) FROM SYS_CLIENT_PARKING_SPACE_FIELD_TABLE")), QStringList{"7"})
        << "nothing written";
}

// The preview: each placed sample 135 wide in its cell (the third and fourth columns at 466
// and 668), and a confirmed slot's sample placed at once.
TEST_F(ParkingSetup, ThePreviewPlacesEverySampleInItsCell)
{
    WriteFieldTable(Parking(), {{"PARKING_ID", "T", 1, "车位号"},
                                {"PARKING_TEXT_FIELD1", "DT", 2, "车位位置"},
                                {"PARKING_END_DATE_TIME", "D", 3, "结束时间"},
                                {"PARKING_NUMBER_FIELD2", "T", 8, "月租"},
                                {"PARKING_DATE_FIELD2", "D", 12, "到期日"},
                                {"PARKING_TEXT_FIELD11", "T", 13, "说明"},
                                {"PARKING_ROOM_ADD", "DT", 32, "物业位置"},
                                {"PARKING_TEXT_NOTE", "T", 33, "备注"}});
    struct Place {
        const char* editor;
        int slot;
    };
    // The prefix of the name follows the stored mode: T rows get a ZQDBEdit, DT and D rows a
    // ZQDBComboEdit. The end time in slot 3 appears under its date column, PARKING_END_DATE, and
    // not under the combined name.
    const Place places[] = {
        {"ZQDBComboEdit_PARKING_TEXT_FIELD1", 2}, {"ZQDBComboEdit_PARKING_END_DATE", 3},
        {"ZQDBEdit_PARKING_NUMBER_FIELD2", 8},    {"ZQDBComboEdit_PARKING_DATE_FIELD2", 12},
        {"ZQDBEdit_PARKING_TEXT_FIELD11", 13},    {"ZQDBComboEdit_PARKING_ROOM_ADD", 32},
    };
    throughTheRegister([&](TSetClientParkingSpaceFieldForm& setup, ScopedResponder& answers) {
        for (const Place& p : places) {
            SCOPED_TRACE(p.editor);
            QWidget* w = setup.PreviewEditor(QString::fromLatin1(p.editor));
            ASSERT_TRUE(w);
            // Position and width are compared with the slot's cell, but the height is taken from
            // the editor itself and so is not tested.
            EXPECT_EQ(w->geometry(), QRect(TSetRecordCardFieldForm::SlotGeometry(p.slot).topLeft(), QSize(135, w->height())));
        }
        // A fixed position in addition to the loop above, which takes its expected places from
        // SlotGeometry and would not notice if that function itself moved.
        EXPECT_EQ(setup.PreviewEditor(QStringLiteral("ZQDBComboEdit_PARKING_ROOM_ADD"))->pos(), QPoint(668, 150));
        EXPECT_EQ(setup.SpeedButton(32)->text(), QStringLiteral("物业位置"));

        // Slot 20 confirmed with a typed text: its sample at once, its button captioned.
        answers.onDialog([](QDialog& d) {
            auto& slot = dynamic_cast<TSelectClientParkingSpaceFieldForm&>(d);
            // The kind is found by its label, not by its place in the list. The sixth text kind
            // belongs to PARKING_TEXT_FIELD6, and mode 0 is direct input, so the sample to look
            // for is a ZQDBEdit.
            slot.ZQComboBox1->setCurrentIndex(slot.ZQComboBox1->findText(QStringLiteral("6字符字段")));
            slot.ZQComboBox2->setCurrentIndex(0);
            formtest::TypeText(slot.ZQEdit1, QStringLiteral("车型"));
            QTest::mouseClick(slot.Button_ok, Qt::LeftButton);
        });
        QTest::mouseClick(setup.SpeedButton(20), Qt::LeftButton);
        // Looked up while the set-up window is still open, which shows that the preview is
        // refreshed without reopening it.
        QWidget* typed = setup.PreviewEditor(QStringLiteral("ZQDBEdit_PARKING_TEXT_FIELD6"));
        ASSERT_TRUE(typed);
        EXPECT_EQ(typed->geometry(), QRect(668, 90, 135, typed->height()));
        EXPECT_EQ(setup.SpeedButton(20)->text(), QStringLiteral("车型"));
        QTest::mouseClick(setup.Button_Close, Qt::LeftButton);
    });
}

// "修改标题": the parking program takes the new title, the main window hears of it at once,
// and the register follows.
TEST_F(ParkingSetup, ARenameWritesTheParkingProgramAndIsAnnounced)
{
    int announced = 0;
    // Serves as the connection's context object. It is declared after the counter and so destroyed
    // first, which cuts the connection before the counter it writes to is gone.
    QObject listener;
    QObject::connect(&TProgramTitles::Instance(), &TProgramTitles::Changed, &listener, [&announced] { ++announced; });
    throughTheRegister([&](TSetClientParkingSpaceFieldForm& setup, ScopedResponder& answers) {
        answers.onDialog([](QDialog& d) {
            auto& title = dynamic_cast<TSetTitleNameForm&>(d);
            EXPECT_EQ(title.ZQEdit1->text(), QStringLiteral("停车位"));
            // The dialog opens with the current title, so the field is cleared first; otherwise
            // the typed text would be added to it.
            title.ZQEdit1->clear();
            formtest::TypeText(title.ZQEdit1, QStringLiteral("车位"));
            QTest::mouseClick(title.Button_ok, Qt::LeftButton);
        });
        QTest::mouseClick(setup.BitBtn1, Qt::LeftButton);
        EXPECT_EQ(setup.windowTitle(), QStringLiteral("车位字段设置窗口"));
        EXPECT_FALSE(setup.isVisible()) << "the window closes after the title dialog";
    });
    EXPECT_EQ(ParkingTitle, QStringLiteral("车位"));
    // The title is only part of the stored name: with 车位 as the title the program is called 车位管理,
    // and the register's window adds 窗口 to that.
    EXPECT_EQ(GetProgramName(QStringLiteral("3"), QStringLiteral("6"), QString()), QStringLiteral("车位管理"));
    // Exactly one signal is expected, so a rename that announced itself twice would fail as well.
    EXPECT_EQ(announced, 1);
    ASSERT_TRUE(register_);
    EXPECT_EQ(register_->windowTitle(), QStringLiteral("车位管理窗口"));
}

} // namespace
