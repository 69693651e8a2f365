/*
 * Tests the parking register as a user meets it: its first opening, its sort order, its refusals
 * without an estate, and spaces whose estate no longer exists. The fixture stores three spaces but
 * leaves the field table empty, so the first opening has to fill it. Each test queues its answers
 * to the find and sort windows, or lets OpenAt do so, and then reads the grid, the query or the
 * database. Clicks that open a card run their checks from inside that card.
 */
#include "core/Globals.h"
#include "core/TZQQuery.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/Dataset.h"
#include "recordcard/TEditRecordCardForm.h"
#include "records/parking/TClientParkingSpaceForm.h"
#include "records/parking/tests/ParkingFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using parkingtest::Column;
using parkingtest::OrderOf;
using parkingtest::Parking;
using zqtest::ScopedResponder;

// Three spaces whose orders by number and by start date differ.
class ParkingRegister : public parkingtest::ParkingFixture {
protected:
    // By number the spaces run P01, P02, P03; by start date they run P03 (March), P02 (April), P01
    // (May). The two orders are exact opposites, so a wrong ORDER BY cannot pass by chance. Seed()
    // is not called here, because the first test needs the field table empty.
    ParkingRegister()
    {
        // This is the one space with a start time as well as a date, which lets the first test
        // check how the two are joined in the date-time column.
        AddSpace(QStringLiteral("A1"), QStringLiteral("001"), QStringLiteral("P03"), QStringLiteral("未审核"),
                 {{QStringLiteral("PARKING_START_DATE"), QStringLiteral("2024-03-01")},
                  {QStringLiteral("PARKING_START_TIME"), QStringLiteral("08:00")}});
        AddSpace(QStringLiteral("A2"), QStringLiteral("001"), QStringLiteral("P01"), QStringLiteral("已审核"),
                 {{QStringLiteral("PARKING_START_DATE"), QStringLiteral("2024-05-01")}});
        AddSpace(QStringLiteral("A3"), QStringLiteral("002"), QStringLiteral("P02"), QStringLiteral("未审核"),
                 {{QStringLiteral("PARKING_START_DATE"), QStringLiteral("2024-04-01")}});
    }
};

// Opens the register twice. The first opening must fill the empty field table and show the
// matching columns; the second must keep a caption that was changed in between.
TEST_F(ParkingRegister, FirstOpeningSeedsTheDefaultRowsOnceAndShowsTheirColumns)
{
    {
        // The block destroys the first register and its responder before the table is changed and
        // the register opened again.
        ScopedResponder answers;
        QStringList offered;
        // Besides choosing entry 1, the number, this records the entries the sort window offers.
        // The list below must match the six rows marked 是.
        answers.onDialog(rctest::AllRecords).onDialog(parkingtest::SortBy(1, &offered));
        auto form = OpenRegister();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("停车位管理窗口"));
        EXPECT_EQ(offered, (QStringList{"按车位号排序", "按车位位置排序", "按车牌号排序", "按车身颜色排序", "按车主姓名排序",
                                        "按联系电话排序"}));
        EXPECT_EQ(Column(form->Query, QStringLiteral("PARKING_ID")), (QStringList{"P01", "P02", "P03"}));
        const QStringList shown = parkingtest::ShownCaptions(*form->DBGrid1);
        EXPECT_EQ(shown.mid(0, 9),
                  (QStringList{"状态", "车位号", "车位位置", "车牌号", "车身颜色", "车主姓名", "联系电话", "物业位置", "备注"}));
        // The six audit columns are sorted on both sides, so the test fixes which captions appear
        // after the first nine but not their order.
        QStringList audit = shown.mid(9);
        audit.sort();
        QStringList expectedAudit{"审核人员", "审核日期", "修改人员", "修改日期", "建档人员", "建档日期"};
        expectedAudit.sort();
        EXPECT_EQ(audit, expectedAudit);
        EXPECT_EQ(form->DBGrid1->FooterValue(form->DBGrid1->ColumnOfField(QStringLiteral("STATUS"))), QStringLiteral("合计"));
        // The footer under the number column counts the listed spaces, 3 here, while the one under
        // the status column holds the word for the total.
        EXPECT_EQ(form->DBGrid1->FooterValue(form->DBGrid1->ColumnOfField(QStringLiteral("PARKING_ID"))), QStringLiteral("3"));
        // Index 2 is the third row by number, P03, which is space A1: date 2024-03-01 and time
        // 08:00 appear as one value.
        EXPECT_EQ(Column(form->Query, QStringLiteral("PARKING_START_DATE_TIME")).value(2), QStringLiteral("2024-03-01 08:00"));
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    }
    // In SQL, joining text with NULL gives NULL, so COALESCE keeps the rows without a sort mark
    // readable, as in "PARKING_ROOM_ADD:7:". The caption is left out of this text, so the same
    // list still matches after the caption is changed.
    const QString rows = QStringLiteral("SELECT FIELD_NAME || ':' || FIELD_ORDER || ':' || COALESCE(FIELD_ORDER_TYPE, '') FROM "
                                        "SYS_CLIENT_PARKING_SPACE_FIELD_TABLE ORDER BY FIELD_ORDER");
    const QStringList seeded{"PARKING_ID:1:是",          "PARKING_TEXT_FIELD1:2:是", "PARKING_TEXT_FIELD2:3:是",
                             "PARKING_TEXT_FIELD3:4:是", "PARKING_TEXT_FIELD4:5:是", "PARKING_TEXT_FIELD5:6:是",
                             "PARKING_ROOM_ADD:7:",      "PARKING_TEXT_NOTE:33:"};
    EXPECT_EQ(Stored(rows), seeded);

    // A second opening leaves the rows as the office changed them.
    t.db().Exec(QStringLiteral("UPDATE SYS_CLIENT_PARKING_SPACE_FIELD_TABLE SET FIELD_DISPLAY_NAME = '颜色' "
                               "WHERE FIELD_NAME = 'PARKING_TEXT_FIELD3'"));
    ScopedResponder answers;
    answers.onDialog(rctest::AllRecords).onDialog(parkingtest::SortBy(1));
    auto form = OpenRegister();
    ASSERT_TRUE(form);
    EXPECT_EQ(Stored(rows), seeded);
    // The changed caption must reach the grid, which shows that the second opening reads the
    // stored row and does not write the default over it.
    EXPECT_TRUE(parkingtest::ShownCaptions(*form->DBGrid1).contains(QStringLiteral("颜色")));
}

