/*
 * Drives the enrolment window with key presses and scripted dialog answers, then reads the tables
 * and the session globals to see what was left behind. A typical test fills the nine edits, queues
 * its answers, presses F3 and compares messages, row counts and stored values. Answers must be
 * queued before F3, because the questions come up while that key press is being handled. The form
 * is never handed a database: it works on the TestDatabase created last, which lets one test swap
 * in a fresh one for each case. The closing test leaves the form out and runs the install steps
 * directly.
 */
#include "shell/TEnrolForm.h"

#include "core/Globals.h"
#include "core/TSetAutoIDForm.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/inputs/TZQEdit.h"
#include "platform/db/InstallSteps.h"
#include "shell/Enrolment.h"
#include "shell/PasswordRule.h"
#include "shell/ShellState.h"
#include "shell/tests/UsersSupport.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestRows.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>
#include <gtest/gtest.h>

using userstest::count;
using userstest::typeText;

namespace {

// The quotes, the semicolon and the double dash would break an SQL statement built by joining
// strings, so reading this name back unchanged shows that it is stored as plain data.
const QString kCompany = QStringLiteral("a'b\"c;--物业");

// A complete set of inputs that the form accepts; a test changes only the field it is about.
struct Typed {
    QString company = kCompany;
    QString postcode = QStringLiteral("100080");
    // Empty in the accepted set, since a fax number is not demanded.
    QString fax;
    QString phone = QStringLiteral("010-1234");
    QString address = QStringLiteral("北京路1号");
    // Lower case on purpose: the enrolment stores and announces this number as ADM.
    QString userId = QStringLiteral("adm");
    QString userName = QStringLiteral("管理员");
    // The blanks at both ends do not count: the repeat has none, yet the two are taken as equal
    // and the stored password matches plain pw1.
    QString password = QStringLiteral(" pw1 ");
    QString again = QStringLiteral("pw1");
};

// Answers the two windows of a confirmed enrolment: the system options window is left as
// it comes, and the room-card variant question gets 1 general, 2 lease or 0 (left without
// a choice).
void answerQuestions(zqtest::ScopedResponder& answers, int choice)
{
    answers.onDialog([](QDialog& d) {
        auto* options = qobject_cast<TSetAutoIDForm*>(&d);
        ASSERT_NE(options, nullptr);
        options->button_ok->click();
    });
    answers.onDialog([choice](QDialog& d) {
        auto* picker = qobject_cast<TSelectItemQueryForm*>(&d);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->RadioGroup->Count(), 2);
        EXPECT_EQ(picker->RadioGroup->ItemIndex(), 0) << "the general variant comes preset";
        // Leaving this question does not stop the enrolment; no room columns are written and the
        // caption keeps its value.
        if (choice == 0) return d.done(QDialog::Rejected);
        // Choices count from 1 and radio items from 0, so choice 2 selects item 1, the lease
        // variant.
        picker->RadioGroup->SetItemIndex(choice - 1);
        picker->Button_ok->click();
    });
}

// Window titles in the order they must appear. The list is compared as a whole, so an extra,
// missing or swapped window fails the test.
const QStringList kQuestions = {QStringLiteral("编号方式设置窗口"), QStringLiteral("操作选择")};

class EnrolmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These globals outlive a test and a successful enrolment changes them. Without the reset,
        // CurrentUserIsAdmin left true by one test would fail the refusal checks of another.
        CurrentUserId = QStringLiteral("G001");
        CurrentUserName.clear();
        CurrentUserIsAdmin = false;
        FirstRunAfterEnrolment = false;
        ClientNameCaption = QStringLiteral("住户名称");
        form = std::make_unique<TEnrolForm>();
        form->show();
        QApplication::processEvents();
    }

    void fill(const Typed& in)
    {
        // Typed in this order, with the repeated password last. Every edit is cleared first, even
        // when its new text is empty, so that nothing stays from an earlier case on the same form.
        const std::pair<TZQEdit*, QString> inputs[] = {
            {form->ZQEdit1, in.company}, {form->ZQEdit6, in.postcode}, {form->ZQEdit7, in.fax},
            {form->ZQEdit8, in.phone},   {form->ZQEdit9, in.address},  {form->ZQEdit4, in.userId},
            {form->ZQEdit5, in.userName}, {form->ZQEdit2, in.password}, {form->ZQEdit3, in.again},
        };
        for (const auto& [edit, text] : inputs) {
            edit->clear();
            typeText(edit, text);
        }
    }

    // Sends F3 to the edit that fill typed into last. keyClick delivers the key synchronously, so
    // the enrolment and its questions are over when this returns and results can be checked at
    // once.
    void confirm() { QTest::keyClick(form->ZQEdit3, Qt::Key_F3); }

    zq::Database& db() { return t.db(); }

    // Declared before the form so that it is built first and destroyed last; the database is still
    // there while the form is torn down.
    zqtest::TestDatabase t;
    std::unique_ptr<TEnrolForm> form;
};

