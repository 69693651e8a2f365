/*
 * Tests the field set-up window of the repair register, reached the way a user does: open the
 * register, press its set-up button, work in the window. One helper does the opening and hands the
 * window to a callback together with the responder, so the callback can queue answers for the
 * dialogs it opens itself. The tests check what each slot's dialog proposes and how far a new
 * module title spreads. They compare the windows with the stored rows and the global title.
 */
#include "core/Globals.h"
#include "core/TreeCodes.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/WindowRegistry.h"
#include "recordcard/TSelectRecordCardFieldForm.h"
#include "recordcard/TSetRecordCardFieldForm.h"
#include "recordcard/TSetTitleNameForm.h"
#include "records/repairs/TSelectClientDemandFieldForm.h"
#include "records/repairs/TClientDemandForm.h"
#include "records/repairs/TSetClientDemandFieldForm.h"
#include "records/repairs/tests/RepairFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using zqtest::ScopedResponder;

class RepairSetup : public repairtest::RepairFixture {
protected:
    // The register shown, its "设置" pressed and the set-up window handed to `inSetup`;
    // `keep` takes the register when given.
    void throughTheRegister(const std::function<void(TSetRecordCardFieldForm&, ScopedResponder&)>& inSetup,
                            std::unique_ptr<TClientDemandForm>* keep = nullptr)
    {
        // Lives for the whole round, as the register, the set-up window and the dialogs opened by
        // the callback all draw their answers from it.
        ScopedResponder answers;
        answers.onDialog(rctest::AllRecords);
        // Over the default rows the register asks its order.
        if (Stored(QStringLiteral("SELECT COUNT(*) FROM SYS_CLIENT_DEMAND_FIELD_TABLE")) == QStringList{"10"})
            answers.onDialog(repairtest::SortBy(1));
        auto form = Open<TClientDemandForm>(QStringLiteral("ClientDemandForm"));
        // A failed assertion leaves only this helper and not the calling test, so `keep` then
        // stays empty and the caller has to check it.
        ASSERT_TRUE(form);
        answers.onDialog([&](QDialog& d) { inSetup(dynamic_cast<TSetClientDemandFieldForm&>(d), answers); });
        QTest::mouseClick(form->Button_Set, Qt::LeftButton);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        // Without this the register would be destroyed on return. A test that looks at it after
        // the set-up window has closed must therefore pass `keep`.
        if (keep) *keep = std::move(form);
    }
};

