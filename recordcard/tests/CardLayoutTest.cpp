/*
 * Shows an edit card on a field table written for the case and compares the widgets' positions,
 * widths and visibility with literal pixel values. A table row gives a column, an input type, a
 * slot and a caption, which the card turns into editors and labels. The fixture's show() writes
 * the table, opens both datasets, hands them to a created card and activates it, in that order;
 * expectLayout() then reads the geometry back. The descriptor supplies what the table does not
 * hold, such as widening, the note rule and the key's design caption. The last test builds its
 * card by hand on an altered descriptor.
 */
#include "recordcard/TEditRecordCardForm.h"

#include "core/TZQQuery.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/Dataset.h"
#include "recordcard/tests/RecordFixture.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

using rctest::Families;
using rctest::Repairs;

// What one editor or label shows once the card is laid out: where it stands and how wide
// it is (-1: any), or that it waits out of sight (parked) or is hidden.
struct Expect {
    // The text after "label" is read as a slot number, so "label33" is the label of slot 33.
    // "label1" is the key's own label, reached through KeyLabel.
    const char* name; // an editor's name, or "label<n>"
    int x = -1;
    int y = -1;
    int width = -1;
    // Differs from parked: a parked editor still counts as visible and is expected at y 1000,
    // whereas a hidden widget fails isVisibleTo() and its x, y and width are not compared.
    bool hidden = false;
};

struct LayoutCase {
    const char* name;
    bool repairs; // the 33-slot instance, else the 21-slot one
    std::vector<rctest::FieldSlot> rows;
    // Widgets left out of this list are not checked at all, so a case names just those its rule
    // affects.
    std::vector<Expect> expect;
};

class CardLayout : public rctest::RecordFixture {
protected:
    // The card of `d` shown on a field table of these rows (the key and the note added
    // unless given; without them where `keyless`).
    std::unique_ptr<TEditRecordCardForm> show(const TRecordCardDescriptor& d, const std::vector<rctest::FieldSlot>& rows,
                                              bool keyless = false)
    {
        WriteFieldTable(d, rows);
        // WriteFieldTable adds the key row even when the case does not want it, so it is taken out
        // afterwards, and before the table is opened for the card.
        if (keyless)
            t.db().Exec(QStringLiteral("DELETE FROM %1 WHERE FIELD_NAME = '%2'").arg(d.FieldTable, d.KeyColumn));
        // The fixture owns both datasets and the card gets plain pointers to them. A second call
        // replaces them, so the card of the previous call must be gone by then; the loops below
        // ensure this by holding the card inside the loop body.
        records_ = OpenRecords(d);
        fields_ = OpenFieldTable(d);
        auto card = std::make_unique<TEditRecordCardForm>(d);
        card->Create();
        card->CardQuery = records_.get();
        card->FieldQuery = fields_.get();
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(formtest::ShowActive(card.get()));
        return card;
    }

    static void expectLayout(TEditRecordCardForm& card, const std::vector<Expect>& expect)
    {
        for (const Expect& e : expect) {
            const QString name = QString::fromLatin1(e.name);
            QWidget* w = name == QLatin1String("label1")          ? card.KeyLabel
                         : name.startsWith(QLatin1String("label")) ? card.SlotLabel(name.mid(5).toInt())
                                                                   : card.Editor(name);
            // A missing widget ends this function, so the remaining expectations of the case are
            // skipped, but the caller's loop goes on to the next case.
            ASSERT_NE(w, nullptr) << e.name;
            if (e.hidden) {
                EXPECT_FALSE(w->isVisibleTo(&card)) << e.name;
                continue;
            }
            // Visibility is asked relative to the card, so it does not depend on the card itself
            // being on screen.
            EXPECT_TRUE(w->isVisibleTo(&card)) << e.name;
            if (e.x >= 0) {
                EXPECT_EQ(w->x(), e.x) << e.name;
            }
            if (e.y >= 0) {
                EXPECT_EQ(w->y(), e.y) << e.name;
            }
            if (e.width >= 0) {
                EXPECT_EQ(w->width(), e.width) << e.name;
            }
        }
    }

private:
    std::unique_ptr<TZQQuery> records_;
    std::unique_ptr<zq::Dataset> fields_;
};

