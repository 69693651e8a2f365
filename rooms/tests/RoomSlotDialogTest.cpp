/*
 * Drives the dialog that assigns a column, caption and input mode to a numbered room field slot,
 * and checks both what it shows and what it leaves in SYS_ROOM_FIELD_TABLE. The fixture seeds that
 * table for every test. Its run() helper loads a Slot into the dialog, plays an Input while the
 * dialog is modal and returns a Seen snapshot, which the tests compare with the rows read back
 * from the database. Cases inside one test share the same database, so a row written by one case
 * is still there for the next.
 */
#include "rooms/TSelectRoomFieldForm.h"

#include "core/MessageHooks.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Database.h"
#include "rooms/RoomFields.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The slot as the caller hands it over, and what the user does: a caption typed (null:
// left), a kind chosen or typed (null: left), a mode (-1 left, -2 none).
struct Slot {
    // An undefined slot is passed with a null column and find type and the caption 未定义.
    QString column;
    QString caption;
    QString findType;
    int slot = 0;
    // Ends up as the last part of the slot's row: true is expected as 是, false as 否.
    bool sortable = false;
};
struct Input {
    QString caption;
    QString kind;
    // Otherwise an index into ZQComboBox2; in the cases below 0 gives find type T, and 1 gives DT
    // on a text column.
    int mode = -1;
};
// The kind, mode and focus members are filled while the dialog is open, the rest after it has
// closed. The first group therefore shows the state before any input, except focus, which is read
// after the click on OK.
struct Seen {
    int result = QDialog::Rejected;
    QStringList texts;
    // Stays empty when OK closed the dialog, because focus is recorded only while the dialog is
    // still visible.
    QString focus;
    QString kindShown;
    bool kindFree = true;
    QString modeShown;
    bool modeFree = true;
    bool sortBoxShown = true;
    QString caption;
    QString column;
    QString findType;
};

class RoomSlotDialog : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SeedRoomFieldTable()); }

    // Climbs from the focused widget to the nearest ancestor with an object name, so focus on an
    // unnamed inner widget is reported as the control that holds it. Gives an empty string when
    // nothing has focus.
    static QString focusName()
    {
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (!w->objectName().isEmpty()) return w->objectName();
        return {};
    }

    // The slot has to be loaded after Create() and before ExecModal(), and the responder
    // registered before ExecModal(), since that call blocks until the dialog ends. The lambda runs
    // inside it, which is why capturing the locals by reference works.
    Seen run(const Slot& s, const Input& in)
    {
        Seen seen;
        TSelectRoomFieldForm dialog;
        dialog.Create();
        dialog.FieldName = s.column;
        dialog.FieldDisplayName = s.caption;
        dialog.FieldFindType = s.findType;
        dialog.FieldOrder = QString::number(s.slot);
        dialog.CheckBox1->setChecked(s.sortable);
        zqtest::ScopedResponder answers;
        answers.onDialog([&](QDialog& shown) {
            EXPECT_TRUE(formtest::ShowActive(&shown));
            // Read before any input is played, so these values are what the dialog derived from
            // the slot alone.
            seen.kindShown = dialog.ZQComboBox1->currentText();
            seen.kindFree = dialog.ZQComboBox1->isEnabled();
            seen.modeShown = dialog.ZQComboBox2->currentText();
            seen.modeFree = dialog.ZQComboBox2->isEnabled();
            seen.sortBoxShown = dialog.CheckBox1->isVisible();
            // Null and empty differ here: QStringLiteral("") is not null, so it clears the
            // caption, while a default QString leaves the caption as it was loaded.
            if (!in.caption.isNull()) {
                dialog.ZQEdit1->clear();
                formtest::TypeText(dialog.ZQEdit1, in.caption);
            }
            if (!in.kind.isNull()) {
                // A text found in the list is selected like a user's choice; one that is missing
                // goes into the edit part instead. That is how 13字符字段 gets in, as the text kinds
                // stop at 12.
                const int i = dialog.ZQComboBox1->findText(in.kind);
                if (i >= 0) dialog.ZQComboBox1->setCurrentIndex(i);
                else dialog.ZQComboBox1->setEditText(in.kind);
            }
            if (in.mode >= 0) dialog.ZQComboBox2->setCurrentIndex(in.mode);
            // Index -1 deselects, which produces the state "no input mode" that the dialog must
            // refuse.
            if (in.mode == -2) dialog.ZQComboBox2->setCurrentIndex(-1);
            QTest::mouseClick(dialog.Button_ok, Qt::LeftButton);
            // Still visible after the click means OK was refused, and the focus then tells where
            // the user is sent.
            if (shown.isVisible()) seen.focus = focusName();
        });
        seen.result = ExecModal(dialog);
        seen.texts = answers.texts();
        // Read after the modal loop because the caller takes the outcome from these same fields.
        seen.caption = dialog.FieldDisplayName;
        seen.column = dialog.FieldName;
        seen.findType = dialog.FieldFindType;
        return seen;
    }

    // "slot:column:caption:find:sort" of every row, in slot order.
    QStringList rows()
    {
        // FIELD_NAME breaks ties, so two rows with the same order still come out in a fixed
        // sequence and lists can be compared directly.
        QStringList out;
        for (const auto& r : t.db().Select(QStringLiteral("SELECT FIELD_ORDER, FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_FIND_TYPE, "
                                                          "FIELD_ORDER_TYPE FROM SYS_ROOM_FIELD_TABLE ORDER BY FIELD_ORDER, FIELD_NAME"))
                                 .rows)
            out << QStringLiteral("%1:%2:%3:%4:%5").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(),
                                                        r[4].toString());
        return out;
    }
    // Finds a row by its second part. A column without a row gives an empty string, which the
    // tests use to show that a row is gone.
    QString row(const char* column)
    {
        for (const QString& r : rows())
            if (r.section(QLatin1Char(':'), 1, 1) == QLatin1String(column)) return r;
        return {};
    }

    // Constructed before SetUp() seeds it, and new for every test because gtest builds a fresh
    // fixture each time.
    zqtest::TestDatabase t;
    formtest::MainWindowStub main;
};

