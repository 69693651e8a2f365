/*
 * Checks where the slots of the room card stand, pixel by pixel, on the editor, on the read-only
 * card and in the preview of the set-up window. Each case writes its field rows with SetFields,
 * reopens the field dataset so that it sees them, shows a fresh window and compares editors and
 * labels by object name. The card's places follow a grid of four columns and five rows: slot n has
 * left 63 + 201 × ((n - 1) % 4) and top 10 + 20 × ((n - 1) / 4), so slot 20 stands at 666, 90.
 * Slot 21 is the note, which has no fixed row.
 */
#include "rooms/TEditRoomForm.h"
#include "rooms/TSetRoomFieldForm.h"
#include "rooms/TShowRoomForm.h"

#include "core/Globals.h"
#include "core/TZQQuery.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Dataset.h"
#include "rooms/tests/RoomCardSupport.h"
#include "rooms/tests/RoomTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using roomtest::FieldRow;

// Slots 1, 2 and 21 belong to these three columns; a case drops the name or the note, or moves the
// name, to show what the card does without it there.
constexpr FieldRow kKey{"ROOM_ID", "T", 1, "房号"};
constexpr FieldRow kName{"CLIENT_NAME", "T", 2, "租户名称"};
constexpr FieldRow kNote{"ROOM_TEXT_NOTE", "T", 21, "备注"};

// Where an editor stands after the layout; top -1: parked out of sight.
struct Placed {
    const char* editor;
    // Left and width count only for an editor in sight: with top -1 the tests look at y alone, so
    // the 63 and 135 written there are filler.
    int left;
    int top;
    int width;
};

// Field rows and the card they must give. The lists may be partial: an editor or label that is not
// named goes unchecked, apart from the note and Label21, which noteTop covers for each case.
struct LayoutCase {
    const char* name;
    std::vector<FieldRow> rows;
    std::vector<Placed> placed;
    std::vector<int> hiddenLabels;
    std::vector<std::pair<int, const char*>> shownLabels;
    int noteTop; // -1: no note row on the card
};

