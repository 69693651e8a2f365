/*
 * Drives the users window the way a person does, with real clicks and key presses, and checks each
 * result both in the widgets and in the database behind them. A fixture fills a test database,
 * logs in an administrator and shows the form; a second fixture adds a third user and helpers for
 * finding and printing. Message boxes and dialogs are answered by a responder that also records
 * their texts, so it must exist before the action that opens one. Many tests walk a table of steps
 * or cases on one open form, so each entry starts from what the previous one left and their order
 * matters. A recurring check is that password hashes stay out of the query, the grid, the printout
 * and the export.
 */
#include "shell/TUserForm.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "framework/find/TFindSimpleFormDialog.h"
#include "framework/print/TPrevForm.h"
#include "framework/inputs/TZQDBComboBox.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQPageControl.h"
#include "shell/PasswordRule.h"
#include "platform/sheet/tests/XlsxReadBack.h"
#include "shell/tests/UsersSupport.h"
#include "tests/support/TestRows.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using userstest::count;
using userstest::right;
using userstest::typeText;

namespace {

const QString kYes = QStringLiteral("是");

// Shared state for the form tests: one database, one form and two users, the administrator ADM and
// the ordinary user U01. The Current... globals are set here too, because the form and the stamps
// it writes (CREATE_NAME, EDIT_NAME) are expected to carry that login's name.
class UserFormTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Users and login are in place before CreateForm, so the form starts with both rows and
        // the administrator's identity.
        userstest::addUser(t.db(), QStringLiteral("ADM"), QStringLiteral("管理员"), QStringLiteral("pw"), true);
        userstest::addUser(t.db(), QStringLiteral("U01"), QStringLiteral("张三"), QStringLiteral("x"));
        CurrentUserId = QStringLiteral("ADM");
        CurrentUserName = QStringLiteral("管理员");
        CurrentUserIsAdmin = true;
        ServerToday();
        form = CreateForm<TUserForm>();
        form->show();
        form->activateWindow();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // A test may have closed the window and let it delete itself; the QPointer is then null
        // and nothing is left to do. Otherwise a pending edit is cancelled before the form is
        // deleted, so teardown does not start with a half-edited record.
        if (form) {
            if (form->Query.Editing()) form->Query.Cancel();
            delete form.data();
        }
    }

    // The user, group and program chosen on the rights page as a user clicks them.
    void choose(const QString& userName, int groupIndex, int programRow)
    {
        // The rights page has to be the current page first, because a click needs the list laid
        // out and visible. A failed ASSERT here leaves only this helper, not the calling test.
        form->PageControl1->setCurrentWidget(form->TabSheet2);
        QApplication::processEvents();
        const auto users = form->ZQDBListBoxUser->findItems(userName, Qt::MatchExactly);
        ASSERT_EQ(users.size(), 1);
        clickItem(form->ZQDBListBoxUser, users.first());
        form->ZQDBComboBoxCompose->setCurrentIndex(groupIndex);
        // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the
        // user, so the signal is sent by hand. Index 0 is the group stored as COMPOSE_ID 1.
        emit form->ZQDBComboBoxCompose->activated(groupIndex);
        // A negative programRow stops after the group, leaving the program unchosen. Rows count
        // from 0, so row 2 is the program stored as PROGRAM_ID 3.
        if (programRow >= 0) clickItem(form->ZQDBListBoxProgram, form->ZQDBListBoxProgram->item(programRow));
    }

    static void clickItem(QListWidget* list, QListWidgetItem* item)
    {
        // Scrolling comes first because visualItemRect gives viewport coordinates, and an item
        // outside the visible part could not be hit. The click goes to the viewport, which is the
        // widget that receives an item view's mouse events.
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }

    // Condenses the five right boxes into one string in the order CB1 to CB5, so a step can
    // compare them all at once. For a program offering only browse and print, with nothing
    // granted, the result is "-oo--".
    QString boxes() const
    {
        QString s;
        // isEnabledTo asks whether a box is enabled apart from the state of PanelRights itself.
        // With plain isEnabled, a disabled panel would turn all five into dashes, and "ooooo"
        // after a group switch could not be told from a program that offers nothing.
        for (QCheckBox* cb : {form->CB1, form->CB2, form->CB3, form->CB4, form->CB5})
            s += !cb->isEnabledTo(form->PanelRights) ? QLatin1Char('-') : cb->isChecked() ? QLatin1Char('x') : QLatin1Char('o');
        return s;
    }

    zqtest::TestDatabase t;
    // Watches the form without owning it: the pointer turns null when the form deletes itself on
    // closing, and TearDown deletes it otherwise.
    QPointer<TUserForm> form;
};

TEST_F(UserFormTest, TheUsersQueryNeverHoldsThePassword)
{
    // The field is looked for in the dataset as well as in the grid, since a column merely hidden
    // from the grid would still carry the hashes in memory.
    ASSERT_TRUE(form->Query.Active());
    EXPECT_EQ(form->Query.RecordCount(), 2);
    EXPECT_EQ(form->Query.FindField(QStringLiteral("USE_PASSWORD")), nullptr);
    EXPECT_EQ(form->DBGrid1->ColumnOfField(QStringLiteral("USE_PASSWORD")), -1);
    form->grab().save(QDir(QStringLiteral(ZQ_ARTIFACT_DIR)).filePath(QStringLiteral("user-form-users.png")));
}

