// Two workstations on one parking table: what one of them verified or stored first wins.
#include "core/TZQQuery.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/Database.h"
#include "recordcard/TEditRecordCardForm.h"
#include "records/parking/TClientParkingSpaceForm.h"
#include "records/parking/tests/ParkingFixture.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using parkingtest::OnCard;
using zqtest::ScopedResponder;

// Plays two workstations in one process: the forms under test work as the first, and raw
// statements through `other` stand in for the second. Each test lets `other` write between the
// moment a form reads a row and the moment it saves, then checks the message shown and the stored
// columns.
class ParkingTwoWorkstations : public parkingtest::ParkingFixture {
protected:
    // `t` belongs to the base fixture, so it exists before `other` is bound to its second
    // connection. Space A1 is stored here, before any test body opens a window.
    ParkingTwoWorkstations() : other(t.openSecond())
    {
        Seed();
        AddSpace(QStringLiteral("A1"), QStringLiteral("001"), QStringLiteral("P01"));
    }
    // Goes straight to the table, past every check of the windows, and changes STATUS alone:
    // VERIFY_NAME stays as it was, which the verify test relies on.
    void setStatusElsewhere(const char* status)
    {
        other.Exec(QStringLiteral("UPDATE ZQ_CLIENT_PARKING_SPACE_TABLE SET STATUS = :S WHERE PARKING_RECORD_ID = 'A1'"),
                   {{QStringLiteral("S"), QString::fromUtf8(status)}});
    }
    // Only a reference: this class neither creates nor closes the connection.
    zq::Database& other;
};

TEST_F(ParkingTwoWorkstations, AVerifyOrAStaleEditAfterTheOtherVerifiedIsRefused)
{
    auto form = OpenAt(0);
    ASSERT_TRUE(form);
    {
        ScopedResponder answers;
        // Queued before the click on the register's edit button, because the card is answered
        // while that click is still running.
        answers.onDialog(OnCard([&](TEditRecordCardForm& card) {
            QTest::mouseClick(card.button_edit, Qt::LeftButton);
            ASSERT_TRUE(card.CardQuery->Editing());
            // The card is already editing, so it still holds the status it read before this
            // change.
            setStatusElsewhere("已审核");
            card.CardQuery->FieldByName(QStringLiteral("PARKING_TEXT_FIELD2")).SetAsString(QStringLiteral("京A12345"));
            QTest::mouseClick(card.button_save, Qt::LeftButton);
            EXPECT_TRUE(card.CardQuery->Editing()) << "refused";
            QTest::mouseClick(card.button_cancel, Qt::LeftButton);
        }));
        QTest::mouseClick(form->button_edit, Qt::LeftButton);
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据")});
        EXPECT_EQ(StoredOf(QStringLiteral("A1"), "PARKING_TEXT_FIELD2"), QString());
    }

    // Verified elsewhere after this workstation read the space: its own verify writes nothing.
    setStatusElsewhere("未审核");
    // The old window goes first, then a new one reads A1 as 未审核. Only after that does the other
    // side set 已审核, so this window's copy is stale in exactly one step.
    form.reset();
    form = OpenAt(0);
    ASSERT_TRUE(form);
    setStatusElsewhere("已审核");
    // A fresh responder: the earlier one ended with its block, so its refusal text is not counted
    // among these.
    ScopedResponder answers;
    answers.onDialog(OnCard([&](TEditRecordCardForm& card) {
        // Queued from inside the card's answer, ahead of the verify click that brings up the
        // status dialog. No pending answer at the end proves the dialog did open, so the refusal
        // came after a status was picked.
        answers.onDialog([](QDialog& d) { QTest::mouseClick(dynamic_cast<TSetStatusForm&>(d).Button_ok, Qt::LeftButton); });
        QTest::mouseClick(card.Button_Verify, Qt::LeftButton);
    }));
    QTest::mouseClick(form->button_edit, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("该记录的状态已经被其他用户审核成 已审核，请重新打开窗口刷新数据后再审核")});
    // The other side wrote no VERIFY_NAME, so a name found here could only come from this
    // workstation's verify.
    EXPECT_EQ(StoredOf(QStringLiteral("A1"), "VERIFY_NAME"), QString()) << "nothing written";
}

