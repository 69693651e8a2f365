/*
 * Drives the field set-up window of the employee card with clicks and key presses, then reads
 * SYS_EMPLOYEE_FIELD_TABLE back to see what was stored. A test fills the table through Seed() or
 * rows(), or leaves it empty, and then calls open(), which runs the query the window draws its
 * buttons and preview editors from. clickSlot() comes after open(), because it presses a button of
 * that window and hands the dialog that appears to a callback. Database, query and window are
 * shared within a test, so later clicks see what earlier ones stored.
 */
#include "staff/TSelectEmployeeFieldForm.h"
#include "staff/TSetEmployeeFieldForm.h"

#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "platform/db/Dataset.h"
#include "recordcard/RecordCardFieldTable.h"
#include "staff/EmployeeCard.h"
#include "staff/tests/StaffSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using stafftest::Count;
using stafftest::Value;

struct Row {
    const char* column;
    const char* caption;
    const char* find;
    int slot;
};

class FieldSetup : public ::testing::Test {
protected:
    // Writes straight to the table and so goes past the checks of the slot dialog. That makes rows
    // possible which no button leads to, such as one in slot 0. Call it before open(), whose query
    // reads the table.
    void rows(const std::vector<Row>& rows)
    {
        for (const Row& r : rows) {
            TRecordCardFieldRow row;
            row.FieldName = QString::fromLatin1(r.column);
            row.DisplayName = QString::fromUtf8(r.caption);
            row.FindType = QString::fromLatin1(r.find);
            // Just the exact code D makes a Date row; DT falls to String like T. A date column
            // given T is therefore stored with the type String.
            row.FieldType = row.FindType == QLatin1String("D") ? QStringLiteral("Date") : QStringLiteral("String");
            row.Order = r.slot;
            f.db().Exec(QStringLiteral("INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE,"
                                       " FIELD_FIND_TYPE, FIELD_ORDER, FIELD_WIDTH, FIELD_DISPLAY_WIDTH)"
                                       " VALUES (:N, :C, :T, :F, :O, 50, 20)"),
                        {{QStringLiteral("N"), row.FieldName},
                         {QStringLiteral("C"), row.DisplayName},
                         {QStringLiteral("T"), row.FieldType},
                         {QStringLiteral("F"), row.FindType},
                         {QStringLiteral("O"), row.Order}});
        }
    }
    // The set-up window over the register's query on the field table, shown.
    TSetEmployeeFieldForm& open()
    {
        query = std::make_unique<zq::Dataset>();
        // Rows with equal FIELD_ORDER come back in an order that SQL leaves open, which is why the
        // test with two rows in slot 9 looks up which came last.
        query->SetSQL(QStringLiteral("SELECT  *  FROM  SYS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER"));
        query->Open();
        form = std::make_unique<TSetEmployeeFieldForm>();
        form->Create();
        form->FieldQuery = query.get();
        EXPECT_TRUE(formtest::ShowActive(form.get()));
        return *form;
    }
    // Clicks a slot button; `inDialog` sees the dialog as it opens and may fill it and press
    // 确定; a dialog left open is closed with 关闭.
    void clickSlot(int slot, std::function<void(TSelectRecordCardFieldForm&)> inDialog)
    {
        // The handler is registered before the click because the dialog opens while the click is
        // being delivered. The callback is copied into it, so it does not depend on the caller's
        // argument living on.
        answers.onDialog([inDialog](QDialog& d) {
            auto& dialog = dynamic_cast<TSelectRecordCardFieldForm&>(d);
            EXPECT_EQ(dialog.objectName(), QStringLiteral("SelectEmployeeFieldForm"));
            EXPECT_TRUE(formtest::ShowActive(&dialog));
            if (inDialog) inDialog(dialog);
            if (dialog.isVisible()) dialog.Button_Close->click();
        });
        QTest::mouseClick(form->SpeedButton(slot), Qt::LeftButton);
    }
    // Fills the dialog and confirms it. The kind picks the column, as 5字符字段 leads to
    // EMPLOYEE_TEXT_FIELD5, and mode is an index into the second box, where -1 leaves the choice
    // alone. Because the last step presses 确定, checks of the dialog's opening state have to run
    // before this call.
    static void define(TSelectRecordCardFieldForm& dialog, const QString& caption, const QString& kind, int mode = -1)
    {
        dialog.ZQEdit1->clear();
        formtest::TypeText(dialog.ZQEdit1, caption);
        // An empty kind leaves the box as the dialog opened it.
        const int at = dialog.ZQComboBox1->findText(kind);
        // A kind found in the list is selected by its index. One that is not found goes in as free
        // text, which is how a test brings a kind that names no column up to the dialog's own
        // check.
        if (at >= 0)
            dialog.ZQComboBox1->setCurrentIndex(at);
        else if (!kind.isEmpty())
            dialog.ZQComboBox1->setEditText(kind);
        if (mode >= 0) dialog.ZQComboBox2->setCurrentIndex(mode);
        dialog.Button_ok->click();
    }
    // Reads the slot from the database, so it shows what was saved and not what the window
    // displays. The tests take an empty result to mean that the column stands in no slot.
    QString slotOf(const char* column)
    {
        return Value(f.db(), QStringLiteral("SELECT FIELD_ORDER FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = :N"),
                     {{QStringLiteral("N"), QString::fromLatin1(column)}});
    }
    QString findOf(const char* column)
    {
        return Value(f.db(), QStringLiteral("SELECT FIELD_FIND_TYPE FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = :N"),
                     {{QStringLiteral("N"), QString::fromLatin1(column)}});
    }
    // An editor counts as placed when its top edge lies above 160; the lowest slot line starts at
    // about 110. A name that finds no editor gives false as well, so names in negative checks have
    // to be spelt exactly.
    bool inView(const char* editor) const
    {
        const QWidget* e = form->PreviewEditor(QString::fromLatin1(editor));
        return e && e->y() < 160;
    }