// The list runs 12 text kinds (indexes 0 to 11), 4 dates (12 to 15), 6 numbers (16 to 21) and 6
// fixed fields (22 to 27), 28 in all. The slices below start at 11 and 21 to catch a shift at the
// borders between those groups.
TEST_F(RoomSlotDialog, TheCatalogueOffersTheTwentyEightKindsInOrder)
{
    const QStringList labels = RoomFieldDescriptor().KindLabels();
    ASSERT_EQ(labels.size(), 28);
    EXPECT_EQ(labels.mid(0, 2), (QStringList{"1字符字段", "2字符字段"}));
    EXPECT_EQ(labels.mid(11, 5), (QStringList{"12字符字段", "1日期字段", "2日期字段", "3日期字段", "4日期字段"}));
    EXPECT_EQ(labels.mid(21, 7),
              (QStringList{"6数据字段", "编号字段", "建筑面积", "套内面积", "公摊面积", "名称字段", "备注字段"}));
    struct Case {
        const char* column;
        const char* type;
        const char* width;
        const char* display;
        const char* find;
    };
    const Case cases[] = {
        {"ROOM_TEXT_FIELD11", "String", "50", "20", "T"}, {"ROOM_DATE_FIELD4", "Date", "0", "10", "D"},
        {"ROOM_NUMBER_FIELD6", "Float", "0", "10", "T"},  {"ROOM_ID", "String", "20", "13", "T"},
        {"ROOM_INSIDE_AREA", "Float", "0", "10", "T"},    {"CLIENT_NAME", "String", "20", "20", "T"},
        {"ROOM_TEXT_NOTE", "String", "160", "80", "T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        QString type, width, display, find;
        ASSERT_TRUE(RoomFieldDescriptor().GetFieldTypeInfo(QString::fromLatin1(c.column), type, width, display, find));
        EXPECT_EQ(QStringList({type, width, display, find}),
                  QStringList({QString::fromLatin1(c.type), QString::fromLatin1(c.width), QString::fromLatin1(c.display),
                               QString::fromLatin1(c.find)}));
    }
    // One string serves as all four outputs, so a write to any of them before the lookup fails
    // would replace the "x".
    QString untouched = QStringLiteral("x");
    EXPECT_FALSE(RoomFieldDescriptor().GetFieldTypeInfo(QString(), untouched, untouched, untouched, untouched));
    EXPECT_FALSE(RoomFieldDescriptor().GetFieldTypeInfo(QStringLiteral("ROOM_ADD"), untouched, untouched, untouched, untouched));
    EXPECT_EQ(untouched, QStringLiteral("x"));
}

// Each refusal, in the order the dialog checks: its text, the table as it was, the focus
// where the user corrects.
TEST_F(RoomSlotDialog, RefusalsInTheirOrder)
{
    struct Case {
        const char* name;
        Slot slot;
        Input input;
        const char* text;
        const char* focus;
    };
    // Slot 3 is neither the first, the second nor the last, so the three kinds tied to a position
    // are refused there.
    const Slot free3{{}, QStringLiteral("未定义"), {}, 3};
    // Most cases break one rule. The one with both 租金 and 编号字段 breaks two, and its single expected
    // message proves that the position check comes before the duplicate caption check. In the last
    // three, spaces count as blank just as an empty text does.
    const Case cases[] = {
        {"no kind", free3, {QStringLiteral("车位"), {}}, "必须选择一个字段", "ZQComboBox1"},
        {"no input mode", free3, {QStringLiteral("车位"), QStringLiteral("5字符字段"), -2}, "必须选择输入方式", "ZQComboBox2"},
        {"the number in slot 3", free3, {QStringLiteral("编号"), QStringLiteral("编号字段")}, "第一个字段才能是\"编号字段\"",
         "ZQComboBox1"},
        {"the name in slot 3", free3, {QStringLiteral("名称"), QStringLiteral("名称字段")}, "第二个字段才能是\"名称字段\"",
         "ZQComboBox1"},
        {"the note in slot 3", free3, {QStringLiteral("说明"), QStringLiteral("备注字段")}, "最后一个字段才能是\"备注字段\"",
         "ZQComboBox1"},
        {"a caption another slot carries", free3, {QStringLiteral("租金"), QStringLiteral("5字符字段")}, "字段名称重复",
         "ZQEdit1"},
        {"a typed kind", free3, {QStringLiteral("车位"), QStringLiteral("13字符字段")}, "字段类别错误", "ZQComboBox1"},
        {"the column of slot 12 for slot 7", {QStringLiteral("ROOM_PUBLIC_AREA"), QStringLiteral("公摊面积"), QStringLiteral("T"), 7},
         {QStringLiteral("电话"), QStringLiteral("4字符字段")}, "该字段已被定义为：联系电话\r\n不能重复定义", "ZQComboBox1"},
        {"the number kind wins over a duplicate caption", free3, {QStringLiteral("租金"), QStringLiteral("编号字段")},
         "第一个字段才能是\"编号字段\"", "ZQComboBox1"},
        {"a blank caption for the room number", {QStringLiteral("ROOM_ID"), QStringLiteral("房号"), QStringLiteral("T"), 1},
         {QStringLiteral("  "), {}}, "该字段是关键字段,必须输入字段名称", "ZQEdit1"},
        {"a blank caption for the occupant", {QStringLiteral("CLIENT_NAME"), QStringLiteral("租户名称"), QStringLiteral("T"), 2},
         {QStringLiteral(""), {}}, "该字段是关键字段,必须输入字段名称", "ZQEdit1"},
        {"a blank caption for the note", {QStringLiteral("ROOM_TEXT_NOTE"), QStringLiteral("备注"), QStringLiteral("T"), 21},
         {QStringLiteral(" "), {}}, "该字段是关键字段,必须输入字段名称", "ZQEdit1"},
    };
    // Taken once for all cases: a refusal that wrote anything would fail here and would also
    // disturb the cases after it.
    const QStringList before = rows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Seen s = run(c.slot, c.input);
        // Comparing the whole list also proves that checking stops at the first refusal instead of
        // showing several messages.
        EXPECT_EQ(s.texts, QStringList{QString::fromUtf8(c.text)});
        EXPECT_EQ(s.focus, QString::fromLatin1(c.focus));
        EXPECT_EQ(s.result, QDialog::Rejected) << "left open, then closed by the test";
        EXPECT_EQ(rows(), before);
    }
}