// A widening editor gains 201 for each free slot that follows it directly in its row: 135, 336,
// 537, 738. From slot 5 with 6 to 8 free that gives 63 + 738 = 801, the right edge of column 4
// (666 + 135). The note takes the first row without a used slot: top 30 when only slots 1 and 2
// are in use, 110 when all five rows are.
const std::vector<LayoutCase>& layoutCases()
{
    // In the 未定义 case slot 6 counts as free for slot 5, which widens to 738, yet the column in
    // slot 6 is still placed at 264 and widens over 7 and 8 to 537. In the case with rows 1, 2, 4
    // and 5, slots 13 and 17 fall in the rows at 70 and 90, which leaves 50 for the note.
    static const std::vector<LayoutCase> cases = {
        {"the name over two free slots; the note under the first row",
         {kKey, kName, kNote},
         {{"ZQDBEdit41", 63, 10, 135}, {"ZQDBEdit_CLIENT_NAME", 264, 10, 537}, {"ZQDBEdit_ROOM_TEXT_NOTE", 63, 30, 738}},
         {3, 4, 5, 6, 7, 8, 20},
         {{1, "房号"}, {2, "租户名称"}, {21, "备注"}},
         30},
        {"one free slot before a used one widens to 336",
         {kKey, kName, {"ROOM_TEXT_FIELD3", "T", 3, "合同"}, {"ROOM_TEXT_FIELD4", "T", 4, "电话"},
          {"ROOM_TEXT_FIELD5", "T", 5, "甲"}, {"ROOM_TEXT_FIELD6", "T", 7, "乙"}, kNote},
         {{"ZQDBEdit_CLIENT_NAME", 264, 10, 135}, {"ZQDBEdit_ROOM_TEXT_FIELD5", 63, 30, 336},
          {"ZQDBEdit_ROOM_TEXT_FIELD6", 465, 30, 336}, {"ZQDBEdit_ROOM_TEXT_NOTE", 63, 50, 738}},
         {6, 8, 9},
         {{5, "甲"}, {7, "乙"}},
         50},
        {"three free slots give 738; dates and numbers never widen; every row used keeps the note",
         {kKey, kName, {"ROOM_TEXT_FIELD5", "DT", 5, "类型"}, {"ROOM_DATE_FIELD1", "D", 9, "入住"},
          {"ROOM_NUMBER_FIELD1", "T", 13, "面积"}, {"ROOM_BUILD_AREA", "T", 20, "建面"}, kNote},
         {{"ZQDBComboEdit_ROOM_TEXT_FIELD5", 63, 30, 738}, {"ZQDBEdit_ROOM_TEXT_FIELD5", 63, -1, 135},
          {"ZQDBComboEdit_ROOM_DATE_FIELD1", 63, 50, 135}, {"ZQDBEdit_ROOM_NUMBER_FIELD1", 63, 70, 135},
          {"ZQDBEdit_ROOM_BUILD_AREA", 666, 90, 135}, {"ZQDBEdit_ROOM_TEXT_NOTE", 63, 110, 738}},
         {6, 10, 14, 17},
         {{9, "入住"}, {13, "面积"}, {20, "建面"}},
         110},
        {"a caption reading 未定义 leaves its slot free",
         {kKey, kName, {"ROOM_TEXT_FIELD5", "T", 5, "甲"}, {"ROOM_TEXT_FIELD7", "T", 6, "未定义"}, kNote},
         {{"ZQDBEdit_ROOM_TEXT_FIELD5", 63, 30, 738}, {"ZQDBEdit_ROOM_TEXT_FIELD7", 264, 30, 537}},
         {6},
         {{5, "甲"}},
         50},
        {"a kind that does not suit its column is placed nowhere",
         {kKey, kName, {"ROOM_DATE_FIELD1", "T", 9, "日期"}, {"ROOM_NUMBER_FIELD1", "DT", 10, "数"},
          {"ROOM_TEXT_FIELD1", "D", 11, "字"}, kNote},
         {{"ZQDBComboEdit_ROOM_DATE_FIELD1", 63, -1, 135}, {"ZQDBEdit_ROOM_NUMBER_FIELD1", 63, -1, 135},
          {"ZQDBEdit_ROOM_TEXT_FIELD1", 63, -1, 135}, {"ZQDBComboEdit_ROOM_TEXT_FIELD1", 63, -1, 135},
          {"ZQDBEdit_ROOM_TEXT_NOTE", 63, 30, 738}},
         {9, 10, 11},
         {},
         30},
        {"slots the member does not take bind and place nothing; no note row, no note",
         {kKey, {"ROOM_TEXT_FIELD2", "T", 2, "乙"}, {"ROOM_TEXT_FIELD3", "T", 25, "丙"}},
         {{"ZQDBEdit_ROOM_TEXT_FIELD2", 63, -1, 135}, {"ZQDBEdit_ROOM_TEXT_FIELD3", 63, -1, 135},
          {"ZQDBEdit_ROOM_TEXT_NOTE", 63, -1, 738}},
         {21},
         {{2, "档案名称"}},
         -1},
        {"the name in slot 7 leaves slot 2 its design caption",
         {kKey, {"CLIENT_NAME", "T", 7, "租户"}, kNote},
         {{"ZQDBEdit_CLIENT_NAME", 465, 30, 336}, {"ZQDBEdit_ROOM_TEXT_NOTE", 63, 50, 738}},
         {3, 4, 5, 6, 8},
         {{2, "档案名称"}, {7, "租户"}},
         50},
        {"rows 1, 2, 4 and 5 used: the note takes row 3",
         {kKey, kName, {"ROOM_TEXT_FIELD5", "T", 5, "甲"}, {"ROOM_TEXT_FIELD6", "T", 13, "乙"},
          {"ROOM_TEXT_FIELD7", "T", 17, "丙"}, kNote},
         {{"ZQDBEdit_ROOM_TEXT_FIELD6", 63, 70, 738}, {"ZQDBEdit_ROOM_TEXT_NOTE", 63, 50, 738}},
         {9, 10, 11, 12},
         {},
         50},
        {"an empty field table", {}, {{"ZQDBEdit41", 63, 10, 135}, {"ZQDBEdit_ROOM_TEXT_NOTE", 63, 30, 738}},
         {3, 4, 5},
         {{1, "资料编号"}, {2, "资料名称"}, {21, "备注"}},
         30},
    };
    return cases;
}

