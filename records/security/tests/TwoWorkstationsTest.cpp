/*
 * Checks that a status or an edit based on outdated rows does not overwrite what a second
 * connection has written. The register loads its events first, the other connection then verifies
 * one of them behind its back, and only then does the test click verify or save. That order is the
 * point of each step: an update made before the rows were loaded would leave no conflict to
 * detect. Both the message and the stored columns are checked.
 */
#include "core/TZQQuery.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "records/security/TClientSecurityForm.h"
#include "records/security/TEditClientSecurityForm.h"
#include "records/security/tests/SecurityFixture.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using zqtest::ScopedResponder;

const QString kVerifiedElsewhere = QStringLiteral("该记录的状态已经被其他用户审核成 已审核，请重新打开窗口刷新数据后再审核");
const QString kChangedElsewhere = QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");

// Two workstations on one database: this one shows events BA001 to BA003 unverified, the
// other verifies them meanwhile.
class SecurityTwoWorkstations : public sectest::SecurityFixture {
protected:
    // Seeding comes before the events and both before any window opens. The record id takes the
    // last character of the key, so BA001 becomes A1 and BA003 becomes A3.
    SecurityTwoWorkstations() : other(t.openSecond())
    {
        Seed();
        for (const char* key : {"BA001", "BA002", "BA003"})
            AddEvent(QStringLiteral("A") + QString::fromLatin1(key).right(1), QStringLiteral("001"), QString::fromLatin1(key));
    }

    void verifyElsewhere(const char* id)
    {
        // Written straight through the second connection, so the open windows are not told.
        // EDIT_NAME is left untouched, which lets the test see whether this workstation's save got
        // through.
        other.Exec(QStringLiteral("UPDATE ZQ_CLIENT_SECURITY_TABLE SET STATUS = '已审核', VERIFY_NAME = '另一人'"
                                  " WHERE SECURITY_RECORD_ID = :R"),
                   {{QStringLiteral("R"), QString::fromLatin1(id)}});
    }

    static void moveTo(TZQQuery& q, const QString& key)
    {
        // Returning from inside the loop leaves the cursor on the event, which is the row the next
        // click works on.
        for (q.First(); !q.Eof(); q.Next())
            if (q.FieldByName(QStringLiteral("SECURITY_ID")).AsString() == key) return;
        ADD_FAILURE() << "no event " << key.toStdString();
    }

    zq::Database& other;
};

TEST_F(SecurityTwoWorkstations, AVerifyOrAnEditOverAnotherWorkstationsVerifyIsRefused)
{
    ScopedResponder answers;
    auto form = OpenRegister(answers, 1);
    ASSERT_TRUE(form);

    // From the register.
    moveTo(form->Query, QStringLiteral("BA001"));
    // Runs after the register has loaded, so its row still shows the old status when the button is
    // clicked.
    verifyElsewhere("A1");
    answers.onDialog(sectest::PickOtherStatus);
    QTest::mouseClick(form->button_check, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList{kVerifiedElsewhere});
    EXPECT_EQ(Stored(QStringLiteral("A1"), QStringLiteral("VERIFY_NAME")), QStringLiteral("另一人"));

    // From the card: a verify, then a save of an edit begun before the other's verify.
    answers.clear();
    moveTo(form->Query, QStringLiteral("BA002"));
    answers.onDialog(sectest::OnCard([&](TEditClientSecurityForm& card) {
        verifyElsewhere("A2");
        answers.onDialog(sectest::PickOtherStatus);
        QTest::mouseClick(card.Button_Verify, Qt::LeftButton);
        QTest::mouseClick(card.button1_next, Qt::LeftButton);
        // Confirms that the card moved on to A3; otherwise the verify from elsewhere below would
        // hit a different record from the one being edited.
        ASSERT_EQ(card.CardQuery->FieldByName(QStringLiteral("SECURITY_ID")).AsString(), QStringLiteral("BA003"));
        QTest::mouseClick(card.button_edit, Qt::LeftButton);
        ASSERT_TRUE(card.CardQuery->Editing());
        // The changed field makes the save a real write, and the other connection gets in between
        // this change and the click on save.
        card.CardQuery->FieldByName(QStringLiteral("SECURITY_TEXT_FIELD9")).SetAsString(QStringLiteral("改过"));
        verifyElsewhere("A3");
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        // The refused save keeps the edit open; OnCard cancels it afterwards, so the card can be
        // left.
        EXPECT_TRUE(card.CardQuery->Editing()) << "the edit stays open";
    }));
    QTest::mouseClick(form->button_edit, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    // The order matters: the refused verify of A2 comes first, the refused save of A3 second.
    EXPECT_EQ(answers.texts(), (QStringList{kVerifiedElsewhere, kChangedElsewhere}));
    for (const char* id : {"A2", "A3"}) {
        EXPECT_EQ(Stored(QString::fromLatin1(id), QStringLiteral("VERIFY_NAME")), QStringLiteral("另一人")) << id;
        EXPECT_EQ(Stored(QString::fromLatin1(id), QStringLiteral("EDIT_NAME")), QString()) << id;
    }
    // The typed "改过" must not have reached the database, even though the card still held it when
    // the save was refused.
    EXPECT_EQ(Stored(QStringLiteral("A3"), QStringLiteral("SECURITY_TEXT_FIELD9")), QString());
}

} // namespace
