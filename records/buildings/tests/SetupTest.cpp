/*
 * Drives the window that defines which building columns stand in which card slots and under what
 * captions. The host's field query is handed to the window, a click on a slot button opens a
 * dialog for that slot, and its OK either writes a row of the field table or shows a refusal and
 * stays open. The tests check each outcome in three places: the messages shown, the stored row and
 * the text of the slot button. Further tests cover the preview's layout of the default rows and
 * the renaming of the building title, which is kept as a setting.
 */
#include "records/buildings/TSetEdificeFieldForm.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQEdit.h"
#include "recordcard/RecordCardFactories.h"
#include "recordcard/TSetTitleNameForm.h"
#include "records/buildings/EdificeDescriptor.h"
#include "records/buildings/EdificeHost.h"
#include "records/buildings/tests/BuildingFixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using zqtest::ScopedResponder;

class BuildingSetup : public bdtest::BuildingFixture {
protected:
    // The set-up window on the host's field table, shown.
    std::unique_ptr<TSetRecordCardFieldForm> open()
    {
        std::unique_ptr<TSetRecordCardFieldForm> form = MakeFieldSetup(EdificeDescriptor(), nullptr);
        // The window borrows the host's query through a plain pointer, so the host has to outlive
        // it. The pointer is set before the window is shown.
        form->FieldQuery = &host().QyFieldName;
        EXPECT_TRUE(formtest::ShowActive(form.get()));
        return form;
    }
    // Clicks a slot button; `inDialog` sees the slot dialog as it opens (a dialog left open
    // is closed with 关闭).
    void clickSlot(ScopedResponder& answers, TSetRecordCardFieldForm& form, int slot,
                   std::function<void(TSelectRecordCardFieldForm&)> inDialog)
    {
        // Queued before the click that opens the dialog. An accepted definition closes the dialog
        // by itself; a refused one leaves it open, and unless it is closed here the click would
        // not return.
        answers.onDialog([inDialog](QDialog& d) {
            auto& dialog = dynamic_cast<TSelectEdiFiceFieldForm&>(d);
            if (inDialog) inDialog(dialog);
            if (dialog.isVisible()) dialog.Button_Close->click();
        });
        QTest::mouseClick(form.SpeedButton(slot), Qt::LeftButton);
    }
    static void define(TSelectRecordCardFieldForm& dialog, const QString& caption, const QString& kind, int mode = -1)
    {
        dialog.ZQEdit1->clear();
        formtest::TypeText(dialog.ZQEdit1, caption);
        // findText gives -1 for an unknown kind, which would clear the selection, so the texts in
        // the cases must match the list exactly.
        dialog.ZQComboBox1->setCurrentIndex(dialog.ZQComboBox1->findText(kind));
        // Set after the kind, because the kind can decide the input mode: for a date the mode box
        // is disabled.
        if (mode >= 0) dialog.ZQComboBox2->setCurrentIndex(mode);
        dialog.Button_ok->click();
    }
    // (column, find type) of a slot's row, "" when it has none.
    QString slotRow(int slot)
    {
        const zq::ResultRows rows = t.db().Select(
            QStringLiteral("SELECT FIELD_NAME, FIELD_FIND_TYPE FROM SYS_EDIFICE_FIELD_TABLE WHERE FIELD_ORDER = :S"),
            {{QStringLiteral("S"), qint64(slot)}});
        // A defined slot reads like EDIFICE_TEXT_FIELD1/DT. The null string for a missing row
        // compares equal to the empty string the cases expect.
        return rows.isEmpty() ? QString() : rows.rows[0][0].toString() + QLatin1Char('/') + rows.rows[0][1].toString();
    }
};