class RoomCardLayout : public ::testing::Test {
protected:
    // The rooms stay open for the whole test, since the cases change only the field table. The
    // field dataset gets just its SQL here and opens once a case has written its rows.
    RoomCardLayout()
    {
        rooms.SetTableName(QStringLiteral("ZQ_ROOM_TABLE"));
        rooms.SetSQL(QStringLiteral("SELECT * FROM ZQ_ROOM_TABLE"));
        rooms.OpenWithHooks();
        fields.SetSQL(QStringLiteral("SELECT  *  FROM  SYS_ROOM_FIELD_TABLE  ORDER BY FIELD_ORDER"));
    }

    // Returns a shown editor over the field rows written last. The form holds plain pointers to
    // the fixture's datasets, which must therefore outlive it, and it gets both before it is
    // shown.
    std::unique_ptr<TEditRoomForm> editor()
    {
        fields.Close();
        fields.Open();
        auto form = std::make_unique<TEditRoomForm>();
        form->Create();
        form->CardQuery = &rooms;
        form->FieldQuery = &fields;
        // EXPECT, because an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(formtest::ShowActive(form.get()));
        return form;
    }

    // Takes the base class, so that one set of expectations serves the editor and the read-only
    // card. A failing ASSERT leaves only this function; the calling test goes on.
    static void check(const TRoomCardForm& form, const LayoutCase& c)
    {
        for (const Placed& p : c.placed) {
            SCOPED_TRACE(p.editor);
            const QWidget* e = form.RoomEditor(QString::fromLatin1(p.editor));
            ASSERT_TRUE(e);
            if (p.top < 0) {
                EXPECT_GE(e->y(), 1000) << "out of sight";
                continue;
            }
            EXPECT_EQ(e->geometry(), QRect(p.left, p.top, p.width, 20));
            EXPECT_TRUE(e->isVisibleTo(&form));
        }
        auto label = [&form](int n) { return form.findChild<QLabel*>(QStringLiteral("Label%1").arg(n)); };
        for (int n : c.hiddenLabels) EXPECT_FALSE(label(n)->isVisibleTo(&form)) << "Label" << n;
        for (const auto& [n, caption] : c.shownLabels) {
            EXPECT_TRUE(label(n)->isVisibleTo(&form)) << "Label" << n;
            EXPECT_EQ(label(n)->text(), QString::fromUtf8(caption)) << "Label" << n;
        }
        const QWidget* note = form.RoomEditor(QStringLiteral("ZQDBEdit_ROOM_TEXT_NOTE"));
        if (c.noteTop < 0) {
            EXPECT_FALSE(label(21)->isVisibleTo(&form));
            EXPECT_GE(note->y(), 1000);
        } else {
            EXPECT_EQ(note->y(), c.noteTop);
            EXPECT_EQ(label(21)->y(), c.noteTop + 4) << "the note's label follows its editor";
            // QRect::right() is left + width - 1, so the label's last pixel is 60 and two pixels
            // stay free before the editor at 63.
            EXPECT_EQ(label(21)->geometry().right(), 60) << "right-aligned against the editor";
        }
    }

    // Declared first and so destroyed last, after the two datasets that read from it.
    zqtest::TestDatabase t;
    TZQQuery rooms;
    zq::Dataset fields;
};

TEST_F(RoomCardLayout, TheEditorAndTheReadOnlyCardLayTheSlotsOutAlike)
{
    for (const LayoutCase& c : layoutCases()) {
        SCOPED_TRACE(c.name);
        roomtest::SetFields(t.db(), c.rows);
        {
            // The block ends the editor and its trace before the read-only card opens over the
            // same rooms.
            SCOPED_TRACE("editor");
            auto form = editor();
            check(*form, c);
            if (c.rows.empty()) {
                EXPECT_EQ(form->KeyEditor->property("TabOrder").toInt(), 0);
                EXPECT_EQ(form->NoteEditor->property("TabOrder").toInt(), 21) << "the empty table's note";
            } else if (c.noteTop == 110) {
                // Only the case with all five rows in use has its note at 110, so the number
                // singles it out.
                EXPECT_EQ(form->KeyEditor->property("TabOrder").toInt(), 0) << "the room number comes first";
                EXPECT_EQ(form->NoteEditor->property("TabOrder").toInt(), 22);
            }
        }
        // The read-only card writes its default rows into an empty table; with rows it
        // lays them out as the editor does.
        if (c.rows.empty()) continue;
        SCOPED_TRACE("read-only card");
        TShowRoomForm card;
        card.Create();
        card.SourceDataSet = &rooms;
        ASSERT_TRUE(formtest::ShowActive(&card));
        check(card, c);
    }
}

