/*
 * Drives a small register form over the settings table through its function keys, buttons and
 * window state, and checks the database, the dataset state, the prompts shown and the messages
 * that reach the main window stub. The fixture holds a test database, the stub and a guarded
 * pointer to the form. A typical test adds its rows, calls open() to register the program with its
 * rights and show the form, then presses keys while a scoped responder answers and records the
 * prompts. Rows have to go in before open(), because showing the form is what opens its query.
 */
#include "framework/windows/TZQDForm.h"

#include "core/Globals.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/tests/FormSupport.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using formtest::MainWindowStub;

namespace {

const QString Close = QStringLiteral("TZQCloseFormMessage");

// A minimal register on the settings table.
class TTestRegisterForm : public TZQDForm {
public:
    // With named false, ComposeName and ProgramName keep the base form's values, which is how the
    // rights test gets a window without a program entry.
    explicit TTestRegisterForm(bool named = true)
    {
        setObjectName(QStringLiteral("TestRegisterForm"));
        setWindowTitle(QStringLiteral("系统参数登记"));
        resize(600, 400);
        if (named) {
            ComposeName = formtest::TestGroup;
            ProgramName = formtest::TestProgram;
        }
        Query.SetTableName(QStringLiteral("SYS_ID_TABLE"));
        Query.SetSQL(QStringLiteral("SELECT * FROM SYS_ID_TABLE ORDER BY NAME_ID"));
        // The first list holds both columns of the table, the second just NAME_ID, the column by
        // which the tests find a row again.
        UpdateSQL1 = zq::UpdateSql::ForTable(QStringLiteral("SYS_ID_TABLE"),
                                             {QStringLiteral("NAME_ID"), QStringLiteral("AUTO_ID")},
                                             {QStringLiteral("NAME_ID")});
        auto* layout = new QVBoxLayout(Panel1);
        auto* caption = new QLabel(QStringLiteral("参数名称"), Panel1);
        layout->addWidget(caption);
        NameEdit = bind("NAME_ID");
        layout->addWidget(NameEdit);
        layout->addWidget(new QLabel(QStringLiteral("参数值"), Panel1));
        ValueEdit = bind("AUTO_ID");
        layout->addWidget(ValueEdit);
        layout->addStretch(1);
    }

    TZQDBEdit* NameEdit;
    TZQDBEdit* ValueEdit;
    int RefuseCloses = 0;

protected:
    // The base class does its part first; the query is opened after it, so a shown register
    // already has its rows.
    void FormShow() override
    {
        TZQDForm::FormShow();
        Query.OpenWithHooks();
    }
    // Each refusal uses up one count: with RefuseCloses = 1 the first close fails and the second
    // goes through. Otherwise canClose is left as it came in.
    void FormCloseQuery(bool& canClose) override
    {
        if (RefuseCloses > 0) {
            --RefuseCloses;
            canClose = false;
        }
    }

private:
    // One name serves as object name and data field. Panel1 owns the edit, so nothing here deletes
    // it.
    TZQDBEdit* bind(const char* field)
    {
        auto* e = new TZQDBEdit(Panel1);
        e->setObjectName(QString::fromLatin1(field));
        e->SetDataSet(&Query);
        e->SetDataField(QString::fromLatin1(field));
        return e;
    }
};

class RegisterForm : public ::testing::Test {
protected:
    // The program and its rights row must exist before the form is created, since the form works
    // out its buttons from them. The form ends up active so that key presses reach it.
    void open(const char* rights = "YYYYYYY", bool named = true)
    {
        formtest::AddProgram(t.db(), rights);
        form = CreateForm<TTestRegisterForm>(named);
        ASSERT_EQ(form->ZQChild->ShowCentred(0), form.data());
        ASSERT_TRUE(formtest::ShowActive(form));
    }
    // Runs before the fixture's members are destroyed, so the form goes while the database and
    // main window still exist. If the form has already freed itself the pointer is null and the
    // delete does nothing.
    void TearDown() override { delete form.data(); }

