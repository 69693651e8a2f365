/*
 * Drives the family card through the members list with clicks and keys, over field tables written
 * for each case. The card is modal, so a test queues a handler on a ScopedResponder and then
 * clicks the button that opens the card; the handler does the typing and checking while the card
 * is open. What was saved is read back afterwards through Members. A field table rewritten while
 * the list is open is followed by closing and reopening the list's QyFieldName, before the next
 * card.
 */
#include "residents/TEditClientDetailForm.h"

#include "core/Globals.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/Dataset.h"
#include "residents/TSelectClientDetailForm.h"
#include "recordcard/tests/RecordFixture.h"
#include "residents/tests/FamilyFixture.h"

#include "framework/dialogs/TDateForm.h"
#include "recordcard/TSelectEditForm.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using familytest::Slot;
using zqtest::ScopedResponder;

// Fixture with a members list that a test opens itself. openList has to run before
// onNewMemberCard, which clicks a button of that list, and the register should already stand on
// the wanted room.
class Card : public familytest::FamilyFixture {
protected:
    // The members list of the register's current room, shown.
    TSelectClientDetailForm& openList()
    {
        // Replaces, and so destroys, a list opened earlier in the same test.
        list = std::make_unique<TSelectClientDetailForm>();
        list->Create();
        list->RoomQuery = &rooms;
        list->Rights.Add = list->Rights.Edit = list->Rights.Delete = true;
        EXPECT_TRUE(formtest::ShowActive(list.get()));
        return *list;
    }

    // Runs `inspect` on the card "新增" opens, then cancels the new member.
    void onNewMemberCard(const std::function<void(TEditClientDetailForm&)>& inspect)
    {
        ScopedResponder answers;
        // Capturing by reference works here because the click below runs the modal card to its end
        // before `inspect` and `answers` go out of scope.
        answers.onDialog([&](QDialog& d) {
            auto& card = dynamic_cast<TEditClientDetailForm&>(d);
            EXPECT_TRUE(rctest::Activate(&card));
            inspect(card);
            // Drops the new row so that no case leaves a member behind; a card that has already
            // left edit mode needs no cancel.
            if (card.CardQuery->Editing()) QTest::mouseClick(card.button_cancel, Qt::LeftButton);
        });
        QTest::mouseClick(list->button_add, Qt::LeftButton);
        // A handler still waiting means the card never opened. Without this check `inspect` would
        // be skipped and the test would pass without having tested anything.
        EXPECT_EQ(answers.pendingAnswers(), 0);
    }

    std::unique_ptr<TSelectClientDetailForm> list;
};

// Slot 1 has its label in KeyLabel, while the other slots are reached through SlotLabel, so tests
// can go by slot number alone.
QLabel* label(TEditRecordCardForm& card, int slot)
{
    return slot == 1 ? card.KeyLabel : card.SlotLabel(slot);
}