TEST_F(UserFormTest, RightsPageTransitions)
{
    // Group 1 program 3 (bills) offers all five rights; group 1 program 4 offers only
    // browse and print.
    struct Step {
        const char* name;
        std::function<void(UserFormTest&)> act;
        // The expected result of boxes() after the step.
        QString boxes;               // 编辑 浏览 打印 审核 收款: x checked, o unchecked, - disabled
        // Lists just the columns worth checking at that step, not the whole row; an empty list
        // skips the database check.
        std::vector<std::pair<const char*, const char*>> stored; // column, value for U01 in 1/3
    };
    // The steps form one continuous session. For example "invert" starts from "xxxxx": browse is
    // turned off while collect is still on and so is kept, then collect goes off, giving "oxooo".
    // Inserting or moving a step changes the start of all that follow.
    const Step steps[] = {
        {"choose user, group, program", [](UserFormTest& f) { f.choose(QStringLiteral("张三"), 0, 2); }, "ooooo", {}},
        {"check edit checks browse", [](UserFormTest& f) { f.form->CB1->click(); }, "xxooo",
         {{"ADD_RIGHT", "是"}, {"BROWSE_RIGHT", "是"}}},
        {"uncheck browse while edit is on keeps it", [](UserFormTest& f) { f.form->CB2->click(); }, "xxooo",
         {{"BROWSE_RIGHT", "是"}}},
        {"check collect", [](UserFormTest& f) { f.form->CB5->click(); }, "xxoox", {{"EDIT_RIGHT", "是"}}},
        {"select all", [](UserFormTest& f) { f.form->SpeedButton3->click(); }, "xxxxx",
         {{"PRINT_RIGHT", "是"}, {"VERIFY_RIGHT", "是"}}},
        // Browsing is inverted while collecting is still on, so it stays.
        {"invert", [](UserFormTest& f) { f.form->SpeedButton4->click(); }, "oxooo",
         {{"ADD_RIGHT", "否"}, {"BROWSE_RIGHT", "是"}, {"PRINT_RIGHT", "否"}, {"VERIFY_RIGHT", "否"}, {"EDIT_RIGHT", "否"}}},
        {"check print", [](UserFormTest& f) { f.form->CB3->click(); }, "oxxoo", {{"PRINT_RIGHT", "是"}}},
        {"switch group clears", [](UserFormTest& f) {
             // As in choose, the index change alone does not count as a user's choice, so
             // activated has to follow it.
             f.form->ZQDBComboBoxCompose->setCurrentIndex(1);
             emit f.form->ZQDBComboBoxCompose->activated(1);
         }, "ooooo", {}},
        {"panel off after the switch", [](UserFormTest& f) { EXPECT_FALSE(f.form->PanelRights->isEnabled()); }, "ooooo", {}},
        {"program offering browse and print only", [](UserFormTest& f) { f.choose(QStringLiteral("张三"), 0, 3); }, "-oo--", {}},
        {"back to the bills program shows what is stored", [](UserFormTest& f) { f.choose(QStringLiteral("张三"), 0, 2); }, "oxxoo", {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // A fresh responder for each step means a message is charged to the step that caused it.
        zqtest::ScopedResponder answers;
        s.act(*this);
        EXPECT_EQ(boxes(), s.boxes);
        // Reads the database directly, so a box that changed on screen without its right being
        // saved fails here. Each click is expected to be stored at once; no save button is
        // pressed.
        for (const auto& [column, value] : s.stored)
            EXPECT_EQ(right(t.db(), QStringLiteral("U01"), 1, 3, QString::fromLatin1(column)), QString::fromUtf8(value)) << column;
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    }
    form->grab().save(QDir(QStringLiteral(ZQ_ARTIFACT_DIR)).filePath(QStringLiteral("user-form-rights.png")));
}

TEST_F(UserFormTest, ARightThatFailsToBeWrittenIsReportedAndPutBack)
{
    // U01 has no rights row yet, so granting the first right has to insert one, and blocking
    // INSERT is enough to make the save fail.
    userstest::refuseWrites(t.db(), QStringLiteral("SYS_RIGHT_TABLE"), QStringLiteral("INSERT"));
    choose(QStringLiteral("张三"), 0, 2);
    zqtest::ScopedResponder answers;
    form->CB3->click();
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("权限保存过程发生错误")});
    // The click had already checked the print box, so "ooooo" shows that the form took the mark
    // back after the failure and the screen again matches the empty table.
    EXPECT_EQ(boxes(), QStringLiteral("ooooo"));
    EXPECT_EQ(count(t.db(), QStringLiteral("SYS_RIGHT_TABLE")), 0);
}

