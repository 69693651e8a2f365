/*
 * Runs the complaint statistics against a small set of complaints and reads back what the grid and
 * its query hold. Opening the window asks for a search and then for a sort, so each test queues
 * those answers before it calls open(). Totals per room, the footers, a cancelled search and the
 * list behind a row are covered. The column for compensation exists on the card only after
 * configureCompensation() has run.
 */
#include "core/TZQQuery.h"
#include "framework/grids/TZQNDBGrid.h"
#include "records/complaints/TClientTruckQueryForm.h"
#include "records/complaints/tests/ComplaintFixture.h"
#include "rooms/tests/RoomTestSupport.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using complainttest::Complaints;
using repairtest::Column;
using zqtest::ScopedResponder;

// Four complaints on three rooms, one of them without a room number; a compensation
// column configured on the card, left empty here and there.
class ComplaintStatistics : public complainttest::ComplaintFixture {
protected:
    // R1 has two complaints, with amounts 10 and none; R4 has one with 2.5; R3 has one without
    // amount or date. The empty amounts show how a sum treats missing values.
    ComplaintStatistics()
    {
        AddComplaint(QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("TS001"), QStringLiteral("2024-05-09"),
                     {{QStringLiteral("TRUCK_NUMBER_FIELD1"), QStringLiteral("10")}});
        AddComplaint(QStringLiteral("A2"), QStringLiteral("R1"), QStringLiteral("TS002"), QStringLiteral("2024-05-01"));
        AddComplaint(QStringLiteral("A3"), QStringLiteral("R4"), QStringLiteral("TS003"), QStringLiteral("2024-05-02"),
                     {{QStringLiteral("TRUCK_NUMBER_FIELD1"), QStringLiteral("2.5")}});
        AddComplaint(QStringLiteral("A4"), QStringLiteral("R3"), QStringLiteral("TS004"));
    }

    // Seeds the default rows first, so the added column joins the usual card in slot 13 and does
    // not stand alone in the table.
    void configureCompensation()
    {
        Seed(Complaints());
        t.db().Exec(QStringLiteral("INSERT INTO SYS_CLIENT_TRUCK_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE,"
                                   " FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER) VALUES"
                                   " ('TRUCK_NUMBER_FIELD1', '赔偿金额', 'Float', 10, 10, 'T', 13)"));
    }

    std::unique_ptr<TClientTruckQueryForm> open() { return Open<TClientTruckQueryForm>(QStringLiteral("ClientTruckQueryForm")); }
};

