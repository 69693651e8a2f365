/*
 * Exercises the window that assigns columns to the numbered slots of a card, for the 33-slot
 * repairs and the 21-slot family members. open() loads the field table into a dataset and shows
 * the form over it, clickSlot() answers the dialog that a slot button opens, and define() fills
 * that dialog and confirms. The outcome is compared across the button captions, the places of the
 * preview editors and the rows read back through TRecordCardFieldTable. The global RepairTitle is
 * changed by one test, so the fixture saves and restores it.
 */
#include "recordcard/TSetRecordCardFieldForm.h"

#include "core/Globals.h"
#include "core/MessageHooks.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "recordcard/RecordCardFieldTable.h"
#include "recordcard/TSelectRecordCardFieldForm.h"
#include "recordcard/TSetTitleNameForm.h"
#include "recordcard/tests/TestInstances.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using rctest::Families;
using rctest::Repairs;

class SetFieldFormTest : public ::testing::Test {
public:
    // Leaves the field table without rows, the state the first test needs. Tests that want the
    // default layout call Seed themselves, before open().
    void SetUp() override { rctest::ApplyTables(t.db()); }
    // Runs even when an ASSERT has left the test body early, so a renamed module does not reach
    // the next test.
    void TearDown() override { RepairTitle = savedTitle; }

    // The set-up window over an open query on the field table, shown.
    std::unique_ptr<TSetRecordCardFieldForm> open(const TRecordCardDescriptor& d)
    {
        // The fixture owns the dataset and the form gets only a raw pointer to it. A second call
        // destroys the dataset of the window opened before, so that window must not read its rows
        // any more.
        query = std::make_unique<zq::Dataset>();
        query->SetSQL(d.FieldTableSelect());
        query->Open();
        auto form = std::make_unique<TSetRecordCardFieldForm>(d);
        form->Create();
        // Must be set before the window is shown: HasRows is already settled when open() returns,
        // and showing the form is the one step left that can read the rows.
        form->FieldQuery = query.get();
        EXPECT_TRUE(formtest::ShowActive(form.get()));
        return form;
    }

    // Clicks a slot button; `inDialog` sees the dialog as it opens and may fill it and press
    // 确定 (a dialog left open is closed with 关闭).
    void clickSlot(TSetRecordCardFieldForm& form, int slot, std::function<void(TSelectRecordCardFieldForm&)> inDialog)
    {
        responder.onDialog([&, inDialog](QDialog& d) {
            auto& dialog = dynamic_cast<TSelectRecordCardFieldForm&>(d);
            EXPECT_TRUE(formtest::ShowActive(&dialog));
            // An empty function is allowed and merely opens and closes the dialog.
            if (inDialog) inDialog(dialog);
            if (dialog.isVisible()) dialog.Button_Close->click();
        });
        // The click returns only after the modal dialog has closed. Locals that inDialog captured
        // by reference are therefore still alive while it runs and filled in when clickSlot()
        // returns.
        QTest::mouseClick(form.SpeedButton(slot), Qt::LeftButton);
    }

    // The number at the start of a kind's text is the number of the column it stands for: "4数据字段"
    // stores NUMBER_FIELD4 and "2字符字段" TEXT_FIELD2. The text must match a whole entry of the box.
    // A mode of -1 leaves the second box as the dialog set it, while 1 makes the column one picked
    // from a list.
    static void define(TSelectRecordCardFieldForm& dialog, const QString& caption, const QString& kind, int mode = -1)
    {
        dialog.ZQEdit1->clear();
        formtest::TypeText(dialog.ZQEdit1, caption);
        dialog.ZQComboBox1->setCurrentIndex(dialog.ZQComboBox1->findText(kind));
        if (mode >= 0) dialog.ZQComboBox2->setCurrentIndex(mode);
        dialog.Button_ok->click();
    }

    zqtest::TestDatabase t;
    formtest::MainWindowStub main;
    zqtest::ScopedResponder responder;
    // Declared after the database, so it is destroyed before the database it reads from.
    std::unique_ptr<zq::Dataset> query;
    // Copied while the fixture is constructed, before SetUp and the test body can change the
    // title.
    QString savedTitle = RepairTitle;
};