TEST_F(UserFormTest, AdministratorsCannotBeSuspendedOrDeleted)
{
    // Messages are compared character for character: the one for suspending has a half-width
    // comma, the one for deleting a full-width comma. The ordinary user is the counterpart that
    // shows suspending works when the user is not an administrator.
    struct Case {
        const char* name;
        QString user;
        bool suspend; // else delete
        QStringList messages;
        QString stopRightAfter;
        qint64 usersAfter;
    } cases[] = {
        {"suspend administrator", "ADM", true, {QStringLiteral("该用户是系统管理员,不能被停用")}, QStringLiteral("有效"), 2},
        {"delete administrator", "ADM", false, {QStringLiteral("该用户是系统管理员，不能被删除")}, QStringLiteral("有效"), 2},
        {"suspend ordinary user", "U01", true, {}, QStringLiteral("停用"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Buttons act on the current record, so the user must be made current before any click.
        ASSERT_TRUE(form->Query.Locate(QStringLiteral("USE_ID"), {c.user}));
        zqtest::ScopedResponder answers;
        if (c.suspend) {
            QTest::mouseClick(form->button_edit, Qt::LeftButton);
            form->ComboStopRight->setCurrentText(QStringLiteral("停用"));
            // Writing the field as well puts the new state into the record whether or not the
            // combo's change from code reaches it.
            form->Query.FieldByName(QStringLiteral("STOP_RIGHT")).SetAsString(QStringLiteral("停用"));
            QTest::mouseClick(form->button_save, Qt::LeftButton);
            // A refused save leaves the record in editing, which would carry over into the next
            // case; an accepted one has already ended it.
            if (form->Query.Editing()) form->Query.CancelRecord();
        } else {
            QTest::mouseClick(form->button_delete, Qt::LeftButton);
        }
        EXPECT_EQ(answers.texts(), c.messages);
        // Read from the table rather than the form, so a refused change has to be absent from
        // storage too.
        EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT STOP_RIGHT FROM SYS_USER_TABLE WHERE USE_ID = :U"), {{QStringLiteral("U"), c.user}}).toString(), c.stopRightAfter);
        EXPECT_EQ(count(t.db(), QStringLiteral("SYS_USER_TABLE")), c.usersAfter);
    }
}

TEST_F(UserFormTest, DeletingAUserTakesHisRightsOrNothing)
{
    // The one case that really removes U01 is last, since the others need the user and his rights
    // row to be there still.
    struct Case {
        const char* name;
        bool confirm;
        // Empty when no failure is forced. Blocking either table in turn shows that a failure in
        // one also leaves the row in the other, whichever of the two is deleted first.
        QString refusedTable; // a table whose deletes fail
        bool gone;
    } cases[] = {
        {"declined", false, {}, false},
        {"the user row cannot go", true, QStringLiteral("SYS_USER_TABLE"), false},
        {"the rights rows cannot go", true, QStringLiteral("SYS_RIGHT_TABLE"), false},
        {"confirmed", true, {}, true},
    };
    // One rights row for each user: the row of U01 must go or stay together with him, and the row
    // of ADM must survive every case.
    t.db().Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES ('U01', 1, 1, '是')"));
    t.db().Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, BROWSE_RIGHT) VALUES ('ADM', 1, 1, '是')"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.refusedTable.isEmpty()) userstest::refuseWrites(t.db(), c.refusedTable, QStringLiteral("DELETE"));
        ASSERT_TRUE(form->Query.Locate(QStringLiteral("USE_ID"), {QStringLiteral("U01")}));
        {
            zqtest::ScopedResponder answers;
            c.confirm ? answers.answerYes() : answers.answerNo();
            QTest::mouseClick(form->button_delete, Qt::LeftButton);
            // One text is the confirmation question. A forced failure adds a second, the error
            // report, so those cases expect two.
            EXPECT_EQ(answers.texts().size(), c.refusedTable.isEmpty() ? 1 : 2) << answers.texts().join(u'|').toStdString();
        }
        // The block is lifted before the next case, so each case fails on its own table only.
        if (!c.refusedTable.isEmpty()) userstest::allowWrites(t.db(), c.refusedTable, QStringLiteral("DELETE"));
        EXPECT_EQ(count(t.db(), QStringLiteral("SYS_USER_TABLE"), QStringLiteral("USE_ID = 'U01'")), c.gone ? 0 : 1);
        EXPECT_EQ(count(t.db(), QStringLiteral("SYS_RIGHT_TABLE"), QStringLiteral("USE_ID = 'U01'")), c.gone ? 0 : 1);
        QStringList shown;
        // Collects the ids the form still shows, because after a failed deletion the list must
        // keep U01 just as the table does.
        for (int r = 0; r < form->Query.RecordCount(); ++r) shown << form->Query.CellText(r, form->Query.FieldByName(QStringLiteral("USE_ID")));
        const QStringList expected = c.gone ? QStringList{QStringLiteral("ADM")} : QStringList{QStringLiteral("ADM"), QStringLiteral("U01")};
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(count(t.db(), QStringLiteral("SYS_RIGHT_TABLE"), QStringLiteral("USE_ID = 'ADM'")), 1);
    }
}

TEST_F(UserFormTest, AnEditKeepsThePageUntilItIsSavedOrCancelledAndTheWindowCanClose)
{
    const QString refused = QStringLiteral("必须先保存或取消新增的数据或修改后的数据");
    QTabBar* tabs = form->PageControl1->tabBar();
    // Tab 1 is the rights page and tab 0 the users page.
    auto clickRightsTab = [&] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center()); };
    // Sends the key to the focused widget if it belongs to this form, otherwise to the form
    // itself, so shortcuts are tried from wherever the focus happens to be.
    auto press = [this](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == form ? focus : form.data(), key, modifiers);
    };
    zqtest::ScopedResponder answers;
    // F6 starts the edit, F9 below cancels it and F12 closes the window.
    press(Qt::Key_F6);
    ASSERT_TRUE(form->Query.Editing());

    // By a click on the tab, by Ctrl+Tab from the inputs, by the arrows on the tab bar.
    clickRightsTab();
    // Ctrl+Tab has to start in an input of the page and the arrow key on the tab bar, so the focus
    // is placed before each.
    form->EditUseName->setFocus();
    QTest::keyClick(form->EditUseName, Qt::Key_Tab, Qt::ControlModifier);
    tabs->setFocus();
    QTest::keyClick(tabs, Qt::Key_Right);
    // Three equal texts mean each of the three routes was refused exactly once: none slipped
    // through and none asked twice.
    EXPECT_EQ(answers.texts(), (QStringList{refused, refused, refused}));
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    EXPECT_TRUE(form->Query.Editing());
    EXPECT_TRUE(form->button_save->isEnabled());
    EXPECT_TRUE(form->button_cancel->isEnabled());

    // Cancelled, the page changes and comes back, and the window closes.
    answers.clear();
    press(Qt::Key_F9);
    ASSERT_FALSE(form->Query.Editing());
    clickRightsTab();
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet2);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);
    EXPECT_TRUE(form->button_edit->isEnabled());
    press(Qt::Key_F12);
    // A plain processEvents can leave deleteLater requests waiting, so they are delivered
    // explicitly before the form pointer is examined.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    // Closing may delete the form or only hide it; either counts, and the null test must come
    // first to avoid using a deleted form.
    EXPECT_TRUE(!form || !form->isVisible()) << "closed";
}

