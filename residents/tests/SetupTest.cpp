/*
 * Drives the field set-up dialogs with simulated typing and clicks, then compares the field table,
 * the messages shown and the dialogs' own members. Handlers registered on a ScopedResponder act
 * inside the modal dialogs, so a handler has to be registered before the ExecModal or click that
 * opens its dialog. The slot dialog is tested alone first, fed through its Slot members, and then
 * as opened from the set-up window, which works on a query the test owns. Rows written in one test
 * stay in the table for that test's later steps.
 */
#include "residents/TSelectClientDetailFieldForm.h"
#include "residents/TSetClientDetailFieldForm.h"
#include "residents/TSetFamilyTitleNameForm.h"

#include "core/Globals.h"
#include "core/MessageHooks.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "platform/db/Database.h"
#include "recordcard/tests/RecordFixture.h"
#include "residents/tests/FamilyFixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using zqtest::ScopedResponder;

// Seeds the field table in the constructor, so a test body starts with rows in place; a test that
// wants an empty table has to clear it itself.
class Setup : public familytest::FamilyFixture {
protected:
    Setup() { SeedFieldTable(); }

    // The row of a column as "FIELD_FIND_TYPE:FIELD_ORDER:FIELD_DISPLAY_NAME", empty when none.
    QString rowOf(const char* column)
    {
        // The column name is bound as a parameter, and only the first row found is turned into
        // text.
        const zq::ResultRows rows = t.db().Select(
            QStringLiteral("SELECT FIELD_FIND_TYPE, FIELD_ORDER, FIELD_DISPLAY_NAME FROM SYS_CLIENT_FAMILY_FIELD_TABLE"
                           " WHERE FIELD_NAME = :N"),
            {{QStringLiteral("N"), QString::fromLatin1(column)}});
        // A missing row gives a null QString, which compares equal to the empty string, so a Case
        // with an empty row text means that the row must not exist.
        if (rows.isEmpty()) return {};
        const auto& r = rows.rows.front();
        // The find type is trimmed so that padding in the stored value cannot break the
        // comparison. A text column picked from a list in slot 10 reads "DT:10:籍贯".
        return r[0].toString().trimmed() + QLatin1Char(':') + r[1].toString() + QLatin1Char(':') + r[2].toString();
    }
};