TEST_F(BuildingSetup, TheSlotDialogOffersTheBuildingColumnsWhereTheyMayStand)
{
    auto form = open();
    ScopedResponder answers;
    clickSlot(answers, *form, 9, [](TSelectRecordCardFieldForm& dialog) {
        QStringList labels;
        for (int i = 0; i < dialog.ZQComboBox1->count(); ++i) labels << dialog.ZQComboBox1->itemText(i);
        EXPECT_EQ(labels.size(), 26);
        // The positions follow from the groups: 12 texts at 0 to 11, 4 dates at 12 to 15, 8
        // numbers at 16 to 23, then the name and the note, 26 in all.
        EXPECT_EQ(labels.indexOf(QStringLiteral("12字符字段")), 11);
        EXPECT_EQ(labels.indexOf(QStringLiteral("4日期字段")), 15);
        EXPECT_EQ(labels.indexOf(QStringLiteral("8数据字段")), 23);
        EXPECT_EQ(labels.mid(24), (QStringList{QStringLiteral("名称字段"), QStringLiteral("备注字段")}));
    });
    struct Case {
        const char* what;
        int slot;
        const char* caption;
        const char* kind;
        int mode;          // -1: as the dialog leaves it
        const char* shown; // the refusal, or empty
        const char* row;   // the slot's row afterwards
    };
    // The default rows fill slots 1 to 7 and 33, so these slots start undefined and a refusal must
    // leave them without a row. Mode 0 is typing and 1 is picking: a text becomes T or DT
    // accordingly, whereas a number gives T even with mode 1 and a date gives D even with mode 0.
    // The last two clash with slots 2 and 4, which already hold the text column and the caption.
    const std::vector<Case> cases{
        {"the name only in slot 1", 10, "名称", "名称字段", -1, "第一个字段才能是\"名称字段\"", ""},
        {"the note only in slot 33", 20, "说明", "备注字段", -1, "最后一个字段才能是\"备注字段\"", ""},
        {"the eighth number", 8, "电梯数", "8数据字段", 1, "", "EDIFICE_NUMBER_FIELD8/T"},
        {"a date is always picked", 9, "竣工日期", "2日期字段", 0, "", "EDIFICE_DATE_FIELD2/D"},
        {"a text picked from its list", 11, "外墙", "3字符字段", 1, "", "EDIFICE_TEXT_FIELD3/DT"},
        {"a text typed", 12, "朝向", "4字符字段", 0, "", "EDIFICE_TEXT_FIELD4/T"},
        {"a column of another slot", 13, "结构", "1字符字段", 1, "该字段已被定义为：楼体结构\r\n不能重复定义", ""},
        {"a caption of another slot", 14, "楼层数", "5字符字段", 0, "字段名称重复", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One window serves all the cases, so earlier definitions stay in force; only the
        // collected messages are reset, or an old refusal would show up in the next comparison.
        answers.clear();
        clickSlot(answers, *form, c.slot, [&](TSelectRecordCardFieldForm& dialog) {
            define(dialog, QString::fromUtf8(c.caption), QString::fromUtf8(c.kind), c.mode);
        });
        EXPECT_EQ(answers.texts(), *c.shown ? QStringList{QString::fromUtf8(c.shown)} : QStringList{});
        EXPECT_EQ(slotRow(c.slot), QString::fromLatin1(c.row));
        EXPECT_EQ(form->SpeedButton(c.slot)->text(), *c.shown ? QStringLiteral("未定义") : QString::fromUtf8(c.caption));
    }
    EXPECT_EQ(slotRow(2), QStringLiteral("EDIFICE_TEXT_FIELD1/DT")) << "the refused column keeps its own slot";
}

TEST_F(BuildingSetup, AClearedSlot2OffersTheConstructionDate)
{
    auto form = open();
    ScopedResponder answers;
    clickSlot(answers, *form, 2, [](TSelectRecordCardFieldForm& dialog) {
        EXPECT_EQ(dialog.ZQEdit1->text(), QStringLiteral("楼体结构"));
        // An empty caption confirmed with OK removes the slot's definition and deletes its row.
        dialog.ZQEdit1->clear();
        dialog.Button_ok->click();
    });
    EXPECT_EQ(form->SpeedButton(2)->text(), QStringLiteral("未定义"));
    EXPECT_EQ(slotRow(2), QString());
    clickSlot(answers, *form, 2, [](TSelectRecordCardFieldForm& dialog) {
        // An undefined slot 2 opens with a ready proposal, so OK alone is enough to store it.
        EXPECT_EQ(dialog.ZQEdit1->text(), QStringLiteral("建设日期"));
        EXPECT_EQ(dialog.ZQComboBox1->currentText(), QStringLiteral("1日期字段"));
        EXPECT_EQ(dialog.ZQComboBox2->currentText(), QStringLiteral("选择输入"));
        EXPECT_FALSE(dialog.ZQComboBox2->isEnabled());
        dialog.Button_ok->click();
    });
    EXPECT_EQ(slotRow(2), QStringLiteral("EDIFICE_DATE_FIELD1/D"));
    EXPECT_TRUE(form->Changed);
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

// The preview of the default rows: the third and fourth columns stand at 466 and 668.
TEST_F(BuildingSetup, ThePreviewShowsTheDefaultRows)
{
    auto form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("物业字段设置窗口"));
    EXPECT_EQ(form->SpeedButton(1)->text(), QStringLiteral("楼号名称"));
    const struct {
        const char* editor;
        int slot;
        QRect at;
        const char* caption;
    } placed[] = {
        {"ZQDBComboEdit_TEXT_FIELD1", 2, {264, 10, 135, 20}, "楼体结构"},
        {"ZQDBComboEdit_TEXT_FIELD2", 3, {466, 10, 135, 20}, "建设年代"},
        {"ZQDBEdit_NUMBER_FIELD1", 4, {668, 10, 135, 20}, "楼层数"},
        {"ZQDBEdit_NUMBER_FIELD4", 7, {466, 30, 135, 20}, "户数"},
        {"ZQDBEdit_TEXT_NOTE", 33, {63, 170, 740, 20}, "备注"},
    };
    for (const auto& p : placed) {
        SCOPED_TRACE(p.editor);
        QWidget* e = form->PreviewEditor(QString::fromLatin1(p.editor));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->geometry(), p.at);
        EXPECT_EQ(form->SpeedButton(p.slot)->text(), QString::fromUtf8(p.caption));
    }
    // The first text column is defined as picked from a list, so its combo editor is placed, while
    // its plain edit is parked far down at y 1000 or beyond.
    EXPECT_GE(form->PreviewEditor(QStringLiteral("ZQDBEdit_TEXT_FIELD1"))->y(), 1000);
    EXPECT_EQ(form->SpeedButton(8)->text(), QStringLiteral("未定义"));
}