TEST_F(UserFormTest, ClosingRemovesTheLayoutRowsOfRemovedUsers)
{
    // Two per-user tables with rows of kept and removed users; one of the list laid out
    // without a user column and one missing are passed over.
    const QString tables[] = {QStringLiteral("SYS_CLIENT_DEMAND_QUERY_TABLE"), QStringLiteral("SYS_SUM_CLIENT_PAY_BILL_TABLE")};
    // X99 has no row in the user table and so stands for a removed user, while ADM and U01 exist.
    for (const QString& table : tables)
        for (const char* user : {"ADM", "U01", "X99"})
            zqtest::InsertRow(t.db(), table, {{QStringLiteral("USE_ID"), user}, {QStringLiteral("FORM_NAME"), "RoomForm"}});
    t.db().ExecRaw(QStringLiteral("DROP TABLE SYS_ROOM_DBGRID_TABLE"));
    // Rebuilt without USE_ID, so no row can be matched to a user; its single row must still be
    // there afterwards.
    t.db().ExecRaw(QStringLiteral("CREATE TABLE SYS_ROOM_DBGRID_TABLE (FORM_NAME VARCHAR(40))"));
    t.db().ExecRaw(QStringLiteral("INSERT INTO SYS_ROOM_DBGRID_TABLE (FORM_NAME) VALUES ('RoomForm')"));
    t.db().ExecRaw(QStringLiteral("DROP TABLE SYS_EMPLOYEE_DBGRID_TABLE"));
    {
        // Silence is part of the check: neither the missing table nor the odd one may raise a
        // message while the window closes.
        zqtest::ScopedResponder answers;
        form->close();
        QApplication::processEvents();
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    }
    for (const QString& table : tables) {
        SCOPED_TRACE(table.toStdString());
        // Three rows went in and only that of X99 may go, so two remain. The count guards against
        // deleting too much, the next check against deleting too little.
        EXPECT_EQ(count(t.db(), table), 2);
        EXPECT_EQ(count(t.db(), table, QStringLiteral("USE_ID = 'X99'")), 0);
    }
    EXPECT_EQ(count(t.db(), QStringLiteral("SYS_ROOM_DBGRID_TABLE")), 1);
}

