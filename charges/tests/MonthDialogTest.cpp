/*
 * Runs the modal period dialog through ShowModalWindow and checks what it offers, what it accepts
 * and what text it returns. The queued handler acts as the user while ShowModalWindow blocks, so
 * the result is read after the handler has closed the dialog. The context carries the caller's
 * text in as RecordId and the window title as Caption; the answer comes back in Text.
 */
#include "charges/TSelectMonthForm.h"

#include "charges/tests/ChargeWindowFixture.h"

namespace {

using MonthDialog = ChargeWindowTest;

TEST_F(MonthDialog, SuggestsTheWorkingDatesMonthQuarterAndYear)
{
    struct Case {
        const char* name;
        const char* workDate;
        QStringList expected;
    } cases[] = {
        {"March", "2024-03-15", {"2024年03月", "2024一季度", "2024年度"}},
        {"October", "2024-10-01", {"2024年10月", "2024四季度", "2024年度"}},
        {"June ends the second quarter", "2023-06-30", {"2023年06月", "2023二季度", "2023年度"}},
        {"July starts the third", "2023-07-01", {"2023年07月", "2023三季度", "2023年度"}},
    };
    // WorkDate is shared state outside the test, so it is put back at the end. The checks in the
    // loop are EXPECTs, which carry on after a failure, so the restore is still reached.
    const QString keep = WorkDate;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkDate = c.workDate;
        answers.onDialog([&](QDialog& d) {
            auto& month = dynamic_cast<TSelectMonthForm&>(d);
            QStringList offered;
            for (int i = 0; i < month.ZQComboBox1->count(); ++i) offered << month.ZQComboBox1->itemText(i);
            EXPECT_EQ(offered, c.expected);
            EXPECT_EQ(month.ZQComboBox1->currentText(), "旧期间") << "the caller's text stays in the input";
            // Index 1 is the quarter, so 2024-03-15 must return 2024一季度, and the old text 旧期间 must
            // not come back.
            month.ZQComboBox1->setCurrentIndex(1);
            click(month.Button_ok);
        });
        TWindowContext context;
        context.RecordId = QStringLiteral("旧期间");
        const TWindowResult r = ShowModalWindow(QStringLiteral("SelectMonthForm"), context);
        EXPECT_TRUE(r.Accepted());
        EXPECT_EQ(r.Text, c.expected.value(1));
    }
    WorkDate = keep;
}

TEST_F(MonthDialog, TakesAnyTextButABlankOne)
{
    // A message in a case stands for a refusal: the dialog stays open and the returned text is
    // empty. F12 returns an empty text too, but closes without a message even though a period was
    // typed.
    struct Case {
        const char* name;
        const char* typed;
        int key; // pressed after typing
        bool accepted;
        const char* result;
        const char* message;
    } cases[] = {
        {"blank is refused", "   ", Qt::Key_F3, false, "", "必须输入费用年月"},
        {"Escape confirms, so an empty text is refused too", "", Qt::Key_Escape, false, "", "必须输入费用年月"},
        {"blanks around are trimmed", " 春季 ", Qt::Key_F3, true, "春季", nullptr},
        {"a month as the list writes it", "2024年02月", Qt::Key_F3, true, "2024年02月", nullptr},
        {"any shape is a period", "2024上半年", Qt::Key_Escape, true, "2024上半年", nullptr},
        {"F12 closes without a period", "2024年05月", Qt::Key_F12, false, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        bool stayedOpen = false;
        answers.onDialog([&](QDialog& d) {
            auto& month = dynamic_cast<TSelectMonthForm&>(d);
            show(&month);
            EXPECT_EQ(month.windowTitle(), "费用年月输入窗口");
            month.ZQComboBox1->setEditText(QString::fromUtf8(c.typed));
            press(&month, c.key);
            // Read right after the key, while the handler is still running: a confirmed or
            // cancelled dialog is hidden by then, a refused one is not.
            stayedOpen = month.isVisible();
            // A refused text: the dialog is still there to be closed.
            if (stayedOpen) click(month.Button_Close);
        });
        TWindowContext context;
        context.Caption = QStringLiteral("费用年月输入窗口");
        const TWindowResult r = ShowModalWindow(QStringLiteral("SelectMonthForm"), context);
        EXPECT_EQ(r.Accepted(), c.accepted);
        EXPECT_EQ(r.Text, c.result);
        EXPECT_EQ(stayedOpen, c.message != nullptr);
        if (c.message) {
            EXPECT_EQ(answers.texts(), QStringList{c.message});
        } else {
            EXPECT_TRUE(answers.texts().isEmpty());
        }
    }
}

} // namespace