TEST_F(CardLayout, EditorsStandWhereTheFieldTableSaysOnBothInstances)
{
    // Slots run four to a row, 201 pixels apart from x 63, with rows 20 apart from y 10. Slot 32
    // is thus the fourth of row 8: x 63 + 3 * 201 = 666, y 10 + 7 * 20 = 150. Labels stand 4 lower
    // than their editor. A plain editor is 135 wide; taking one more slot gives 201 + 135 = 336,
    // and the whole row 3 * 201 + 135 = 738.
    const LayoutCase cases[] = {
        {"key and note only: the note moves up to row 2", true, {}, {{"ZQDBEdit_TEXT_NOTE", 63, 30, 738}, {"label33", -1, 34}}},
        {"key and note only, 21 slots", false, {}, {{"ZQDBEdit_TEXT_FIELD13", 63, 30, 738}, {"label21", -1, 34}}},
        {"the last grid row used keeps the note in its row", true,
         {{"DEMAND_NUMBER_FIELD1", "T", 32, "数量"}},
         {{"ZQDBEdit_TEXT_NOTE", 63, 170}, {"ZQDBEdit_NUMBER_FIELD1", 666, 150, 135}}},
        {"the last grid row used, 21 slots", false,
         {{"FAMILY_TEXT_FIELD1", "T", 20, "籍贯"}},
         {{"ZQDBEdit_TEXT_FIELD13", 63, 110}, {"ZQDBEdit_TEXT_FIELD1", 666, 90, 135}}},
        {"a text before three free slots widens over the row", true,
         {{"DEMAND_TEXT_FIELD1", "T", 5, "维修人员"}, {"DEMAND_NUMBER_FIELD1", "T", 32, "数量"}},
         {{"ZQDBEdit_TEXT_FIELD1", 63, 30, 738}}},
        {"before one free slot and a used one it takes one more slot", true,
         {{"DEMAND_TEXT_FIELD1", "DT", 5, "维修人员"}, {"DEMAND_TEXT_FIELD2", "T", 7, "故障部位"},
          {"DEMAND_NUMBER_FIELD1", "T", 32, "数量"}},
         {{"ZQDBComboEdit_TEXT_FIELD1", 63, 30, 336}, {"ZQDBEdit_TEXT_FIELD2", 465, 30, 336}}},
        {"the 21-slot instance never widens", false,
         {{"FAMILY_TEXT_FIELD1", "T", 5, "籍贯"}, {"FAMILY_TEXT_FIELD2", "T", 20, "单位"}},
         {{"ZQDBEdit_TEXT_FIELD1", 63, 30, 135}}},
        {"dates and numbers never widen", true,
         {{"DEMAND_DATE_FIELD1", "D", 9, "回访日期"}, {"DEMAND_NUMBER_FIELD2", "T", 13, "人工费用"},
          {"DEMAND_NUMBER_FIELD1", "T", 32, "数量"}},
         {{"ZQDBComboEdit_DATE_FIELD1", 63, 50, 135}, {"ZQDBEdit_NUMBER_FIELD2", 63, 70, 135}}},
        {"DT gives the pick combo, T the plain edit, the other waits out of sight", true,
         {{"DEMAND_TEXT_FIELD3", "DT", 2, "报修类别"}, {"DEMAND_TEXT_FIELD4", "T", 3, "联系电话"},
          {"DEMAND_TEXT_FIELD5", "T", 4, "联系人"}},
         {{"ZQDBComboEdit_TEXT_FIELD3", 264, 10, 135}, {"ZQDBEdit_TEXT_FIELD3", -1, 1000},
          {"ZQDBEdit_TEXT_FIELD4", 465, 10, 135}, {"ZQDBComboEdit_TEXT_FIELD4", -1, 1000}}},
        {"a date-time pair: the date and its time beside it", true,
         {{"DEMAND_DATE_TIME", "D", 2, "报修时间"}},
         {{"ZQDBComboEdit_DEMAND_DATE", 264, 10, 96}, {"ZQDBEdit_DEMAND_TIME", 360, 10, 39}}},
        {"a free slot 2 has no label", true,
         {{"DEMAND_TEXT_FIELD1", "T", 3, "维修人员"}},
         {{"label2", -1, -1, -1, true}, {"label3", -1, 14}}},
        {"a free slot 2 has no label, 21 slots", false,
         {{"FAMILY_TEXT_FIELD1", "T", 3, "籍贯"}},
         {{"label2", -1, -1, -1, true}, {"label3", -1, 14}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TRecordCardDescriptor& d = c.repairs ? Repairs() : Families();
        std::unique_ptr<TEditRecordCardForm> card = show(d, c.rows);
        expectLayout(*card, c.expect);
    }
}

// The layout options a module sets: the note rule of fixed tests, a number column in slot
// 1, a special column picked only and kept narrow or widened.
TEST_F(CardLayout, TheModulesLayoutOptionsPlaceTheEditorsItsWay)
{
    // Static, so that the case table can keep the address of the altered copy; the shared
    // Families() descriptor stays as it is for other tests.
    static const TRecordCardDescriptor fixedTests = [] {
        TRecordCardDescriptor d = Families();
        d.NoteRow = TNoteRowRule::FixedRowTests;
        return d;
    }();
    static const TRecordCardDescriptor numberInSlot1 = [] {
        TRecordCardDescriptor d = rctest::Events();
        d.NumberInSlot1 = true;
        return d;
    }();
    struct OptionCase {
        const char* name;
        const TRecordCardDescriptor* d;
        std::vector<rctest::FieldSlot> rows;
        bool keyless;
        std::vector<Expect> expect;
    };
    // Under the fixed-tests rule the note lands on the first free row in these cases, even with a
    // used row beneath it. With slots 6 and 13 used (rows 2 and 4), row 3 is free and the note
    // goes to y 50, while the text of slot 13 stays at y 70. With slots 6, 10, 14 and 18, rows 2
    // to 5 are all taken and the note stays at y 110.
    const OptionCase cases[] = {
        {"fixed tests: key and note only", &fixedTests, {}, false, {{"ZQDBEdit_TEXT_FIELD13", 63, 30}, {"label21", -1, 34}}},
        {"fixed tests: row 2 used, rows 3 to 5 free", &fixedTests, {{"FAMILY_TEXT_FIELD1", "T", 6, "籍贯"}}, false,
         {{"ZQDBEdit_TEXT_FIELD13", 63, 50}, {"label21", -1, 54}}},
        {"fixed tests: row 3 free, row 4 used stays below the note", &fixedTests,
         {{"FAMILY_TEXT_FIELD1", "T", 6, "籍贯"}, {"FAMILY_TEXT_FIELD2", "T", 13, "单位"}}, false,
         {{"ZQDBEdit_TEXT_FIELD13", 63, 50}, {"ZQDBEdit_TEXT_FIELD2", 63, 70}}},
        {"fixed tests: only row 4 used, rows 2 and 3 free", &fixedTests, {{"FAMILY_TEXT_FIELD2", "T", 13, "单位"}}, false,
         {{"ZQDBEdit_TEXT_FIELD13", 63, 30}, {"ZQDBEdit_TEXT_FIELD2", 63, 70}}},
        {"fixed tests: the last row free alone", &fixedTests,
         {{"FAMILY_TEXT_FIELD1", "T", 6, "籍贯"}, {"FAMILY_TEXT_FIELD2", "T", 10, "单位"}, {"FAMILY_TEXT_FIELD3", "T", 14, "职业"}},
         false, {{"ZQDBEdit_TEXT_FIELD13", 63, 90}, {"label21", -1, 94}}},
        {"fixed tests: every row used keeps the note", &fixedTests,
         {{"FAMILY_TEXT_FIELD1", "T", 6, "籍贯"}, {"FAMILY_TEXT_FIELD2", "T", 10, "单位"}, {"FAMILY_TEXT_FIELD3", "T", 14, "职业"},
          {"FAMILY_TEXT_FIELD4", "T", 18, "电话"}},
         false, {{"ZQDBEdit_TEXT_FIELD13", 63, 110}}},
        {"a number in slot 1 takes the key's place and label", &numberInSlot1, {{"EVENT_NUMBER_FIELD1", "T", 1, "数量"}},
         true, {{"ZQDBEdit_NUMBER_FIELD1", 63, 10, 135}}},
        {"a number in slot 1 elsewhere waits out of sight", &rctest::Events(), {{"EVENT_NUMBER_FIELD1", "T", 1, "数量"}},
         true, {{"ZQDBEdit_NUMBER_FIELD1", -1, 1000}}},
        {"a picked special column never widens", &rctest::Events(), {{"EVENT_EMPLOYEE_NAME", "DT", 5, "处理人员"}}, false,
         {{"ZQDBComboEdit_EMPLOYEE_NAME", 63, 30, 135}, {"label5", -1, 34}}},
        {"a special column typed has no editor of its own", &rctest::Events(), {{"EVENT_EMPLOYEE_NAME", "T", 5, "处理人员"}},
         false, {{"ZQDBComboEdit_EMPLOYEE_NAME", -1, 1000}, {"label5", -1, -1, -1, true}}},
        {"a special column that widens", &rctest::Works(),
         {{"WORK_ROOM_ADD", "DT", 7, "物业位置"}, {"WORK_NUMBER_FIELD1", "T", 32, "数量"}}, false,
         {{"ZQDBComboEdit_ROOM_ADD", 465, 30, 336}}},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TEditRecordCardForm> card = show(*c.d, c.rows, c.keyless);
        expectLayout(*card, c.expect);
        // Compares addresses, not contents: the case must point at this very object for the
        // caption check to run.
        if (c.d == &numberInSlot1) {
            EXPECT_EQ(card->KeyLabel->text(), QStringLiteral("数量"));
        }
        // The case name takes part in the test here. An Events() case is checked for the absent
        // plain editor if its name contains "special", so renaming one can silently drop the
        // check. The widening case also has the word but uses Works(), so it is left out.
        if (c.d == &rctest::Events() && QString::fromUtf8(c.name).contains(QStringLiteral("special"))) {
            EXPECT_EQ(card->Editor(QStringLiteral("ZQDBEdit_EMPLOYEE_NAME")), nullptr) << "picked only";
        }
    }
}

// The key row is deleted from the field table, so the label can't come from there. With a design
// caption the label shows it and the key editor stays bound to EVENT_ID; with an empty one the
// label reads 未定义 and the editor is not bound to that column.
TEST_F(CardLayout, WithoutAKeyRowTheKeyKeepsItsDesignCaptionAndBindingOutOfTheTabOrder)
{
    struct Case {
        const char* name;
        const char* designCaption;
        const char* label;
        bool bound;
    };
    const Case cases[] = {{"a design caption", "档案编号", "档案编号", true}, {"none", "", "未定义", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRecordCardDescriptor d = rctest::Events();
        d.KeyDesignCaption = QString::fromUtf8(c.designCaption);
        std::unique_ptr<TEditRecordCardForm> card = show(d, {{"EVENT_TEXT_FIELD1", "T", 2, "内容"}}, true);
        EXPECT_EQ(card->KeyLabel->text(), QString::fromUtf8(c.label));
        // Compares two truth values, so the case without a caption fails if the editor is bound
        // after all.
        EXPECT_EQ(card->KeyEditor->DataField() == QLatin1String("EVENT_ID"), c.bound);
        if (c.bound) {
            // ClickFocus lets a mouse click reach the key but makes Tab pass it by.
            EXPECT_EQ(card->KeyEditor->focusPolicy(), Qt::ClickFocus);
        }
    }
}

TEST_F(CardLayout, ANameFixedInSlotTwoKeepsItsWidthAsTheKeyDoes)
{
    // A 21-slot card that widens and fixes a name in slot 2, as the employees' does.
    TRecordCardDescriptor d = Families();
    // Needed because the 21-slot descriptor does not widen by itself; without it the 738 expected
    // below would not come about.
    d.Widening = true;
    for (TRecordCardKind& k : d.Catalogue)
        if (k.Column == QLatin1String("FAMILY_TEXT_FIELD1")) {
            k.Kind = TCardColumnKind::Name;
            // One slot as both first and last pins the column to slot 2.
            k.FirstSlot = k.LastSlot = 2;
        }
    d.FixedSlot2Column = QStringLiteral("FAMILY_TEXT_FIELD1");
    // Slots 3 and 4 are free behind the name, so a widened editor there would measure 2 * 201 +
    // 135 = 537. Slot 5 has 6 to 8 free behind it and does take the full row.
    WriteFieldTable(d, {{"FAMILY_TEXT_FIELD1", "T", 2, "姓名"}, {"FAMILY_TEXT_FIELD2", "T", 5, "单位"}});
    // Declared before the card so that both datasets outlive it: locals are destroyed in reverse
    // order, and the card holds plain pointers to them.
    std::unique_ptr<TZQQuery> records = OpenRecords(d);
    std::unique_ptr<zq::Dataset> fields = OpenFieldTable(d);
    TEditRecordCardForm card(d);
    card.Create();
    card.CardQuery = records.get();
    card.FieldQuery = fields.get();
    ASSERT_TRUE(formtest::ShowActive(&card));
    // Compares the whole rectangle, so the height of 20 is fixed here too, which expectLayout()
    // does not look at.
    EXPECT_EQ(card.Editor(QStringLiteral("ZQDBEdit_TEXT_FIELD1"))->geometry(), QRect(264, 10, 135, 20));
    EXPECT_EQ(card.Editor(QStringLiteral("ZQDBEdit_TEXT_FIELD2"))->width(), 738) << "the other texts widen";
}

} // namespace