TEST_F(UserFormTest, EditingKeepsTheNumberAndThePasswordAndStampsTheEditor)
{
    // Taken before the edit, so the stored hash can be compared unchanged at the end.
    const QString before = t.db().SelectValue(QStringLiteral("SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = 'U01'")).toString();
    ASSERT_TRUE(form->Query.Locate(QStringLiteral("USE_ID"), {QStringLiteral("U01")}));
    zqtest::ScopedResponder answers;
    QTest::mouseClick(form->button_edit, Qt::LeftButton);
    ASSERT_TRUE(form->Query.Editing());
    EXPECT_TRUE(form->EditUseId->isReadOnly());
    form->EditUseId->setFocus(Qt::MouseFocusReason);
    // Typing into the read-only number must have no effect; the later SELECT for U01 would find no
    // row if the 9 had been accepted.
    typeText(form->EditUseId, QStringLiteral("9"));
    form->EditNote->setFocus(Qt::MouseFocusReason);
    typeText(form->EditNote, QStringLiteral("调岗"));
    QTest::mouseClick(form->button_save, Qt::LeftButton);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    const zq::ResultRows row = t.db().Select(QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE USE_ID = 'U01'"));
    ASSERT_EQ(row.rows.size(), 1u);
    EXPECT_EQ(row.rows[0][row.columnIndex("NOTE")].toString(), QStringLiteral("调岗"));
    EXPECT_EQ(row.rows[0][row.columnIndex("EDIT_NAME")].toString(), QStringLiteral("管理员"));
    // The first ten characters are the date part, as in 2026-01-05, so a time stored behind it
    // does not matter.
    EXPECT_EQ(row.rows[0][row.columnIndex("EDIT_DATE")].toString().left(10), WorkDate);
    // Equality with the old text shows the hash was not rewritten; the next check shows the old
    // password still opens it.
    EXPECT_EQ(row.rows[0][row.columnIndex("USE_PASSWORD")].toString(), before);
    EXPECT_TRUE(PasswordMatches(QStringLiteral("x"), before));
}

TEST_F(UserFormTest, NewUsersGetTheInitialPasswordAndTextsAsTyped)
{
    {
        // With no initial password set, adding is refused before a record is opened. This block
        // must run before the dialog below sets one.
        zqtest::ScopedResponder answers;
        QTest::mouseClick(form->button_add, Qt::LeftButton);
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("请先设置新用户初始口令")});
        EXPECT_FALSE(form->Query.Editing());
    }
    {
        zqtest::ScopedResponder answers;
        // Typed with Enter between the inputs, as in every other window: the dialog opens in
        // front of the users window, and Enter presses 确定 only once it has the focus.
        answers.onDialog([this](QDialog& d) {
            d.show();
            d.activateWindow();
            // Focus checks mean something only in the active window, and activation arrives
            // asynchronously, hence the wait.
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &d; }));
            ASSERT_TRUE(d.windowHandle()->transientParent());
            EXPECT_EQ(d.windowHandle()->transientParent(), form->windowHandle());
            auto* first = d.findChild<TZQEdit*>(QStringLiteral("ZQEdit1"));
            auto* second = d.findChild<TZQEdit*>(QStringLiteral("ZQEdit2"));
            first->setFocus(Qt::OtherFocusReason);
            typeText(first, QStringLiteral("init9"));
            QTest::keyClick(first, Qt::Key_Return);
            // Enter in the first input must only move on to the second; had it pressed the button,
            // the dialog would be gone here.
            ASSERT_TRUE(d.isVisible()) << "Enter in the first input pressed 确定";
            EXPECT_EQ(QApplication::focusWidget(), second);
            typeText(second, QStringLiteral("init9"));
            QTest::keyClick(second, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), d.findChild<QPushButton*>(QStringLiteral("Button_ok")));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(d.result(), QDialog::Accepted);
        });
        QTest::mouseClick(form->ButtonInitialPassword, Qt::LeftButton);
    }
    // The setting is checked through PasswordMatches, as the users' stored passwords are, rather
    // than as plain text.
    EXPECT_TRUE(PasswordMatches(QStringLiteral("init9"), GetParameter(InitialPasswordSetting)));
    // Offscreen, the closed dialog hands the activation to no one; a window manager gives it
    // back to the users window.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.data(); }));

    // Quotes, a semicolon and dashes all mean something in SQL, so the note comes back unchanged
    // only if it is handled as a value.
    const QString note = QStringLiteral("a'b\"c;--");
    struct Case {
        const char* name;
        // The first case is typed as "u02" and " 李四 " on purpose: the row is expected as U02 with
        // the name 李四, number in capitals and outer spaces removed.
        QString id, userName;
        QStringList messages;
        bool stored;
    } cases[] = {
        {"new user", QStringLiteral("u02"), QStringLiteral(" 李四 "), {}, true},
        {"number taken", QStringLiteral("U01"), QStringLiteral("王五"), {QStringLiteral("用户编号重复")}, false},
        {"name taken", QStringLiteral("U03"), QStringLiteral("张三"), {QStringLiteral("用户名称重复")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zqtest::ScopedResponder answers;
        QTest::mouseClick(form->button_add, Qt::LeftButton);
        ASSERT_TRUE(form->Query.Editing());
        for (const auto& [edit, text] : {std::pair{form->EditUseId, c.id}, std::pair{form->EditUseName, c.userName},
                                         std::pair{form->EditNote, note}}) {
            // Each input gets the focus as from a mouse click before typing, and leaves it when
            // the next one is entered, so its focus handling runs as in real use.
            edit->setFocus(Qt::MouseFocusReason);
            typeText(edit, text);
        }
        QTest::mouseClick(form->button_save, Qt::LeftButton);
        EXPECT_EQ(answers.texts(), c.messages);
        if (form->Query.Editing()) form->Query.CancelRecord();
        // U01 exists before its case starts, so a bare count would be 1 there; the && with stored
        // turns that into false. For "u02" the count of U02 must be above 0.
        EXPECT_EQ(count(t.db(), QStringLiteral("SYS_USER_TABLE"), QStringLiteral("USE_ID = :U"), {{QStringLiteral("U"), c.id.toUpper()}}) > 0 &&
                      c.stored,
                  c.stored);
    }
    const zq::ResultRows row = t.db().Select(QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE USE_ID = 'U02'"));
    ASSERT_EQ(row.rows.size(), 1u);
    EXPECT_EQ(row.rows[0][row.columnIndex("USE_NAME")].toString(), QStringLiteral("李四"));
    EXPECT_EQ(row.rows[0][row.columnIndex("NOTE")].toString(), note);
    // The defaults of a new user, none of them typed: not an administrator, active, and created by
    // the logged-in user.
    EXPECT_EQ(row.rows[0][row.columnIndex("SYS_USER")].toString(), QStringLiteral("否"));
    EXPECT_EQ(row.rows[0][row.columnIndex("STOP_RIGHT")].toString(), QStringLiteral("有效"));
    EXPECT_EQ(row.rows[0][row.columnIndex("CREATE_NAME")].toString(), QStringLiteral("管理员"));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("init9"), row.rows[0][row.columnIndex("USE_PASSWORD")].toString()));
    // Adding a user had to store a password, and even so the field must not have entered the
    // form's query.
    EXPECT_EQ(form->Query.FindField(QStringLiteral("USE_PASSWORD")), nullptr);
}

// The stored password hashes of all users: none of them may show anywhere.
QStringList storedHashes(zq::Database& db)
{
    QStringList out;
    for (const auto& r : db.Select(QStringLiteral("SELECT USE_PASSWORD FROM SYS_USER_TABLE")).rows) out << r[0].toString();
    return out;
}

// Looks for a secret anywhere inside a text, not only as the whole text. Empty secrets are skipped
// because every string contains the empty string, which would make the result true for any text.
bool holdsAny(const QStringList& texts, const QStringList& secrets)
{
    for (const QString& t : texts)
        for (const QString& s : secrets)
            if (!s.isEmpty() && t.contains(s)) return true;
    return false;
}

// The texts of the users grid as shown.
QStringList gridTexts(const TUserForm& form)
{
    QStringList out;
    // Goes through the model, so rows scrolled out of sight and hidden columns are included.
    const QAbstractItemModel* m = form.DBGrid1->model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c) out << m->index(r, c).data().toString();
    return out;
}

// Adds U02, whose name holds a quote and who is suspended, with a note and a fixed creation date
// to look for in the print and the export.
class UserFormFindPrintTest : public UserFormTest {
public:
    void SetUp() override
    {
        // The extra user has to be written before the base SetUp, which creates the form. Although
        // U02 is thus inserted first, the expected lists run ADM, U01, U02.
        userstest::addUser(t.db(), QStringLiteral("U02"), QStringLiteral("O'Neil"), QStringLiteral("y"));
        t.db().Exec(QStringLiteral("UPDATE SYS_USER_TABLE SET STOP_RIGHT = '停用', NOTE = '临时', CREATE_DATE = '2026-01-05' "
                                   "WHERE USE_ID = 'U02'"));
        UserFormTest::SetUp();
    }