    // Members are destroyed from the last to the first. The window goes before the query it points
    // to, and the query before the fixture that holds the database, so keep this order when adding
    // members.
    stafftest::StaffFixture f;
    zqtest::ScopedResponder answers;
    std::unique_ptr<zq::Dataset> query;
    std::unique_ptr<TSetEmployeeFieldForm> form;
};

TEST_F(FieldSetup, TheWindowOfTwentyOneSlots)
{
    TRecordCardFieldTable(EmployeeCard()).Seed(true);
    TSetEmployeeFieldForm& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("员工资料字段设置窗口"));
    EXPECT_EQ(w.size(), QSize(809, 230));
    EXPECT_FALSE(w.BitBtn1->isVisible()) << "no title command";
    EXPECT_EQ(w.SpeedButton(21)->geometry(), QRect(0, 110, 65, 20));
    EXPECT_EQ(w.SpeedButton(20)->geometry(), QRect(600, 90, 70, 20));
    EXPECT_EQ(w.Label10->text(), QStringLiteral("备注字段和字符字段12可以输入160英文字符,其他字符字段可以输入50个英文字符"));
    // The default rows: the department row has no slot and nothing shows for it.
    const QStringList captions = {"员工编号", "员工姓名", "性别", "出生日期", "身份证号", "文化水平", "技术职称", "工作职务",
                                  "任职日期", "联系电话", "养老保险", "医疗保险"};
    for (int slot = 1; slot <= 12; ++slot) EXPECT_EQ(w.SpeedButton(slot)->text(), captions[slot - 1]) << slot;
    EXPECT_EQ(w.SpeedButton(13)->text(), QStringLiteral("未定义"));
    EXPECT_EQ(w.SpeedButton(21)->text(), QStringLiteral("备注")) << "the note row stands at 22";
    EXPECT_EQ(w.NoteEditor->geometry(), QRect(63, 109, 740, 20));
    EXPECT_EQ(w.NameEditor->geometry(), QRect(264, 10, 135, 20));
    EXPECT_EQ(w.PreviewEditor(QStringLiteral("ZQDBComboEdit_EMPLOYEE_TEXT_FIELD1"))->geometry(),
              TSetRecordCardFieldForm::SlotGeometry(3));
    EXPECT_EQ(w.PreviewEditor(QStringLiteral("ZQDBEdit_EMPLOYEE_NUMBER_FIELD2"))->geometry(),
              TSetRecordCardFieldForm::SlotGeometry(12));
    EXPECT_EQ(w.PreviewEditor(QStringLiteral("ZQDBComboEdit_EMPLOYEE_DATE_FIELD1"))->geometry(),
              TSetRecordCardFieldForm::SlotGeometry(4));
}