// Runs three enrolments on the same form and database, so the later passes also show that company,
// user and rights rows are replaced, not added to: their counts stay at 1, 1 and 33.
TEST_F(EnrolmentTest, FreshDatabaseHoldsExactlyTheEnrolledRows)
{
    struct Case {
        const char* name;
        int choice;
        int roomRows;
        QString caption;
    } cases[] = {
        {"general", 1, 11, QStringLiteral("住户名称")},
        {"lease", 2, 13, QStringLiteral("租户名称")},
        {"picker cancelled", 0, 0, QStringLiteral("住户名称")},
    };
    // The help file opens once the office is enrolled, in a window of the program.
    QTemporaryFile help;
    // A QTemporaryFile has no name until it is opened, so this must come before fileName.
    ASSERT_TRUE(help.open());
    HelpFilePath = help.fileName();
    auto helpWindows = [] {
        QList<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("HelpWindow") && w->isVisible()) shown << w;
        return shown;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An enrolment leaves existing room columns alone. Without this delete the lease case
        // would still find the 11 rows of the general case instead of its own 13.
        db().ExecRaw(QStringLiteral("DELETE FROM SYS_ROOM_FIELD_TABLE"));
        // The lease case sets this global to 租户名称 and the cancelled case does not set it at all,
        // so each pass needs the starting value back.
        ClientNameCaption = QStringLiteral("住户名称");
        fill({});
        zqtest::ScopedResponder answers;
        answerQuestions(answers, c.choice);
        confirm();
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(answers.dialogs(), kQuestions);
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("您的用户名称是：管理员\n\r用户编号是：ADM")});

        const zq::ResultRows company = db().Select(QStringLiteral("SELECT * FROM SYS_COMPANY_TABLE"));
        ASSERT_EQ(company.rows.size(), 1u);
        const auto& row = company.rows[0];
        EXPECT_EQ(row[company.columnIndex("COMPANY_ID")].toString(), QStringLiteral("G001"));
        EXPECT_EQ(row[company.columnIndex("PRIOR_ID")].toString(), QStringLiteral("G002"));
        EXPECT_EQ(row[company.columnIndex("COMPANY_NAME")].toString(), kCompany);
        EXPECT_EQ(row[company.columnIndex("COMPANY_FAX")].toString(), QString());
        EXPECT_EQ(row[company.columnIndex("COMPANY_PHONE")].toString(), QStringLiteral("010-1234"));
        EXPECT_EQ(row[company.columnIndex("CREATE_NAME")].toString(), QStringLiteral("管理员"));
        EXPECT_EQ(row[company.columnIndex("ORDER_ID")].toString(), QStringLiteral("1"));
        EXPECT_EQ(row[company.columnIndex("COMPANY_POSTCODE")].toString(), QStringLiteral("100080"));
        EXPECT_EQ(row[company.columnIndex("COMPANY_ADDRESS")].toString(), QStringLiteral("北京路1号"));
        // The first ten characters are the date in the form yyyy-MM-dd; whatever follows is not
        // compared.
        EXPECT_EQ(row[company.columnIndex("CREATE_DATE")].toString().left(10), QDate::currentDate().toString(Qt::ISODate));

        const zq::ResultRows users = db().Select(QStringLiteral("SELECT * FROM SYS_USER_TABLE"));
        ASSERT_EQ(users.rows.size(), 1u);
        const QString stored = users.rows[0][users.columnIndex("USE_PASSWORD")].toString();
        EXPECT_FALSE(stored.contains(QStringLiteral("pw1")));
        EXPECT_TRUE(PasswordMatches(QStringLiteral("pw1"), stored));
        EXPECT_EQ(users.rows[0][users.columnIndex("USE_ID")].toString(), QStringLiteral("ADM"));
        EXPECT_EQ(users.rows[0][users.columnIndex("SYS_USER")].toString(), QStringLiteral("是"));
        EXPECT_EQ(users.rows[0][users.columnIndex("STOP_RIGHT")].toString(), QStringLiteral("有效"));

        EXPECT_EQ(count(db(), QStringLiteral("SYS_RIGHT_TABLE")), 33);
        // The same number as the unfiltered count before it: together they show that all 33 rows
        // belong to ADM and that each one has the seven rights set.
        EXPECT_EQ(count(db(), QStringLiteral("SYS_RIGHT_TABLE"),
                        QStringLiteral("USE_ID = 'ADM' AND ADD_RIGHT = '是' AND EDIT_RIGHT = '是' AND DELETE_RIGHT = '是' "
                                       "AND BROWSE_RIGHT = '是' AND PRINT_RIGHT = '是' AND VERIFY_RIGHT = '是' AND CURRENCY_RIGHT = '是'")),
                  33);
        for (const TProgramPair& p : EnrolRightPairs())
            EXPECT_EQ(count(db(), QStringLiteral("SYS_PROGRAM_TABLE"), QStringLiteral("COMPOSE_ID = :G AND PROGRAM_ID = :P"),
                            {{QStringLiteral("G"), p.Group}, {QStringLiteral("P"), p.Program}}),
                      1)
                << p.Group << "/" << p.Program;

        EXPECT_EQ(count(db(), QStringLiteral("SYS_ROOM_FIELD_TABLE")), c.roomRows);
        // With the question cancelled there is no CLIENT_NAME row to read.
        if (c.roomRows > 0) {
            EXPECT_EQ(db().SelectValue(QStringLiteral("SELECT FIELD_DISPLAY_NAME FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_NAME = 'CLIENT_NAME'")).toString(), c.caption);
            EXPECT_EQ(count(db(), QStringLiteral("SYS_ROOM_FIELD_TABLE"), QStringLiteral("FIELD_ORDER = 3")), 0);
        }
        EXPECT_EQ(ClientNameCaption, c.caption);
        // This holds on the second and third pass too, when the rows are already there, so a
        // repeated enrolment does not double the catalogue.
        EXPECT_EQ(count(db(), QStringLiteral("SYS_PRINT_NAME_TABLE")), qint64(EnrolCatalogueRows().size()));

        EXPECT_TRUE(CurrentUserIsAdmin);
        EXPECT_EQ(CurrentUserId, QStringLiteral("ADM"));
        EXPECT_EQ(CurrentUserName, QStringLiteral("管理员"));
        EXPECT_EQ(CompanyName, kCompany);
        EXPECT_TRUE(FirstRunAfterEnrolment);
        const QList<QWidget*> shown = helpWindows();
        ASSERT_EQ(shown.size(), 1);
        // Closed so that the next pass again finds one visible help window, not two.
        shown.front()->close();
        // Clears Accepted, which would otherwise satisfy the check of the next pass even if that
        // enrolment did not go through.
        form->setResult(0);
    }
    // The temporary file goes away with this test, but the global path would live on and point
    // later enrolments to it.
    HelpFilePath.clear();
    form->show();
    QApplication::processEvents();
    form->grab().save(QDir(QStringLiteral(ZQ_ARTIFACT_DIR)).filePath(QStringLiteral("enrol-form.png")));
}