// What the slot dialog is opened with: only the number's and the note's slots propose a
// column when their row is missing; a free slot opens empty.
TEST_F(RepairSetup, OnlyTheNumbersAndTheNotesSlotsProposeTheirColumn)
{
    // A single row is stored, so the count is 1 and not 10, and the helper queues no answer for a
    // sort question. It also leaves the rows of slots 1 and 33 missing, which is the situation
    // under test.
    t.db().Exec(QStringLiteral("INSERT INTO SYS_CLIENT_DEMAND_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE,"
                               " FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER) VALUES"
                               " ('DEMAND_TEXT_FIELD1', '维修人员', 'String', 50, 20, 'DT', 4)"));
    struct Case {
        int slot;
        const char* column;
        const char* caption;
        const char* width;
        const char* displayWidth;
        const char* mode;
    };
    // The slot is the row's FIELD_ORDER. Slot 4 finds the stored row and shows its widths 50 and
    // 20, with its find type DT appearing as 选择输入. Slots 1 and 33 have no row but still propose a
    // column, while 2 and 3 stay empty.
    const Case cases[] = {
        {1, "DEMAND_ID", "报修编号", "20", "13", "直接输入"},
        {2, "", "", "", "", "直接输入"},
        {3, "", "", "", "", "直接输入"},
        {4, "DEMAND_TEXT_FIELD1", "维修人员", "50", "20", "选择输入"},
        {33, "DEMAND_TEXT_NOTE", "备注", "160", "80", "直接输入"},
    };
    throughTheRegister([&](TSetRecordCardFieldForm& setup, ScopedResponder& answers) {
        EXPECT_EQ(setup.windowTitle(), QStringLiteral("物业报修字段设置窗口"));
        EXPECT_EQ(setup.Label10->text(),
                  QStringLiteral("备注字段、字符字段11 和字符字段12 可以输入160英文字符,其他字符字段可以输入50个英文字符"));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.slot);
            // Capturing the case by reference works because the click below runs this handler
            // before the loop moves on.
            answers.onDialog([&](QDialog& d) {
                auto& slot = dynamic_cast<TSelectClientDemandFieldForm&>(d);
                EXPECT_EQ(slot.FieldName, QString::fromLatin1(c.column));
                EXPECT_EQ(slot.FieldDisplayName, QString::fromUtf8(c.caption));
                EXPECT_EQ(slot.FieldWidth, QString::fromLatin1(c.width));
                EXPECT_EQ(slot.FieldDisplayWidth, QString::fromLatin1(c.displayWidth));
                // The order is filled in for every slot, even for a free one whose other fields
                // are empty.
                EXPECT_EQ(slot.FieldOrder, QString::number(c.slot));
                EXPECT_FALSE(slot.CheckBox1->isChecked());
                EXPECT_EQ(slot.ZQComboBox2->currentText(), QString::fromUtf8(c.mode));
                // Leaves without OK; the check after the loop relies on this to show that
                // proposals alone are not stored.
                d.reject();
            });
            QTest::mouseClick(setup.SpeedButton(c.slot), Qt::LeftButton);
        }
        // Closes the set-up window, so that the click which opened it in the helper can return.
        QTest::mouseClick(setup.Button_Close, Qt::LeftButton);
    });
    EXPECT_EQ(Stored(QStringLiteral("SELECT FIELD_NAME FROM SYS_CLIENT_DEMAND_FIELD_TABLE")), QStringList{"DEMAND_TEXT_FIELD1"})
        << "a dialog left without OK writes nothing";
}

// "修改标题": the programs of the register and the statistics take the new title, and so do
// the register and the set-up window.
TEST_F(RepairSetup, ARenameWritesTheRegistersAndTheStatisticsPrograms)
{
    // With the default rows in place the helper's count is 10, so it also answers the sort
    // question.
    Seed();
    std::unique_ptr<TClientDemandForm> form;
    throughTheRegister(
        [&](TSetRecordCardFieldForm& setup, ScopedResponder& answers) {
            answers.onDialog([](QDialog& d) {
                auto& title = dynamic_cast<TSetTitleNameForm&>(d);
                EXPECT_EQ(title.ZQEdit1->text(), QStringLiteral("物业报修"));
                // The old title is removed first; otherwise the typed text would be joined to it
                // and the names expected below would not match.
                title.ZQEdit1->clear();
                formtest::TypeText(title.ZQEdit1, QStringLiteral("业主报修"));
                QTest::mouseClick(title.Button_ok, Qt::LeftButton);
            });
            QTest::mouseClick(setup.BitBtn1, Qt::LeftButton);
            // Checked while the set-up window is still open, so the new title has to reach it
            // without reopening.
            EXPECT_EQ(setup.windowTitle(), QStringLiteral("业主报修字段设置窗口"));
        },
        &form);
    EXPECT_EQ(RepairTitle, QStringLiteral("业主报修"));
    // In group 3, program 1 is the register and program 3 the statistics. Each name is the new
    // title with its own ending, such as 业主报修 + 管理.
    EXPECT_EQ(GetProgramName(QStringLiteral("3"), QStringLiteral("1"), QString()), QStringLiteral("业主报修管理"));
    EXPECT_EQ(GetProgramName(QStringLiteral("3"), QStringLiteral("3"), QString()), QStringLiteral("业主报修统计"));
    // Guards against a helper that stopped early and handed over no register.
    ASSERT_TRUE(form);
    // This is the same register that was open during the rename, so its caption must have been
    // renewed in place.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("业主报修管理窗口"));
}

} // namespace
