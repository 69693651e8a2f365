/*
 * Drives the password form as a user would, with typed text, clicks and keys, then compares the
 * message, the focus and the stored password with what is expected. The fixture adds one user and
 * makes that user the current one through global variables, which the form works from. ZQEdit1
 * takes the new password, ZQEdit2 its repeat and ZQEdit3 the old one. Forms are held in a QPointer
 * because closing may destroy them.
 */
#include "shell/TPasswordChangeForm.h"

#include "core/Globals.h"
#include "framework/inputs/TZQEdit.h"
#include "shell/PasswordRule.h"
#include "shell/tests/UsersSupport.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using userstest::typeText;

namespace {

class PasswordChangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        userstest::addUser(t.db(), QStringLiteral("U01"), QStringLiteral("张三"), QStringLiteral("old1"));
        CurrentUserId = QStringLiteral("U01");
        CurrentUserName = QStringLiteral("张三");
    }

    // Pending events are processed before returning so that activation and the first focus have
    // settled; the focus checks depend on that.
    TPasswordChangeForm* open()
    {
        auto* form = CreateForm<TPasswordChangeForm>();
        form->show();
        form->activateWindow();
        QApplication::processEvents();
        return form;
    }

    QString stored()
    {
        // The row is fixed to U01, so the unknown-user case also proves that U01's password was
        // left alone.
        return t.db().SelectValue(QStringLiteral("SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = 'U01'")).toString();
    }

    zqtest::TestDatabase t;
};

TEST_F(PasswordChangeTest, RefusalsAndChanges)
{
    struct Case {
        const char* name;
        QString user;
        QString oldPw, newPw, again;
        QString message;
        // A pointer to member, so the table can name an edit before any form exists; it is applied
        // to the open form with ->* below.
        TZQEdit* TPasswordChangeForm::*focus; // null: the window closed
        QString storedAfter;                  // the password that matches afterwards
    };
    // A missing old password gives the same message as a missing new one. Three blanks count as no
    // password, and in the last row " old1 " is accepted for "old1", so outer blanks are ignored.
    // The quote and dashes in that row must be stored as plain text.
    const Case cases[] = {
        {"no old password", "U01", "", "new1", "new1", "必须输入新口令", &TPasswordChangeForm::ZQEdit1, "old1"},
        {"wrong old password", "U01", "old2", "new1", "new1", "错误的老口令", &TPasswordChangeForm::ZQEdit3, "old1"},
        {"unknown current user", "X99", "old1", "new1", "new1", "错误的老口令", &TPasswordChangeForm::ZQEdit3, "old1"},
        {"new of blanks only", "U01", "old1", "   ", "   ", "必须输入新口令", &TPasswordChangeForm::ZQEdit1, "old1"},
        {"no repeat", "U01", "old1", "new1", "", "必须输入新口令", &TPasswordChangeForm::ZQEdit2, "old1"},
        {"repeat differs", "U01", "old1", "new1", "new2", "新口令与确认的新口令不一致", &TPasswordChangeForm::ZQEdit1, "old1"},
        {"changed, blanks around", "U01", " old1 ", " n'2;-- ", "n'2;--", "口令改变成功", nullptr, "n'2;--"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from "old1" again, whatever the case before it stored.
        t.db().Exec(QStringLiteral("UPDATE SYS_USER_TABLE SET USE_PASSWORD = :P"), {{QStringLiteral("P"), PasswordStoredForm(QStringLiteral("old1"))}});
        CurrentUserId = c.user;
        QPointer<TPasswordChangeForm> form = open();
        typeText(form->ZQEdit1, c.newPw);
        typeText(form->ZQEdit2, c.again);
        typeText(form->ZQEdit3, c.oldPw);
        // The responder must exist before the click, because the message appears while the click
        // is being handled.
        zqtest::ScopedResponder answers;
        QTest::mouseClick(form->Button_ok, Qt::LeftButton);
        EXPECT_EQ(answers.texts(), QStringList{c.message});
        // The column holds the form made by PasswordStoredForm(), so the plain password is matched
        // against it rather than compared as text.
        EXPECT_TRUE(PasswordMatches(c.storedAfter, stored()));
        if (c.focus) {
            // Stops the test here if the form is gone, as the next lines dereference it.
            ASSERT_TRUE(form);
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), form.data()->*c.focus);
            form->close();
        } else {
            // A form that is already destroyed and one that is only hidden both count as closed.
            EXPECT_FALSE(form && form->isVisible());
        }
        // Carries out any pending deleteLater() now, so no old form lingers into the next case.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PasswordChangeTest, AChangeThatUpdatesNoRowIsAnError)
{
    // The user's row goes between the check of the old password and the write.
    userstest::refuseWrites(t.db(), QStringLiteral("SYS_USER_TABLE"), QStringLiteral("UPDATE"), true);
    QPointer<TPasswordChangeForm> form = open();
    typeText(form->ZQEdit1, QStringLiteral("new1"));
    typeText(form->ZQEdit2, QStringLiteral("new1"));
    typeText(form->ZQEdit3, QStringLiteral("old1"));
    zqtest::ScopedResponder answers;
    QTest::mouseClick(form->Button_ok, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("口令改变过程发生错误")});
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form->ZQEdit1);
    // The old password still matches, so the failed change left the stored value as it was.
    EXPECT_TRUE(PasswordMatches(QStringLiteral("old1"), stored()));
    form->grab().save(QDir(QStringLiteral(ZQ_ARTIFACT_DIR)).filePath(QStringLiteral("password-change-form.png")));
    form->close();
}

TEST_F(PasswordChangeTest, KeysMoveAndCloseEmptiesTheNewPassword)
{
    QPointer<TPasswordChangeForm> form = open();
    EXPECT_EQ(QApplication::focusWidget(), form->ZQEdit1);
    typeText(form->ZQEdit1, QStringLiteral("abc"));
    QTest::keyClick(form->ZQEdit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->ZQEdit2);
    QTest::keyClick(form->ZQEdit2, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->ZQEdit3);
    QTest::keyClick(form->ZQEdit3, Qt::Key_F4);
    EXPECT_TRUE(!form || !form->isVisible());
    if (form) {
        // Checked only while the form object still exists after closing; a destroyed form has no
        // text left to inspect.
        EXPECT_TRUE(form->ZQEdit1->text().isEmpty());
    }
}

} // namespace
