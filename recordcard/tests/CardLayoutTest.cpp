#include "recordcard/TEditRecordCardForm.h"

#include "core/TZQQuery.h"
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
    const char* name; // an editor's name, or "label<n>"
    int x = -1;
    int y = -1;
    int width = -1;
    bool hidden = false;
};

struct LayoutCase {
    const char* name;
    bool repairs; // the 33-slot instance, else the 21-slot one
    std::vector<rctest::FieldSlot> rows;
    std::vector<Expect> expect;
};

class CardLayout : public rctest::RecordFixture {};

TEST_F(CardLayout, EditorsStandWhereTheFieldTableSaysOnBothInstances)
{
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
        WriteFieldTable(d, c.rows);
        std::unique_ptr<TZQQuery> records = OpenRecords(d);
        std::unique_ptr<zq::Dataset> fields = OpenFieldTable(d);
        TEditRecordCardForm card(d);
        card.Create();
        card.CardQuery = records.get();
        card.FieldQuery = fields.get();
        ASSERT_TRUE(formtest::ShowActive(&card));
        for (const Expect& e : c.expect) {
            const QString name = QString::fromLatin1(e.name);
            QWidget* w = name.startsWith(QLatin1String("label")) ? card.SlotLabel(name.mid(5).toInt()) : card.Editor(name);
            ASSERT_NE(w, nullptr) << e.name;
            if (e.hidden) {
                EXPECT_FALSE(w->isVisibleTo(&card)) << e.name;
                continue;
            }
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
        card.hide();
    }
}

TEST_F(CardLayout, ANameFixedInSlotTwoKeepsItsWidthAsTheKeyDoes)
{
    // A 21-slot card that widens and fixes a name in slot 2, as the employees' does.
    TRecordCardDescriptor d = Families();
    d.Widening = true;
    for (TRecordCardKind& k : d.Catalogue)
        if (k.Column == QLatin1String("FAMILY_TEXT_FIELD1")) {
            k.Kind = TCardColumnKind::Name;
            k.FirstSlot = k.LastSlot = 2;
        }
    d.FixedSlot2Column = QStringLiteral("FAMILY_TEXT_FIELD1");
    WriteFieldTable(d, {{"FAMILY_TEXT_FIELD1", "T", 2, "姓名"}, {"FAMILY_TEXT_FIELD2", "T", 5, "单位"}});
    std::unique_ptr<TZQQuery> records = OpenRecords(d);
    std::unique_ptr<zq::Dataset> fields = OpenFieldTable(d);
    TEditRecordCardForm card(d);
    card.Create();
    card.CardQuery = records.get();
    card.FieldQuery = fields.get();
    ASSERT_TRUE(formtest::ShowActive(&card));
    EXPECT_EQ(card.Editor(QStringLiteral("ZQDBEdit_TEXT_FIELD1"))->geometry(), QRect(264, 10, 135, 20));
    EXPECT_EQ(card.Editor(QStringLiteral("ZQDBEdit_TEXT_FIELD2"))->width(), 738) << "the other texts widen";
}

} // namespace