    void addRow(const QString& name, const QString& value)
    {
        t.db().Exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES (:N, :V)"),
                    {{QStringLiteral("N"), name}, {QStringLiteral("V"), value}});
    }
    // Asks the database and not the form's query, so a value that is typed but not yet saved does
    // not show up here.
    QString stored(const QString& name)
    {
        return t.db()
            .SelectValue(QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = :N"), {{QStringLiteral("N"), name}})
            .toString();
    }
    qint64 rows(const QString& name)
    {
        return t.db()
            .SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID = :N"), {{QStringLiteral("N"), name}})
            .toInt();
    }
    // Taking the focus first makes the edit typed into before lose it, and that is when its text
    // goes to the dataset.
    void type(TZQDBEdit* edit, const QString& text)
    {
        edit->setFocus();
        formtest::TypeText(edit, text);
    }
    void press(int key) { formtest::Press(form, key); }

    zqtest::TestDatabase t;
    MainWindowStub main;
    // Becomes null by itself when the form is destroyed, which lets a test see that a closed
    // window is gone.
    QPointer<TTestRegisterForm> form;
};

TEST_F(RegisterForm, FunctionKeysAddSaveCancelDeleteAndClose)
{
    open();
    zqtest::ScopedResponder answers;
    press(Qt::Key_F5);
    ASSERT_EQ(form->Query.State(), zq::DatasetState::Insert);
    EXPECT_TRUE(form->Adding);
    type(form->NameEdit, QStringLiteral("TESTKEY"));
    type(form->ValueEdit, QStringLiteral("是"));
    press(Qt::Key_F8); // the value edit still has the text: leaving it hands it over
    EXPECT_EQ(form->Query.State(), zq::DatasetState::Browse);
    EXPECT_EQ(stored(QStringLiteral("TESTKEY")), QStringLiteral("是"));

    press(Qt::Key_F5);
    type(form->NameEdit, QStringLiteral("NOTSAVED"));
    press(Qt::Key_F9);
    EXPECT_EQ(form->Query.State(), zq::DatasetState::Browse);
    EXPECT_EQ(rows(QStringLiteral("NOTSAVED")), 0);

    // F7 deletes the current row, so the cursor has to be on TESTKEY after the cancelled insert.
    ASSERT_TRUE(form->Query.Locate(QStringLiteral("NAME_ID"), {QStringLiteral("TESTKEY")}));
    answers.answerNo();
    press(Qt::Key_F7);
    EXPECT_EQ(rows(QStringLiteral("TESTKEY")), 1) << "No keeps the row";
    answers.answerYes();
    press(Qt::Key_F7);
    EXPECT_EQ(rows(QStringLiteral("TESTKEY")), 0);
    // The question comes up on both presses of F7, so the same text is recorded twice, once for No
    // and once for Yes.
    EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("请确认是否删除 ?"), QStringLiteral("请确认是否删除 ?")}));

    press(Qt::Key_F12);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(main.Count(Close), 1);
    // The closed form is freed by a deferred delete. The test runs no event loop of its own that
    // would deliver it, so it is sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()) << "a closed module window frees itself";
}

// The button is disabled by hand in the middle of an edit, a state in which F8 would otherwise
// save. The key has to follow the button: the edit stays open, the old value stays stored and no
// prompt appears.
TEST_F(RegisterForm, SaveKeyDoesNothingWhileSaveIsDisabled)
{
    addRow(QStringLiteral("K1"), QStringLiteral("old"));
    open();
    zqtest::ScopedResponder answers;
    form->Query.First();
    press(Qt::Key_F6);
    ASSERT_EQ(form->Query.State(), zq::DatasetState::Edit);
    type(form->ValueEdit, QStringLiteral("new"));
    form->button_save->setEnabled(false);
    press(Qt::Key_F8);
    EXPECT_EQ(form->Query.State(), zq::DatasetState::Edit);
    EXPECT_EQ(stored(QStringLiteral("K1")), QStringLiteral("old"));
    EXPECT_TRUE(answers.texts().isEmpty());
    // Cancels the edit that F8 left open, before TearDown deletes the form.
    press(Qt::Key_F9);
}

