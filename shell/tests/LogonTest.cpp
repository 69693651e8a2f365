/*
 * Drives the logon dialog with synthetic key events and checks what each try leaves behind: the
 * dialog's result, the message texts, the current-user globals and the password stored in the
 * database. The fixture fills a test database with three users; attempt() types into both inputs
 * and confirms, while a ScopedResponder records the message boxes for comparison. The globals
 * outlive a single test, so SetUp resets them. Further tests cover renewal of an old stored
 * password, a read-only database, names equal to another user's number, the limit on wrong tries,
 * the keys and the dialog's size.
 */
#include "shell/TLogonForm.h"

#include "core/Globals.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQEdit.h"
#include "shell/tests/ShellFixture.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QCryptographicHash>
#include <QInputMethodEvent>
#include <QPasswordDigestor>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The first three wrong tries in one dialog each give kRetry; the fourth gives kIllegal and the
// dialog closes.
const QString kRetry = QStringLiteral("错误的用户编号或错误的口令");
const QString kIllegal = QStringLiteral("您可能是非法的用户,不能登陆系统");

// Types as a user would: ASCII on the keyboard, Chinese through the input method.
void typeText(QWidget* input, const QString& text)
{
    // Goes by UTF-16 unit, which suits the characters used here; one outside the basic plane would
    // arrive as two separate halves.
    for (const QChar ch : text) {
        if (ch.unicode() < 128) {
            QTest::keyClick(input, char(ch.unicode()));
            continue;
        }
        // QTest makes key presses from Latin characters only, so anything else is committed as
        // input-method text, one event per character.
        QInputMethodEvent event;
        event.setCommitString(QString(ch));
        QApplication::sendEvent(input, &event);
    }
}

// Users for the tests: A01 is an administrator, B02 an ordinary user and C03 a suspended one,
// which must neither be listed nor get in.
class LogonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::AddUser(t.db(), QStringLiteral("A01"), QStringLiteral("张三"), QStringLiteral("pass1"), true);
        shelltest::AddUser(t.db(), QStringLiteral("B02"), QStringLiteral("李四"), QStringLiteral("pass2"));
        shelltest::AddUser(t.db(), QStringLiteral("C03"), QStringLiteral("王五"), QStringLiteral("pass3"), false, false);
        // G001 is no user of the test database, so a refused try that still changed the current
        // user would be noticed.
        CurrentUserId = QStringLiteral("G001");
        CurrentUserName.clear();
        CurrentUserIsAdmin = false;
    }

    // Types both inputs as a user would and confirms with F3 from the password input.
    static void attempt(TLogonForm& form, const QString& user, const QString& password)
    {
        // A refused dialog keeps its texts, so without clearing, a second attempt would append to
        // the first one's input.
        form.UserIDBox->lineEdit()->clear();
        typeText(form.UserIDBox->lineEdit(), user);
        form.PasswordEdit->clear();
        typeText(form.PasswordEdit, password);
        QTest::keyClick(form.PasswordEdit, Qt::Key_F3);
    }

    // A fixture member, so it outlives the forms, which are locals of the test bodies.
    zqtest::TestDatabase t;
};

TEST_F(LogonTest, ListsOnlyActiveUsers)
{
    TLogonForm form;
    QStringList names;
    for (int i = 0; i < form.UserIDBox->count(); ++i) names << form.UserIDBox->itemText(i);
    // Sorted on the spot, because this test is about who is listed and not in which order.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("用户登陆窗口"));
    EXPECT_EQ(form.LongNameLabel->text(), QStringLiteral("用户名称"));
    EXPECT_EQ(form.LongPasswordLabel->text(), QStringLiteral("用户口令"));
}