// The card lays itself out from the field table: captions by slot, the labels of free
// slots hidden, editors at their slots' places, the note row moved up by fixed tests.
TEST_F(Card, LaysItsSlotsOutFromTheFieldTable)
{
    struct Case {
        const char* name;
        std::vector<Slot> rows;
        bool seeded;                   // the default rows instead of `rows`
        std::vector<std::pair<int, const char*>> captions; // shown labels by slot
        std::vector<int> hidden;       // slots whose label is hidden
        const char* editor;            // an editor to look at, or empty
        QPoint at;                     // where it stands
        int noteTop;
    };
    // Slots stand four to a row, 201 apart, with rows 20 apart from (63, 10): slot 2 is at (264,
    // 10), and slot 13, the first of row four, at (63, 70). The note stands at 30 when row one
    // alone is used and at 50 when row two is used too. The third case keeps 50 although slot 13
    // in row four is used. The two cases for slot 2 differ in "T" and "DT", which give a plain
    // editor and a combo editor in the same place.
    const Case cases[] = {
        {"the default rows", {}, true,
         {{1, "成员名称"}, {2, "性别"}, {3, "出生日期"}, {4, "与户主关系"}, {5, "工作职业"}, {6, "身份证号"}, {7, "联系电话"}, {21, "备注"}},
         {8, 9, 12, 13, 20}, "ZQDBComboEdit_DATE_FIELD1", {465, 10}, 50},
        {"name and note only", {{"FAMILY_NAME", "T", 1, "姓名"}, {"FAMILY_TEXT_FIELD13", "T", 21, "说明"}}, false,
         {{1, "姓名"}, {21, "说明"}}, {2, 5, 20}, "ZQDBEdit41", {63, 10}, 30},
        {"row 3 free under a used row 2, row 4 used",
         {{"FAMILY_NAME", "T", 1, "姓名"}, {"FAMILY_TEXT_FIELD1", "T", 5, "单位"}, {"FAMILY_NUMBER_FIELD1", "T", 13, "收入"},
          {"FAMILY_TEXT_FIELD13", "T", 21, "说明"}},
         false, {{5, "单位"}, {13, "收入"}}, {9, 14}, "ZQDBEdit_NUMBER_FIELD1", {63, 70}, 50},
        {"a typed text in slot 2", {{"FAMILY_NAME", "T", 1, "姓名"}, {"FAMILY_TEXT_FIELD7", "T", 2, "籍贯"}}, false,
         {{2, "籍贯"}}, {3, 21}, "ZQDBEdit_TEXT_FIELD7", {264, 10}, 1000},
        {"a picked text in slot 2", {{"FAMILY_NAME", "T", 1, "姓名"}, {"FAMILY_TEXT_FIELD7", "DT", 2, "籍贯"}}, false,
         {{2, "籍贯"}}, {3}, "ZQDBComboEdit_TEXT_FIELD7", {264, 10}, 1000},
        {"no name row", {{"FAMILY_TEXT_FIELD2", "T", 6, "单位"}, {"FAMILY_TEXT_FIELD13", "T", 21, "备注"}}, false,
         {{1, "档案编号"}, {6, "单位"}, {21, "备注"}}, {2, 5}, "ZQDBEdit41", {63, 10}, 50},
        {"an empty field table", {}, false, {{1, "姓名"}, {21, "备注"}}, {2, 3, 6, 7}, "ZQDBEdit_TEXT_FIELD13", {63, 30}, 30},
    };
    openList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.seeded) SeedFieldTable();
        else WriteFieldTable(c.rows);
        // The list was opened once, before the loop, so its field query is reopened to read the
        // rows just written for this case.
        list->QyFieldName.Close();
        list->QyFieldName.Open();
        onNewMemberCard([&](TEditClientDetailForm& card) {
            for (const auto& [slot, caption] : c.captions) {
                SCOPED_TRACE(slot);
                EXPECT_TRUE(label(card, slot)->isVisible());
                EXPECT_EQ(label(card, slot)->text(), QString::fromUtf8(caption));
            }
            for (int slot : c.hidden) EXPECT_FALSE(label(card, slot)->isVisible()) << "slot " << slot;
            QWidget* e = card.findChild<QWidget*>(QString::fromLatin1(c.editor));
            // An ASSERT leaves just this lambda; onNewMemberCard still cancels the card and the
            // loop goes on with the next case.
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->pos(), c.at);
            // The note editor spans all four columns: three steps of 201 plus one editor width of
            // 135 make 738.
            EXPECT_EQ(e->width(), QString::fromLatin1(c.editor) == QLatin1String("ZQDBEdit_TEXT_FIELD13") ? 738 : 135);
            // A noteTop of 1000 stands for a field table without a row for slot 21; its label must
            // then be hidden, and no position is compared.
            if (c.noteTop < 1000) {
                EXPECT_EQ(card.NoteEditor->y(), c.noteTop);
                EXPECT_EQ(label(card, 21)->y(), c.noteTop + 4);
            } else {
                EXPECT_FALSE(label(card, 21)->isVisible());
            }
        });
    }
}

// Without a name row the name editor keeps its place, its binding and its design caption;
// Tab passes it by, while adding puts the focus there.
TEST_F(Card, KeepsTheNameBoundOutOfTheTabOrderWithoutANameRow)
{
    WriteFieldTable({{"FAMILY_TEXT_FIELD2", "T", 6, "单位"}, {"FAMILY_TEXT_FIELD13", "T", 21, "备注"}});
    openList();
    list->QyFieldName.Close();
    list->QyFieldName.Open();
    onNewMemberCard([](TEditClientDetailForm& card) {
        EXPECT_EQ(card.ZQDBEdit41->DataField(), QStringLiteral("FAMILY_NAME"));
        // Without the TabFocus bit the Tab key skips the editor, but code can still give it the
        // focus, as the next check shows.
        EXPECT_FALSE(card.ZQDBEdit41->focusPolicy() & Qt::TabFocus);
        EXPECT_EQ(card.focusWidget(), card.ZQDBEdit41);
    });
}