// No dialog answers are queued, because a refusal has to come before the two questions. The cases
// share one form, which stays open after each refusal.
TEST_F(EnrolmentTest, RefusedInputsWriteNothing)
{
    struct Case {
        const char* name;
        Typed in;
        QString message;
        // A pointer to member lets the table name an edit without holding a form; the loop applies
        // it to the fixture's form.
        TZQEdit* TEnrolForm::*focus;
    };
    // Builds a case from the accepted inputs by changing one field. A blank password or a missing
    // repeat also makes the two differ, so the messages expected for these cases fix the order of
    // the checks: empty fields are reported before a mismatch.
    auto with = [](auto change) {
        Typed t;
        change(t);
        return t;
    };
    const Case cases[] = {
        {"no company", with([](Typed& t) { t.company = QStringLiteral("   "); }), QStringLiteral("必须输入企业名称"), &TEnrolForm::ZQEdit1},
        {"no phone", with([](Typed& t) { t.phone.clear(); }), QStringLiteral("必须输入电话"), &TEnrolForm::ZQEdit8},
        {"no address", with([](Typed& t) { t.address.clear(); }), QStringLiteral("必须输入地址"), &TEnrolForm::ZQEdit9},
        {"no user number", with([](Typed& t) { t.userId.clear(); }), QStringLiteral("必须输入用户编号"), &TEnrolForm::ZQEdit4},
        {"no user name", with([](Typed& t) { t.userName.clear(); }), QStringLiteral("必须输入用户姓名"), &TEnrolForm::ZQEdit5},
        {"password of blanks", with([](Typed& t) { t.password = QStringLiteral("   "); }), QStringLiteral("必须输入用户口令"), &TEnrolForm::ZQEdit2},
        {"no repeat", with([](Typed& t) { t.again.clear(); }), QStringLiteral("必须确认用户口令"), &TEnrolForm::ZQEdit3},
        {"repeat differs", with([](Typed& t) { t.again = QStringLiteral("pw2"); }), QStringLiteral("口令确认错误"), &TEnrolForm::ZQEdit2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(c.in);
        zqtest::ScopedResponder answers;
        confirm();
        EXPECT_EQ(answers.texts(), QStringList{c.message});
        EXPECT_TRUE(form->isVisible());
        // The focus goes to the edit that needs correcting. When the repeat differs, that is the
        // password and not the repeat.
        EXPECT_EQ(QApplication::focusWidget(), form.get()->*c.focus);
        for (const char* table : {"SYS_COMPANY_TABLE", "SYS_USER_TABLE", "SYS_RIGHT_TABLE", "SYS_ROOM_FIELD_TABLE", "SYS_PRINT_NAME_TABLE"})
            EXPECT_EQ(count(db(), QString::fromLatin1(table)), 0) << table;
        EXPECT_FALSE(CurrentUserIsAdmin);
    }
}

// Makes the inserts into one table fail in each case. The other tables are counted as well, so
// rows written before the failing insert must be gone too.
TEST_F(EnrolmentTest, AFailedWriteLeavesTheDatabaseAsItWas)
{
    struct Case {
        const char* name;
        QString table;
        QString message;
    } cases[] = {
        {"administrator row", QStringLiteral("SYS_USER_TABLE"), QStringLiteral("用户注册错误")},
        {"rights row", QStringLiteral("SYS_RIGHT_TABLE"), QStringLiteral("用户权限注册错误")},
        {"room column", QStringLiteral("SYS_ROOM_FIELD_TABLE"), QStringLiteral("物业字段设置错误")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The refusal set up for the previous case disappears with its database, so only one table
        // refuses at a time.
        zqtest::TestDatabase fresh;
        userstest::refuseWrites(fresh.db(), c.table, QStringLiteral("INSERT"));
        fill({});
        zqtest::ScopedResponder answers;
        // Choice 1 matters for the room column case: with the question cancelled no room column
        // would be inserted and nothing would be refused.
        answerQuestions(answers, 1);
        confirm();
        EXPECT_EQ(answers.texts(), QStringList{c.message});
        EXPECT_TRUE(form->isVisible());
        EXPECT_NE(form->result(), QDialog::Accepted);
        for (const char* table : {"SYS_COMPANY_TABLE", "SYS_USER_TABLE", "SYS_RIGHT_TABLE", "SYS_ROOM_FIELD_TABLE", "SYS_PRINT_NAME_TABLE"})
            EXPECT_EQ(count(fresh.db(), QString::fromLatin1(table)), 0) << table;
        EXPECT_FALSE(CurrentUserIsAdmin);
    }
}

TEST_F(EnrolmentTest, ACatalogueRowThatFailsEndsTheCatalogueOnly)
{
    // The fifth row is refused: the four before it stay, and the office is enrolled.
    userstest::refuseWrites(db(), QStringLiteral("SYS_PRINT_NAME_TABLE"), QStringLiteral("INSERT"), false,
                            QStringLiteral("NEW.PRINT_ID = '200700000011'"));
    fill({});
    zqtest::ScopedResponder answers;
    answerQuestions(answers, 1);
    confirm();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // The success message comes first and the catalogue error second: by the time the catalogue is
    // written the enrolment itself already stands.
    EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("您的用户名称是：管理员\n\r用户编号是：ADM"),
                                            QStringLiteral("报表建立过程发生错误")}));
    EXPECT_EQ(count(db(), QStringLiteral("SYS_PRINT_NAME_TABLE")), 4);
    EXPECT_EQ(count(db(), QStringLiteral("SYS_PRINT_NAME_TABLE"), QStringLiteral("PRINT_ID = '200700000010'")), 1);
    EXPECT_EQ(count(db(), QStringLiteral("SYS_USER_TABLE"), QStringLiteral("USE_ID = 'ADM' AND SYS_USER = '是'")), 1);
    EXPECT_EQ(count(db(), QStringLiteral("SYS_RIGHT_TABLE")), 33);
    EXPECT_EQ(count(db(), QStringLiteral("SYS_ROOM_FIELD_TABLE")), 11);
    EXPECT_TRUE(CurrentUserIsAdmin);
}