TEST_F(SetFieldFormTest, OnAnEmptyTableOnlyTheKeyAndNoteButtonsOfferTheirColumns)
{
    struct Case {
        const char* name;
        const TRecordCardDescriptor& d;
        int slot;
        const char* column; // what the dialog opens with
        const char* caption;
    };
    // The last slot is the note, so it is 33 for repairs and 21 for family members, where an
    // ordinary text column serves as the note. Slot 2 offers nothing here, but with rows in the
    // table it opens with DEMAND_DATE_TIME, as a later test shows.
    const Case cases[] = {
        {"number key", Repairs(), 1, "DEMAND_ID", "报修编号"},
        {"note of 33", Repairs(), 33, "DEMAND_TEXT_NOTE", "备注"},
        {"slot 2 has a default only when rows exist", Repairs(), 2, "", ""},
        {"a free slot", Repairs(), 17, "", ""},
        {"name key", Families(), 1, "FAMILY_NAME", "成员名称"},
        {"note of 21", Families(), 21, "FAMILY_TEXT_FIELD13", "备注"},
        {"family slot 2", Families(), 2, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = open(c.d);
        EXPECT_FALSE(form->HasRows);
        for (int n = 1; n <= c.d.LastSlot(); ++n) ASSERT_EQ(form->SpeedButton(n)->text(), QStringLiteral("未定义"));
        // The "?" tells a dialog that never opened from one that opened with an empty column name,
        // which several cases expect.
        QString column = QStringLiteral("?"), caption;
        QString order;
        bool kindEnabled = true;
        clickSlot(*form, c.slot, [&](TSelectRecordCardFieldForm& dialog) {
            column = dialog.FieldName;
            caption = dialog.ZQEdit1->text();
            order = dialog.FieldOrder;
            kindEnabled = dialog.ZQComboBox1->isEnabled();
        });
        EXPECT_EQ(column, QString::fromLatin1(c.column));
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(order, QString::number(c.slot));
        // True for the cases with an empty column name: the kind can be chosen just where the
        // dialog offers no column of its own.
        EXPECT_EQ(kindEnabled, *c.column == 0) << "the key and the note keep their kind";
        EXPECT_TRUE(form->Changed) << "a dialog left without OK still has the caller rebuild";
    }
}

TEST_F(SetFieldFormTest, TheMockUpPlacesEachColumnsEditorInItsSlot)
{
    TRecordCardFieldTable(Repairs()).Seed(true);
    auto form = open(Repairs());
    EXPECT_TRUE(form->HasRows);
    EXPECT_EQ(form->windowTitle(), RepairTitle + QStringLiteral("字段设置窗口"));
    EXPECT_EQ(form->size(), QSize(809, 304));
    struct Case {
        int slot;
        const char* caption;
        const char* editor; // null: no editor in the slot
    };
    // An editor is named after its class and its column, usually without the DEMAND_ prefix:
    // column DEMAND_TEXT_FIELD11 has ZQDBComboEdit_TEXT_FIELD11. The key keeps the prefix, and the
    // editor for DEMAND_DATE_TIME ends in DEMAND_DATE.
    const Case cases[] = {
        {1, "报修编号", "ZQDBEdit_DEMAND_ID"},
        {2, "报修时间", "ZQDBComboEdit_DEMAND_DATE"},
        {3, "完工时间", "ZQDBComboEdit_TRANSACT_DATE"},
        {4, "维修人员", "ZQDBComboEdit_TEXT_FIELD1"},
        {5, "保修内容", "ZQDBComboEdit_TEXT_FIELD11"},
        {6, "未定义", nullptr},
        {9, "处理结果", "ZQDBComboEdit_TEXT_FIELD12"},
        {13, "材料费用", "ZQDBEdit_NUMBER_FIELD1"},
        {15, "应收费用", "ZQDBEdit_NUMBER_FIELD3"},
        {33, "备注", "ZQDBEdit_TEXT_NOTE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(form->SpeedButton(c.slot)->text(), QString::fromUtf8(c.caption));
        if (!c.editor) continue;
        QWidget* editor = form->PreviewEditor(QString::fromLatin1(c.editor));
        ASSERT_TRUE(editor);
        // The key and the note have places of their own, the note's editor being 740 wide. The
        // slots between them follow SlotGeometry.
        if (c.slot == 1)
            EXPECT_EQ(editor->geometry(), QRect(63, 10, 135, 20));
        else if (c.slot == 33)
            EXPECT_EQ(editor->geometry(), QRect(63, 170, 740, 20));
        else
            EXPECT_EQ(editor->geometry(), TSetRecordCardFieldForm::SlotGeometry(c.slot));
    }
    // Slots run four to a row, and rows are 20 apart from y 10. Slot 15 has 14 slots before it,
    // three full rows and two more, so it is third in the fourth row: x 466 like slot 3, and y 10
    // + 3 * 20 = 70.
    EXPECT_EQ(TSetRecordCardFieldForm::SlotGeometry(3).left(), 466);
    EXPECT_EQ(TSetRecordCardFieldForm::SlotGeometry(4).left(), 668);
    EXPECT_EQ(TSetRecordCardFieldForm::SlotGeometry(15), QRect(466, 70, 135, 20));
    EXPECT_EQ(form->PreviewEditor(QStringLiteral("ZQDBEdit_TEXT_FIELD1"))->y(), 1000) << "the typed editor of a picked column waits out of sight";
    EXPECT_EQ(form->SpeedButton(33)->geometry(), QRect(0, 170, 65, 20));
    // Slot 8 ends the second row, hence y 30. Its button spans x 600 to 670, just ahead of the
    // editor column at 668.
    EXPECT_EQ(form->SpeedButton(8)->geometry(), QRect(600, 30, 70, 20));

    // Opened last, because open() replaces the dataset under the repair window, which is not used
    // again. Slot 21 comes after five full rows, so its y is 10 + 5 * 20 = 110.
    auto family = open(Families());
    EXPECT_EQ(family->size().height(), 221);
    EXPECT_EQ(family->SpeedButton(21)->geometry(), QRect(0, 110, 65, 20));
}

TEST_F(SetFieldFormTest, ASlotRedefinedShowsItsNewEditorAtOnce)
{
    TRecordCardFieldTable(Repairs()).Seed(true);
    auto form = open(Repairs());
    QWidget* text = form->PreviewEditor(QStringLiteral("ZQDBComboEdit_TEXT_FIELD11"));
    QWidget* number = form->PreviewEditor(QStringLiteral("ZQDBEdit_NUMBER_FIELD4"));
    ASSERT_EQ(text->geometry(), TSetRecordCardFieldForm::SlotGeometry(5));
    QString opened;
    // Starts as true, so the false expected below can only come from the dialog.
    bool checked = true;
    clickSlot(*form, 5, [&](TSelectRecordCardFieldForm& dialog) {
        opened = dialog.FieldName + QLatin1Char('/') + dialog.FieldFindType;
        checked = dialog.CheckBox1->isChecked();
        define(dialog, QStringLiteral("面积"), QStringLiteral("4数据字段"));
    });
    EXPECT_EQ(opened, QStringLiteral("DEMAND_TEXT_FIELD11/DT"));
    EXPECT_FALSE(checked);
    EXPECT_TRUE(responder.texts().isEmpty()) << responder.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(form->Changed);
    EXPECT_EQ(form->SpeedButton(5)->text(), QStringLiteral("面积"));
    EXPECT_EQ(number->geometry(), TSetRecordCardFieldForm::SlotGeometry(5));
    EXPECT_EQ(text->geometry(), TSetRecordCardFieldForm::SlotGeometry(5)) << "the old editor stays until reopened";
    // Both editors now cover slot 5, so their geometry cannot tell which one is seen. Qt paints
    // siblings in the order of the parent's child list, and raising a widget moves it to the end,
    // so the later index is the one in front.
    const QWidgetList order = form->Panel3->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    EXPECT_GT(order.indexOf(number), order.indexOf(text)) << "the number editor is in front";

    // A text column picked from its list in slot 6, then slot 6 cleared again.
    clickSlot(*form, 6, [&](TSelectRecordCardFieldForm& dialog) { define(dialog, QStringLiteral("楼栋"), QStringLiteral("2字符字段"), 1); });
    // A text column has two editors, one for picking and one for typing. Mode 1 puts the picking
    // one in the slot and leaves the other at y 1000, far below the 304-high window.
    EXPECT_EQ(form->PreviewEditor(QStringLiteral("ZQDBComboEdit_TEXT_FIELD2"))->geometry(), TSetRecordCardFieldForm::SlotGeometry(6));
    EXPECT_EQ(form->PreviewEditor(QStringLiteral("ZQDBEdit_TEXT_FIELD2"))->y(), 1000);
    clickSlot(*form, 6, [&](TSelectRecordCardFieldForm& dialog) {
        EXPECT_EQ(dialog.FieldName, QStringLiteral("DEMAND_TEXT_FIELD2"));
        // Confirming an empty caption clears the slot: the button goes back to 未定义 and the row is
        // deleted from the table.
        dialog.ZQEdit1->clear();
        dialog.Button_ok->click();
    });
    EXPECT_EQ(form->SpeedButton(6)->text(), QStringLiteral("未定义"));
    EXPECT_FALSE(TRecordCardFieldTable(Repairs()).RowInSlot(6));
}

TEST_F(SetFieldFormTest, ASlotWithoutItsRowIsPrefilledYetLeavesTheOtherSlotsRow)
{
    TRecordCardFieldTable(Repairs()).Seed(true);
    // The report time stands in slot 10; slot 2 has no row.
    t.db().Exec(QStringLiteral("UPDATE SYS_TEST_DEMAND_FIELD_TABLE SET FIELD_ORDER = 10 WHERE FIELD_NAME = 'DEMAND_DATE_TIME'"));
    auto form = open(Repairs());
    QString prefilled;
    // The dialog offers slot 2's usual column even though its row stands in slot 10. Choosing
    // another column must then add a row for slot 2 and not move or overwrite the one in slot 10.
    clickSlot(*form, 2, [&](TSelectRecordCardFieldForm& dialog) {
        prefilled = dialog.FieldName;
        define(dialog, QStringLiteral("报修人"), QStringLiteral("8字符字段"));
    });
    EXPECT_EQ(prefilled, QStringLiteral("DEMAND_DATE_TIME"));
    const auto kept = TRecordCardFieldTable(Repairs()).RowOfColumn(QStringLiteral("DEMAND_DATE_TIME"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Order, 10);
    EXPECT_EQ(TRecordCardFieldTable(Repairs()).RowInSlot(2)->FieldName, QStringLiteral("DEMAND_TEXT_FIELD8"));
}

// Slot button n is slot n, also beside a text that has its row to itself on the card (the
// default rows' 保修内容 in slot 5 and 处理结果 in slot 9, each widened over the rest of
// its row): the column goes where the administrator clicked, and the text narrows there.
TEST_F(SetFieldFormTest, EverySlotButtonOpensItsOwnSlot)
{
    struct Case {
        const char* name;
        int slot;
    };
    // With four slots to a row, slot 5 opens the row 5 to 8 and slot 9 the row 9 to 12, so the
    // first six cases lie on the stretch that a widened text covers. Slot 16 ends the row of the
    // numbers, and 17 begins the next.
    const Case cases[] = {{"right of the repair content", 6}, {"two right of it", 7},    {"end of its row", 8},
                          {"right of the result", 10},        {"two right of it", 11},   {"end of its row", 12},
                          {"right of the numbers", 16},       {"a row of its own", 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the column stored by the case before is removed and the
        // default layout written again before the window reads it.
        t.db().Exec(QStringLiteral("DELETE FROM SYS_TEST_DEMAND_FIELD_TABLE"));
        ASSERT_TRUE(TRecordCardFieldTable(Repairs()).Seed(true));
        auto form = open(Repairs());
        QString order = QStringLiteral("?");
        clickSlot(*form, c.slot, [&](TSelectRecordCardFieldForm& dialog) {
            order = dialog.FieldOrder;
            define(dialog, QStringLiteral("联系电话"), QStringLiteral("3字符字段"));
        });
        EXPECT_EQ(order, QString::number(c.slot));
        EXPECT_TRUE(responder.texts().isEmpty()) << responder.texts().join(QLatin1Char('|')).toStdString();
        const auto row = TRecordCardFieldTable(Repairs()).RowOfColumn(QStringLiteral("DEMAND_TEXT_FIELD3"));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->Order, c.slot);
        // Starts at 2 because slot 1 is the key. The loop also shows that the caption did not land
        // on a second button as well.
        for (int n = 2; n <= Repairs().LastGridSlot(); ++n) {
            const QString shown = form->SpeedButton(n)->text();
            if (n == c.slot)
                EXPECT_EQ(shown, QStringLiteral("联系电话"));
            else
                EXPECT_NE(shown, QStringLiteral("联系电话")) << "slot " << n;
        }
        EXPECT_EQ(form->PreviewEditor(QStringLiteral("ZQDBEdit_TEXT_FIELD3"))->geometry(),
                  TSetRecordCardFieldForm::SlotGeometry(c.slot));
    }
}

// A slot's row that cannot be read is reported, and no dialog opens on a default in its
// place: the dialog would store over a row it never saw.
TEST_F(SetFieldFormTest, ASlotWhoseRowCannotBeReadOpensNoDialog)
{
    struct Case {
        const char* name;
        int slot;
    };
    const Case cases[] = {{"the key", 1}, {"a slot with a designer default", 2}, {"a free slot", 6}, {"the note", 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("DELETE FROM SYS_TEST_DEMAND_FIELD_TABLE"));
        ASSERT_TRUE(TRecordCardFieldTable(Repairs()).Seed(true));
        auto form = open(Repairs());
        ASSERT_TRUE(form->HasRows);
        // The rows were read when the window opened; the table is out of reach since.
        t.db().Exec(QStringLiteral("ALTER TABLE SYS_TEST_DEMAND_FIELD_TABLE RENAME TO SYS_TEST_DEMAND_FIELD_GONE"));
        // Drops what earlier cases left in the shared responder, so that front() below is the
        // message of this click.
        responder.clear();
        const QString before = form->SpeedButton(c.slot)->text();
        // Clicked directly and not through clickSlot(), which would queue an answer for a dialog
        // that must not open.
        QTest::mouseClick(form->SpeedButton(c.slot), Qt::LeftButton);
        EXPECT_TRUE(responder.dialogs().isEmpty()) << "no slot dialog";
        // The application's handler tells a database error as such.
        ASSERT_FALSE(responder.messages().empty());
        EXPECT_EQ(responder.messages().front().text, QStringLiteral("数据库操作错误"));
        // Changed tells the caller to rebuild, so it stays false when no dialog was reached.
        EXPECT_FALSE(form->Changed);
        EXPECT_EQ(form->SpeedButton(c.slot)->text(), before);
        // Gives the table its name back, or the DELETE at the start of the next case would fail.
        t.db().Exec(QStringLiteral("ALTER TABLE SYS_TEST_DEMAND_FIELD_GONE RENAME TO SYS_TEST_DEMAND_FIELD_TABLE"));
    }
}

TEST_F(SetFieldFormTest, TheTitleButtonRenamesTheModuleAndClosesTheWindow)
{
    TRecordCardFieldTable(Repairs()).Seed(true);
    struct Case {
        const char* name;
        const char* typed; // null: the editor is closed with 关闭
        bool changed;
    };
    // The unsaved case comes first, while RepairTitle still has its old value; the second case
    // changes it for the rest of the test.
    const Case cases[] = {{"closed unsaved", nullptr, false}, {"renamed", "客户报修", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = open(Repairs());
        QString shown;
        responder.onDialog([&](QDialog& d) {
            auto& editor = dynamic_cast<TSetTitleNameForm&>(d);
            shown = editor.ZQEdit1->text();
            // The button is disabled while the title editor is open and enabled again afterwards,
            // which the last check of the case confirms.
            EXPECT_FALSE(form->BitBtn1->isEnabled());
            if (!c.typed) return editor.Button_Close->click();
            editor.ZQEdit1->clear();
            formtest::TypeText(editor.ZQEdit1, QString::fromUtf8(c.typed));
            editor.Button_ok->click();
        });
        const QString before = RepairTitle;
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(shown, before);
        EXPECT_FALSE(form->isVisible()) << "the set-up window closes after the title editor";
        // The window ends as rejected even after a rename, so Changed is what tells the two cases
        // apart.
        EXPECT_EQ(form->result(), QDialog::Rejected);
        EXPECT_EQ(form->Changed, c.changed);
        EXPECT_EQ(form->windowTitle(), RepairTitle + QStringLiteral("字段设置窗口"));
        EXPECT_TRUE(form->BitBtn1->isEnabled());
    }
    EXPECT_EQ(RepairTitle, QStringLiteral("客户报修"));
    EXPECT_TRUE(responder.texts().isEmpty()) << responder.texts().join(QLatin1Char('|')).toStdString();
}

} // namespace

namespace {

TEST_F(SetFieldFormTest, ASlotOpensWithItsSortFlagAsStored)
{
    struct Case {
        const char* name;
        int slot;
        bool ticked;
    };
    // The default rows: the key and the repair time may sort the register, the finish time not.
    const Case cases[] = {{"the key, sortable", 1, true}, {"a date-time pair, sortable", 2, true}, {"not sortable", 3, false}};
    ASSERT_TRUE(TRecordCardFieldTable(Repairs()).Seed(true));
    auto form = open(Repairs());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of what is expected, so a dialog that never opened fails the
        // case.
        bool ticked = !c.ticked;
        // The dialog is only looked at and then closed with 关闭, so nothing is stored and one
        // window can serve the three cases.
        clickSlot(*form, c.slot, [&](TSelectRecordCardFieldForm& dialog) { ticked = dialog.CheckBox1->isChecked(); });
        EXPECT_EQ(ticked, c.ticked);
    }
}

} // namespace