TEST_F(Card, SavesAMemberOfTheRoomWithANameAndRefusesBlanks)
{
    SeedFieldTable();
    openList();
    ScopedResponder answers;
    answers.onDialog([&](QDialog& d) {
        auto& card = dynamic_cast<TEditClientDetailForm&>(d);
        ASSERT_TRUE(rctest::Activate(&card));
        EXPECT_EQ(card.windowTitle(), QStringLiteral("家庭成员录入编辑窗口"));
        EXPECT_EQ(card.Label24->Caption(), QStringLiteral("A栋101 张三"));
        card.ZQDBEdit41->setFocus();
        // Three blanks count as no name. The save is refused with a message and the card stays in
        // edit mode, so the name can be corrected on the same card.
        formtest::TypeText(card.ZQDBEdit41, QStringLiteral("   "));
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("必须输入家庭成员")});
        EXPECT_TRUE(card.CardQuery->Editing());
        card.ZQDBEdit41->setFocus();
        // Selects the blanks so that the name replaces them; otherwise they would remain beside
        // it.
        card.ZQDBEdit41->selectAll();
        formtest::TypeText(card.ZQDBEdit41, QStringLiteral("张小明"));
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        EXPECT_FALSE(card.CardQuery->Editing());
    });
    // Returns after the card has closed, so the table can be read right below.
    QTest::mouseClick(list->button_add, Qt::LeftButton);
    EXPECT_EQ(Members(QStringLiteral("FAMILY_NAME"), QStringLiteral("F1")), QStringList{QStringLiteral("张小明")});
    EXPECT_EQ(Members(QStringLiteral("CREATE_NAME")), QStringList{QStringLiteral("测试员")});
    const QString id = Members(QStringLiteral("FAMILY_RECORD_ID")).value(0);
    EXPECT_EQ(id.size(), 12) << "a bare time stamp";
}

// Two members added within one second both keep their rows: the second takes the next free
// stamp.
TEST_F(Card, SavesTwoMembersAddedInTheSameSecond)
{
    SeedFieldTable();
    openList();
    const QDateTime moment(QDate(2024, 3, 5), QTime(9, 30, 15));
    // Stops the query's clock at one moment, so both adds ask for the same stamp however long the
    // test takes.
    list->Query.Clock = [moment] { return moment; };
    for (const char* name : {"甲", "乙"}) {
        // One responder for each member, so a message raised by the second add cannot be mistaken
        // for one of the first.
        ScopedResponder answers;
        answers.onDialog([&](QDialog& d) {
            auto& card = dynamic_cast<TEditClientDetailForm&>(d);
            ASSERT_TRUE(rctest::Activate(&card));
            card.ZQDBEdit41->setFocus();
            formtest::TypeText(card.ZQDBEdit41, QString::fromUtf8(name));
            QTest::mouseClick(card.button_save, Qt::LeftButton);
            EXPECT_FALSE(card.CardQuery->Editing());
        });
        QTest::mouseClick(list->button_add, Qt::LeftButton);
        EXPECT_EQ(answers.texts(), QStringList());
    }
    EXPECT_EQ(Members(QStringLiteral("FAMILY_NAME")), QStringList({"甲", "乙"}));
    // 2024-03-05 09:30:15 gives 240305093015. The second member finds that taken and gets
    // 240305093016, the stamp one second later.
    EXPECT_EQ(Members(QStringLiteral("FAMILY_RECORD_ID")), QStringList({"240305093015", "240305093016"}));
}

// A room of a final status takes no new member; the core says why, and nothing is added.
TEST_F(Card, RefusesANewMemberInARoomOfAFinalStatus)
{
    SeedFieldTable();
    // Moves the register first, so the list opens on room F3 straight away.
    GoToRoom(QStringLiteral("F3"));
    openList();
    ScopedResponder answers;
    answers.onDialog([&](QDialog& d) {
        auto& card = dynamic_cast<TEditClientDetailForm&>(d);
        // The card does open, but without a new row in edit mode, so there is nothing to cancel.
        EXPECT_FALSE(card.CardQuery->Editing());
    });
    QTest::mouseClick(list->button_add, Qt::LeftButton);
    // The text is compared exactly, including the blanks around the status.
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("主档纪录状态为：  “售出 ”  的从档不能增加新记录")});
    EXPECT_TRUE(Members(QStringLiteral("FAMILY_NAME")).isEmpty());
}

} // namespace