// The preview shows the slots as an administrator arranges them, so the card's rules for free
// slots do not apply: a free slot keeps its button, reading 未定义, an editor keeps its 135, and the
// note stays at the bottom however few rows are used.
TEST_F(RoomCardLayout, TheSetUpWindowPreviewsWithoutHidingWideningOrMovingUp)
{
    struct PreviewCase {
        const char* name;
        std::vector<FieldRow> rows;
        std::vector<Placed> placed;
        std::vector<std::pair<int, const char*>> buttons;
    };
    // Columns 3 and 4 start at 466 and 668 here, against 465 and 666 on the card. The note is 740
    // wide instead of 738, so that it still ends with column 4: 63 + 740 = 668 + 135 = 803.
    const PreviewCase cases[] = {
        {"columns 3 and 4 one and two pixels right of the card's; no widening",
         {kKey, kName, {"ROOM_TEXT_FIELD5", "T", 7, "甲"}, {"ROOM_DATE_FIELD2", "D", 8, "乙"}, kNote},
         {{"ZQDBEdit_ROOM_TEXT_FIELD5", 466, 30, 135}, {"ZQDBComboEdit_ROOM_DATE_FIELD2", 668, 30, 135},
          {"ZQDBEdit_CLIENT_NAME", 264, 10, 135}, {"ZQDBEdit_ROOM_ID", 63, 10, 135}, {"ZQDBEdit_ROOM_TEXT_NOTE", 63, 109, 740}},
         {{1, "房号"}, {2, "租户名称"}, {3, "未定义"}, {6, "未定义"}, {7, "甲"}, {8, "乙"}, {21, "备注"}}},
        {"a picked text column shows its combo; an ordinary column in slot 1, 2 or 21 places nothing",
         {kKey, kName, {"ROOM_TEXT_FIELD2", "DT", 5, "类型"}, {"ROOM_TEXT_FIELD3", "T", 21, "丙"},
          {"ROOM_TEXT_FIELD4", "T", 2, "丁"}},
         {{"ZQDBComboEdit_ROOM_TEXT_FIELD2", 63, 30, 135}, {"ZQDBEdit_ROOM_TEXT_FIELD2", 63, -1, 135},
          {"ZQDBEdit_ROOM_TEXT_FIELD3", 63, -1, 135}, {"ZQDBEdit_ROOM_TEXT_FIELD4", 63, -1, 135}},
         {{5, "类型"}, {21, "未定义"}}},
        {"an empty field table",
         {},
         {{"ZQDBEdit_ROOM_TEXT_NOTE", 63, 109, 740}},
         {{1, "房号"}, {2, "租户名称"}, {12, "未定义"}, {13, "未定义"}, {20, "未定义"}, {21, "备注"}}},
    };
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.name);
        roomtest::SetFields(t.db(), c.rows);
        // SetFields wrote through the database, not through this dataset, which has to be reopened
        // to show the new rows.
        fields.Close();
        fields.Open();
        TSetRoomFieldForm setup;
        setup.Create();
        setup.FieldQuery = &fields;
        ASSERT_TRUE(formtest::ShowActive(&setup));
        EXPECT_EQ(setup.windowTitle(), QStringLiteral("物业资料字段设置窗口"));
        EXPECT_EQ(setup.HasFields(), !c.rows.empty());
        EXPECT_FALSE(setup.BitBtn1->isVisibleTo(&setup)) << "the rooms have no title to rename";
        for (const Placed& p : c.placed) {
            SCOPED_TRACE(p.editor);
            const QWidget* e = setup.PreviewEditor(QString::fromLatin1(p.editor));
            ASSERT_TRUE(e);
            if (p.top < 0)
                EXPECT_GE(e->y(), 1000);
            else
                EXPECT_EQ(e->geometry(), QRect(p.left, p.top, p.width, 20));
        }
        for (const auto& [n, caption] : c.buttons) {
            EXPECT_EQ(setup.SpeedButton(n)->text(), QString::fromUtf8(caption)) << "slot " << n;
            EXPECT_TRUE(setup.SpeedButton(n)->isVisibleTo(&setup)) << "slot " << n << ": nothing is hidden";
        }
    }
}

} // namespace
