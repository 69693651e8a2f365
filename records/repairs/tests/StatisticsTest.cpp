/*
 * Runs the per-room repair statistics window against five stored requests and compares its rows,
 * footers, captions and orders with values worked out by hand. The fixture stores the requests
 * before a test body starts. A test then queues its dialog answers in a ScopedResponder and only
 * afterwards calls open(), because the find dialog, and the sort dialog unless the find is
 * cancelled, come up while the window opens. What the window holds is read back through its query
 * and grid, and the responder tells which dialogs and messages appeared.
 */
#include "core/TZQQuery.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Dataset.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TRecordCardQueryForm.h"
#include "recordcard/TSelectAttachmentForm.h"
#include "recordcard/TSelectRecordCardForm.h"
#include "records/repairs/TClientDemandQueryForm.h"
#include "records/repairs/TSelectShowClientDemandForm.h"
#include "records/repairs/tests/RepairFixture.h"
#include "rooms/tests/RoomTestSupport.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using repairtest::Column;
using zqtest::ScopedResponder;

// Five requests on three rooms, one of them without a room number, fees left empty here
// and there; a room without requests.
struct Request {
    const char* id;
    const char* room;
    const char* key;
    const char* fees[3]; // 材料费用, 人工费用, 应收费用; nullptr: empty
};
// R1 gathers A1 and A2: 10 + empty = 10, 20 + 5 = 25, empty + 7.5 = 7.5. R3 leaves two fees empty
// in its only request, so a sum over nothing but empty values can be told from zero. A5 raises the
// count of R4 without adding to a sum.
const Request kRequests[] = {
    {"A1", "R1", "BX001", {"10", "20", nullptr}},
    {"A2", "R1", "BX002", {nullptr, "5", "7.5"}},
    {"A3", "R3", "BX003", {"2.5", nullptr, nullptr}},
    {"A4", "R4", "BX004", {"1", "1", "1"}},
    {"A5", "R4", "BX005", {nullptr, nullptr, nullptr}},
};

// GoogleTest builds a new fixture object for each test, so the constructor's requests are in place
// before any test body runs.
class RepairStatistics : public repairtest::RepairFixture {
protected:
    RepairStatistics()
    {
        for (const Request& r : kRequests) {
            QList<QPair<QString, zq::Value>> fees;
            // Fee n goes to column DEMAND_NUMBER_FIELD(n+1). A nullptr becomes an empty zq::Value,
            // not "0", since the expected rows keep the two apart.
            for (int n = 0; n < 3; ++n)
                fees << qMakePair(QStringLiteral("DEMAND_NUMBER_FIELD%1").arg(n + 1),
                                  r.fees[n] ? zq::Value(QString::fromLatin1(r.fees[n])) : zq::Value());
            AddRequest(QString::fromLatin1(r.id), QString::fromLatin1(r.room), QString::fromLatin1(r.key),
                       QStringLiteral("未审核"), fees);
        }
    }

    // The statistics as the main window's command opens them; the opening find and the
    // sort answered by what `answers` holds.
    std::unique_ptr<TClientDemandQueryForm> open()
    {
        // Returns after the opening dialogs have been answered, so their answers must be queued
        // before the call. The caller owns the window.
        return Open<TClientDemandQueryForm>(QStringLiteral("ClientDemandQueryForm"));
    }