namespace {

using familytest::Slot;
using zqtest::ScopedResponder;

// Adds nothing to the fixture; its test keeps the members list as a local.
class CardEnter : public familytest::FamilyFixture {};

// Enter in the card's combo editors: a pick-list editor opens its list while editing, an
// empty date editor its calendar; a choice moves the focus on, a cancel keeps it there; a
// date editor that holds a date, or any editor while browsing, just moves on.
TEST_F(CardEnter, OpensTheListOrTheCalendarAndMovesOnAfterAChoice)
{
    SeedFieldTable();
    // Gives the pick list one value, so its OK button has a row to take; the test clicks OK
    // without selecting anything.
    t.db().Exec(QStringLiteral("INSERT INTO ZQ_FAMILY_TEXT_FIELD1_TABLE (FAMILY_TEXT_FIELD1) VALUES ('男')"));
    AddMember(QStringLiteral("M1"), QStringLiteral("F1"), QStringLiteral("张小明"),
              {{QStringLiteral("FAMILY_DATE_FIELD1"), QStringLiteral("2001-02-03")}});
    AddMember(QStringLiteral("M2"), QStringLiteral("F1"), QStringLiteral("陈芳"));
    struct Case {
        const char* name;
        bool editing;
        int member; // row of the list
        const char* editor;
        int answer; // -1: no window expected, 0: cancelled, 1: chosen
        bool stays;
        const char* column;
        const char* value; // the column afterwards
    };
    // Row 0 is M1, which holds the date 2001-02-03, and row 1 is M2, which holds none. Edits are
    // cancelled at the end of each case, so "an empty date cancelled" again finds M2 without a
    // date although the case before it chose 1999-09-09.
    const Case cases[] = {
        {"a pick list chosen", true, 0, "ZQDBComboEdit_TEXT_FIELD1", 1, false, "FAMILY_TEXT_FIELD1", "男"},
        {"a pick list cancelled", true, 0, "ZQDBComboEdit_TEXT_FIELD2", 0, true, "FAMILY_TEXT_FIELD2", ""},
        {"a date held", true, 0, "ZQDBComboEdit_DATE_FIELD1", -1, false, "FAMILY_DATE_FIELD1", "2001-02-03"},
        {"an empty date chosen", true, 1, "ZQDBComboEdit_DATE_FIELD1", 1, false, "FAMILY_DATE_FIELD1", "1999-09-09"},
        {"an empty date cancelled", true, 1, "ZQDBComboEdit_DATE_FIELD1", 0, true, "FAMILY_DATE_FIELD1", ""},
        {"a pick list while browsing", false, 1, "ZQDBComboEdit_TEXT_FIELD1", -1, false, "FAMILY_TEXT_FIELD1", ""},
    };
    TSelectClientDetailForm list;
    list.Create();
    list.RoomQuery = &rooms;
    list.Rights.Add = true;
    ASSERT_TRUE(formtest::ShowActive(&list));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedResponder answers;
        answers.onDialog([&](QDialog& d) {
            auto& card = dynamic_cast<TEditClientDetailForm&>(d);
            ASSERT_TRUE(rctest::Activate(&card));
            // A handler for a second window is queued when the case expects one. If that window
            // never opens, the handler stays pending and the check at the end of the loop fails.
            if (c.answer >= 0)
                answers.onDialog([&c](QDialog& w) {
                    // The window's type tells which editor opened it: a pick list is confirmed as
                    // it stands, a calendar gets its date first.
                    if (c.answer == 0) {
                        w.reject();
                    } else if (auto* pick = dynamic_cast<TSelectEditForm*>(&w)) {
                        QTest::mouseClick(pick->button_Ok, Qt::LeftButton);
                    } else if (auto* calendar = dynamic_cast<TDateForm*>(&w)) {
                        calendar->Calendar->setSelectedDate(QDate(1999, 9, 9));
                        QTest::mouseClick(calendar->button_ok, Qt::LeftButton);
                    }
                });
            QWidget* e = card.findChild<QWidget*>(QString::fromLatin1(c.editor));
            ASSERT_NE(e, nullptr);
            e->setFocus();
            formtest::Press(&card, Qt::Key_Return);
            // By now the opened window has been answered, so the focus is final: still on the
            // editor after a cancel, elsewhere after a choice or where no window came.
            EXPECT_EQ(card.focusWidget() == e, c.stays);
            // Read from the card's row before the cancel below throws the edit away; the table
            // itself never receives the value.
            EXPECT_EQ(card.CardQuery->FieldByName(QString::fromLatin1(c.column)).AsString(), QString::fromUtf8(c.value));
            if (card.CardQuery->Editing()) QTest::mouseClick(card.button_cancel, Qt::LeftButton);
        });
        // The handler above has only been queued; it runs inside the click or double click below.
        // The list is put on the case's row by stepping from the first.
        list.Query.First();
        for (int i = 0; i < c.member; ++i) list.Query.Next();
        // The edit button opens the card in edit mode, a double click on the grid opens it for
        // browsing.
        if (c.editing) QTest::mouseClick(list.button_edit, Qt::LeftButton);
        else list.DBGridDblClick(&list);
        EXPECT_EQ(answers.pendingAnswers(), 0);
    }
}

} // namespace