    // A key as the user presses it: to the input with the focus, else to the window.
    void press(Qt::Key key)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == form ? focus : form.data(), key);
    }

    // Runs the find as a user does: F10, a column, a relation and a value, or all data.
    void find(const char* column, const char* value)
    {
        // The lambda keeps the bare pointers, so the caller's strings must live until the key
        // press below has returned; the dialog is filled in and closed during that press.
        answers.onDialog([column, value](QDialog& dlg) {
            // The cast is unchecked and relies on F10 opening this dialog class.
            auto& f = static_cast<TZQFindSimpleForm&>(dlg);
            if (!*column) {
                ASSERT_TRUE(f.AllDataButton->isVisible());
                QTest::mouseClick(f.AllDataButton, Qt::LeftButton);
                return;
            }
            f.ComboBox1->setCurrentIndex(f.ComboBox1->findText(QString::fromUtf8(column)));
            f.ComboBox2->setCurrentIndex(f.ComboBox2->findText(QStringLiteral("等于")));
            // The dialog shows a text input for free columns and a list for columns with fixed
            // values: 用户姓名 is typed, 用户状态 is picked from ComboBox3.
            if (f.TextEdit->isVisible()) {
                f.TextEdit->clear();
                f.TextEdit->setFocus();
                typeText(f.TextEdit, QString::fromUtf8(value));
            } else {
                ASSERT_TRUE(f.ComboBox3->isVisible()) << "a choice column offers its values";
                f.ComboBox3->setCurrentIndex(f.ComboBox3->findText(QString::fromUtf8(value)));
            }
            QTest::mouseClick(f.SureButton, Qt::LeftButton);
        });
        press(Qt::Key_F10);
    }

    // Prints (F11) and returns the preview window that opened.
    TPrevForm* print()
    {
        press(Qt::Key_F11);
        const auto previews = form->findChildren<TPrevForm*>();
        // Several previews could hang under the form, and the last child is the newest. Null means
        // that none opened.
        return previews.isEmpty() ? nullptr : previews.last();
    }

    QStringList ids() const
    {
        QStringList out;
        const zq::Field& id = form->Query.FieldByName(QStringLiteral("USE_ID"));
        for (int r = 0; r < form->Query.RecordCount(); ++r) out << form->Query.CellText(r, id);
        return out;
    }

    // Lives for the whole test, unlike the per-step responders above, so texts pile up and a test
    // calls clear() before it counts.
    zqtest::ScopedResponder answers;
};

TEST_F(UserFormFindPrintTest, FindNarrowsTheUsersWithoutThePassword)
{
    // The state case finds ADM and U01 because only U02 was suspended in SetUp. The "nobody" value
    // would match every user if its quotes ended the SQL text; as a plain name it matches none.
    struct Case {
        const char* name;
        const char* column; // empty: all data
        const char* value;
        QStringList ids;
        QString message;
    } const cases[] = {
        {"by name", "用户姓名", "张三", {"U01"}, QStringLiteral("共找到 1 个符合条件的纪录")},
        {"a name with a quote", "用户姓名", "O'Neil", {"U02"}, QStringLiteral("共找到 1 个符合条件的纪录")},
        {"by number", "用户编号", "ADM", {"ADM"}, QStringLiteral("共找到 1 个符合条件的纪录")},
        {"by state", "用户状态", "有效", {"ADM", "U01"}, QStringLiteral("共找到 2 个符合条件的纪录")},
        {"nobody", "用户姓名", "x' OR '1'='1", {}, QStringLiteral("没有找到符合条件的纪录")},
        {"all data", "", "", {"ADM", "U01", "U02"}, QStringLiteral("共找到 3 个符合条件的纪录")},
    };
    const QStringList hashes = storedHashes(t.db());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the dialog and message of the previous case, so exactly one of each is expected
        // below.
        answers.clear();
        find(c.column, c.value);
        EXPECT_EQ(answers.dialogs().size(), 1);
        EXPECT_EQ(answers.texts(), QStringList({c.message}));
        EXPECT_EQ(ids(), c.ids);
        EXPECT_EQ(form->Query.FindField(QStringLiteral("USE_PASSWORD")), nullptr);
        EXPECT_FALSE(holdsAny(gridTexts(*form), hashes));
        // The user list on the rights page has to follow the find, or rights could be given to
        // someone no longer listed here.
        EXPECT_EQ(form->ZQDBListBoxUser->count(), c.ids.size()) << "the rights page lists the users found";
    }
    EXPECT_EQ(count(t.db(), QStringLiteral("SYS_USER_TABLE")), 3) << "a find changes no row";
}

