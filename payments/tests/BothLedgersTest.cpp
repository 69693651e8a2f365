/*
 * Opens two ledger windows by name within one program and checks that each reports its own program
 * name and has its print and export buttons enabled. For each window the rights are first written
 * to the database for the current user, then the window is created, shown and inspected. The
 * administrator flag is a global, set before the loop and put back after it.
 */
#include "charges/TClientMoneyAccountForm.h"
#include "payments/TClientSumChargeMoneyBillForm.h"

#include "core/Globals.h"
#include "framework/windows/WindowRegistry.h"
#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Database.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Every right of the program for the current user, as the users window grants them.
void GrantEveryRight(zq::Database& db, const QString& program)
{
    const zq::ResultRows ids =
        db.Select(QStringLiteral("SELECT COMPOSE_ID, PROGRAM_ID FROM SYS_PROGRAM_TABLE WHERE PROGRAM_NAME = :P"), {{"P", program}});
    // Exactly one program must carry the name, because the insert below takes its two ids from the
    // first row. A failed ASSERT leaves only this helper; the calling loop goes on.
    ASSERT_EQ(ids.rows.size(), 1u) << program.toStdString();
    db.Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
                           "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) "
                           "VALUES (:U, :G, :P, '是', '是', '是', '是', '是', '是', '是')"),
            {{"U", CurrentUserId}, {"G", ids.rows.front()[0]}, {"P", ids.rows.front()[1]}});
}

// The charges-due ledger and the receipt ledger linked into one program, as in the
// shipped one: each finds its own program, so the administrator prints and exports in both.
TEST(BothLedgers, EachFindsItsOwnProgramAndTheAdministratorPrintsAndExports)
{
    zqtest::TestDatabase t;
    formtest::MainWindowStub main;
    zqtest::ScopedResponder answers;
    const bool wasAdmin = CurrentUserIsAdmin;
    CurrentUserIsAdmin = true;
    struct Case {
        const char* window;
        const char* program;
    };
    const Case cases[] = {
        {"ClientMoneyAccountForm", "物业应收费用台帐管理"},
        {"ClientSumChargeMoneyBillForm", "物业收费单据台账管理"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // The rights have to be in the table before the window is created and shown, so that it
        // can find them.
        GrantEveryRight(t.db(), QString::fromUtf8(c.program));
        answers.clear();
        TWindowContext context;
        context.Owner = &main;
        std::unique_ptr<QWidget> window(CreateModuleWindow(QString::fromLatin1(c.window), context));
        // The cast gives null when the name created some other kind of window, and the ASSERT
        // stops there. Ownership stays with `window`, which destroys the ledger at the end of each
        // round.
        auto* ledger = dynamic_cast<TZQDForm*>(window.get());
        ASSERT_TRUE(ledger);
        ASSERT_TRUE(formtest::ShowActive(ledger));
        EXPECT_EQ(ledger->ProgramName, QString::fromUtf8(c.program));
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join("|").toStdString();
        EXPECT_TRUE(ledger->button_print->isEnabled()) << "print";
        EXPECT_TRUE(ledger->button_check->isEnabled()) << "导出Excel";
    }
    CurrentUserIsAdmin = wasAdmin;
}

} // namespace