TEST_F(ComplaintStatistics, CountsEveryComplaintOfARoomAndSumsItsNumberColumns)
{
    struct Case {
        const char* name;
        bool compensation;
        QStringList offered, shown, rows;
    };
    // The middle row of the second case ends in a bare separator: a room whose complaints carry no
    // amount shows an empty sum, not 0.
    const Case cases[] = {
        // A first opening seeds the five rows, unmarked: they name no number column.
        {"the default rows", false, {"按物业位置排序", "按次数排序"}, {"物业地址", "次数"},
         {"东区一号楼101 张三|2", "西区201 王五|1", "西区车库 赵六|1"}},
        {"a compensation column", true, {"按物业位置排序", "按次数排序", "按赔偿金额排序"}, {"物业地址", "次数", "赔偿金额"},
         {"东区一号楼101 张三|2|10", "西区201 王五|1|", "西区车库 赵六|1|2.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one database, so the layout left by the case before is removed;
        // otherwise the first one would not meet an empty table.
        t.db().Exec(QStringLiteral("DELETE FROM SYS_CLIENT_TRUCK_FIELD_TABLE"));
        if (c.compensation) configureCompensation();
        // Created anew in each round, so answers and messages of one case do not mix with those of
        // the next.
        ScopedResponder answers;
        QStringList offered;
        // The order matters: the search comes first, then the sort, whose offered choices are
        // copied out for the check below.
        answers.onDialog(rctest::AllRecords).onDialog(repairtest::SortBy(1, &offered));
        auto form = open();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("物业投诉统计窗口"));
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(repairtest::ShownCaptions(*form->DBGrid1), c.shown);
        QStringList rows;
        for (int row = 0; row < form->Query.RecordCount(); ++row) {
            QStringList cells;
            // TRUCK_NUMBER is the count of complaints, not the complaint's number, which is
            // TRUCK_ID. The amount is read only when its column is configured.
            for (const QString& f : {QStringLiteral("CLIENT_ROOM_ADD"), QStringLiteral("TRUCK_NUMBER"), QStringLiteral("TRUCK_NUMBER_FIELD1")})
                if (c.compensation || f != QLatin1String("TRUCK_NUMBER_FIELD1"))
                    cells << form->Query.CellText(row, form->Query.FieldByName(f));
            rows << cells.join(u'|');
        }
        // The room without a number counts its complaint all the same.
        EXPECT_EQ(rows, c.rows);
        // The footer adds up the rows: 2 + 1 + 1 = 4 complaints.
        EXPECT_EQ(repairtest::FooterOf(*form->DBGrid1, QStringLiteral("TRUCK_NUMBER")), QStringLiteral("4"));
        if (c.compensation) {
            // 10 + 2.5, with the empty sum adding nothing.
            EXPECT_EQ(repairtest::FooterOf(*form->DBGrid1, QStringLiteral("TRUCK_NUMBER_FIELD1")), QStringLiteral("12.5"));
        }
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    }
}

TEST_F(ComplaintStatistics, ACancelledOpeningFindShowsNothing)
{
    Seed(Complaints());
    ScopedResponder answers;
    answers.onDialog(rctest::Cancel);
    auto form = open();
    ASSERT_TRUE(form);
    // Cancelling still opens the query, so the grid has its columns and simply no rows.
    ASSERT_TRUE(form->Query.Active()) << "the statement runs on either backend";
    EXPECT_EQ(form->Query.RecordCount(), 0);
    // The one dialog is the search; cancelling it skips the question about sorting.
    EXPECT_EQ(answers.dialogs().size(), 1) << "no sort is asked";
    // With no sort chosen the statement keeps its default order, by room and then by count.
    EXPECT_EQ(repairtest::OrderOf(form->Query.SQL()), QStringLiteral("ROOM_ID,TRUCK_NUMBER"));
}

// The complaints behind a row: exactly that room's under the window's search, by date and
// number, read only; their documents with the user's rights in the register's program.
TEST_F(ComplaintStatistics, TheListBehindARowHoldsExactlyItsComplaintsAndChangesNothing)
{
    configureCompensation();
    // Rights are granted on the register's program, apart from those of the statistics, so the
    // test can tell which of the two the list obeys.
    roomtest::GrantRights(t.db(), 3, 2, "NNNYNNN");
    ScopedResponder answers;
    // Leaving out TS004 removes the only complaint of R3, so two rows remain: R1 with 2 and R4
    // with 1.
    answers.onDialog(repairtest::FindWhere(QStringLiteral("投诉编号"), QStringLiteral("不等于"), QStringLiteral("TS004")))
        .onDialog(repairtest::SortBy(1));
    auto form = open();
    ASSERT_TRUE(form);
    // The statistics' right to add must be present here; without it a read-only list behind the
    // row would prove nothing.
    ASSERT_TRUE(form->Rights.Add) << "the statistics' own program grants adding";
    ASSERT_EQ(Column(form->Query, QStringLiteral("TRUCK_NUMBER")), (QStringList{"2", "1"}));
    // Puts the query on the row with two complaints, the one whose list is opened next.
    form->Query.First();
    // TS002 comes before TS001 because the date sorts first: 2024-05-01 lies before 2024-05-09.
    // Sorting by number alone would give the reverse.
    repairtest::ExpectReadOnlyListBehindRow(*form, answers, 2, {"按投诉编号排序", "按投诉时间排序"},
                                            QStringLiteral("A.TRUCK_DATE,A.TRUCK_ID"), QStringLiteral("TRUCK_ID"),
                                            {"TS002", "TS001"});
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
}

} // namespace