TEST_F(LogonTest, OneTryByNumberOrName)
{
    // One row per try. For a refused row userId and admin are not looked at, since the globals
    // must then keep their earlier value.
    struct Case {
        const char* name;
        QString user;
        QString password;
        bool accepted;
        QString userId;
        bool admin;
    } cases[] = {
        {"user number", QStringLiteral("A01"), QStringLiteral("pass1"), true, QStringLiteral("A01"), true},
        {"user name", QStringLiteral("李四"), QStringLiteral("pass2"), true, QStringLiteral("B02"), false},
        {"blanks around both", QStringLiteral("  B02 "), QStringLiteral(" pass2  "), true, QStringLiteral("B02"), false},
        {"wrong password", QStringLiteral("A01"), QStringLiteral("pass2"), false, {}, false},
        {"unknown user", QStringLiteral("Z99"), QStringLiteral("pass1"), false, {}, false},
        {"suspended user with the right password", QStringLiteral("C03"), QStringLiteral("pass3"), false, {}, false},
        {"text that would break a spliced statement", QStringLiteral("' OR '1'='1"), QStringLiteral("x"), false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zqtest::ScopedResponder responder;
        // An accepted row leaves its user behind, so the global is put back before the next row
        // compares it with G001.
        CurrentUserId = QStringLiteral("G001");
        TLogonForm form;
        form.show();
        attempt(form, c.user, c.password);
        // result() is already Rejected in a dialog that has not ended, so a refused row needs the
        // isVisible() check below to tell "still open" from "closed".
        EXPECT_EQ(form.result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_FALSE(form.isVisible());
            EXPECT_TRUE(responder.texts().isEmpty());
            EXPECT_EQ(CurrentUserId, c.userId);
            EXPECT_EQ(CurrentUserIsAdmin, c.admin);
        } else {
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(responder.texts(), QStringList{kRetry});
            EXPECT_EQ(CurrentUserId, QStringLiteral("G001"));
            // The comparison is with the text as typed, so a refused try may not trim or empty the
            // user input.
            EXPECT_EQ(form.UserIDBox->currentText(), c.user); // the typed texts stay
        }
    }
}

// The stored form an earlier version wrote: 30,000 rounds.
QString oldStoredForm(const QString& password)
{
    const QByteArray salt = QByteArrayLiteral("0123456789abcdef");
    // SHA-256 gives 32 bytes, the length asked for here. The fixed salt makes the result the same
    // in every run.
    const QByteArray digest =
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, 30000, 32);
    // Four parts separated by dollar signs: the method, the rounds, then salt and digest in
    // Base64. PasswordMatches has to read the rounds from this text to check such an entry.
    return QStringLiteral("pbkdf2-sha256$30000$") + QString::fromLatin1(salt.toBase64()) + u'$' +
           QString::fromLatin1(digest.toBase64());
}

QString storedPassword(zq::Database& db, const QString& id)
{
    // Reads the column directly from the table, so the tests see what was really stored and not
    // what the form believes.
    return db.SelectValue(QStringLiteral("SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = :ID"),
                          {{QStringLiteral("ID"), id}})
        .toString();
}

TEST_F(LogonTest, AnOldPasswordFormIsReplacedAtTheNextLogon)
{
    const QString old = oldStoredForm(QStringLiteral("pass2"));
    // Makes sure the handmade entry is valid; otherwise a refusal further down would say nothing
    // about the renewal.
    ASSERT_TRUE(PasswordMatches(QStringLiteral("pass2"), old));
    t.db().Exec(QStringLiteral("UPDATE SYS_USER_TABLE SET USE_PASSWORD = :P WHERE USE_ID = 'B02'"), {{QStringLiteral("P"), old}});
    {
        // A wrong password replaces nothing.
        zqtest::ScopedResponder responder;
        TLogonForm form;
        form.show();
        attempt(form, QStringLiteral("B02"), QStringLiteral("wrong"));
        // Only a right password may lead to a rewrite: the new entry is derived from the typed
        // text, so rewriting here would store the wrong password.
        EXPECT_EQ(storedPassword(t.db(), QStringLiteral("B02")), old);
    }
    zqtest::ScopedResponder responder;
    TLogonForm form;
    form.show();
    attempt(form, QStringLiteral("B02"), QStringLiteral("pass2"));
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(responder.texts().isEmpty());
    // The renewed entry must carry today's rounds, still match the same password and no longer ask
    // for a rehash; failing the last would mean a rewrite at every logon.
    const QString renewed = storedPassword(t.db(), QStringLiteral("B02"));
    EXPECT_TRUE(renewed.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(PasswordIterations))) << renewed.toStdString();
    EXPECT_TRUE(PasswordMatches(QStringLiteral("pass2"), renewed));
    EXPECT_FALSE(PasswordNeedsRehash(renewed));
    // A form of today's rounds stays as it is.
    const QString current = storedPassword(t.db(), QStringLiteral("A01"));
    // The complete stored text is compared before and after, so a rewrite that changed rounds,
    // salt or digest would show.
    TLogonForm again;
    again.show();
    attempt(again, QStringLiteral("A01"), QStringLiteral("pass1"));
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(storedPassword(t.db(), QStringLiteral("A01")), current);
}