// One slot's dialog as the set-up window hands it over, and what the user does in it.
TEST_F(Setup, SlotDialogChecksAndWritesOneSlot)
{
    // One run of the dialog: the state handed over, the user's input and what must be true
    // afterwards. The empty string and -1 mean that the user leaves that control alone, except for
    // the caption, which is always cleared and retyped.
    struct Case {
        const char* name;
        int slot;
        const char* column; // the slot's column now, empty for a free slot
        const char* shown;  // its caption now
        const char* caption;
        const char* kind;   // chosen or typed; empty: left as shown
        int mode;           // 0 "直接输入", 1 "选择输入", -1 left
        int result;
        const char* message;   // refusal, or empty
        const char* written;   // column whose row to look at
        const char* row;       // that row afterwards, empty: none
        const char* returned;  // SlotDisplayName afterwards
    };
    // The cases run in this order against one database, so a row written by an accepted case is
    // still there for the next. The expected find types show how kind and mode combine: a date
    // gives D whether typed or picked, a picked text gives DT, and a number stays T even with the
    // pick mode chosen.
    const Case cases[] = {
        {"the name outside slot 1", 8, "", "未定义", "姓名二", "名称字段", -1, QDialog::Rejected,
         "第一个字段才能是\"名称字段\"", "FAMILY_NAME", "T:1:成员名称", "未定义"},
        {"the note outside slot 21", 8, "", "未定义", "说明", "备注字段", -1, QDialog::Rejected,
         "最后一个字段才能是\"备注字段\"", "FAMILY_TEXT_FIELD13", "T:21:备注", "未定义"},
        {"a number key typed in", 8, "", "未定义", "编号", "编号字段", -1, QDialog::Rejected, "字段类别错误", "FAMILY_NAME",
         "T:1:成员名称", "未定义"},
        {"a caption another column has", 8, "", "未定义", "性别", "6字符字段", -1, QDialog::Rejected, "字段名称重复",
         "FAMILY_TEXT_FIELD6", "", "未定义"},
        {"a column another slot holds", 8, "", "未定义", "职业", "3字符字段", -1, QDialog::Rejected,
         "该字段已被定义为：工作职业\r\n不能重复定义", "FAMILY_TEXT_FIELD3", "DT:5:工作职业", "未定义"},
        {"a date typed in", 8, "", "未定义", "入住日期", "2日期字段", 0, QDialog::Accepted, "", "FAMILY_DATE_FIELD2",
         "D:8:入住日期", "入住日期"},
        {"a date picked", 9, "", "未定义", "迁出日期", "3日期字段", 1, QDialog::Accepted, "", "FAMILY_DATE_FIELD3",
         "D:9:迁出日期", "迁出日期"},
        {"a text picked", 10, "", "未定义", "籍贯", "6字符字段", 1, QDialog::Accepted, "", "FAMILY_TEXT_FIELD6", "DT:10:籍贯",
         "籍贯"},
        {"a number kept with the pick mode chosen", 11, "FAMILY_NUMBER_FIELD1", "收入", "月收入", "", 1, QDialog::Accepted,
         "", "FAMILY_NUMBER_FIELD1", "T:11:月收入", "月收入"},
        {"a caption kept, the column changed", 7, "FAMILY_TEXT_FIELD5", "联系电话", "联系电话", "8字符字段", -1,
         QDialog::Accepted, "", "FAMILY_TEXT_FIELD5", "", "联系电话"},
        {"blanks clear the slot", 6, "FAMILY_TEXT_FIELD4", "身份证号", "   ", "", -1, QDialog::Accepted, "",
         "FAMILY_TEXT_FIELD4", "", "未定义"},
        {"a free slot cleared", 15, "", "未定义", "", "", -1, QDialog::Accepted, "", "FAMILY_TEXT_FIELD9", "", "未定义"},
    };
    // Slot 11 needs an existing number column for the case that renames it: its row goes from
    // "T:11:收入" to "T:11:月收入".
    t.db().Exec(QStringLiteral("INSERT INTO SYS_CLIENT_FAMILY_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE,"
                               " FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER)"
                               " VALUES ('FAMILY_NUMBER_FIELD1', '收入', 'Float', 0, 10, 'T', '否', 11)"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSelectClientDetailFieldForm dialog;
        dialog.Create();
        // The slot is handed over through these members after Create and before the dialog runs,
        // because the handler already works on controls filled from them.
        dialog.SlotFieldName = QString::fromLatin1(c.column);
        dialog.SlotDisplayName = QString::fromUtf8(c.shown);
        // Only a number column is handed over with a find type here; text columns and free slots
        // pass an empty one.
        dialog.SlotFindType = dialog.SlotFieldName.startsWith(QLatin1String("FAMILY_NUMBER")) ? QStringLiteral("T") : QString();
        dialog.SlotOrder = QString::number(c.slot);
        ScopedResponder answers;
        answers.onDialog([&](QDialog&) {
            // Clearing first makes the typed caption replace the shown one. With an empty caption
            // the box simply stays empty, which is the input that clears a slot.
            dialog.ZQEdit1->clear();
            formtest::TypeText(dialog.ZQEdit1, QString::fromUtf8(c.caption));
            const QString kind = QString::fromUtf8(c.kind);
            if (!kind.isEmpty()) {
                // findText returns -1 for a kind that is not in the list. The text is then put
                // into the edit line as if typed, which is how "编号字段" reaches the check that
                // answers "字段类别错误".
                const int i = dialog.ZQComboBox1->findText(kind);
                if (i >= 0) dialog.ZQComboBox1->setCurrentIndex(i);
                else dialog.ZQComboBox1->setEditText(kind);
            }
            if (c.mode >= 0) dialog.ZQComboBox2->setCurrentIndex(c.mode);
            QTest::mouseClick(dialog.Button_ok, Qt::LeftButton);
        });
        EXPECT_EQ(ExecModal(dialog), c.result);
        const QString message = QString::fromUtf8(c.message);
        // The whole list of messages is compared, so an accepted case must show none and a refused
        // one exactly its own.
        EXPECT_EQ(answers.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        EXPECT_EQ(rowOf(c.written), QString::fromUtf8(c.row));
        // A refusal must leave the handed-over caption untouched; only an accepted dialog may
        // change it.
        EXPECT_EQ(dialog.SlotDisplayName, c.result == QDialog::Accepted ? QString::fromUtf8(c.returned) : QString::fromUtf8(c.shown));
    }
}

// The name's and the note's slots open with kind and mode locked; their blank caption
// deletes the row like any other slot's.
TEST_F(Setup, SlotDialogClearsTheNameAndTheNoteToo)
{
    // The first and the last slot, each with its fixed column. Both get the same placeholder
    // caption, since only its removal matters.
    for (const auto& [slot, column] : {std::pair{1, "FAMILY_NAME"}, std::pair{21, "FAMILY_TEXT_FIELD13"}}) {
        SCOPED_TRACE(column);
        TSelectClientDetailFieldForm dialog;
        dialog.Create();
        dialog.SlotFieldName = QString::fromLatin1(column);
        dialog.SlotDisplayName = QStringLiteral("名");
        dialog.SlotFindType = QStringLiteral("T");
        dialog.SlotOrder = QString::number(slot);
        ScopedResponder answers;
        answers.onDialog([&](QDialog&) {
            EXPECT_FALSE(dialog.ZQComboBox1->isEnabled());
            EXPECT_FALSE(dialog.ZQComboBox2->isEnabled());
            EXPECT_EQ(dialog.ZQComboBox2->currentText(), QStringLiteral("直接输入"));
            // Blanking the caption is the only input possible here apart from the buttons, as kind
            // and mode are disabled.
            dialog.ZQEdit1->clear();
            QTest::mouseClick(dialog.Button_ok, Qt::LeftButton);
        });
        EXPECT_EQ(ExecModal(dialog), QDialog::Accepted);
        EXPECT_EQ(answers.texts(), QStringList());
        EXPECT_EQ(rowOf(column), QString());
        EXPECT_EQ(dialog.SlotDisplayName, QStringLiteral("未定义"));
    }
}

// Over an empty field table the buttons read the captions each slot's dialog is offered,
// and the dialogs keep offering them; any dialog, closed or confirmed, is a change.
TEST_F(Setup, SetupWindowOffersTheProposalsOverAnEmptyTable)
{
    // The constructor has already seeded rows, so they are removed before the query is opened over
    // the table.
    WriteFieldTable({});
    const std::unique_ptr<TZQQuery> fields = OpenFieldTable();
    TSetClientDetailFieldForm setup;
    setup.Create();
    // The window gets a bare pointer. The query is declared before the window and therefore
    // outlives it.
    setup.FieldQuery = fields.get();
    ScopedResponder answers;
    answers.onDialog([&](QDialog&) {
        EXPECT_FALSE(setup.HasFieldRows);
        // Index n - 1 belongs to slot n: slot 4 reads "与户主关系", and slot 8 is the first without a
        // proposal.
        const char* captions[] = {"成员名称", "性别", "出生日期", "与户主关系", "工作职业", "身份证号", "联系电话", "未定义"};
        for (int n = 1; n <= 8; ++n) EXPECT_EQ(setup.SpeedButton(n)->text(), QString::fromUtf8(captions[n - 1])) << n;
        EXPECT_EQ(setup.SpeedButton(20)->text(), QStringLiteral("未定义"));
        EXPECT_EQ(setup.SpeedButton(21)->text(), QStringLiteral("备注"));
        // A y of 1000 or more marks an editor that is parked outside the preview instead of placed
        // in it.
        EXPECT_GE(setup.PreviewEditor(QStringLiteral("ZQDBEdit_TEXT_FIELD1"))->y(), 1000) << "no editor moves";
        // Slot 4's dialog is offered its proposal; closing it writes nothing and still
        // counts as a change.
        answers.onDialog([&](QDialog& d) {
            // The cast to a reference throws if another kind of dialog has opened, so a wrong
            // dialog cannot pass unnoticed.
            auto& slot = dynamic_cast<TSelectClientDetailFieldForm&>(d);
            EXPECT_EQ(slot.SlotFieldName, QStringLiteral("FAMILY_TEXT_FIELD2"));
            EXPECT_EQ(slot.ZQComboBox1->currentText(), QStringLiteral("2字符字段"));
            EXPECT_EQ(slot.ZQComboBox2->currentText(), QStringLiteral("选择输入"));
            EXPECT_FALSE(slot.CheckBox1->isChecked());
            QTest::mouseClick(slot.Button_Close, Qt::LeftButton);
        });
        QTest::mouseClick(setup.SpeedButton(4), Qt::LeftButton);
        EXPECT_TRUE(setup.Changed);
        // A written slot 2 leaves slot 2's proposal standing for the window's life.
        for (int round = 0; round < 2; ++round) {
            answers.onDialog([&](QDialog& d) {
                auto& slot = dynamic_cast<TSelectClientDetailFieldForm&>(d);
                EXPECT_EQ(slot.SlotFieldName, QStringLiteral("FAMILY_TEXT_FIELD1"));
                EXPECT_EQ(slot.ZQEdit1->text(), QStringLiteral("性别"));
                QTest::mouseClick(slot.Button_ok, Qt::LeftButton);
            });
            QTest::mouseClick(setup.SpeedButton(2), Qt::LeftButton);
        }
        // Once slot 2 has its row, its editor moves from the parking position into the preview.
        EXPECT_EQ(setup.PreviewEditor(QStringLiteral("ZQDBEdit_TEXT_FIELD1"))->pos(), QPoint(264, 10));
        QTest::mouseClick(setup.Button_Close, Qt::LeftButton);
    });
    ExecModal(setup);
    // Only slot 2's row exists at the end: the proposals on the other buttons were never written,
    // and neither was slot 4's closed dialog.
    EXPECT_EQ(FieldRows(), QStringList{QStringLiteral("FAMILY_TEXT_FIELD1:2:否")});
}

// A set-up window over rows: the preview follows the slots; a text column switched to
// "选择输入" shows its pick editor in the same place.
TEST_F(Setup, SetupWindowPreviewsTheSlotsAndSwitchesTheInputKind)
{
    const std::unique_ptr<TZQQuery> fields = OpenFieldTable();
    TSetClientDetailFieldForm setup;
    setup.Create();
    setup.FieldQuery = fields.get();
    ScopedResponder answers;
    answers.onDialog([&](QDialog&) {
        EXPECT_EQ(setup.windowTitle(), QStringLiteral("字段设置窗口"));
        EXPECT_TRUE(setup.HasFieldRows);
        EXPECT_EQ(setup.SpeedButton(7)->text(), QStringLiteral("联系电话"));
        EXPECT_EQ(setup.SpeedButton(8)->text(), QStringLiteral("未定义"));
        EXPECT_EQ(setup.NoteEditor->geometry(), QRect(63, 109, 740, 20));
        EXPECT_EQ(setup.PreviewEditor(QStringLiteral("ZQDBEdit_TEXT_FIELD5"))->pos(), QPoint(466, 30));
        // Only the mode is changed, to index 1 "选择输入"; column and caption stay as offered.
        answers.onDialog([&](QDialog& d) {
            auto& slot = dynamic_cast<TSelectClientDetailFieldForm&>(d);
            slot.ZQComboBox2->setCurrentIndex(1);
            QTest::mouseClick(slot.Button_ok, Qt::LeftButton);
        });
        QTest::mouseClick(setup.SpeedButton(7), Qt::LeftButton);
        // The column has two editors, told apart by the prefix of their names. The switch puts the
        // pick editor at the old position (466, 30) and parks the plain one.
        EXPECT_EQ(setup.PreviewEditor(QStringLiteral("ZQDBComboEdit_TEXT_FIELD5"))->pos(), QPoint(466, 30));
        EXPECT_GE(setup.PreviewEditor(QStringLiteral("ZQDBEdit_TEXT_FIELD5"))->y(), 1000);
        QTest::mouseClick(setup.Button_Close, Qt::LeftButton);
    });
    ExecModal(setup);
    // The slot and the caption survive the switch of the mode, and the stored find type is DT.
    EXPECT_EQ(rowOf("FAMILY_TEXT_FIELD5"), QStringLiteral("DT:7:联系电话"));
}

} // namespace
