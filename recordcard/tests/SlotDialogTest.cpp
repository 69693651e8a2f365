/*
 * Drives the slot dialog the way a user would and checks what it refuses, what it locks and what
 * it stores in the field tables of two descriptors, Repairs() and Families(). A test puts the
 * caller's values in a Preset and the user's actions in an Input; run() fills the dialog, opens it
 * modally, acts inside a responder callback and returns an Outcome. The stored rows are then read
 * back through TRecordCardFieldTable. Tests that must look at the dialog between two actions build
 * it themselves in the same order. GoogleTest makes a fresh fixture per test, but cases looped
 * over inside one test share its tables.
 */
#include "recordcard/TSelectRecordCardFieldForm.h"

#include "core/MessageHooks.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Database.h"
#include "recordcard/RecordCardFieldTable.h"
#include "recordcard/tests/TestInstances.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using rctest::Families;
using rctest::Repairs;

// What the caller hands the dialog.
struct Preset {
    QString column;
    QString caption;
    QString findType;
    // Passed on as text in FieldOrder. Slots count from 1: the key belongs in slot 1 and the note
    // in the descriptor's LastSlot().
    int slot = 0;
    bool sortable = false;
};

// What the user does in it: a caption typed (null: left as shown), a kind chosen or
// typed (null: left), a mode chosen (-1: left, -2: none) and the sort box.
struct Input {
    // Null and empty differ: a null caption skips the typing, while an empty or blank one first
    // wipes the box, which is how the tests ask for a slot to be cleared.
    QString caption;
    QString kind;
    // An index into ZQComboBox2: 0 is 直接输入 and 1 is 选择输入, stored for a text column as T and DT.
    int mode = -1;
    // -1 leaves the box as the preset ticked it, 0 unticks it and 1 ticks it.
    int sortable = -1;
};

// What run() saw. The default Rejected is overwritten by the return value of ExecModal, and focus
// stays null when the click closed the dialog.
struct Outcome {
    int result = QDialog::Rejected;
    QStringList texts;
    QString focus; // after the click, while the dialog stays open
    // This flag, modeEnabled and modeShown are read before the Input is applied, so they describe
    // how the dialog opened from the Preset alone.
    bool kindEnabled = true;
    bool modeEnabled = true;
    QString modeShown;
    // Owned here so that a test can still read the dialog's public fields, such as FieldName and
    // FieldWidth, after run() has returned.
    std::unique_ptr<TSelectRecordCardFieldForm> dialog;
};

class SlotDialogTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The tables come first because seeding writes rows into them. Both descriptors are
        // seeded, since many tests switch between them from case to case.
        rctest::ApplyTables(t.db());
        TRecordCardFieldTable(Repairs()).Seed(true);
        TRecordCardFieldTable(Families()).Seed(true);
    }

    static QString focusName()
    {
        // Climbs from the focused widget to the nearest one with an object name, so that focus in
        // an unnamed inner widget counts for the named control around it. Without focus, or
        // without a named ancestor, the result is a null string.
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (!w->objectName().isEmpty()) return w->objectName();
        return {};
    }

    // Runs one full visit to the dialog: fill it from the preset, open it, act, click OK.
    // ExecModal blocks until the dialog has ended, and the callback runs inside that call, so its
    // captures by reference are still alive. A dialog that refuses the click stays visible and
    // ends as Rejected after the callback.
    Outcome run(const TRecordCardDescriptor& d, const Preset& p, const Input& in)
    {
        Outcome o;
        o.dialog = std::make_unique<TSelectRecordCardFieldForm>(d);
        TSelectRecordCardFieldForm& dialog = *o.dialog;
        // The preset is written between Create() and ExecModal(), so the controls exist by then
        // and the dialog has its slot before it is shown.
        dialog.Create();
        dialog.FieldName = p.column;
        dialog.FieldDisplayName = p.caption;
        dialog.FieldFindType = p.findType;
        dialog.FieldOrder = QString::number(p.slot);
        dialog.CheckBox1->setChecked(p.sortable);
        zqtest::ScopedResponder answers;
        answers.onDialog([&](QDialog& shown) {
            // The window has to be active, because typing and the later look at the focus widget
            // both depend on it.
            EXPECT_TRUE(formtest::ShowActive(&shown));
            o.kindEnabled = dialog.ZQComboBox1->isEnabled();
            o.modeEnabled = dialog.ZQComboBox2->isEnabled();
            o.modeShown = dialog.ZQComboBox2->currentText();
            if (!in.caption.isNull()) {
                // Clearing first makes the typed text replace the preset caption instead of being
                // added to it.
                dialog.ZQEdit1->clear();
                formtest::TypeText(dialog.ZQEdit1, in.caption);
            }
            if (!in.kind.isNull()) {
                // A label from the list is selected by its index. A text the list lacks gives -1
                // and is typed into the edit field instead, so one Input field serves both ways:
                // "13字符字段" on Repairs() takes the typed path.
                const int i = dialog.ZQComboBox1->findText(in.kind);
                if (i >= 0)
                    dialog.ZQComboBox1->setCurrentIndex(i);
                else
                    dialog.ZQComboBox1->setEditText(in.kind);
            }
            // The mode follows the kind because a change of kind can itself set the mode. In the
            // reverse order the mode asked for by the test could be overwritten.
            if (in.mode >= 0) dialog.ZQComboBox2->setCurrentIndex(in.mode);
            if (in.mode == -2) dialog.ZQComboBox2->setCurrentIndex(-1);
            if (in.sortable >= 0) dialog.CheckBox1->setChecked(in.sortable == 1);
            QTest::mouseClick(dialog.Button_ok, Qt::LeftButton);
            // Read while the dialog is still open: this is where a refusal left the user. After an
            // accepted click there is no focus to report.
            if (shown.isVisible()) o.focus = focusName();
        });
        o.result = ExecModal(dialog);
        o.texts = answers.texts();
        return o;
    }

    std::optional<TRecordCardFieldRow> rowOf(const TRecordCardDescriptor& d, const char* column)
    {
        // Looks a column up in whatever slot it stands; the optional is empty when no row defines
        // it. The helper takes no database, yet it must see the changes tests make through t.db().
        return TRecordCardFieldTable(d).RowOfColumn(QString::fromLatin1(column));
    }
    std::optional<TRecordCardFieldRow> rowIn(const TRecordCardDescriptor& d, int slot)
    {
        return TRecordCardFieldTable(d).RowInSlot(slot);
    }
    // Changes the slot directly in SQL, past the dialog and its checks. It does not look whether
    // the target slot is already taken.
    void moveRow(const TRecordCardDescriptor& d, const char* column, int slot)
    {
        // The table name comes from the descriptor and is joined into the text because a table
        // name can't be bound as a parameter; the values are bound.
        t.db().Exec(QStringLiteral("UPDATE ") + d.FieldTable + QStringLiteral(" SET FIELD_ORDER = :S WHERE FIELD_NAME = :N"),
                    {{QStringLiteral("S"), slot}, {QStringLiteral("N"), QString::fromLatin1(column)}});
    }
    int rows(const TRecordCardDescriptor& d)
    {
        return int(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ") + d.FieldTable).toInt());
    }

    // Declared before main and therefore destroyed after it, so the database outlives the window
    // stub.
    zqtest::TestDatabase t;
    formtest::MainWindowStub main;
};