TEST_F(EnrolmentTest, LayoutRowsGoAndTheLongestUserNameIsTaken)
{
    // Layout rows of an earlier enrolment in every table the enrolment empties.
    for (const QString& table : EnrolPurgedTables())
        zqtest::InsertRow(db(), table, {{QStringLiteral("USE_ID"), "U01"}, {QStringLiteral("FORM_NAME"), "RoomForm"}});
    Typed in;
    in.userName = QStringLiteral("一二三四五六七八九十"); // the full width of a user name
    fill(in);
    zqtest::ScopedResponder answers;
    answerQuestions(answers, 1);
    confirm();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("您的用户名称是：一二三四五六七八九十\n\r用户编号是：ADM")});
    for (const QString& table : EnrolPurgedTables()) EXPECT_EQ(count(db(), table), 0) << table.toStdString();
    // The name is stored twice, as creator of the company and as user, and both places must hold
    // all ten characters.
    EXPECT_EQ(db().SelectValue(QStringLiteral("SELECT CREATE_NAME FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'")).toString(),
              in.userName);
    EXPECT_EQ(db().SelectValue(QStringLiteral("SELECT USE_NAME FROM SYS_USER_TABLE WHERE USE_ID = 'ADM'")).toString(), in.userName);
}

// Shows which rows an enrolment replaces and which it keeps: the company and ADM are rewritten,
// U01 stays as a user but loses its rights, and existing room columns and catalogue rows survive.
TEST_F(EnrolmentTest, SecondEnrolmentReplacesAndKeeps)
{
    db().Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME) VALUES ('G001', 'old')"));
    userstest::addUser(db(), QStringLiteral("ADM"), QStringLiteral("旧用户"), QStringLiteral("old"));
    userstest::addUser(db(), QStringLiteral("U01"), QStringLiteral("其他"), QStringLiteral("x"));
    db().Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES ('U01', 1, 1, '是')"));
    // One existing row is enough for the room columns to be kept: the lease choice adds none of
    // its 13 rows, though the caption still changes.
    db().Exec(QStringLiteral("INSERT INTO SYS_ROOM_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_ORDER) VALUES ('ROOM_ID', '单元', 1)"));
    // Uses an id of the catalogue under a name of the office's own. The enrolment has to pass over
    // this id and add the others, so the total equals the catalogue size and not one more.
    db().Exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) VALUES ('RoomForm', '自己的', 'M', '200700000011')"));

    fill({});
    zqtest::ScopedResponder answers;
    answerQuestions(answers, 2);
    confirm();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(count(db(), QStringLiteral("SYS_COMPANY_TABLE")), 1);
    EXPECT_EQ(db().SelectValue(QStringLiteral("SELECT COMPANY_NAME FROM SYS_COMPANY_TABLE")).toString(), kCompany);
    EXPECT_EQ(db().SelectValue(QStringLiteral("SELECT USE_NAME FROM SYS_USER_TABLE WHERE USE_ID = 'ADM'")).toString(), QStringLiteral("管理员"));
    EXPECT_EQ(count(db(), QStringLiteral("SYS_USER_TABLE")), 2);
    EXPECT_EQ(count(db(), QStringLiteral("SYS_RIGHT_TABLE"), QStringLiteral("USE_ID = 'U01'")), 0);
    EXPECT_EQ(count(db(), QStringLiteral("SYS_ROOM_FIELD_TABLE")), 1);
    EXPECT_EQ(ClientNameCaption, QStringLiteral("租户名称"));
    EXPECT_EQ(count(db(), QStringLiteral("SYS_PRINT_NAME_TABLE")), qint64(EnrolCatalogueRows().size()));
    EXPECT_EQ(db().SelectValue(QStringLiteral("SELECT PRINT_NAME FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = '200700000011'")).toString(), QStringLiteral("自己的"));
}