// A database whose server reads a backslash before a quote as an escape: find values still
// stay inside their quotes and run as one statement.
TEST_F(UserFormFindPrintTest, FindValuesStayValuesWhenTheDatabaseReadsBackslashes)
{
    // The setting below is specific to PostgreSQL, so other databases skip the test.
    if (!zqtest::UsePostgres()) GTEST_SKIP() << "a PostgreSQL setting";
    zq::Database& db = t.db();
    // With this setting off, a backslash before a quote makes that quote an ordinary character.
    // Doubling quotes alone turns \' into \'' where the first quote is escaped and the second ends
    // the text.
    db.ExecRaw(QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings = off").arg(db.Config().database));
    db.CloseDatasets(false); // the next statement connects again, under the new default
    // Reads the setting back from the catalog, so the finds below cannot pass merely because the
    // change never took hold.
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM pg_db_role_setting s JOIN pg_database d ON "
                                            "d.oid = s.setdatabase WHERE d.datname = current_database() AND "
                                            "'standard_conforming_strings=off' = ANY (s.setconfig)"))
                  .toInt(),
              1);
    QStringList columns;
    // A UNION needs as many columns on its right side as on its left, so the password column is
    // repeated once per field of the form's query. Otherwise the statement would fail on the count
    // alone and prove nothing.
    for (int i = 0; i < form->Query.FieldCount(); ++i) columns << QStringLiteral("USE_PASSWORD");
    const QString drop = QStringLiteral("\\'; DROP TABLE SYS_COMPANY_TABLE; --");
    const QString unionAll = QStringLiteral("\\' UNION SELECT %1 FROM SYS_USER_TABLE --").arg(columns.join(u','));
    const QStringList hashes = storedHashes(db);
    for (const QString& value : {drop, unionAll}) {
        SCOPED_TRACE(value.toStdString());
        answers.clear();
        // Named so that the UTF-8 bytes outlive the call; find keeps only a pointer to them.
        const QByteArray typed = value.toUtf8();
        find("用户姓名", typed.constData());
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("没有找到符合条件的纪录")});
        EXPECT_EQ(ids(), QStringList{});
        EXPECT_FALSE(holdsAny(gridTexts(*form), hashes));
        // The table still being there shows that no second statement ran.
        EXPECT_TRUE(db.HasTable(QStringLiteral("SYS_COMPANY_TABLE")));
    }
    EXPECT_EQ(count(db, QStringLiteral("SYS_USER_TABLE")), 3);
}

TEST_F(UserFormFindPrintTest, FindAndPrintFollowThePageAndTheEditing)
{
    // The steps are cumulative: "cancelled" ends the edit that "editing" began, and both buttons
    // must come back with it.
    struct Step {
        const char* name;
        std::function<void(UserFormFindPrintTest&)> act;
        bool find, print;
    } const steps[] = {
        {"shown", [](UserFormFindPrintTest&) {}, true, true},
        {"rights page", [](UserFormFindPrintTest& f) { f.form->PageControl1->setCurrentWidget(f.form->TabSheet2); }, false, false},
        {"users page again", [](UserFormFindPrintTest& f) { f.form->PageControl1->setCurrentWidget(f.form->TabSheet1); }, true, true},
        {"editing", [](UserFormFindPrintTest& f) { QTest::mouseClick(f.form->button_edit, Qt::LeftButton); }, false, false},
        {"cancelled", [](UserFormFindPrintTest& f) { QTest::mouseClick(f.form->button_cancel, Qt::LeftButton); }, true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act(*this);
        QApplication::processEvents();
        EXPECT_EQ(form->button_find->isEnabled(), s.find);
        EXPECT_EQ(form->button_print->isEnabled(), s.print);
    }
    // Keys follow the buttons: no find window while editing.
    QTest::mouseClick(form->button_edit, Qt::LeftButton);
    // Checked by key as well, since a shortcut could work although its button is disabled.
    press(Qt::Key_F10);
    EXPECT_TRUE(answers.dialogs().isEmpty());
    form->Query.CancelRecord();
}

TEST_F(UserFormFindPrintTest, ArrowsMoveTheFocusOnlyWhileNoUserIsTypedIn)
{
    // Enter always moves the focus, up and down only outside an edit. Both ways out, cancel and
    // save, are tried because each has to restore the arrows.
    const struct {
        const char* name;
        QToolButton* TZQAppForm::*button; // null: nothing pressed
        TMoveOptions options;
    } steps[] = {
        {"browsing", nullptr, moEnter | moUpDn},
        {"editing", &TZQAppForm::button_edit, moEnter},
        {"cancelled", &TZQAppForm::button_cancel, moEnter | moUpDn},
        {"editing again", &TZQAppForm::button_edit, moEnter},
        {"saved", &TZQAppForm::button_save, moEnter | moUpDn},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        // The table holds pointers to members, so the button is looked up on the current form
        // here.
        if (s.button) QTest::mouseClick((*form).*(s.button), Qt::LeftButton);
        EXPECT_EQ(form->ZQChild->Options, s.options);
    }
}

TEST_F(UserFormFindPrintTest, PrintedListPagesAndFonts)
{
    TPrevForm* preview = print();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("打印预览窗口"));
    EXPECT_TRUE(preview->Button_Excel->isVisible());
    EXPECT_EQ(form->RepUser.PageCount(), 1) << "three users";
    const QStringList first = form->RepUser.PageLines(1);
    for (const char* text : {"用户列表", "用户编号", "用户姓名", "用户状态", "注册日期", "备注", "O'Neil", "停用", "2026-01-05",
                             "临时", "共:1页", "第:1页"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(first.contains(QStringLiteral("打印日期:") + WorkDate));
    EXPECT_FALSE(holdsAny(first, storedHashes(t.db())));
    EXPECT_EQ(preview->sbarPrint->currentMessage(), QStringLiteral("总共1页,第1页"));
    preview->grab().save(QDir(QStringLiteral(ZQ_ARTIFACT_DIR)).filePath(QStringLiteral("user-list-preview.png")));
    // F4 closes the preview. Its deletion is deferred, so the posted events must be delivered
    // before the children are counted.
    QTest::keyClick(preview, Qt::Key_F4);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form->findChildren<TPrevForm*>().isEmpty()) << "the preview frees itself";

    // Adds U03 to U60, 58 users, which with the three already there makes 61, enough to need a
    // second page. The number is padded to two digits, so 3 becomes U03.
    for (int i = 3; i <= 60; ++i)
        userstest::addUser(t.db(), QStringLiteral("U%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("用户%1").arg(i),
                           QStringLiteral("p"));
    // Rows written behind the form's back appear only after the query is opened again.
    form->Query.CloseQuery();
    form->Query.OpenWithHooks();
    struct Case {
        const char* name;
        QString language;
        QString family;
        int body;
    } const cases[] = {
        {"GB", QStringLiteral("GB"), QStringLiteral("宋体"), 10},
        {"BIG5", QStringLiteral("BIG5"), QStringLiteral("新細明體"), 11},
    };
    // LanguageCode is global, so it is kept here and put back after the loop for the tests that
    // follow.
    const QString keep = LanguageCode;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before printing, since each print is expected to choose the font for the language in
        // force at that moment.
        LanguageCode = c.language;
        preview = print();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(form->RepUser.BodyFont.family(), c.family);
        EXPECT_EQ(form->RepUser.BodyFont.pointSize(), c.body);
        EXPECT_EQ(form->RepUser.TitleFont.pointSize(), 16);
        EXPECT_EQ(form->RepUser.PageCount(), 2) << "61 users on A4";
        EXPECT_TRUE(form->RepUser.PageLines(2).contains(QStringLiteral("第:2页")));
        EXPECT_TRUE(form->RepUser.PageLines(2).contains(QStringLiteral("共:2页")));
        EXPECT_EQ(preview->PageCount(), 2);
        QTest::mouseClick(preview->sbtnNext, Qt::LeftButton);
        // Compared exactly: after turning a page the text has a space behind the comma, while the
        // first message above has none.
        EXPECT_EQ(preview->sbarPrint->currentMessage(), QStringLiteral("总共2页, 第2页"));
        preview->close();
        // Frees this preview before the next round, so print() returns the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    LanguageCode = keep;
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_F(UserFormFindPrintTest, ExportHoldsTheCaptionsAndRowsAndNoPassword)
{
    // Narrows the form to one user first, so the export shows whether it follows the find or takes
    // the whole table.
    find("用户姓名", "O'Neil");
    TPrevForm* preview = print();
    ASSERT_NE(preview, nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("users.xlsx"));
    // Removes the message of the find, leaving only the export's own text to compare.
    answers.clear();
    // Stands in for the save dialog: picks a path in the temporary directory, which is removed
    // with its contents at the end of the test.
    answers.onDialog([&](QDialog& dlg) {
        static_cast<QFileDialog&>(dlg).selectFile(path);
        dlg.accept();
    });
    QTest::mouseClick(preview->Button_Excel, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("数据成功导出到：") + QDir::toNativeSeparators(path)})
        << answers.texts().join(u'|').toStdString();

    const sheettest::ReadBack r = sheettest::readXlsx(path);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.sheetName, QStringLiteral("用户列表"));
    // Row 1 holds the captions and row 2 the user found. The creation date is headed 建档日期 here but
    // 注册日期 in the printed list, so the two sets of captions are not interchangeable.
    const std::pair<const char*, const char*> cells[] = {
        {"A1", "用户编号"}, {"B1", "用户姓名"}, {"C1", "用户状态"}, {"D1", "备注"}, {"E1", "建档日期"},
        {"A2", "U02"},      {"B2", "O'Neil"},   {"C2", "停用"},     {"D2", "临时"}, {"E2", "2026-01-05"},
    };
    for (const auto& [ref, text] : cells) EXPECT_EQ(r.at(QString::fromLatin1(ref)), QString::fromUtf8(text)) << ref;
    // Five captions and five values make ten cells; another user or an extra column would raise
    // the count.
    EXPECT_EQ(r.cells.size(), 10) << "the users found, nothing more";
    EXPECT_FALSE(holdsAny(r.allTexts(), storedHashes(t.db())));
    preview->close();
}

} // namespace