// Every refusal, in the order the dialog checks, on both instances: the table stays as
// it was and the focus goes where the user must correct.
TEST_F(SlotDialogTest, RefusalsInTheirOrderWithTextAndFocus)
{
    struct Case {
        const char* name;
        const TRecordCardDescriptor& d;
        Preset preset;
        Input input;
        QString text;
        const char* focus;
        // Runs before the snapshot of the rows. Its changes remain for the cases that follow,
        // since the tables are not seeded again between cases.
        std::function<void(SlotDialogTest&)> prepare = {};
    };
    // A slot without a column, shown with the placeholder caption 未定义, which is also what the
    // dialog returns for a cleared slot.
    const Preset free6{{}, QStringLiteral("未定义"), {}, 6};
    // Two cases pin the order by breaking two rules at once. In slot 5, 维修人员 is a taken caption
    // and 编号字段 a misplaced key, and the key message comes. On the family card 性别 is taken and 性别字段
    // is no listed kind, and the duplicate caption is reported. The position of a key kind is thus
    // checked before the caption, and the caption before the spelling of the kind.
    const Case cases[] = {
        {"no kind", Repairs(), free6, {QStringLiteral("新字段"), {}}, QStringLiteral("必须选择一个字段"), "ZQComboBox1"},
        {"no kind on the family card", Families(), free6, {QStringLiteral("新字段"), {}}, QStringLiteral("必须选择一个字段"),
         "ZQComboBox1"},
        {"no input mode", Repairs(), free6, {QStringLiteral("新字段"), QStringLiteral("3字符字段"), -2},
         QStringLiteral("必须选择输入方式"), "ZQComboBox2"},
        {"the number key in slot 5", Repairs(), {{}, {}, {}, 5}, {QStringLiteral("新编号"), QStringLiteral("编号字段")},
         QStringLiteral("第一个字段才能是\"编号字段\""), "ZQComboBox1"},
        {"the name key in slot 5", Families(), {{}, {}, {}, 5}, {QStringLiteral("新名称"), QStringLiteral("名称字段")},
         QStringLiteral("第一个字段才能是\"名称字段\""), "ZQComboBox1"},
        {"the note in slot 32", Repairs(), {{}, {}, {}, 32}, {QStringLiteral("说明"), QStringLiteral("备注字段")},
         QStringLiteral("最后一个字段才能是\"备注字段\""), "ZQComboBox1"},
        {"the note in slot 20 of 21", Families(), {{}, {}, {}, 20}, {QStringLiteral("说明"), QStringLiteral("备注字段")},
         QStringLiteral("最后一个字段才能是\"备注字段\""), "ZQComboBox1"},
        {"a caption another slot carries", Repairs(), free6, {QStringLiteral("维修人员"), QStringLiteral("2字符字段")},
         QStringLiteral("字段名称重复"), "ZQEdit1"},
        {"a caption another slot carries, family", Families(), free6,
         {QStringLiteral("联系电话"), QStringLiteral("6字符字段")}, QStringLiteral("字段名称重复"), "ZQEdit1"},
        {"a typed kind", Repairs(), free6, {QStringLiteral("新字段"), QStringLiteral("13字符字段")},
         QStringLiteral("字段类别错误"), "ZQComboBox1"},
        {"a column of slot 12", Repairs(), {{}, {}, {}, 7}, {QStringLiteral("新字段"), QStringLiteral("2字符字段")},
         QStringLiteral("该字段已被定义为：联系方式\r\n不能重复定义"), "ZQComboBox1",
         [](SlotDialogTest& f) {
             // Gives DEMAND_TEXT_FIELD2, the column behind 2字符字段, to slot 12, so that choosing it
             // for slot 7 clashes. The message must quote the caption stored here, 联系方式.
             f.t.db().Exec(QStringLiteral("INSERT INTO SYS_TEST_DEMAND_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME,"
                                          " FIELD_TYPE, FIELD_FIND_TYPE, FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_ORDER)"
                                          " VALUES ('DEMAND_TEXT_FIELD2', '联系方式', 'String', 'T', 50, 20, 12)"));
         }},
        {"a column of slot 4, family", Families(), {{}, {}, {}, 12}, {QStringLiteral("新字段"), QStringLiteral("2字符字段")},
         QStringLiteral("该字段已被定义为：与户主关系\r\n不能重复定义"), "ZQComboBox1"},
        {"a key kind wins over a duplicate caption", Repairs(), {{}, {}, {}, 5},
         {QStringLiteral("维修人员"), QStringLiteral("编号字段")}, QStringLiteral("第一个字段才能是\"编号字段\""),
         "ZQComboBox1"},
        {"a duplicate caption wins over a typed kind", Families(), free6,
         {QStringLiteral("性别"), QStringLiteral("性别字段")}, QStringLiteral("字段名称重复"), "ZQEdit1"},
        {"a blank key caption", Repairs(), {QStringLiteral("DEMAND_ID"), QStringLiteral("报修编号"), QStringLiteral("T"), 1},
         {QStringLiteral("   "), {}}, QStringLiteral("该字段是关键字段,必须输入字段名称"), "ZQEdit1"},
        {"a blank name caption", Families(),
         {QStringLiteral("FAMILY_NAME"), QStringLiteral("成员名称"), QStringLiteral("T"), 1}, {QStringLiteral(" "), {}},
         QStringLiteral("该字段是关键字段,必须输入字段名称"), "ZQEdit1"},
        {"a blank note caption", Families(),
         {QStringLiteral("FAMILY_TEXT_FIELD13"), QStringLiteral("备注"), QStringLiteral("T"), 21}, {QStringLiteral(""), {}},
         QStringLiteral("该字段是关键字段,必须输入字段名称"), "ZQEdit1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.prepare) c.prepare(*this);
        // Taken after prepare, so a row inserted for the case counts as part of the state that
        // must survive.
        const std::vector<TRecordCardFieldRow> before = TRecordCardFieldTable(c.d).Rows();
        const Outcome o = run(c.d, c.preset, c.input);
        EXPECT_EQ(o.result, QDialog::Rejected) << "stays open, then left with 关闭";
        // Compares the whole list, so a second message after the first refusal would fail the case
        // too.
        EXPECT_EQ(o.texts, QStringList{c.text});
        EXPECT_EQ(o.focus, QString::fromLatin1(c.focus));
        const std::vector<TRecordCardFieldRow> after = TRecordCardFieldTable(c.d).Rows();
        // Stops the test on a difference in size, because the loop below uses one index for both
        // vectors.
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].FieldName, before[i].FieldName);
            EXPECT_EQ(after[i].DisplayName, before[i].DisplayName);
            EXPECT_EQ(after[i].Order, before[i].Order);
        }
    }
}