TEST_F(RoomSlotDialog, WhatTheDialogShowsAndWritesForEachKind)
{
    struct Case {
        const char* name;
        Slot slot;
        Input input;
        const char* kindShown;
        bool kindFree;
        const char* modeShown;
        bool modeFree;
        // Also the source of the expected column, caption and find type, which are cut out of it
        // by position; a caption containing a colon would break that.
        const char* written; // the slot's row afterwards
    };
    // Mode 1 is stored as DT for 5字符字段 but as T for a number or an area, even though the mode box
    // was free to change. The seven characters of the last caption come back as six, which fits 12
    // bytes when a Chinese character counts as two. The occupant is saved under its own unchanged
    // caption, so a slot does not count as a duplicate of itself.
    const Case cases[] = {
        {"a text column picked from its list", {{}, QStringLiteral("未定义"), {}, 3},
         {QStringLiteral("朝向"), QStringLiteral("5字符字段"), 1}, "", true, "直接输入", true,
         "3:ROOM_TEXT_FIELD5:朝向:DT:否"},
        {"a number column with 选择输入 stays typed", {{}, QStringLiteral("未定义"), {}, 14},
         {QStringLiteral("车位数"), QStringLiteral("2数据字段"), 1}, "", true, "直接输入", true,
         "14:ROOM_NUMBER_FIELD2:车位数:T:否"},
        {"an area shown free, written typed", {QStringLiteral("ROOM_PUBLIC_AREA"), QStringLiteral("公摊面积"), QStringLiteral("T"), 7},
         {QStringLiteral("分摊面积"), {}, 1}, "公摊面积", true, "直接输入", true, "7:ROOM_PUBLIC_AREA:分摊面积:T:否"},
        {"a date column", {QStringLiteral("ROOM_DATE_FIELD1"), QStringLiteral("合同起日"), QStringLiteral("D"), 10},
         {QStringLiteral("起租日"), {}}, "1日期字段", true, "选择输入", false, "10:ROOM_DATE_FIELD1:起租日:D:否"},
        {"the room number renamed in place", {QStringLiteral("ROOM_ID"), QStringLiteral("房号"), QStringLiteral("T"), 1, true},
         {QStringLiteral("铺位号"), {}}, "编号字段", false, "直接输入", false, "1:ROOM_ID:铺位号:T:是"},
        {"the occupant keeps its caption check", {QStringLiteral("CLIENT_NAME"), QStringLiteral("租户名称"), QStringLiteral("T"), 2},
         {QStringLiteral("租户名称"), {}}, "名称字段", false, "直接输入", false, "2:CLIENT_NAME:租户名称:T:否"},
        {"a caption of more than 12 bytes is cut", {{}, QStringLiteral("未定义"), {}, 15},
         {QStringLiteral("一二三四五六七"), QStringLiteral("6字符字段"), 0}, "", true, "直接输入", true,
         "15:ROOM_TEXT_FIELD6:一二三四五六:T:否"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Seen s = run(c.slot, c.input);
        EXPECT_EQ(s.texts, QStringList());
        EXPECT_EQ(s.kindShown, QString::fromUtf8(c.kindShown));
        EXPECT_EQ(s.kindFree, c.kindFree);
        EXPECT_EQ(s.modeShown, QString::fromUtf8(c.modeShown));
        EXPECT_EQ(s.modeFree, c.modeFree);
        EXPECT_FALSE(s.sortBoxShown) << "the sort flag only travels through the dialog";
        // Stops the test, since the checks below compare a row that exists only if the dialog
        // accepted.
        ASSERT_EQ(s.result, QDialog::Accepted);
        const QString written = QString::fromUtf8(c.written);
        EXPECT_EQ(row(written.section(QLatin1Char(':'), 1, 1).toLatin1().constData()), written);
        EXPECT_EQ(s.caption, written.section(QLatin1Char(':'), 2, 2));
        EXPECT_EQ(s.findType, written.section(QLatin1Char(':'), 3, 3));
    }
}

TEST_F(RoomSlotDialog, MovingAndClearingSlots)
{
    // Slot 8 moves from the rent to another text column under the same caption.
    Seen s = run({QStringLiteral("ROOM_TEXT_FIELD2"), QStringLiteral("租金"), QStringLiteral("DT"), 8},
                 {QStringLiteral("租金"), QStringLiteral("7字符字段"), 0});
    EXPECT_EQ(s.texts, QStringList());
    // The move must remove the old column's row; otherwise slot 8 would be held by two columns.
    EXPECT_EQ(row("ROOM_TEXT_FIELD2"), QString());
    // The slot came in as DT and was saved with mode 0, so the find type follows the new choice
    // and is not carried over.
    EXPECT_EQ(row("ROOM_TEXT_FIELD7"), QStringLiteral("8:ROOM_TEXT_FIELD7:租金:T:否"));

    // Clearing slot 5 leaves it undefined; the room number cannot be cleared.
    s = run({QStringLiteral("ROOM_BUILD_AREA"), QStringLiteral("建筑面积"), QStringLiteral("T"), 5}, {QStringLiteral(""), {}});
    EXPECT_EQ(s.result, QDialog::Accepted);
    EXPECT_EQ(s.caption, QStringLiteral("未定义"));
    EXPECT_TRUE(s.column.isEmpty());
    EXPECT_EQ(row("ROOM_BUILD_AREA"), QString());
    // The move replaced one row with another and the clearing removed one, so 12 are left of 13.
    EXPECT_EQ(rows().size(), 12);
}

} // namespace
