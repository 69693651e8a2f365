#include "core/OneTransaction.h"

#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "platform/db/Errors.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TransactionGuard.h"

#include <QDialog>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using zqtest::ScopedResponder;

class OneTransaction : public ::testing::Test {
protected:
    OneTransaction() { t.db().Exec(QStringLiteral("CREATE TABLE ZQ_TEST_ROWS (ID INTEGER)")); }
    int rows() { return t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_TEST_ROWS")).toInt(); }
    void addRow() { t.db().Exec(QStringLiteral("INSERT INTO ZQ_TEST_ROWS (ID) VALUES (1)")); }

    zqtest::TestDatabase t;
};

// What the clerk is told inside waits for the end of the transaction, in its order; the
// question is asked at once; what was thrown goes on after the messages.
TEST_F(OneTransaction, TellsTheClerkOnlyOnceTheTransactionIsOver)
{
    const struct {
        const char* name;
        bool commit;
        bool abort;
        bool committed;
        int rows;
    } cases[] = {
        {"committed", true, false, true, 1},
        {"returned without the commit", false, false, false, 0},
        {"aborted", false, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_TEST_ROWS"));
        ScopedResponder answers;
        answers.answerYes();
        QList<bool> insideWhenShown;
        SetShowWatcher([&](const QString&) { insideWhenShown << t.db().InTransaction(); });
        bool committed = false;
        bool aborted = false;
        try {
            committed = InOneTransaction(t.db(), [&](zq::Transaction& tx) {
                addRow();
                ShowHintBox(QStringLiteral("第一"));
                EXPECT_TRUE(answers.texts().isEmpty()) << "held";
                // Nested: its messages wait for the outer end too.
                InOneTransaction(t.db(), [&](zq::Transaction& inner) {
                    ShowErrorBox(QStringLiteral("第二"));
                    inner.commit();
                });
                EXPECT_TRUE(answers.texts().isEmpty()) << "still held";
                if (c.commit) tx.commit();
                if (c.abort) zq::Abort();
            });
        } catch (const zq::EAbort&) {
            aborted = true;
        }
        zqtest::InstallTransactionGuard();
        EXPECT_EQ(aborted, c.abort);
        EXPECT_EQ(committed, c.committed);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("第一"), QStringLiteral("第二")}));
        EXPECT_EQ(insideWhenShown, (QList<bool>{false, false}));
        EXPECT_FALSE(t.db().InTransaction());
    }
}

TEST_F(OneTransaction, AQuestionIsNotHeld)
{
    ScopedResponder answers;
    answers.answerNo();
    bool answer = true;
    // The question inside a transaction is what the test guard refuses.
    EXPECT_NONFATAL_FAILURE(InOneTransaction(t.db(),
                                             [&](zq::Transaction&) {
                                                 answer = AskYesNo(QStringLiteral("是否继续"));
                                                 EXPECT_EQ(answers.texts().size(), 1) << "asked at once";
                                             }),
                            "inside a transaction");
    EXPECT_FALSE(answer);
}

// The guard every test runs under: a box or a window shown inside a transaction of this
// workstation fails the test; another workstation's transaction is not this one's.
TEST_F(OneTransaction, TheTestGuardFailsWhatIsShownInsideATransaction)
{
    ScopedResponder answers;
    {
        zq::Transaction tx(t.db());
        EXPECT_NONFATAL_FAILURE(ShowHintBox(QStringLiteral("里面")), "inside a transaction");
        QDialog window;
        window.setWindowTitle(QStringLiteral("窗口"));
        answers.onDialog([](QDialog& d) { d.reject(); });
        EXPECT_NONFATAL_FAILURE(ExecModal(window), "inside a transaction: 窗口");
    }
    ShowHintBox(QStringLiteral("外面"));
    zq::Database& other = t.openSecond();
    other.StartTransaction();
    ShowHintBox(QStringLiteral("别的工作站"));
    other.Rollback();
    EXPECT_EQ(answers.texts().size(), 3);
}

} // namespace