// Two separate things can refuse a close: an unfinished insert, which also shows a message, and
// the form's own FormCloseQuery. The shell is told just once, for the close that succeeds.
TEST_F(RegisterForm, CloseIsRefusedDuringAnEditAndPostsOneMessage)
{
    open();
    zqtest::ScopedResponder answers;
    press(Qt::Key_F5);
    EXPECT_FALSE(form->close());
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("必须先保存或取消新增的数据或修改后的数据")});
    EXPECT_EQ(main.Count(Close), 0);
    press(Qt::Key_F9);

    form->RefuseCloses = 1;
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->close());
    EXPECT_EQ(main.Count(Close), 1);
}

// Each case builds a fresh form for one rights string. Edit and delete are compared with the add
// flag, as they follow the add right: "YNNYNNN" enables all three and leaves print and check off.
// A form without names needs no rights row to add, but gets neither print nor check.
TEST_F(RegisterForm, RightsDecideTheCommandButtons)
{
    struct Case {
        const char* name;
        const char* rights; // null: no rights row
        bool named;
        QString group;
        bool add, print, check;
        QStringList messages;
    };
    const Case cases[] = {
        {"all rights", "YYYYYYY", true, {}, true, true, true, {}},
        {"no rights row", nullptr, true, {}, false, false, false, {}},
        {"add only: edit and delete follow it", "YNNYNNN", true, {}, true, false, false, {}},
        {"unknown program group", "YYYYYYY", true, QStringLiteral("无此组"), false, false, false,
         {QStringLiteral("无此组程序组找不到")}},
        {"no names, as the users window: no print or check right", nullptr, false, {}, true, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rounds share one database. Without this clearing, the rights row of an earlier round
        // would still be there for the case that needs none.
        t.db().Exec(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE"));
        t.db().Exec(QStringLiteral("DELETE FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 900"));
        t.db().Exec(QStringLiteral("DELETE FROM SYS_COMPOSE_TABLE WHERE COMPOSE_ID = 900"));
        zqtest::ScopedResponder answers;
        formtest::AddProgram(t.db(), c.rights);
        // Built by hand and not with CreateForm, because the group name has to be replaced before
        // Create() looks it up.
        form = new TTestRegisterForm(c.named);
        if (!c.group.isEmpty()) form->ComposeName = c.group;
        form->Create();
        form->ZQChild->ShowCentred(0);
        EXPECT_EQ(form->button_add->isEnabled(), c.add);
        EXPECT_EQ(form->button_edit->isEnabled(), c.add);
        EXPECT_EQ(form->button_delete->isEnabled(), c.add);
        EXPECT_EQ(form->button_print->isEnabled(), c.print);
        EXPECT_EQ(form->button_check->isEnabled(), c.check);
        // Save and cancel start disabled whatever the rights are, since no edit is under way yet.
        EXPECT_FALSE(form->button_save->isEnabled());
        EXPECT_FALSE(form->button_cancel->isEnabled());
        EXPECT_EQ(answers.texts(), c.messages);
        ASSERT_TRUE(formtest::ShowActive(form));
        press(Qt::Key_F5);
        // Compares two truths, so it covers both sides: with the add right F5 must start an
        // insert, without it the dataset must not enter one.
        EXPECT_EQ(form->Query.State() == zq::DatasetState::Insert, c.add) << "F5 follows the button";
        if (form->Query.Editing()) press(Qt::Key_F9);
        // Resets the guarded pointer to null, so the next round can assign its form and TearDown
        // finds nothing left over.
        delete form.data();
    }
}

TEST_F(RegisterForm, NavigationAtTheEnds)
{
    addRow(QStringLiteral("A"), QStringLiteral("1"));
    addRow(QStringLiteral("B"), QStringLiteral("2"));
    open();
    zqtest::ScopedResponder answers;
    form->button_Prior->setVisible(true);
    form->button_next->setVisible(true);
    form->button_Prior->click();
    EXPECT_EQ(form->Query.RecNo(), 1);
    // The first click goes from row 1 to row 2 without a message; the second finds no further row,
    // stays on 2 and reports the end.
    form->button_next->click();
    form->button_next->click();
    EXPECT_EQ(form->Query.RecNo(), 2);
    EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("已到第一个纪录"), QStringLiteral("已到最后一个纪录")}));
    t.db().Exec(QStringLiteral("DELETE FROM SYS_ID_TABLE"));
    // The rows were deleted behind the dataset's back, so it is closed and opened again to see the
    // empty table.
    form->Query.CloseQuery();
    form->Query.OpenWithHooks();
    answers.clear();
    form->button_First->setVisible(true);
    form->button_First->click();
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("没有数据记录")});
}

