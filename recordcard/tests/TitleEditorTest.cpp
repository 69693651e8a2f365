/*
 * Drives the title editor the way a user does, against a test database, and checks what a save
 * leaves behind: the program rows, the title global, the change signal and the messages shown. The
 * fixture's save helper queues a handler that types and clicks, then runs the dialog modally so
 * that the handler works inside its loop. The fixture also counts change signals and can make the
 * database refuse updates of one program row, which lets the tests tell a complete save from a
 * partial one.
 */
#include "recordcard/TSetTitleNameForm.h"

#include "core/Globals.h"
#include "core/ProgramTitles.h"
#include "core/MessageHooks.h"
#include "core/Settings.h"
#include "core/TreeCodes.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Database.h"
#include "tests/support/Responders.h"
#include "tests/support/SavedGlobals.h"
#include "tests/support/TestDatabase.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

class TitleEditorTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The listener is the context object of the connection, so Qt drops the connection when
        // the fixture is destroyed and the singleton cannot call back into a dead one.
        QObject::connect(&TProgramTitles::Instance(), &TProgramTitles::Changed, &listener, [this] { ++announced; });
    }

    // The 3 is the same COMPOSE_ID that the trigger and the DELETE in this fixture's tests filter
    // on.
    QString program(int n) { return GetProgramName(QStringLiteral("3"), QString::number(n), QString()); }

    // Opens the editor on one selector, types the title (null: leaves it) and saves.
    int save(TTitleSelector selector, const QString& current, const QString& typed, zqtest::ScopedResponder& answers,
             QString* shown = nullptr)
    {
        TSetTitleNameForm editor;
        editor.Create();
        *editor.Selector(selector) = current;
        // Queued before ExecModal, which blocks until the dialog is closed. The lambda may capture
        // the editor and the arguments by reference because they live as long as that call.
        answers.onDialog([&](QDialog& d) {
            EXPECT_TRUE(formtest::ShowActive(&d));
            if (shown) *shown = editor.ZQEdit1->text();
            // Null and empty differ here: null keeps the text the editor opened with, while an
            // empty string would clear the input and type nothing.
            if (!typed.isNull()) {
                editor.ZQEdit1->clear();
                formtest::TypeText(editor.ZQEdit1, typed);
            }
            editor.Button_ok->click();
            // A save that went through has closed the dialog by now. If it is still visible the
            // title was refused, and the focus must be in the input for another try.
            if (d.isVisible()) {
                EXPECT_EQ(QApplication::focusWidget(), editor.ZQEdit1);
            }
        });
        return ExecModal(editor);
    }

    // Makes every write of the program row fail.
    void refuseWritesOf(int programId)
    {
        zq::Database& db = t.db();
        const QString when = QStringLiteral("NEW.COMPOSE_ID = 3 AND NEW.PROGRAM_ID = %1").arg(programId);
        // Both dialects catch updates only. A DELETE of the same row still goes through, which a
        // later case of the refused-write test depends on.
        if (db.dialect() == zq::Dialect::Sqlite) {
            db.ExecRaw(QStringLiteral("CREATE TRIGGER REFUSE_PROGRAM BEFORE UPDATE ON SYS_PROGRAM_TABLE WHEN %1 "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(when));
        } else {
            // PostgreSQL triggers call a function. It must return NEW for the rows that are not
            // refused, since a BEFORE row trigger returning null would silently skip their update.
            db.ExecRaw(QStringLiteral("CREATE FUNCTION REFUSE_PROGRAM() RETURNS trigger AS $$ BEGIN IF %1 THEN RAISE "
                                      "EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql").arg(when));
            db.ExecRaw(QStringLiteral("CREATE TRIGGER REFUSE_PROGRAM BEFORE UPDATE ON SYS_PROGRAM_TABLE FOR EACH ROW "
                                      "EXECUTE FUNCTION REFUSE_PROGRAM()"));
        }
    }

    zqtest::TestDatabase t;
    formtest::MainWindowStub main;
    QObject listener;
    int announced = 0; // renames told to the main window
    // The six globals listed are the ones the saves in these tests assign.
    zqtest::SavedGlobals saved{RepairTitle, ComplaintTitle, SecurityTitle, ParkingTitle, MaintenanceTitle, EdificeTitle};
};