    // Address, count and the three fee sums of each row.
    static QStringList rowsOf(TZQQuery& q)
    {
        QStringList out;
        for (int row = 0; row < q.RecordCount(); ++row) {
            QStringList cells;
            for (const char* c : {"CLIENT_ROOM_ADD", "DEMAND_NUMBER", "DEMAND_NUMBER_FIELD1", "DEMAND_NUMBER_FIELD2",
                                  "DEMAND_NUMBER_FIELD3"})
                cells << q.CellText(row, q.FieldByName(QString::fromLatin1(c)));
            // An empty sum leaves an empty piece between the bars: R3, with one request and only a
            // material fee, reads "西区201 王五|1|2.5||".
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST_F(RepairStatistics, CountsAndSumsPerRoomAsComputedByHand)
{
    ScopedResponder answers;
    QStringList offered;
    // SortBy counts the offered orders from 1: 1 is the address, 2 the number of requests.
    // `offered` is filled only when the sort dialog is answered, that is during open().
    answers.onDialog(rctest::AllRecords).onDialog(repairtest::SortBy(1, &offered));
    auto form = open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("物业报修统计窗口"));
    EXPECT_EQ(offered, (QStringList{"按物业位置排序", "按次数排序", "按材料费用排序", "按人工费用排序", "按应收费用排序"}));
    // A room without a number counts its requests all the same.
    EXPECT_EQ(rowsOf(form->Query), (QStringList{"东区一号楼101 张三|2|10|25|7.5", "西区201 王五|1|2.5||", "西区车库 赵六|2|1|1|1"}));
    EXPECT_EQ(repairtest::ShownCaptions(*form->DBGrid1), (QStringList{"物业地址", "次数", "材料费用", "人工费用", "应收费用"}));
    struct Footer {
        const char* field;
        const char* value;
    };
    // The footer adds up the three rows: 2 + 1 + 2 = 5 requests, 10 + 2.5 + 1 = 13.5, 25 + 1 = 26
    // and 7.5 + 1 = 8.5. Empty sums add nothing.
    for (const Footer& f : {Footer{"CLIENT_ROOM_ADD", "合计"}, Footer{"DEMAND_NUMBER", "5"},
                            Footer{"DEMAND_NUMBER_FIELD1", "13.5"}, Footer{"DEMAND_NUMBER_FIELD2", "26"},
                            Footer{"DEMAND_NUMBER_FIELD3", "8.5"}})
        EXPECT_EQ(repairtest::FooterOf(*form->DBGrid1, QString::fromLatin1(f.field)), QString::fromUtf8(f.value)) << f.field;
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();

    // Each sort orders by its result column.
    answers.onDialog(rctest::AllRecords).onDialog(repairtest::SortBy(2));
    // The find button asks for the search and the order again, which is why both answers were
    // queued a second time.
    QTest::mouseClick(form->button_find, Qt::LeftButton);
    // R3 with its single request now comes first. The two rooms with 2 tie, and comparing the
    // counts alone leaves their order open.
    EXPECT_EQ(Column(form->Query, QStringLiteral("DEMAND_NUMBER")), (QStringList{"1", "2", "2"}));
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

TEST_F(RepairStatistics, ACancelledOpeningFindShowsNothingAndAsksNoSort)
{
    Seed();
    ScopedResponder answers;
    // No sort answer is queued: a cancelled find must end the questions, which the count of one
    // dialog below confirms.
    answers.onDialog(rctest::Cancel);
    auto form = open();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->Query.Active()) << "the statement runs on either backend";
    EXPECT_EQ(form->Query.RecordCount(), 0);
    EXPECT_EQ(answers.dialogs().size(), 1);
    // With no order chosen the statement keeps its default one, by room and then by count.
    EXPECT_EQ(repairtest::OrderOf(form->Query.SQL()), QStringLiteral("ROOM_ID,DEMAND_NUMBER"));
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
}

// The requests behind a row: exactly that room's under the window's search, read only,
// their documents with the user's rights in the register's program.
TEST_F(RepairStatistics, TheListBehindARowHoldsExactlyItsRequestsAndChangesNothing)
{
    Seed();
    roomtest::GrantRights(t.db(), 3, 1, "NNNYNNN");
    ScopedResponder answers;
    // Leaving out BX005 lowers the count of R4 from 2 to 1, so the counts in address order are 2,
    // 1, 1.
    answers.onDialog(repairtest::FindWhere(QStringLiteral("报修编号"), QStringLiteral("不等于"), QStringLiteral("BX005")))
        .onDialog(repairtest::SortBy(1));
    auto form = open();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->Rights.Add) << "the statistics' own program grants adding";
    ASSERT_EQ(Column(form->Query, QStringLiteral("DEMAND_NUMBER")), (QStringList{"2", "1", "1"}));

    struct Case {
        int row;
        QStringList keys;
    };
    // Row 0 is R1 with both its requests. Row 2 is R4, where BX005 must be missing from the list
    // too, which shows that the window's search is carried into it.
    for (const Case& c : {Case{0, {"BX001", "BX002"}}, Case{2, {"BX004"}}}) {
        SCOPED_TRACE(c.row);
        // SetRecNo counts from 1, the rows of the case from 0.
        form->Query.SetRecNo(c.row + 1);
        // Each list asks its order once as it opens; the report time sorts by its date.
        repairtest::ExpectReadOnlyListBehindRow(*form, answers, 2, {"按报修编号排序", "按报修时间排序"},
                                                QStringLiteral("A.DEMAND_DATE,A.DEMAND_ID"), QStringLiteral("DEMAND_ID"),
                                                c.keys);
    }
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
}

TEST_F(RepairStatistics, WithoutRoomFieldsTheResidentIsCalledByItsDefaultCaption)
{
    Seed();
    // Deleted before the window opens, so that the find dialog meets a database without captions
    // for the room columns.
    t.db().Exec(QStringLiteral("DELETE FROM SYS_ROOM_FIELD_TABLE"));
    ScopedResponder answers;
    QStringList offered;
    answers.onDialog([&](QDialog& d) {
        auto& find = dynamic_cast<TZQFindForm&>(d);
        for (int i = 0; i < find.ComboBox1->count(); ++i) offered << find.ComboBox1->itemText(i);
        // Rejecting counts as a cancelled find, so no sort dialog follows and none is answered
        // here.
        d.reject();
    });
    auto form = open();
    ASSERT_TRUE(form);
    EXPECT_TRUE(offered.contains(QStringLiteral("客户名称"))) << offered.join(u'|').toStdString();
    EXPECT_FALSE(offered.contains(QStringLiteral("物业编号"))) << "the room number has no caption to offer";
    EXPECT_FALSE(offered.contains(QString())) << offered.join(u'|').toStdString();
}

} // namespace
