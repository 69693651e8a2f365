/*
 * Checks that renaming the family module reaches the program table, the global title and program
 * name, and the open main window together. Most of the tests go through save(), which runs the
 * title window once and keeps its messages in texts; the last reaches that window from the set-up
 * window's button. The main window is created only by tests that look at it, through openMain(),
 * and the destructor takes it down again.
 */
#include "residents/TSetFamilyTitleNameForm.h"

#include "core/Globals.h"
#include "core/MessageHooks.h"
#include "framework/inputs/TZQEdit.h"
#include "platform/db/Database.h"
#include "residents/TSetClientDetailFieldForm.h"
#include "recordcard/tests/RecordFixture.h"
#include "residents/tests/FamilyFixture.h"
#include "rooms/tests/RoomTestSupport.h"
#include "shell/ShellState.h"
#include "shell/TDM.h"
#include "shell/TMainForm.h"
#include "shell/TZQMain.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using zqtest::ScopedResponder;

class Title : public familytest::FamilyFixture {
protected:
    // The window must go before DM, which was created ahead of it. Left to the member's own
    // destruction, mainForm would be destroyed only after this body, when DM is already deleted.
    // Resetting the global pointer keeps a later test from seeing a dangling one.
    ~Title() override
    {
        mainForm.reset();
        delete DM;
        DM = nullptr;
    }

    // The main window as start-up creates it.
    TMainForm& openMain()
    {
        DM = new TDM;
        mainForm = std::make_unique<TMainForm>();
        return *mainForm;
    }

    // Reads the stored name afresh from the database, so it shows what was written and not what
    // the running program holds.
    QString programName()
    {
        return t.db()
            .SelectValue(QStringLiteral("SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 3 AND PROGRAM_ID = 0"))
            .toString();
    }

    // Types the title into the window and presses "保存" (or Esc).
    int save(const QString& current, const QString& typed, bool escape = false)
    {
        // Returns the dialog's result: 1 is QDialog::Accepted and 0 is Rejected. The window must
        // also show the current title in its edit box before anything is typed.
        TSetFamilyTitleNameForm form;
        form.Create();
        form.CurrentTitle = current;
        ScopedResponder answers;
        answers.onDialog([&](QDialog&) {
            EXPECT_EQ(form.ZQEdit1->text(), current);
            form.ZQEdit1->clear();
            formtest::TypeText(form.ZQEdit1, typed);
            if (escape) QTest::keyClick(&form, Qt::Key_Escape);
            else QTest::mouseClick(form.Button_ok, Qt::LeftButton);
            // The messages are copied here because answers is local to this call, while the tests
            // compare them after it has returned.
            texts = answers.texts();
        });
        return ExecModal(form);
    }

    std::unique_ptr<TMainForm> mainForm;
    QStringList texts;
};

TEST_F(Title, RefusesAnEmptyTitle)
{
    // Two blanks count as no title. The refusal must leave both the global title and the stored
    // program name as they were.
    EXPECT_EQ(save(QStringLiteral("家庭成员"), QStringLiteral("  ")), QDialog::Rejected);
    EXPECT_EQ(texts, QStringList{QStringLiteral("必须输入标题")});
    EXPECT_EQ(FamilyTitle, QStringLiteral("家庭成员"));
    EXPECT_EQ(programName(), QStringLiteral("家庭成员查询"));
}