TEST_F(LogonTest, AReadOnlyDatabaseIsReportedAtTheLogon)
{
    zq::Database& db = t.db();
    if (zqtest::UsePostgres()) {
        // PostgreSQL applies this default to sessions started afterwards, so the datasets are
        // closed before the logon is tried.
        db.ExecRaw(QStringLiteral("ALTER DATABASE %1 SET default_transaction_read_only = on").arg(db.Config().database));
        db.CloseDatasets(false);
    } else {
        // A write-protected file and folder; the superuser writes through them, so there is
        // nothing to see as root.
        const QString file = QDir(t.databaseFolder()).filePath(QStringLiteral("ZQRoom.db"));
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        // The folder loses its write permission too, as that is what governs creating and deleting
        // files beside the database.
        QFile::setPermissions(t.databaseFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        db.CloseDatasets(false);
        if (!db.ReadOnly()) {
            // The folder is made writable again before skipping, or the files in it could not be
            // deleted afterwards.
            QFile::setPermissions(t.databaseFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            GTEST_SKIP() << "write protection does not hold for this user";
        }
    }
    const QString old = storedPassword(db, QStringLiteral("A01"));
    zqtest::ScopedResponder responder;
    TLogonForm form;
    form.show();
    attempt(form, QStringLiteral("A01"), QStringLiteral("pass1"));
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Must stop here on a mismatch, because the next line takes the first text. One message is
    // expected although the logon itself succeeds.
    ASSERT_EQ(responder.texts().size(), 1);
    EXPECT_TRUE(responder.texts()[0].startsWith(QStringLiteral("数据库是只读的"))) << responder.texts()[0].toStdString();
    EXPECT_EQ(storedPassword(db, QStringLiteral("A01")), old);
    // Gives the folder back its write permission so that its contents can be removed after the
    // test.
    if (!zqtest::UsePostgres())
        QFile::setPermissions(t.databaseFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(LogonTest, ANameThatIsAnotherUsersNumberIsDecidedByThePassword)
{
    // "D04" is one user's number and another's name.
    shelltest::AddUser(t.db(), QStringLiteral("D04"), QStringLiteral("赵六"), QStringLiteral("same"));
    // A00 comes before D04 in key order. With the same password for both, typing D04 therefore
    // logs on A00, the user of that name, and not the user of that number.
    shelltest::AddUser(t.db(), QStringLiteral("A00"), QStringLiteral("D04"), QStringLiteral("same"));
    // E06 is the name of E05 and the number of the next user, with different passwords: own5 leads
    // to E05 and own6 to E06.
    shelltest::AddUser(t.db(), QStringLiteral("E05"), QStringLiteral("E06"), QStringLiteral("own5"));
    shelltest::AddUser(t.db(), QStringLiteral("E06"), QStringLiteral("孙七"), QStringLiteral("own6"));
    const struct {
        const char* name;
        QString user;
        QString password;
        QString userId;
    } cases[] = {
        {"the number's password", QStringLiteral("E06"), QStringLiteral("own6"), QStringLiteral("E06")},
        {"the name's password", QStringLiteral("E06"), QStringLiteral("own5"), QStringLiteral("E05")},
        {"both passwords alike: the first in key order", QStringLiteral("D04"), QStringLiteral("same"), QStringLiteral("A00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zqtest::ScopedResponder responder;
        TLogonForm form;
        form.show();
        attempt(form, c.user, c.password);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(CurrentUserId, c.userId);
        EXPECT_TRUE(responder.texts().isEmpty());
    }
}

TEST_F(LogonTest, ThreeWrongTriesAreRetriedAndTheFourthEnds)
{
    // Each round uses a new dialog, since the tries are counted per dialog. With wrong = 2 there
    // are two retry texts and then the right password is accepted; with wrong = 4 the fourth try
    // ends it.
    for (int wrong = 1; wrong <= 4; ++wrong) {
        SCOPED_TRACE(wrong);
        zqtest::ScopedResponder responder;
        TLogonForm form;
        form.show();
        for (int i = 0; i < wrong; ++i) attempt(form, QStringLiteral("A01"), QStringLiteral("bad"));
        if (wrong == 4) {
            EXPECT_EQ(responder.texts(), (QStringList{kRetry, kRetry, kRetry, kIllegal}));
            EXPECT_FALSE(form.isVisible());
            EXPECT_EQ(form.result(), QDialog::Rejected);
            continue;
        }
        EXPECT_EQ(responder.texts(), QStringList(QList<QString>(wrong, kRetry)));
        // The right logon goes by name although the wrong tries used the number, and must still
        // yield the number A01 as current user.
        attempt(form, QStringLiteral("张三"), QStringLiteral("pass1"));
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(CurrentUserId, QStringLiteral("A01"));
    }
}

TEST_F(LogonTest, KeysMoveConfirmAndCancel)
{
    zqtest::ScopedResponder responder;
    TLogonForm form;
    form.show();
    // hasFocus() is true only in the active window, so the check after Return depends on this.
    QApplication::setActiveWindow(&form);
    form.UserIDBox->setFocus();
    typeText(form.UserIDBox->lineEdit(), QStringLiteral("B02"));
    QTest::keyClick(form.UserIDBox->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(form.PasswordEdit->hasFocus());
    typeText(form.PasswordEdit, QStringLiteral("pass2"));
    QTest::keyClick(form.UserIDBox->lineEdit(), Qt::Key_F3); // F3 from the user input too
    EXPECT_EQ(form.result(), QDialog::Accepted);

    // Enter in the password logs on, as OK does; a wrong one is refused as OK refuses it.
    {
        TLogonForm entered;
        entered.show();
        QApplication::setActiveWindow(&entered);
        typeText(entered.UserIDBox->lineEdit(), QStringLiteral("B02"));
        QTest::keyClick(entered.UserIDBox->lineEdit(), Qt::Key_Return);
        typeText(entered.PasswordEdit, QStringLiteral("wrong"));
        QTest::keyClick(entered.PasswordEdit, Qt::Key_Return);
        EXPECT_TRUE(entered.isVisible());
        // value(0) gives an empty text when no message came, so a missing message fails the
        // comparison and does not crash the test.
        EXPECT_EQ(responder.texts().value(0), kRetry);
        // Emptied so that the check at the end of the test covers only what follows this expected
        // refusal.
        responder.clear();
        entered.PasswordEdit->clear();
        typeText(entered.PasswordEdit, QStringLiteral("pass2"));
        QTest::keyClick(entered.PasswordEdit, Qt::Key_Enter);
        EXPECT_EQ(entered.result(), QDialog::Accepted);
        EXPECT_EQ(CurrentUserId, QStringLiteral("B02"));
    }

    // The plus sign turns each lambda into a plain function pointer, giving both list entries one
    // type. The body thus runs once per input.
    for (QWidget* (*input)(TLogonForm&) : {+[](TLogonForm& f) -> QWidget* { return f.UserIDBox->lineEdit(); },
                                           +[](TLogonForm& f) -> QWidget* { return f.PasswordEdit; }}) {
        TLogonForm other;
        other.show();
        QTest::keyClick(input(other), Qt::Key_F4);
        EXPECT_FALSE(other.isVisible());
        EXPECT_EQ(other.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(responder.texts().isEmpty());
}

TEST_F(LogonTest, ScreenshotOfTheDialog)
{
    TLogonForm form;
    form.show();
    typeText(form.UserIDBox->lineEdit(), QStringLiteral("张三"));
    typeText(form.PasswordEdit, QStringLiteral("pass1"));
    const QImage image = form.grab().toImage();
    // The macro has to be a string literal, since it is joined with the file name at compile time.
    ASSERT_TRUE(image.save(QStringLiteral(ZQ_ARTIFACT_DIR "/logon-dialog.png")));
    // grab() works in device pixels: at a ratio of 2 the picture of the 247 by 121 dialog measures
    // 494 by 242.
    EXPECT_EQ(image.size(), QSize(247, 121) * form.devicePixelRatio());
}

} // namespace