// B saves the owner (field 3) while A has the space's card open; A's save of the plate
// (field 2) keeps B's owner. A second edit of the plate over a plate B stored meanwhile is
// refused, nothing written.
TEST_F(ParkingTwoWorkstations, AFieldTheOtherSavedMeanwhileIsKeptAndTheSameFieldRefused)
{
    auto form = OpenAt(0);
    ASSERT_TRUE(form);
    ScopedResponder answers;
    answers.onDialog(OnCard([&](TEditRecordCardForm& card) {
        QTest::mouseClick(card.button_edit, Qt::LeftButton);
        ASSERT_TRUE(card.CardQuery->Editing());
        // Touches field 3 only, while the card changes field 2: the two saves share no column.
        other.Exec(QStringLiteral("UPDATE ZQ_CLIENT_PARKING_SPACE_TABLE SET PARKING_TEXT_FIELD3 = '王车主' WHERE PARKING_RECORD_ID = 'A1'"));
        card.CardQuery->FieldByName(QStringLiteral("PARKING_TEXT_FIELD2")).SetAsString(QStringLiteral("京A12345"));
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        EXPECT_FALSE(card.CardQuery->Editing()) << "saved";
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(' ').toStdString();

        QTest::mouseClick(card.button_edit, Qt::LeftButton);
        // The second edit began with 京A12345 stored by the first save. Now 京B00001 replaces it
        // before 京A54321 is saved, so both sides have changed field 2.
        other.Exec(QStringLiteral("UPDATE ZQ_CLIENT_PARKING_SPACE_TABLE SET PARKING_TEXT_FIELD2 = '京B00001' WHERE PARKING_RECORD_ID = 'A1'"));
        card.CardQuery->FieldByName(QStringLiteral("PARKING_TEXT_FIELD2")).SetAsString(QStringLiteral("京A54321"));
        // Nobody else touched field 4, so it has no conflict of its own; finding it empty
        // afterwards shows the save is refused as a whole, not column by column.
        card.CardQuery->FieldByName(QStringLiteral("PARKING_TEXT_FIELD4")).SetAsString(QStringLiteral("备注"));
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        EXPECT_TRUE(card.CardQuery->Editing()) << "refused";
        QTest::mouseClick(card.button_cancel, Qt::LeftButton);
    }));
    QTest::mouseClick(form->button_edit, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据")});
    EXPECT_EQ(StoredOf(QStringLiteral("A1"), "PARKING_TEXT_FIELD2"), QStringLiteral("京B00001"));
    EXPECT_EQ(StoredOf(QStringLiteral("A1"), "PARKING_TEXT_FIELD3"), QStringLiteral("王车主"));
    EXPECT_EQ(StoredOf(QStringLiteral("A1"), "PARKING_TEXT_FIELD4"), QString()) << "nothing of the refused save";
}

// Both save one number at the same moment: the checks of each pass, the table's unique
// index lets one in and the other is refused with the duplicate text.
TEST_F(ParkingTwoWorkstations, OneNumberSavedFromBothAtOnceLeavesOneSpace)
{
    // The other workstation stores the number after this one's checks passed, just before
    // this one writes.
    bool raced = false;
    // The hook is set on the form's own query. `raced` is declared before `form` and so outlives
    // the window whose hook refers to it.
    auto form = OpenAt(0, [this, &raced](TClientParkingSpaceForm& f) {
        f.Query.BeforePost = [this, &raced](zq::Dataset&) {
            // The insert must happen once only: a further post would otherwise try to store A0
            // again and fail inside the hook.
            if (raced) return;
            raced = true;
            // The rival row has a record id of its own, A0, so P09 is what the two rows have in
            // common.
            other.Exec(QStringLiteral("INSERT INTO ZQ_CLIENT_PARKING_SPACE_TABLE (PARKING_RECORD_ID, ROOM_TYPE_ID, PARKING_ID,"
                                      " STATUS) VALUES ('A0', '002', 'P09', '未审核')"));
        };
    });
    ASSERT_TRUE(form);
    ScopedResponder answers;
    answers.onDialog(OnCard([&](TEditRecordCardForm& card) {
        formtest::TypeText(card.KeyEditor, QStringLiteral("P09"));
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        EXPECT_EQ(card.CardQuery->State(), zq::DatasetState::Insert) << "still being added";
        EXPECT_TRUE(card.KeyEditor->hasFocus());
        QTest::mouseClick(card.button_cancel, Qt::LeftButton);
    }));
    QTest::mouseClick(form->button_add, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("车位号编号重复")});
    // A0 alone means the other side's row survived and this card's own row was never stored.
    EXPECT_EQ(Stored(QStringLiteral("SELECT PARKING_RECORD_ID FROM ZQ_CLIENT_PARKING_SPACE_TABLE WHERE PARKING_ID = 'P09'")),
              QStringList{"A0"});
}

} // namespace