TEST_F(TitleEditorTest, EachModuleWritesItsProgramRowsAndItsTitle)
{
    struct Case {
        const char* name;
        TTitleSelector selector;
        std::vector<std::pair<int, const char*>> programs; // program id and suffix
        QString* title;
    };
    // With the repairs title T, the save must leave program 1 as 新T管理 and program 3 as 新T统计. The
    // modules with a single program have only the 管理 row.
    const Case cases[] = {
        {"repairs", TTitleSelector::Repair, {{1, "管理"}, {3, "统计"}}, &RepairTitle},
        {"complaints", TTitleSelector::Complaint, {{2, "管理"}, {4, "统计"}}, &ComplaintTitle},
        {"security", TTitleSelector::Security, {{5, "管理"}}, &SecurityTitle},
        {"parking", TTitleSelector::Parking, {{6, "管理"}}, &ParkingTitle},
        {"maintenance", TTitleSelector::Maintenance, {{7, "管理"}}, &MaintenanceTitle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, QString> before;
        // Every name from 0 to 7 is recorded, not just the module's own, so that a save writing to
        // another module's row is noticed below.
        for (int n = 0; n <= 7; ++n) before[n] = program(n);
        zqtest::ScopedResponder answers;
        QString shown;
        const QString current = *c.title;
        const QString title = QStringLiteral("新") + current;
        ASSERT_EQ(save(c.selector, current, title, answers, &shown), QDialog::Accepted);
        EXPECT_EQ(shown, current);
        EXPECT_TRUE(answers.texts().isEmpty());
        EXPECT_EQ(*c.title, title);
        EXPECT_EQ(announced, 1) << "once for all the module's rows";
        // One fixture serves the whole loop, so the count must start again from zero for the next
        // module.
        announced = 0;
        for (int n = 0; n <= 7; ++n) {
            QString expected = before[n];
            for (const auto& [id, suffix] : c.programs)
                if (id == n) expected = title + QString::fromUtf8(suffix);
            EXPECT_EQ(program(n), expected) << "program " << n;
        }
    }
}

// This title goes to a parameter whose key, 维修工程, is also the wording of the maintenance title.
// The check of program 7 makes sure that the two are not mixed up.
TEST_F(TitleEditorTest, TheBuildingsTitleIsASetting)
{
    zqtest::ScopedResponder answers;
    ASSERT_EQ(save(TTitleSelector::Edifice, EdificeTitle, QStringLiteral("楼宇"), answers), QDialog::Accepted);
    EXPECT_EQ(GetParameter(QStringLiteral("维修工程")), QStringLiteral("楼宇"));
    EXPECT_EQ(EdificeTitle, QStringLiteral("楼宇"));
    EXPECT_EQ(announced, 0) << "no menu entry carries the buildings' title";
    EXPECT_EQ(program(7), QStringLiteral("维修工程管理")) << "the maintenance title is another one";
}

TEST_F(TitleEditorTest, ARefusedOrFailedWriteChangesNothingAndStaysOpen)
{
    struct Case {
        const char* name;
        std::function<void(TitleEditorTest&)> prepare;
        const char* typed;
        QString text;
    };
    // In this order: each case keeps what the one before did to the program table.
    const Case cases[] = {
        {"blanks", {}, "   ", QStringLiteral("必须输入标题")},
        {"the statistics row cannot be written", [](TitleEditorTest& f) { f.refuseWritesOf(3); }, "客户报修",
         QStringLiteral("标题保存过程发生错误")},
        {"the statistics row is missing",
         [](TitleEditorTest& f) { f.t.db().Exec(QStringLiteral("DELETE FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 3 AND PROGRAM_ID = 3")); },
         "客户报修", QStringLiteral("系统程序表中没有该模块的程序记录,标题不能保存")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case has an empty std::function, and calling that would throw
        // std::bad_function_call.
        if (c.prepare) c.prepare(*this);
        // Program 1 is the row that neither the trigger nor the DELETE touches. Its unchanged name
        // shows that the two rows of the module are saved together or not at all.
        const QString register1 = program(1);
        const QString title = RepairTitle;
        zqtest::ScopedResponder answers;
        EXPECT_EQ(save(TTitleSelector::Repair, RepairTitle, QString::fromUtf8(c.typed), answers), QDialog::Rejected);
        EXPECT_EQ(answers.texts(), QStringList{c.text});
        EXPECT_EQ(program(1), register1);
        EXPECT_EQ(RepairTitle, title);
        EXPECT_EQ(announced, 0);
    }
}

// Ten characters are typed and nine stay. Each of them counts as two bytes, so nine fill the
// eighteen and the tenth is dropped.
TEST_F(TitleEditorTest, ATitleHoldsEighteenBytes)
{
    TSetTitleNameForm editor;
    editor.Create();
    editor.RepairTitleName = RepairTitle;
    zqtest::ScopedResponder answers;
    answers.onDialog([&](QDialog& d) {
        ASSERT_TRUE(formtest::ShowActive(&d));
        editor.ZQEdit1->clear();
        formtest::TypeText(editor.ZQEdit1, QStringLiteral("一二三四五六七八九十"));
        EXPECT_EQ(editor.ZQEdit1->text(), QStringLiteral("一二三四五六七八九"));
        editor.Button_Close->click();
    });
    EXPECT_EQ(ExecModal(editor), QDialog::Rejected);
    // The shortened text was in the input when the editor was closed, yet the stored name is still
    // built from the old title: only the OK button writes.
    EXPECT_EQ(program(1), RepairTitle + QStringLiteral("管理"));
}

} // namespace