// The column decides the locks, and for dates also the mode shown. The date-time case hands over
// find type T, which on a number column shows 直接输入, yet the dialog shows 选择输入 and locks it. The
// key and the note lock both the kind and the mode.
TEST_F(SlotDialogTest, OpensWithTheSlotsColumnAndLocksWhatItFixes)
{
    struct Case {
        const char* name;
        const TRecordCardDescriptor& d;
        Preset preset;
        bool kindEnabled;
        bool modeEnabled;
        const char* mode;
    };
    const Case cases[] = {
        {"key", Repairs(), {QStringLiteral("DEMAND_ID"), QStringLiteral("报修编号"), QStringLiteral("T"), 1}, false, false, "直接输入"},
        {"note", Families(), {QStringLiteral("FAMILY_TEXT_FIELD13"), QStringLiteral("备注"), QStringLiteral("T"), 21}, false, false, "直接输入"},
        {"picked text", Repairs(), {QStringLiteral("DEMAND_TEXT_FIELD1"), QStringLiteral("维修人员"), QStringLiteral("DT"), 4}, true, true, "选择输入"},
        {"date", Families(), {QStringLiteral("FAMILY_DATE_FIELD1"), QStringLiteral("出生日期"), QStringLiteral("D"), 3}, true, false, "选择输入"},
        {"date-time pair", Repairs(), {QStringLiteral("DEMAND_DATE_TIME"), QStringLiteral("报修时间"), QStringLiteral("T"), 2}, true, false, "选择输入"},
        {"number keeps its box", Repairs(), {QStringLiteral("DEMAND_NUMBER_FIELD1"), QStringLiteral("材料费用"), QStringLiteral("T"), 13}, true, true, "直接输入"},
        {"free slot", Repairs(), {{}, QStringLiteral("未定义"), {}, 20}, true, true, "直接输入"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected values are taken at opening, before this caption is typed. The result of
        // the click that follows is not examined here.
        const Outcome o = run(c.d, c.preset, {QStringLiteral("x"), {}, -1});
        EXPECT_EQ(o.kindEnabled, c.kindEnabled);
        EXPECT_EQ(o.modeEnabled, c.modeEnabled);
        EXPECT_EQ(o.modeShown, QString::fromUtf8(c.mode));
    }
}

// A kind typed over a free slot that was picked: the other instance's key label is typed, a
// date's words picked, any other text free.
TEST_F(SlotDialogTest, ATypedKindSetsTheModeByItsWords)
{
    struct Case {
        const char* name;
        const TRecordCardDescriptor& d;
        const char* kind;
        bool modeEnabled;
        const char* mode;
    };
    // The key's words must be the entire text: 名称字段 forces 直接输入 and locks the mode, while 新名称字段
    // leaves the preset's 选择输入 and keeps the box enabled. For a date the number in front does not
    // have to exist, as 99日期字段 shows.
    const Case cases[] = {
        {"a name on a numbered instance", Repairs(), "名称字段", false, "直接输入"},
        {"a number on a named instance", Families(), "编号字段", false, "直接输入"},
        {"a date the instance lacks", Families(), "99日期字段", false, "选择输入"},
        {"a label that only contains the key's words", Repairs(), "新名称字段", true, "选择输入"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built here and not through run(), since the mode has to be read right after the kind is
        // typed and without a click on OK.
        TSelectRecordCardFieldForm dialog(c.d);
        dialog.Create();
        dialog.FieldOrder = QStringLiteral("20");
        // DT opens the slot with 选择输入. The switch to 直接输入 in the first two cases is therefore an
        // effect of the typed kind and not the opening state.
        dialog.FieldFindType = QStringLiteral("DT");
        zqtest::ScopedResponder answers;
        answers.onDialog([&](QDialog& shown) {
            ASSERT_TRUE(formtest::ShowActive(&shown));
            ASSERT_LT(dialog.ZQComboBox1->findText(QString::fromUtf8(c.kind)), 0); // typed, no label of the instance
            dialog.ZQComboBox1->setEditText(QString::fromUtf8(c.kind));
            EXPECT_EQ(dialog.ZQComboBox2->isEnabled(), c.modeEnabled);
            EXPECT_EQ(dialog.ZQComboBox2->currentText(), QString::fromUtf8(c.mode));
        });
        ExecModal(dialog);
    }
}

// Saves a slot and compares both the stored row and the fields the caller reads back. The mode
// chosen by the user counts for text columns, 1 giving DT and 0 giving T; a date stores D and a
// number stores T even with mode 1 selected.
TEST_F(SlotDialogTest, WritesTheSlotWithTheModeItsColumnTakes)
{
    struct Case {
        const char* name;
        const TRecordCardDescriptor& d;
        Preset preset;
        // The caption must be set in each case, because it is compared with the stored one; a null
        // caption would leave the preset's text in the row.
        Input input;
        const char* column;
        const char* findType;
        int width;
        int displayWidth;
        // The stored form of the sort box: 是 when ticked, 否 when not. The 报修内容 case ticks it
        // through the preset and leaves it alone in the Input, so the ticked state has to be
        // carried through to the row.
        const char* orderType;
    };
    const Case cases[] = {
        {"选择输入 on text stores DT", Repairs(), {{}, {}, {}, 6}, {QStringLiteral("区域"), QStringLiteral("3字符字段"), 1},
         "DEMAND_TEXT_FIELD3", "DT", 50, 20, "否"},
        {"直接输入 on text stores T", Families(), {{}, {}, {}, 8}, {QStringLiteral("学历"), QStringLiteral("6字符字段"), 0, 1},
         "FAMILY_TEXT_FIELD6", "T", 50, 20, "是"},
        {"a date stores D", Repairs(), {{}, {}, {}, 7}, {QStringLiteral("预约日期"), QStringLiteral("1日期字段")},
         "DEMAND_DATE_FIELD1", "D", 0, 10, "否"},
        {"a number stores T though 选择输入 shows", Repairs(),
         {QStringLiteral("DEMAND_NUMBER_FIELD1"), QStringLiteral("材料费用"), QStringLiteral("DT"), 13},
         {QStringLiteral("材料费"), {}, 1}, "DEMAND_NUMBER_FIELD1", "T", 0, 10, "否"},
        {"a long text column carries the type table's widths", Repairs(),
         {QStringLiteral("DEMAND_TEXT_FIELD11"), QStringLiteral("保修内容"), QStringLiteral("DT"), 5, true},
         {QStringLiteral("报修内容"), {}}, "DEMAND_TEXT_FIELD11", "DT", 50, 20, "是"},
        {"the key keeps slot 1", Families(), {QStringLiteral("FAMILY_NAME"), QStringLiteral("成员名称"), QStringLiteral("T"), 1},
         {QStringLiteral("姓名"), {}, -1, 1}, "FAMILY_NAME", "T", 50, 20, "是"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = run(c.d, c.preset, c.input);
        ASSERT_EQ(o.result, QDialog::Accepted);
        EXPECT_TRUE(o.texts.isEmpty()) << o.texts.join(QLatin1Char('|')).toStdString();
        const auto row = rowOf(c.d, c.column);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->DisplayName, c.input.caption);
        EXPECT_EQ(row->FindType, QString::fromLatin1(c.findType));
        EXPECT_EQ(row->Width, c.width);
        EXPECT_EQ(row->DisplayWidth, c.displayWidth);
        // The slot comes from the preset; choosing a kind changes the column but not the position.
        EXPECT_EQ(row->Order, c.preset.slot);
        EXPECT_EQ(row->OrderType, QString::fromUtf8(c.orderType));
        // The dialog's own fields must match the saved row, as they are what its caller gets back.
        // FieldWidth is text, hence the conversion of the number.
        EXPECT_EQ(o.dialog->FieldName, QString::fromLatin1(c.column));
        EXPECT_EQ(o.dialog->FieldDisplayName, c.input.caption);
        EXPECT_EQ(o.dialog->FieldFindType, QString::fromLatin1(c.findType));
        EXPECT_EQ(o.dialog->FieldWidth, QString::number(c.width));
    }
}

TEST_F(SlotDialogTest, ABlankCaptionClearsOnlyTheSlotsOwnRow)
{
    // Counted before the first clearing, so that the later comparison with before - 1 shows that
    // exactly one row went.
    const int before = rows(Repairs());
    Outcome o = run(Repairs(), {QStringLiteral("DEMAND_TEXT_FIELD12"), QStringLiteral("处理结果"), QStringLiteral("DT"), 9},
                    {QStringLiteral("  "), {}});
    ASSERT_EQ(o.result, QDialog::Accepted);
    // Two spaces count as blank. The dialog accepts, resets its fields to those of an undefined
    // slot and removes the row of slot 9.
    EXPECT_EQ(o.dialog->FieldDisplayName, QStringLiteral("未定义"));
    EXPECT_TRUE(o.dialog->FieldName.isEmpty());
    EXPECT_TRUE(o.dialog->FieldFindType.isEmpty());
    EXPECT_FALSE(rowOf(Repairs(), "DEMAND_TEXT_FIELD12"));
    EXPECT_EQ(rows(Repairs()), before - 1);

    // A slot handed a column that stands in another slot (the set-up window's pre-fill)
    // deletes nothing of that slot, whether cleared or given another column.
    moveRow(Repairs(), "DEMAND_DATE_TIME", 10);
    // After the move, slot 2 is opened with a column whose row stands in slot 10. Clearing by
    // column name alone would delete that row, so the deletion has to take the slot into account
    // as well.
    o = run(Repairs(), {QStringLiteral("DEMAND_DATE_TIME"), QStringLiteral("报修时间"), QStringLiteral("D"), 2},
            {QStringLiteral(""), {}});
    ASSERT_EQ(o.result, QDialog::Accepted);
    // The same preset again, this time with a new column. Slot 2 receives DEMAND_TEXT_FIELD8 while
    // the row of DEMAND_DATE_TIME stays in slot 10.
    o = run(Repairs(), {QStringLiteral("DEMAND_DATE_TIME"), QStringLiteral("报修时间"), QStringLiteral("D"), 2},
            {QStringLiteral("报修人"), QStringLiteral("8字符字段")});
    ASSERT_EQ(o.result, QDialog::Accepted);
    ASSERT_TRUE(rowOf(Repairs(), "DEMAND_DATE_TIME"));
    EXPECT_EQ(rowOf(Repairs(), "DEMAND_DATE_TIME")->Order, 10);
    EXPECT_EQ(rowIn(Repairs(), 2)->FieldName, QStringLiteral("DEMAND_TEXT_FIELD8"));

    // A module that lets them go clears the name of slot 1 and the note of the last slot
    // like any other (the refusal otherwise is among the refusals above).
    TRecordCardDescriptor families = Families();
    // Set on a local copy, so the descriptor other tests get from Families() keeps refusing a
    // blank key or note caption.
    families.KeyAndNoteClearable = true;
    for (const auto& [column, caption, slot] : {std::tuple{"FAMILY_NAME", "成员名称", 1}, std::tuple{"FAMILY_TEXT_FIELD13", "备注", 21}}) {
        SCOPED_TRACE(column);
        // Shows that the row exists first; otherwise its absence after the run would prove
        // nothing.
        ASSERT_TRUE(rowOf(families, column));
        o = run(families, {QString::fromLatin1(column), QString::fromUtf8(caption), QStringLiteral("T"), slot}, {QStringLiteral(" "), {}});
        EXPECT_EQ(o.result, QDialog::Accepted);
        EXPECT_TRUE(o.texts.isEmpty()) << o.texts.join(u'|').toStdString();
        EXPECT_FALSE(rowOf(families, column));
    }
}

TEST_F(SlotDialogTest, ASlotChangesItsColumnUnderItsCaptionAndTheNoteMovesToTheLastSlot)
{
    // Slot 4 keeps "维修人员" and takes another column: its own row is no rival.
    Outcome o = run(Repairs(), {QStringLiteral("DEMAND_TEXT_FIELD1"), QStringLiteral("维修人员"), QStringLiteral("DT"), 4},
                    {QString(), QStringLiteral("7字符字段")});
    ASSERT_EQ(o.result, QDialog::Accepted) << o.texts.join(QLatin1Char('|')).toStdString();
    // Changing the column replaces the slot's row: the old column no longer has one, and slot 4
    // holds the new column under the unchanged caption.
    EXPECT_FALSE(rowOf(Repairs(), "DEMAND_TEXT_FIELD1"));
    EXPECT_EQ(rowIn(Repairs(), 4)->FieldName, QStringLiteral("DEMAND_TEXT_FIELD7"));
    EXPECT_EQ(rowIn(Repairs(), 4)->DisplayName, QStringLiteral("维修人员"));

    struct Case {
        const char* name;
        const TRecordCardDescriptor& d;
        const char* note;
        // The slot the note is put in before the dialog opens on the last slot. Saving there must
        // move the row, although another kind found in a foreign slot is refused as already
        // defined.
        int strayed;
    };
    const Case cases[] = {{"33 slots", Repairs(), "DEMAND_TEXT_NOTE", 21}, {"21 slots", Families(), "FAMILY_TEXT_FIELD13", 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        moveRow(c.d, c.note, c.strayed);
        o = run(c.d, {QString::fromLatin1(c.note), QStringLiteral("备注"), QStringLiteral("T"), c.d.LastSlot()},
                {QStringLiteral("附注"), {}});
        ASSERT_EQ(o.result, QDialog::Accepted);
        EXPECT_EQ(rowOf(c.d, c.note)->Order, c.d.LastSlot());
        EXPECT_EQ(rowOf(c.d, c.note)->DisplayName, QStringLiteral("附注"));
    }
}

TEST_F(SlotDialogTest, AFailedWriteKeepsTheOldDefinition)
{
    // Makes the database reject the new row for DEMAND_TEXT_FIELD6. Whatever the save has done to
    // the old row of slot 4 by then must be undone, or the slot would be left without a
    // definition.
    rctest::RefuseInserts(t.db(), Repairs().FieldTable, QStringLiteral("FIELD_NAME"), QStringLiteral("DEMAND_TEXT_FIELD6"));
    const Outcome o = run(Repairs(), {QStringLiteral("DEMAND_TEXT_FIELD1"), QStringLiteral("维修人员"), QStringLiteral("DT"), 4},
                          {QStringLiteral("维修工"), QStringLiteral("6字符字段")});
    EXPECT_EQ(o.result, QDialog::Rejected) << "the dialog stays open for another try";
    EXPECT_FALSE(o.texts.isEmpty()) << "the failure is reported";
    const auto kept = rowIn(Repairs(), 4);
    // Guards the two reads through the optional below.
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->FieldName, QStringLiteral("DEMAND_TEXT_FIELD1"));
    EXPECT_EQ(kept->DisplayName, QStringLiteral("维修人员"));
    EXPECT_FALSE(rowOf(Repairs(), "DEMAND_TEXT_FIELD6"));
}

TEST_F(SlotDialogTest, CaptionsAreCutAtTwelveBytesAndEscapeRunsTheChecks)
{
    struct Case {
        const char* name;
        const char* typed;
        const char* kept;
    };
    // A Chinese character counts as two bytes here, not the three of UTF-8. Nine of them make 18
    // bytes and are cut to six, 14 ASCII letters are cut to 12, and "ab" with six Chinese
    // characters makes 2 + 12 = 14 and keeps five of them, 2 + 10 = 12.
    const Case cases[] = {
        {"Chinese", "维修人员负责人姓名", "维修人员负责"},
        {"ASCII", "abcdefghijklmn", "abcdefghijkl"},
        {"mixed: no half character", "ab维修人员负责", "ab维修人员负"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSelectRecordCardFieldForm dialog(Repairs());
        dialog.Create();
        dialog.FieldOrder = QStringLiteral("6");
        zqtest::ScopedResponder answers;
        answers.onDialog([&](QDialog& shown) {
            ASSERT_TRUE(formtest::ShowActive(&shown));
            formtest::TypeText(dialog.ZQEdit1, QString::fromUtf8(c.typed));
            EXPECT_EQ(dialog.ZQEdit1->text(), QString::fromUtf8(c.kept));
            // A kind is needed for the save to pass, since a caption without one is refused.
            dialog.ZQComboBox1->setCurrentIndex(dialog.ZQComboBox1->findText(QStringLiteral("10字符字段")));
            // A plain QDialog rejects on Escape. Here the key has to act like the OK button, so
            // the expected result is Accepted and a stored row.
            QTest::keyClick(&shown, Qt::Key_Escape);
        });
        ASSERT_EQ(ExecModal(dialog), QDialog::Accepted) << "Escape presses 确定";
        EXPECT_EQ(rowIn(Repairs(), 6)->DisplayName, QString::fromUtf8(c.kept));
        // Frees slot 6 and its column again, so the next case starts from the same state.
        TRecordCardFieldTable(Repairs()).ClearSlot(QStringLiteral("DEMAND_TEXT_FIELD10"), 6);
    }
}

} // namespace

namespace {

// The entries of the rooms' and the parking spaces' catalogues that the two instances lack:
// a name fixed in slot 2, areas typed as numbers, a location picked.
TRecordCardDescriptor roomsAndParking()
{
    // Begins as a copy of Repairs(), so what is not replaced below, including the field table it
    // reads and writes, is still that of Repairs().
    TRecordCardDescriptor d = Repairs();
    TStandardCatalogue c;
    c.Prefix = QStringLiteral("ROOM_");
    c.PickTablePattern = QStringLiteral("ZQ_ROOM_TEXT_FIELD%1_TABLE");
    c.DateColumns = 4;
    c.KeyColumn = QStringLiteral("ROOM_ID");
    c.NoteColumn = QStringLiteral("ROOM_TEXT_NOTE");
    c.SlotCount = 21;
    TRecordCardKind area;
    area.Label = QStringLiteral("建筑面积");
    area.Column = QStringLiteral("ROOM_BUILD_AREA");
    area.Kind = TCardColumnKind::Number;
    area.FieldType = QStringLiteral("Float");
    area.DisplayWidth = 10;
    area.FindType = QStringLiteral("T");
    // Offered from slot 3 on, which keeps an area out of the key's slot and the fixed name's slot.
    area.FirstSlot = 3;
    area.WhenChosen = TInputModeRule::Typed;
    TRecordCardKind name;
    name.Label = QStringLiteral("名称字段");
    name.Column = QStringLiteral("CLIENT_NAME");
    name.Kind = TCardColumnKind::Name;
    name.FieldType = QStringLiteral("String");
    name.Width = name.DisplayWidth = 20;
    name.FindType = QStringLiteral("T");
    // Equal bounds pin the kind to slot 2; choosing it elsewhere brings the refusal that names the
    // second field.
    name.FirstSlot = name.LastSlot = 2;
    name.WhenChosen = name.WhenShown = TInputModeRule::Typed;
    name.LocksKind = true;
    TRecordCardKind location;
    location.Label = QStringLiteral("物业位置字段");
    location.Column = QStringLiteral("PARKING_ROOM_ADD");
    location.Kind = TCardColumnKind::Special;
    location.FieldType = QStringLiteral("String");
    location.Width = 50;
    location.DisplayWidth = 20;
    location.FindType = QStringLiteral("DT");
    location.WhenChosen = location.WhenShown = TInputModeRule::Pick;
    // The order matters: the labels appear in this sequence between the key and the note.
    c.Extra = {area, name, location};
    d.Catalogue = BuildCatalogue(c);
    // The same count as in the catalogue above; the two have to agree for the note to belong in
    // slot 21.
    d.SlotCount = 21;
    d.FixedSlot2Column = name.Column;
    return d;
}

TEST_F(SlotDialogTest, TheDescriptorCarriesAFixedNameAreasAndALocation)
{
    const TRecordCardDescriptor d = roomsAndParking();
    // Skips the 22 labels in front of the key and compares the rest in order, so an extra kind
    // added to the descriptor has to be added here too.
    EXPECT_EQ(d.KindLabels().mid(22), (QStringList{"编号字段", "建筑面积", "名称字段", "物业位置字段", "备注字段"}));
    struct Case {
        const char* name;
        Preset preset;
        const char* kind;
        bool modeEnabled;
        const char* mode;
        QString refusal;
    };
    const Case cases[] = {
        {"the name outside slot 2", {{}, {}, {}, 5}, "名称字段", false, "直接输入",
         QStringLiteral("第二个字段才能是\"名称字段\"")},
        {"an area is typed", {{}, {}, QStringLiteral("DT"), 5}, "建筑面积", false, "直接输入", {}},
        {"the location is picked", {{}, {}, {}, 5}, "物业位置字段", false, "选择输入", {}},
        {"the note outside slot 21", {{}, {}, {}, 20}, "备注字段", false, "直接输入",
         QStringLiteral("最后一个字段才能是\"备注字段\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSelectRecordCardFieldForm dialog(d);
        dialog.Create();
        dialog.FieldOrder = QString::number(c.preset.slot);
        // The area case starts with DT, which would show 选择输入; seeing 直接输入 afterwards proves that
        // choosing the area changed the mode.
        dialog.FieldFindType = c.preset.findType;
        zqtest::ScopedResponder answers;
        answers.onDialog([&](QDialog& shown) {
            ASSERT_TRUE(formtest::ShowActive(&shown));
            dialog.ZQComboBox1->setCurrentIndex(dialog.ZQComboBox1->findText(QString::fromUtf8(c.kind)));
            EXPECT_EQ(dialog.ZQComboBox2->isEnabled(), c.modeEnabled);
            EXPECT_EQ(dialog.ZQComboBox2->currentText(), QString::fromUtf8(c.mode));
            // Cases without a refusal end before the click on OK, so they store nothing.
            if (c.refusal.isEmpty()) return;
            // With a blank caption the click would ask to clear the slot, so a caption is needed
            // to reach the check of the position.
            formtest::TypeText(dialog.ZQEdit1, QStringLiteral("业主"));
            dialog.Button_ok->click();
        });
        ExecModal(dialog);
        EXPECT_EQ(answers.texts(), c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
    }
}

} // namespace
