/*
 * Walks through one long set-up session in a single test: two slots are defined, one of them is
 * cleared again, the module is renamed, and a value is added to a pick list and chosen. The steps
 * build on each other, since the tables must be seeded before the set-up window opens and the pick
 * list belongs to the column chosen for slot 5. Each dialog's handler is queued just before the
 * click or call that opens it, and one responder collects the messages of the whole session.
 */
#include "recordcard/TSelectEditForm.h"
#include "recordcard/TSelectRecordCardFieldForm.h"
#include "recordcard/TSetRecordCardFieldForm.h"
#include "recordcard/TSetTitleNameForm.h"

#include "core/Globals.h"
#include "core/MessageHooks.h"
#include "core/TreeCodes.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Dataset.h"
#include "recordcard/RecordCardFieldTable.h"
#include "recordcard/tests/TestInstances.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using rctest::Repairs;

// An administrator's first session with the 33-slot set-up window, with a screenshot of
// each window as it stands (build folder, screenshots/recordcard-*.png).
TEST(RecordCardWalkthrough, SetUpASlotClearAnotherRenameTheModuleAndPickAValue)
{
    zqtest::TestDatabase t;
    formtest::MainWindowStub main;
    rctest::ApplyTables(t.db());
    // The rename further down overwrites this global, so the value is kept for the last line to
    // put back.
    const QString savedTitle = RepairTitle;
    CurrentUserName = QStringLiteral("管理员");
    ServerToday();
    ASSERT_TRUE(TRecordCardFieldTable(Repairs()).Seed(true));

    zq::Dataset fields;
    fields.SetSQL(Repairs().FieldTableSelect());
    // The set-up window only gets a pointer to this dataset, which is declared first so that it
    // outlives the window.
    fields.Open();
    TSetRecordCardFieldForm form(Repairs());
    form.Create();
    form.FieldQuery = &fields;
    ASSERT_TRUE(formtest::ShowActive(&form));
    // Renders the widget to an image, for example recordcard-1-setup-window.png. The save returns
    // false if the file cannot be written, and that fails the test.
    auto shot = [](QWidget* w, const char* name) {
        EXPECT_TRUE(w->grab().save(formtest::ShotPath(QStringLiteral("recordcard-%1.png").arg(QLatin1String(name)))));
    };
    shot(&form, "1-setup-window");

    zqtest::ScopedResponder answers;
    // Slot 5: the repair content becomes the part that failed, picked from a list.
    answers.onDialog([&](QDialog& d) {
        auto& dialog = dynamic_cast<TSelectRecordCardFieldForm&>(d);
        ASSERT_TRUE(formtest::ShowActive(&dialog));
        shot(&dialog, "2-slot-dialog-opened");
        dialog.ZQEdit1->clear();
        formtest::TypeText(dialog.ZQEdit1, QStringLiteral("故障部位"));
        // The entry is looked up by its text, so the test does not depend on the order of the
        // list. An unknown text would give -1 and leave nothing selected.
        dialog.ZQComboBox1->setCurrentIndex(dialog.ZQComboBox1->findText(QStringLiteral("2字符字段")));
        dialog.ZQComboBox2->setCurrentIndex(1);
        shot(&dialog, "3-slot-dialog-filled");
        QTest::mouseClick(dialog.Button_ok, Qt::LeftButton);
    });
    // The click returns once the dialog has been answered and closed, so the slot's new caption
    // can be checked on the next line.
    QTest::mouseClick(form.SpeedButton(5), Qt::LeftButton);
    EXPECT_EQ(form.SpeedButton(5)->text(), QStringLiteral("故障部位"));
    // Slot and column numbers are independent. The entry 2字符字段 stands for text field 2, and its
    // preview editor must now sit at the place of slot 5.
    EXPECT_EQ(form.PreviewEditor(QStringLiteral("ZQDBComboEdit_TEXT_FIELD2"))->geometry(),
              TSetRecordCardFieldForm::SlotGeometry(5));

    // Slot 6, beside the repair content, is given a column and then cleared again.
    answers.onDialog([&](QDialog& d) {
        auto& dialog = dynamic_cast<TSelectRecordCardFieldForm&>(d);
        ASSERT_TRUE(formtest::ShowActive(&dialog));
        formtest::TypeText(dialog.ZQEdit1, QStringLiteral("联系电话"));
        dialog.ZQComboBox1->setCurrentIndex(dialog.ZQComboBox1->findText(QStringLiteral("3字符字段")));
        QTest::mouseClick(dialog.Button_ok, Qt::LeftButton);
    });
    QTest::mouseClick(form.SpeedButton(6), Qt::LeftButton);
    EXPECT_EQ(form.SpeedButton(6)->text(), QStringLiteral("联系电话"));
    // Asks the field table through a new object, so the check sees the stored row and not what the
    // window remembers. The entry 3字符字段 must have become DEMAND_TEXT_FIELD3.
    const auto written = TRecordCardFieldTable(Repairs()).RowInSlot(6);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->FieldName, QStringLiteral("DEMAND_TEXT_FIELD3"));
    answers.onDialog([&](QDialog& d) {
        auto& dialog = dynamic_cast<TSelectRecordCardFieldForm&>(d);
        ASSERT_TRUE(formtest::ShowActive(&dialog));
        EXPECT_EQ(dialog.ZQEdit1->text(), QStringLiteral("联系电话"));
        // Confirming an empty caption is how a slot is cleared: the button returns to 未定义 and the
        // slot's row is gone.
        dialog.ZQEdit1->clear();
        QTest::mouseClick(dialog.Button_ok, Qt::LeftButton);
    });
    QTest::mouseClick(form.SpeedButton(6), Qt::LeftButton);
    EXPECT_EQ(form.SpeedButton(6)->text(), QStringLiteral("未定义"));
    EXPECT_FALSE(TRecordCardFieldTable(Repairs()).RowInSlot(6));
    shot(&form, "4-setup-window-after");

    // The module is renamed; the set-up window closes with it.
    answers.onDialog([&](QDialog& d) {
        auto& editor = dynamic_cast<TSetTitleNameForm&>(d);
        ASSERT_TRUE(formtest::ShowActive(&editor));
        editor.ZQEdit1->clear();
        formtest::TypeText(editor.ZQEdit1, QStringLiteral("客户报修"));
        shot(&editor, "5-title-editor");
        QTest::mouseClick(editor.Button_ok, Qt::LeftButton);
    });
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.Changed);
    // One title gives both names, 客户报修 followed by 管理 for program 1 and by 统计 for program 3.
    EXPECT_EQ(GetProgramName(QStringLiteral("3"), QStringLiteral("1"), QString()), QStringLiteral("客户报修管理"));
    EXPECT_EQ(GetProgramName(QStringLiteral("3"), QStringLiteral("3"), QString()), QStringLiteral("客户报修统计"));

    // On the card, slot 5's button opens its list: a value is added and picked.
    const TRecordCardKind* part = Repairs().KindOfColumn(QStringLiteral("DEMAND_TEXT_FIELD2"));
    ASSERT_TRUE(part);
    std::unique_ptr<TSelectEditForm> pick(CreateForm<TSelectEditForm>());
    pick->SetupPickList(part->Column, QStringLiteral("故障部位"), part->PickTable + QLatin1Char(' '));
    answers.onDialog([&](QDialog& d) {
        ASSERT_TRUE(formtest::ShowActive(&d));
        // F5 starts a new entry, F8 saves it and F3 takes it as the result. The focus is set by
        // hand in between so that the typed text lands in the value input.
        formtest::Press(&d, Qt::Key_F5);
        pick->ZQDBEdit1->setFocus();
        formtest::TypeText(pick->ZQDBEdit1, QStringLiteral("厨房水管"));
        shot(&d, "6-pick-list-adding");
        formtest::Press(&d, Qt::Key_F8);
        shot(&d, "7-pick-list-saved");
        formtest::Press(&d, Qt::Key_F3);
    });
    ASSERT_EQ(ExecModal(*pick), QDialog::Accepted);
    EXPECT_EQ(pick->Value(), QStringLiteral("厨房水管"));
    // The same responder has served since the first slot, so this covers the entire session: no
    // step may have shown a message.
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
    RepairTitle = savedTitle;
}

} // namespace