TEST_F(FieldSetup, AnEmptyTableNamesTheButtonsAndMovesNoEditor)
{
    TSetEmployeeFieldForm& w = open();
    EXPECT_FALSE(w.HasRows);
    // The built-in captions are not in the order of the default rows: slot 5 reads 工作职业 here and
    // 身份证号 after Seed(). The two lists therefore cannot be merged.
    const QStringList captions = {"员工编号", "员工姓名", "性别",     "出生日期", "工作职业", "身份证号", "联系电话",
                                  "文化水平", "技术职称", "养老保险", "医疗保险", "任职日期", "未定义",   "未定义",
                                  "未定义",   "未定义",   "未定义",   "未定义",   "未定义",   "未定义",   "备注"};
    for (int slot = 1; slot <= 21; ++slot) EXPECT_EQ(w.SpeedButton(slot)->text(), captions[slot - 1]) << slot;
    int shown = 0;
    for (QWidget* e : w.Panel3->findChildren<TZQDBEdit*>()) shown += e->y() < 160;
    for (QWidget* e : w.Panel3->findChildren<TZQDBComboEdit*>()) shown += e->y() < 160;
    EXPECT_EQ(shown, 3) << "the key, the name and the note";

    struct Case {
        int slot;
        const char* column;
        const char* caption;
        const char* width;
    };
    const Case prefills[] = {{1, "EMPLOYEE_ID", "员工编号", "10"},     {2, "EMPLOYEE_NAME", "员工姓名", "20"},
                             {3, "EMPLOYEE_TEXT_FIELD1", "性别", "3"}, {8, "EMPLOYEE_TEXT_FIELD5", "文化水平", "20"},
                             {12, "EMPLOYEE_DATE_FIELD2", "任职日期", "10"}, {13, "", "", ""},
                             {20, "", "", ""},                            {21, "EMPLOYEE_TEXT_NOTE", "备注", "80"}};
    for (const Case& c : prefills) {
        SCOPED_TRACE(c.slot);
        // The callback confirms nothing, so the table stays empty and the next slot is tested
        // under the same conditions.
        clickSlot(c.slot, [&](TSelectRecordCardFieldForm& d) {
            EXPECT_EQ(d.FieldName, QString::fromLatin1(c.column));
            EXPECT_EQ(d.ZQEdit1->text(), QString::fromUtf8(c.caption));
            EXPECT_EQ(d.FieldDisplayWidth, QString::fromLatin1(c.width));
            EXPECT_EQ(d.FieldOrder, QString::number(c.slot));
            EXPECT_FALSE(d.CheckBox1->isChecked()) << "never sortable from a pre-fill";
        });
    }
    // Stored now; the pre-fills stand while the window is open.
    clickSlot(3, [](TSelectRecordCardFieldForm& d) { d.Button_ok->click(); });
    EXPECT_EQ(slotOf("EMPLOYEE_TEXT_FIELD1"), QStringLiteral("3"));
    clickSlot(5, [](TSelectRecordCardFieldForm& d) { EXPECT_EQ(d.FieldName, QStringLiteral("EMPLOYEE_TEXT_FIELD2")); });
}