TEST_F(BuildingSetup, ARenameIsStoredInTheSettingAndClosesTheWindow)
{
    struct Case {
        const char* typed;
        QStringList shown;
        const char* stored; // the setting afterwards
    };
    // The blank title comes first, while nothing is stored: it must leave the setting empty, so
    // the second case still starts from 物业.
    for (const Case& c : {Case{"   ", {QStringLiteral("必须输入标题")}, ""}, Case{"楼宇", {}, "楼宇"}}) {
        SCOPED_TRACE(c.typed);
        auto form = open();
        ScopedResponder answers;
        answers.onDialog([&](QDialog& d) {
            auto& editor = dynamic_cast<TSetTitleNameForm&>(d);
            EXPECT_EQ(editor.ZQEdit1->text(), QStringLiteral("物业"));
            editor.ZQEdit1->clear();
            formtest::TypeText(editor.ZQEdit1, QString::fromUtf8(c.typed));
            editor.Button_ok->click();
            // A refused title leaves the editor open, so it is closed here to let the click on
            // BitBtn1 return.
            if (editor.isVisible()) editor.Button_Close->click();
        });
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(answers.texts(), c.shown);
        EXPECT_FALSE(form->isVisible()) << "修改标题 closes the set-up window";
        EXPECT_EQ(GetParameter(QStringLiteral("维修工程")), QString::fromUtf8(c.stored));
    }
    // The next opening reads the stored title.
    EdificeTitle = QStringLiteral("物业");
    EXPECT_EQ(LoadEdificeTitle(), QStringLiteral("楼宇"));
    auto form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("楼宇字段设置窗口"));
}

} // namespace
