/*
 * Runs an option form modally and checks what its OK accepts, by working the form's own widgets.
 * Each case builds a fresh form, hands the responder an action for the coming dialog, then blocks
 * in ExecModal. The result, the radio states and the texts the responder collected are compared
 * after the form has closed.
 */
#include "framework/print/TSelectReportForm.h"

#include "core/MessageHooks.h"
#include "tests/support/Responders.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(SelectReportForm, ConfirmingAtOnceTakesTheFirstOption)
{
    struct Case {
        const char* name;
        std::function<void(TSelectReportForm&)> confirm;
    };
    const Case cases[] = {
        {"OK button", [](TSelectReportForm& f) { QTest::mouseClick(f.Button_ok, Qt::LeftButton); }},
        {"Escape presses OK", [](TSelectReportForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One responder per case, so the dialogs and texts counted below belong to this case
        // alone.
        zqtest::ScopedResponder answers;
        TSelectReportForm f;
        f.setWindowTitle(QStringLiteral("操作选择窗口"));
        f.RadioButton1->setText(QStringLiteral("设置新的窗口背景图像"));
        f.RadioButton2->setText(QStringLiteral("清除窗口背景图像"));
        EXPECT_TRUE(f.RadioButton3->isHidden());
        EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(f.windowFlags() & Qt::WindowSystemMenuHint);
        // Must be set before ExecModal, which does not return until the form is closed.
        answers.onDialog([&](QDialog&) { c.confirm(f); });
        EXPECT_EQ(ExecModal(f), 1);
        EXPECT_TRUE(f.RadioButton1->isChecked());
        EXPECT_FALSE(f.RadioButton2->isChecked());
        EXPECT_EQ(answers.dialogs(), QStringList{QStringLiteral("操作选择窗口")});
        EXPECT_TRUE(answers.texts().isEmpty());
    }
}

TEST(SelectReportForm, OkNeedsAShownOptionChecked)
{
    struct Case {
        const char* name;
        bool firstHidden;
        bool thirdShown;
        // One-based: 3 checks buttons[2], which is RadioButton3.
        int checked; // 0 for none
        bool accepted;
    };
    // The last two rows differ only in the checked option: with the first hidden, the second is
    // accepted and the third refused.
    const Case cases[] = {
        {"none of three", false, true, 0, false},
        {"none of two", false, false, 0, false},
        {"second", false, false, 2, true},
        {"shown third", false, true, 3, true},
        {"first hidden, second", true, true, 2, true},
        {"first hidden, only the third counts for nothing", true, true, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zqtest::ScopedResponder answers;
        TSelectReportForm f;
        QRadioButton* buttons[] = {f.RadioButton1, f.RadioButton2, f.RadioButton3};
        for (QRadioButton* b : buttons) {
            // Qt ignores setChecked(false) on the checked button of an auto-exclusive group, so
            // exclusivity goes first.
            b->setAutoExclusive(false);
            b->setChecked(false);
        }
        if (c.checked > 0) buttons[c.checked - 1]->setChecked(true);
        if (c.firstHidden) f.RadioButton1->hide();
        if (c.thirdShown) f.RadioButton3->show();
        bool openAfterOk = false;
        answers.onDialog([&](QDialog& d) {
            f.Button_ok->click();
            // Read right after the click, while ExecModal is still running: a refused OK must
            // leave the form visible.
            openAfterOk = d.isVisible();
        });
        const int result = ExecModal(f);
        EXPECT_EQ(result, c.accepted ? 1 : 0);
        EXPECT_EQ(openAfterOk, !c.accepted);
        EXPECT_EQ(answers.texts(), c.accepted ? QStringList() : QStringList{QStringLiteral("必须选择一个选项")});
    }
}

} // namespace