// A pre-fill is just an offer: slot 8 proposes EMPLOYEE_TEXT_FIELD5 even while that column is
// stored in slot 13. Confirming slot 8 must not treat the offered column as the slot's old row, or
// the row of slot 13 would be lost.
TEST_F(FieldSetup, APreFilledColumnStandingInAnotherSlotKeepsItsRow)
{
    TSetEmployeeFieldForm& w = open();
    // Slot 13 takes the column slot 8 would offer.
    clickSlot(13, [](TSelectRecordCardFieldForm& d) { define(d, QStringLiteral("籍贯"), QStringLiteral("5字符字段")); });
    ASSERT_EQ(slotOf("EMPLOYEE_TEXT_FIELD5"), QStringLiteral("13"));
    struct Case {
        const char* name;
        std::function<void(TSelectRecordCardFieldForm&)> act;
        const char* slot8Column;
    };
    // The cases share one table and build on each other. The first stores EMPLOYEE_TEXT_FIELD7 in
    // slot 8; the second confirms a blank caption and expects that same row to remain, so it would
    // not hold if it ran first.
    const Case cases[] = {
        {"another column in slot 8",
         [](TSelectRecordCardFieldForm& d) { define(d, QStringLiteral("文化水平"), QStringLiteral("7字符字段")); },
         "EMPLOYEE_TEXT_FIELD7"},
        {"slot 8 cleared: the pre-fill names no row of slot 8, none goes",
         [](TSelectRecordCardFieldForm& d) { define(d, QStringLiteral("  "), QStringLiteral("7字符字段")); },
         "EMPLOYEE_TEXT_FIELD7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickSlot(8, [&](TSelectRecordCardFieldForm& d) {
            EXPECT_EQ(d.FieldName, QStringLiteral("EMPLOYEE_TEXT_FIELD5")) << "the pre-fill of an empty table";
            c.act(d);
        });
        EXPECT_EQ(slotOf("EMPLOYEE_TEXT_FIELD5"), QStringLiteral("13")) << "slot 13's row is not slot 8's";
        EXPECT_EQ(Value(f.db(), QStringLiteral("SELECT FIELD_NAME FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_ORDER = 8")),
                  QString::fromLatin1(c.slot8Column));
    }
    EXPECT_EQ(w.SpeedButton(8)->text(), QStringLiteral("未定义"));
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(FieldSetup, SlotDialogRulesOfTheEmployeeCard)
{
    struct Case {
        const char* name;
        int slot;
        std::function<void(TSelectRecordCardFieldForm&)> act;
        QStringList messages;
        std::vector<std::pair<const char*, const char*>> placed; // column, stored slot ("" none)
        std::vector<std::pair<const char*, const char*>> modes; // column, stored input mode
    };
    // Builds a check of the kind box as the dialog opens. The label and flag are copied into the
    // returned function, because the parameters are gone by the time it runs.
    auto kindIs = [](const char* label, bool enabled) {
        return [=](TSelectRecordCardFieldForm& d) {
            EXPECT_EQ(d.ZQComboBox1->currentText(), QString::fromUtf8(label));
            EXPECT_EQ(d.ZQComboBox1->isEnabled(), enabled);
        };
    };
    // The expectations start from the default rows, where EMPLOYEE_TEXT_FIELD2 holds slot 5 and
    // EMPLOYEE_TEXT_FIELD4 slot 7. Asking for 4字符字段 in slot 5 is refused with the caption of slot
    // 7, and both keep their places. The unplaced 9字符字段 is accepted there and pushes
    // EMPLOYEE_TEXT_FIELD2 out, which the empty slot in the list stands for.
    const Case cases[] = {
        {"the key keeps its kind and saves in slot 1", 1,
         [&](TSelectRecordCardFieldForm& d) {
             kindIs("编号字段", false)(d);
             EXPECT_FALSE(d.ZQComboBox2->isEnabled());
             define(d, QStringLiteral("工号"), QString());
         },
         {}, {{"EMPLOYEE_ID", "1"}}, {{"EMPLOYEE_ID", "T"}}},
        {"the name keeps its kind and saves in slot 2", 2,
         [&](TSelectRecordCardFieldForm& d) {
             kindIs("名称字段", false)(d);
             define(d, QStringLiteral("姓名"), QString());
         },
         {}, {{"EMPLOYEE_NAME", "2"}}, {}},
        {"the note from slot 22 to 21", 21,
         [&](TSelectRecordCardFieldForm& d) {
             kindIs("备注字段", false)(d);
             define(d, QStringLiteral("说明"), QString());
         },
         {}, {{"EMPLOYEE_TEXT_NOTE", "21"}}, {}},
        {"an empty caption for the name", 2, [](TSelectRecordCardFieldForm& d) { define(d, QString(), QString()); },
         {QStringLiteral("该字段是关键字段,必须输入字段名称")}, {{"EMPLOYEE_NAME", "2"}}, {}},
        {"a column that stands in slot 7", 5,
         [](TSelectRecordCardFieldForm& d) { define(d, QStringLiteral("学历"), QStringLiteral("4字符字段")); },
         {QStringLiteral("该字段已被定义为：技术职称\r\n不能重复定义")}, {{"EMPLOYEE_TEXT_FIELD2", "5"}, {"EMPLOYEE_TEXT_FIELD4", "7"}},
         {}},
        {"another column for slot 5, same caption", 5,
         [](TSelectRecordCardFieldForm& d) { define(d, QStringLiteral("身份证号"), QStringLiteral("9字符字段"), 1); },
         {}, {{"EMPLOYEE_TEXT_FIELD2", ""}, {"EMPLOYEE_TEXT_FIELD9", "5"}}, {{"EMPLOYEE_TEXT_FIELD9", "DT"}}},
        {"a caption another row carries", 13,
         [](TSelectRecordCardFieldForm& d) { define(d, QStringLiteral("性别"), QStringLiteral("7字符字段")); },
         {QStringLiteral("字段名称重复")}, {{"EMPLOYEE_TEXT_FIELD7", ""}}, {}},
        {"a kind typed that names no column", 13,
         [](TSelectRecordCardFieldForm& d) { define(d, QStringLiteral("籍贯"), QStringLiteral("13字符字段")); },
         {QStringLiteral("字段类别错误")}, {}, {}},
        {"the key kind in slot 4", 4,
         [](TSelectRecordCardFieldForm& d) { define(d, QStringLiteral("工号"), QStringLiteral("编号字段")); },
         {QStringLiteral("第一个字段才能是\"编号字段\"")}, {}, {}},
        {"the name kind in slot 3", 3,
         [](TSelectRecordCardFieldForm& d) { define(d, QStringLiteral("姓名"), QStringLiteral("名称字段")); },
         {QStringLiteral("第二个字段才能是\"名称字段\"")}, {{"EMPLOYEE_TEXT_FIELD1", "3"}}, {}},
        {"the note kind in slot 20", 20,
         [](TSelectRecordCardFieldForm& d) { define(d, QStringLiteral("说明"), QStringLiteral("备注字段")); },
         {QStringLiteral("最后一个字段才能是\"备注字段\"")}, {{"EMPLOYEE_TEXT_NOTE", "22"}}, {}},
        {"blanks clear a placed column", 6, [](TSelectRecordCardFieldForm& d) { define(d, QStringLiteral("   "), QString()); },
         {}, {{"EMPLOYEE_TEXT_FIELD3", ""}}, {}},
        {"a date and a number take their own modes", 14,
         [](TSelectRecordCardFieldForm& d) {
             // What the mode index means depends on the kind: 1 is stored as T for this number
             // column but as DT for a text column, and 0 as D for a date column.
             define(d, QStringLiteral("社保"), QStringLiteral("3数据字段"), 1);
         },
         {}, {{"EMPLOYEE_NUMBER_FIELD3", "14"}}, {{"EMPLOYEE_NUMBER_FIELD3", "T"}}},
        {"a date column", 15,
         [](TSelectRecordCardFieldForm& d) { define(d, QStringLiteral("离职日期"), QStringLiteral("3日期字段"), 0); },
         {}, {{"EMPLOYEE_DATE_FIELD3", "15"}}, {{"EMPLOYEE_DATE_FIELD3", "D"}}},
        {"Escape presses 确定", 16,
         [](TSelectRecordCardFieldForm& d) {
             // The fields are filled by hand here, since define() would press the button itself
             // and leave nothing for the key to do.
             formtest::TypeText(d.ZQEdit1, QStringLiteral("籍贯"));
             d.ZQComboBox1->setCurrentIndex(d.ZQComboBox1->findText(QStringLiteral("7字符字段")));
             // A plain QDialog rejects on Escape. The row expected in slot 16 shows that this
             // dialog confirms instead.
             QTest::keyClick(d.ZQEdit1, Qt::Key_Escape);
         },
         {}, {{"EMPLOYEE_TEXT_FIELD7", "16"}}, {{"EMPLOYEE_TEXT_FIELD7", "T"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows and messages of the case before would change the outcome, so both are wiped and the
        // window is opened anew over the seeded table.
        f.db().Exec(QStringLiteral("DELETE FROM SYS_EMPLOYEE_FIELD_TABLE"));
        TRecordCardFieldTable(EmployeeCard()).Seed(true);
        answers.clear();
        open();
        clickSlot(c.slot, c.act);
        EXPECT_EQ(answers.texts(), c.messages);
        for (const auto& [column, slot] : c.placed) EXPECT_EQ(slotOf(column), QString::fromLatin1(slot)) << column;
        for (const auto& [column, find] : c.modes) EXPECT_EQ(findOf(column), QString::fromLatin1(find)) << column;
    }
}

// The mark is stored as the text 是 or 否 in FIELD_ORDER_TYPE. The cases take it off, put it on and
// leave it on, each in a slot of its own, so they do not disturb one another though the window
// stays open.
TEST_F(FieldSetup, TheSortMarkOpensAsStoredAndIsSavedAsChecked)
{
    TRecordCardFieldTable(EmployeeCard()).Seed(true);
    open();
    struct Case {
        int slot;
        const char* column;
        bool opensChecked;
        bool check;
        const char* stored;
    };
    const Case cases[] = {{4, "EMPLOYEE_DATE_FIELD1", true, false, "否"},
                          {3, "EMPLOYEE_TEXT_FIELD1", false, true, "是"},
                          {2, "EMPLOYEE_NAME", true, true, "是"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        clickSlot(c.slot, [&](TSelectRecordCardFieldForm& d) {
            EXPECT_EQ(d.CheckBox1->isChecked(), c.opensChecked);
            d.CheckBox1->setChecked(c.check);
            d.Button_ok->click();
        });
        EXPECT_EQ(Value(f.db(), QStringLiteral("SELECT FIELD_ORDER_TYPE FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = :N"),
                        {{QStringLiteral("N"), QString::fromLatin1(c.column)}}),
                  QString::fromUtf8(c.stored));
    }
}

TEST_F(FieldSetup, WhatThePreviewShowsOfOddRows)
{
    // Slots 1, 2 and 21 belong to the key, the name and the note, and 0 and 22 have no button, so
    // the five text columns placed there get no editor. A date column with mode T and a number
    // column with DT show nothing either. For a text column the mode picks the editor: T gives a
    // ZQDBEdit, as for EMPLOYEE_TEXT_FIELD10, and DT a ZQDBComboEdit, as for
    // EMPLOYEE_TEXT_FIELD11.
    rows({{"EMPLOYEE_ID", "员工编号", "T", 1},
          {"EMPLOYEE_NAME", "员工姓名", "T", 2},
          {"EMPLOYEE_TEXT_FIELD1", "甲", "T", 1},
          {"EMPLOYEE_TEXT_FIELD2", "乙", "T", 2},
          {"EMPLOYEE_TEXT_FIELD3", "丙", "T", 21},
          {"EMPLOYEE_TEXT_FIELD4", "丁", "T", 0},
          {"EMPLOYEE_TEXT_FIELD5", "戊", "T", 22},
          {"EMPLOYEE_DATE_FIELD1", "日期", "T", 7},
          {"EMPLOYEE_NUMBER_FIELD1", "数", "DT", 8},
          {"EMPLOYEE_TEXT_FIELD9", "宽", "T", 6},
          {"EMPLOYEE_TEXT_FIELD10", "前", "T", 9},
          {"EMPLOYEE_TEXT_FIELD11", "后", "DT", 9},
          {"EMPLOYEE_TEXT_NOTE", "备注", "T", 5}});
    TSetEmployeeFieldForm& w = open();
    EXPECT_EQ(w.SpeedButton(1)->text(), QStringLiteral("员工编号"));
    EXPECT_EQ(w.SpeedButton(2)->text(), QStringLiteral("员工姓名")) << "slot 2 is the name's";
    for (const char* editor : {"ZQDBEdit_EMPLOYEE_TEXT_FIELD1", "ZQDBEdit_EMPLOYEE_TEXT_FIELD2", "ZQDBEdit_EMPLOYEE_TEXT_FIELD3",
                               "ZQDBEdit_EMPLOYEE_TEXT_FIELD4", "ZQDBEdit_EMPLOYEE_TEXT_FIELD5",
                               "ZQDBComboEdit_EMPLOYEE_DATE_FIELD1", "ZQDBEdit_EMPLOYEE_NUMBER_FIELD1"})
        EXPECT_FALSE(inView(editor)) << editor;
    EXPECT_EQ(w.SpeedButton(21)->text(), QStringLiteral("备注")) << "the note, whatever its slot";
    EXPECT_EQ(w.NoteEditor->geometry(), QRect(63, 109, 740, 20));
    EXPECT_EQ(w.SpeedButton(7)->text(), QStringLiteral("未定义"));
    EXPECT_EQ(w.SpeedButton(8)->text(), QStringLiteral("未定义"));
    EXPECT_EQ(w.PreviewEditor(QStringLiteral("ZQDBEdit_EMPLOYEE_TEXT_FIELD9"))->geometry(),
              TSetRecordCardFieldForm::SlotGeometry(6))
        << "135 wide, like every placed editor";
    // Two rows of slot 9: both stand there, the one read later names the button.
    EXPECT_TRUE(inView("ZQDBEdit_EMPLOYEE_TEXT_FIELD10"));
    EXPECT_TRUE(inView("ZQDBComboEdit_EMPLOYEE_TEXT_FIELD11"));
    // Walks the same dataset the window was drawn from, so the tie falls the same way. The caption
    // is overwritten at each row of slot 9 and ends as the last one.
    QString later;
    for (query->First(); !query->Eof(); query->Next())
        if (query->FieldByName(QStringLiteral("FIELD_ORDER")).AsString() == QLatin1String("9"))
            later = query->FieldByName(QStringLiteral("FIELD_DISPLAY_NAME")).AsString();
    EXPECT_EQ(w.SpeedButton(9)->text(), later);

    // The note row saved through its button is stored at 21; a missing name row offers
    // the pre-fill, a missing slot 13 row nothing.
    f.db().Exec(QStringLiteral("DELETE FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'EMPLOYEE_NAME'"));
    // The note row was inserted with slot 5, yet the dialog carries the number of the button
    // pressed. Confirming without a change is enough to store 21.
    clickSlot(21, [](TSelectRecordCardFieldForm& d) {
        EXPECT_EQ(d.FieldOrder, QStringLiteral("21"));
        d.Button_ok->click();
    });
    EXPECT_EQ(slotOf("EMPLOYEE_TEXT_NOTE"), QStringLiteral("21"));
    // The name row was deleted while the window was open, so the dialog cannot be working from
    // what was read at opening.
    clickSlot(2, [](TSelectRecordCardFieldForm& d) {
        EXPECT_EQ(d.FieldName, QStringLiteral("EMPLOYEE_NAME"));
        EXPECT_EQ(d.ZQEdit1->text(), QStringLiteral("员工姓名"));
        EXPECT_EQ(d.FieldWidth, QStringLiteral("50"));
    });
    clickSlot(13, [](TSelectRecordCardFieldForm& d) { EXPECT_TRUE(d.FieldName.isEmpty()); });
}

} // namespace