// A rename writes the program row and renames the running program at once: the menu item
// and the caption under the shortcut, which still open the family query.
TEST_F(Title, RenamesTheModuleInTheTableAndTheMainWindow)
{
    // The rights are granted before the main window is created; the pair 3 and 0 is also the key
    // of the program row in programName().
    roomtest::GrantRights(t.db(), 3, 0, "NNNYYNN");
    TMainForm& shell = openMain();
    EXPECT_EQ(shell.MenuItem(QStringLiteral("N73"))->text(), QStringLiteral("家庭成员查询"));
    // This save goes through Esc, which confirms the title like the button does and so returns 1.
    // The program name is the title with "查询" appended: "住户家庭" becomes "住户家庭查询".
    EXPECT_EQ(save(FamilyTitle, QStringLiteral("住户家庭"), true), 1);
    EXPECT_EQ(texts, QStringList());
    EXPECT_EQ(programName(), QStringLiteral("住户家庭查询"));
    EXPECT_EQ(FamilyTitle, QStringLiteral("住户家庭"));
    EXPECT_EQ(FamilyProgramName, QStringLiteral("住户家庭查询"));
    EXPECT_EQ(shell.MenuItem(QStringLiteral("N73"))->text(), QStringLiteral("住户家庭查询"));
    EXPECT_EQ(shell.findChild<QLabel*>(QStringLiteral("ImageFamilyCaption"))->text(), QStringLiteral("住户家庭查询"));

    ScopedResponder answers;
    shell.RunCommand(QStringLiteral("N73"));
    EXPECT_EQ(answers.texts(), QStringList());
    QWidget* query = nullptr;
    // The command returns no window, so the query is looked up by name among the main window's
    // open entries.
    for (const TOpenWindowEntry& e : shell.ZQMain->Entries())
        if (e.Name == QStringLiteral("QueryClientFamilyForm")) query = e.Handle.data();
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->windowTitle(), QStringLiteral("住户家庭查询窗口"));
    // The query window is deleted here while the main window and DM still exist, ahead of the
    // fixture's teardown.
    delete query;
}

// Without its program row the running program takes the title all the same; the table
// stays without the row. An empty CurrentTitle changes nothing.
TEST_F(Title, RenamesTheRunningProgramWithoutItsProgramRow)
{
    // The row is removed before the main window is created, so the window starts without it as
    // well.
    t.db().Exec(QStringLiteral("DELETE FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 3 AND PROGRAM_ID = 0"));
    TMainForm& shell = openMain();
    EXPECT_EQ(save(FamilyTitle, QStringLiteral("住户家庭")), 1);
    EXPECT_EQ(FamilyTitle, QStringLiteral("住户家庭"));
    EXPECT_EQ(shell.MenuItem(QStringLiteral("N73"))->text(), QStringLiteral("住户家庭查询"));
    // The count of 0 shows that the rename did not insert the missing row.
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 3 AND PROGRAM_ID = 0"))
                  .toInt(),
              0);
    // With an empty CurrentTitle the window still closes as accepted, but the global title keeps
    // the value of the save before it.
    EXPECT_EQ(save(QString(), QStringLiteral("别的标题")), 1);
    EXPECT_EQ(FamilyTitle, QStringLiteral("住户家庭"));
}

// "修改标题" in the set-up window opens the title window and then closes the set-up window,
// whether the title was saved or not; a rename is no change of the slots.
TEST_F(Title, TitleButtonClosesTheSetupWindow)
{
    // Unlike the slot tests' fixture, this one does not seed the field table by itself.
    SeedFieldTable();
    const std::unique_ptr<TZQQuery> fields = OpenFieldTable();
    // The unsaved pass has to come first: the saved one changes FamilyTitle, and the unsaved pass
    // expects the original "家庭成员".
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved);
        TSetClientDetailFieldForm setup;
        setup.Create();
        setup.FieldQuery = fields.get();
        ScopedResponder answers;
        bool closedTitleFirst = false;
        answers.onDialog([&](QDialog&) {
            answers.onDialog([&](QDialog& d) {
                auto& title = dynamic_cast<TSetFamilyTitleNameForm&>(d);
                EXPECT_EQ(title.CurrentTitle, FamilyTitle);
                EXPECT_FALSE(setup.BitBtn1->isEnabled());
                if (saved) {
                    title.ZQEdit1->clear();
                    formtest::TypeText(title.ZQEdit1, QStringLiteral("住户成员"));
                    QTest::mouseClick(title.Button_ok, Qt::LeftButton);
                } else {
                    QTest::mouseClick(title.Button_Close, Qt::LeftButton);
                }
                // Taken after the title window was answered but before the button's click returns:
                // the set-up window must still be visible then and close only afterwards.
                closedTitleFirst = setup.isVisible();
            });
            QTest::mouseClick(setup.BitBtn1, Qt::LeftButton);
        });
        // Nothing presses the set-up window's own close button, so this returns only because the
        // title button ends the window.
        ExecModal(setup);
        EXPECT_TRUE(closedTitleFirst);
        EXPECT_FALSE(setup.isVisible());
        EXPECT_FALSE(setup.Changed);
        EXPECT_EQ(FamilyTitle, saved ? QStringLiteral("住户成员") : QStringLiteral("家庭成员"));
    }
}

} // namespace