TEST_F(EnrolmentTest, EnterMovesOnAndCloseRejects)
{
    form->ZQEdit1->setFocus();
    QTest::keyClick(form->ZQEdit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->ZQEdit6);
    QTest::keyClick(form->ZQEdit6, Qt::Key_F4);
    EXPECT_EQ(form->result(), QDialog::Rejected);
    // Rejected is 0, which is also the result of a dialog that was never closed, so this check is
    // the one that shows F4 closed the form.
    EXPECT_FALSE(form->isVisible());
}

// A database enrolled before the later registers gets their catalogue rows when the
// installer brings it up to date; a row the office renamed stays as it is, and a database
// not yet enrolled gets none (its enrolment writes them all).
TEST(LaterCatalogueRows, TheInstallerAddsWhatAnEarlierEnrolmentLacks)
{
    zqtest::TestDatabase t;
    zq::Database& db = t.db();
    auto rows = [&] { return int(db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE")).toInt()); };
    zq::RunInstallSteps(db);
    EXPECT_EQ(rows(), 0);
    int earlier = 0;
    for (const TCatalogueRow& r : EnrolCatalogueRows()) {
        // Rows are copied in catalogue order up to this id; from here on the installer has to
        // supply them, apart from the renamed one.
        if (r.PrintId == QLatin1String("200100000016")) break;
        ++earlier;
        db.Exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) VALUES (:I, :N, :T, :P)"),
                {{QStringLiteral("I"), r.PrintIndex}, {QStringLiteral("N"), r.PrintName}, {QStringLiteral("T"), r.PrintType},
                 {QStringLiteral("P"), r.PrintId}});
    }
    // Fails if the loop never met the id: every row would then be in place and nothing would be
    // left to add.
    ASSERT_LT(earlier, int(EnrolCatalogueRows().size()));
    db.Exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) VALUES "
                           "('ClientSecurityForm', '本处的事件表', 'M', '200100000016')"));
    // Only catalogue rows were added since the first run, no company or user, so their presence is
    // what makes the installer complete the catalogue now.
    const QStringList laidOut = zq::RunInstallSteps(db);
    EXPECT_EQ(rows(), int(EnrolCatalogueRows().size()));
    // The copied rows and the renamed one are not reported. With a catalogue of 20 rows and 15
    // copied, 20 - 15 - 1 = 4 would be listed.
    EXPECT_EQ(laidOut.filter(QStringLiteral("Catalogue row")).size(), int(EnrolCatalogueRows().size()) - earlier - 1);
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT PRINT_NAME FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = '200100000016'")).toString(),
              QStringLiteral("本处的事件表"));
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT PRINT_INDEX FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = '200100000020'")).toString(),
              QStringLiteral("RoomProjectForm1"));
    // A further run finds the catalogue complete and adds nothing.
    EXPECT_TRUE(zq::RunInstallSteps(db).filter(QStringLiteral("Catalogue row")).isEmpty());
}

} // namespace