// The order of the first query: asked of the sortable rows after a confirmed find (the
// question is left with a choice only), the register's default with fewer than two
// sortable rows, the number after a cancelled find.
TEST_F(ParkingRegister, TheOrderFollowsTheSortQuestionAndTheOpeningFind)
{
    struct Case {
        const char* name;
        int sortable; // the sortable rows: 6 (the defaults), 7 (the start date-time too) or 1
        bool findConfirmed;
        int entry; // -1: not asked
        const char* order;
        QStringList keys;
    };
    // The expected keys follow from the fixture's dates: any order that begins with the start date
    // gives P03, P02, P01. In the last case the cancelled find lists nothing, yet the query still
    // has an order.
    const Case cases[] = {
        {"by number", 6, true, 1, "A.PARKING_ID", {"P01", "P02", "P03"}},
        {"one sortable row: not asked", 1, true, -1, "PARKING_START_DATE,PARKING_ID", {"P03", "P02", "P01"}},
        {"by the start time: its date, then the number", 7, true, 7, "A.PARKING_START_DATE,A.PARKING_ID",
         {"P03", "P02", "P01"}},
        {"find cancelled", 6, false, -1, "PARKING_ID", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the default rows, so a sort mark changed by one case does not
        // carry over to the next.
        t.db().Exec(QStringLiteral("DELETE FROM SYS_CLIENT_PARKING_SPACE_FIELD_TABLE"));
        Seed();
        if (c.sortable == 1)
            t.db().Exec(QStringLiteral("UPDATE SYS_CLIENT_PARKING_SPACE_FIELD_TABLE SET FIELD_ORDER_TYPE = '否' "
                                       "WHERE FIELD_NAME <> 'PARKING_ID'"));
        // Slots 1 to 6 are sortable, slot 7 is unused here and the start time stands in slot 8. It
        // is therefore the seventh entry of the sort window, which is why the case answers with 7.
        // The note has no sort mark and is not counted.
        if (c.sortable == 7)
            WriteFieldTable(Parking(), {{"PARKING_ID", "T", 1, "车位号", "是"},
                                        {"PARKING_TEXT_FIELD1", "DT", 2, "车位位置", "是"},
                                        {"PARKING_TEXT_FIELD2", "T", 3, "车牌号", "是"},
                                        {"PARKING_TEXT_FIELD3", "DT", 4, "车身颜色", "是"},
                                        {"PARKING_TEXT_FIELD4", "T", 5, "车主姓名", "是"},
                                        {"PARKING_TEXT_FIELD5", "T", 6, "联系电话", "是"},
                                        {"PARKING_START_DATE_TIME", "D", 8, "开始时间", "是"},
                                        {"PARKING_TEXT_NOTE", "T", 33, "备注"}});
        ScopedResponder answers;
        answers.onDialog(c.findConfirmed ? std::function<void(QDialog&)>(rctest::AllRecords) : rctest::Cancel);
        // A sort answer is queued just for the cases that expect the question. If the register
        // then failed to ask, the answer would remain and the pending count below would not be
        // zero.
        if (c.entry >= 0) answers.onDialog(parkingtest::SortBy(c.entry));
        auto form = OpenRegister();
        ASSERT_TRUE(form);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(OrderOf(form->Query.SQL()), QString::fromLatin1(c.order));
        EXPECT_EQ(Column(form->Query, QStringLiteral("PARKING_ID")), c.keys);
        if (!c.findConfirmed) {
            EXPECT_EQ(form->Label_Find->text(), QStringLiteral("查找条件：不显示资料"));
        }
    }
}

// Add and edit need an estate: none in the tree, or the root selected, opens no card.
TEST_F(ParkingRegister, AddAndEditAtTheRootAreRefused)
{
    struct Case {
        const char* name;
        bool estates;
        const char* text;
    };
    // The second case empties the tree below its root and nothing restores it, so it has to stay
    // last.
    const Case cases[] = {
        {"the root selected", true, "必须选择一个物业项目节点"},
        {"the tree holds only its root", false, "必须先在物业资料录入编辑窗口录入房产项目资料"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // G001 is the row behind the tree's root; every other room type goes, the estates among
        // them.
        if (!c.estates) t.db().Exec(QStringLiteral("DELETE FROM ZQ_ROOM_TYPE_TABLE WHERE ROOM_TYPE_ID <> 'G001'"));
        auto form = OpenAt(-1);
        ASSERT_TRUE(form);
        // Created after OpenAt has returned, so it collects the texts of the two clicks alone.
        // Each click must give the same refusal, hence the text is expected twice.
        ScopedResponder answers;
        QTest::mouseClick(form->button_add, Qt::LeftButton);
        QTest::mouseClick(form->button_edit, Qt::LeftButton);
        EXPECT_EQ(answers.texts(), (QStringList{QString::fromUtf8(c.text), QString::fromUtf8(c.text)}));
    }
}

// A space whose estate was deleted stays listed at the root, with no estate name; it is
// edited there (the card moves it to an estate) and deleted there.
TEST_F(ParkingRegister, ASpaceOfADeletedEstateIsListedEditedAndDeletedAtTheRoot)
{
    // No estate 009 exists in the fixture, so these two spaces stand for ones whose estate has
    // been deleted. P08 will be edited and P09 deleted.
    AddSpace(QStringLiteral("A8"), QStringLiteral("009"), QStringLiteral("P08"));
    AddSpace(QStringLiteral("A9"), QStringLiteral("009"), QStringLiteral("P09"));
    StandInOwnerPickers();
    pickedEstate = QStringLiteral("002");
    pickedEstateName = QStringLiteral("西区");
    auto form = OpenAt(-1);
    ASSERT_TRUE(form);
    EXPECT_EQ(Column(form->Query, QStringLiteral("PARKING_ID")), (QStringList{"P01", "P02", "P03", "P08", "P09"}));
    // Index 3 is P08, the fourth row by number. Its estate name is empty because there is no
    // estate row to supply one.
    EXPECT_EQ(Column(form->Query, QStringLiteral("ROOM_TYPE_NAME")).value(3), QString());

    // The edit button works on the query's current row, so the row is located before the click.
    ASSERT_TRUE(form->Query.Locate(QStringLiteral("PARKING_ID"), {zq::Value(QStringLiteral("P08"))}));
    ScopedResponder answers;
    answers.onDialog(parkingtest::OnCard([&](TEditRecordCardForm& card) {
        EXPECT_EQ(card.ZQ3DLabel1->Caption(), QString());
        QTest::mouseClick(card.button_edit, Qt::LeftButton);
        // Queued from inside the card, just before the click that opens the picker, so that the
        // picker is the next window to be answered.
        answers.onDialog([](QDialog& d) { d.accept(); });
        QTest::mouseClick(card.Button_Room, Qt::LeftButton);
        EXPECT_EQ(card.ZQ3DLabel1->Caption(), QStringLiteral("西区"));
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        // A save that succeeded leaves the card's query out of edit mode. If it were still
        // editing, the stored estate checked below would not have changed.
        EXPECT_FALSE(card.CardQuery->Editing());
    }));
    QTest::mouseClick(form->button_edit, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    EXPECT_EQ(StoredOf(QStringLiteral("A8"), "ROOM_TYPE_ID"), QStringLiteral("002"));

    ASSERT_TRUE(form->Query.Locate(QStringLiteral("PARKING_ID"), {zq::Value(QStringLiteral("P09"))}));
    answers.answerYes();
    QTest::mouseClick(form->button_delete, Qt::LeftButton);
    // P08 was moved to 002 above and P09 has just been deleted, so an empty result for 009
    // confirms both steps.
    EXPECT_EQ(Stored(QStringLiteral("SELECT PARKING_ID FROM ZQ_CLIENT_PARKING_SPACE_TABLE WHERE ROOM_TYPE_ID = '009'")),
              QStringList());
}

} // namespace