TEST_F(RegisterForm, TitleBarCommandsTellTheShellWhileTheWindowLives)
{
    // The main window's bars come back when a window that asks for it is minimised.
    auto* bar = new QToolBar(&main);
    auto* panel = new QWidget(&main);
    panel->setObjectName(QStringLiteral("MainPanel"));
    // A child widget counts as visible only while its window is shown. The main window is
    // therefore shown first and the two bars are hidden afterwards, so that their return can be
    // seen.
    main.show();
    bar->hide();
    panel->hide();
    open();
    const QString Hide = QStringLiteral("TZQHideFormMessage");
    const QString Show = QStringLiteral("TZQShowFormMessage");
    EXPECT_EQ(main.Count(Show), 1) << "showing centred announces the window";
    struct Case {
        const char* name;
        Qt::WindowStates state;
        bool mainMenuChange;
        int hides, shows;
        bool barsShown;
    };
    // The counts are running totals, not counts per case. Opening gives the first show; minimising
    // makes hides 1, restoring and maximising bring shows to 2 and 3, and the last minimise makes
    // hides 2 with shows still 3.
    const Case cases[] = {
        {"minimised", Qt::WindowMinimized, false, 1, 1, false},
        {"restored", Qt::WindowNoState, false, 1, 2, false},
        {"maximised", Qt::WindowMaximized, false, 1, 3, false},
        {"minimised with the main menu change", Qt::WindowMinimized, true, 2, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->ZQChild->MainMenuChange = c.mainMenuChange;
        form->setWindowState(c.state);
        EXPECT_EQ(main.Count(Hide), c.hides);
        EXPECT_EQ(main.Count(Show), c.shows);
        EXPECT_EQ(bar->isVisible(), c.barsShown);
        EXPECT_EQ(panel->isVisible(), c.barsShown);
    }
    // Back to normal before closing, so that minimising the closed window below is a real change
    // of state.
    form->setWindowState(Qt::WindowNoState);
    ASSERT_TRUE(form->close());
    // The closed form still exists here, because its deferred delete has not been delivered, so
    // its state can still be changed.
    const size_t seen = main.Delivered().size();
    form->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(main.Delivered().size(), seen) << "a closed window tells the shell nothing more";
}

TEST_F(RegisterForm, ScreenshotShowsTheChineseCaptions)
{
    addRow(QStringLiteral("物业名称"), QStringLiteral("阳光花园"));
    open();
    form->Query.First();
    // The picture is for people to look at. The test itself checks that it could be saved, one
    // caption and the font.
    const QString path = formtest::ShotPath(QStringLiteral("register.png"));
    ASSERT_TRUE(form->grab().save(path));
    EXPECT_EQ(form->button_add->text(), QStringLiteral("增加F5"));
    EXPECT_EQ(form->font().family(), QStringLiteral("宋体")) << "the window's own font after its first show";
    EXPECT_EQ(form->font().pointSize(), 9);
}

} // namespace