namespace {

// The users grid shows each caption whole, and the administrators' rows in their tint.
TEST_F(UserFormTest, CaptionsFitAndAdministratorsAreTinted)
{
    TZQNDBGrid* grid = form->DBGrid1;
    const QFontMetrics header(grid->horizontalHeader()->font());
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        // Hidden columns have no caption to cut off, so their width does not matter.
        if (grid->isColumnHidden(c)) continue;
        zq::Field* field = grid->FieldOfColumn(c);
        ASSERT_NE(field, nullptr);
        SCOPED_TRACE(field->FieldName().toStdString());
        // Measured with the header's own font, leaving at least 6 pixels beyond the text.
        EXPECT_GE(grid->columnWidth(c), header.horizontalAdvance(field->DisplayLabel) + 6);
    }
    const int dateColumn = grid->ColumnOfField(QStringLiteral("CREATE_DATE"));
    ASSERT_GE(dateColumn, 0);
    // The caption may be narrower than the dates under it, so this column must also fit a full
    // ten-character date in the font of the rows.
    EXPECT_GE(grid->columnWidth(dateColumn), QFontMetrics(grid->font()).horizontalAdvance(QStringLiteral("2026-12-21")) + 4);

    // The clerk's row is current, so the administrator's row shows its tint unselected.
    const int adminRow = form->Query.Locate(QStringLiteral("USE_ID"), {zq::Value(QStringLiteral("ADM"))}) ? form->Query.CurrentRow() : -1;
    ASSERT_GE(adminRow, 0);
    ASSERT_TRUE(form->Query.Locate(QStringLiteral("USE_ID"), {zq::Value(QStringLiteral("U01"))}));
    QApplication::processEvents();
    const int noteColumn = grid->ColumnOfField(QStringLiteral("NOTE"));
    // visualRect uses viewport coordinates, which is why the picture is taken of the viewport and
    // not of the whole grid with its header.
    const QRect cell = grid->visualRect(grid->model()->index(adminRow, noteColumn));
    const QImage shot = grid->viewport()->grab().toImage();
    // The mask drops the alpha byte and leaves red, green and blue: C8, FF and D6, a light green.
    EXPECT_EQ(shot.pixelColor(cell.center()).rgb() & 0xFFFFFF, 0xC8FFD6u);
}

} // namespace
