#include "recordcard/TRecordCardQueryForm.h"
#include "recordcard/TSelectRecordCardForm.h"

#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "recordcard/tests/RecordFixture.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using rctest::Repairs;
using zqtest::ScopedResponder;

// Seven records on three rooms, six number columns with gaps.
struct Record {
    const char* id;
    const char* room;
    const char* key;
    const char* numbers[6]; // nullptr: null
};
const Record kRecords[] = {
    {"A1", "R1", "K1", {"0.1", "1", nullptr, "100.25", nullptr, "-5"}},
    {"A2", "R1", "K2", {"0.2", "2", nullptr, "0.75", "3.333", nullptr}},
    {"A3", "R1", "K3", {nullptr, "3", nullptr, "1000", "0.667", "5"}},
    {"A4", "R2", "K4", {"12.5", nullptr, "1", nullptr, nullptr, nullptr}},
    {"A5", "R2", "K5", {"7.5", nullptr, "2", nullptr, nullptr, "1.01"}},
    {"A6", "R2", "K6", {nullptr, nullptr, "3", "2.99", nullptr, "2.02"}},
    {"A7", "R3", "K7", {"99999999.99", "0", "0", "0", "0", "0"}},
};

class Statistics : public rctest::RecordFixture {
protected:
    Statistics()
    {
        WriteFieldTable(Repairs(), {{"DEMAND_NUMBER_FIELD1", "T", 2, "材料费"},
                                    {"DEMAND_NUMBER_FIELD2", "T", 3, "人工费"},
                                    {"DEMAND_NUMBER_FIELD3", "T", 4, "工时"},
                                    {"DEMAND_NUMBER_FIELD4", "T", 5, "其他费"},
                                    {"DEMAND_NUMBER_FIELD5", "T", 6, "税费"},
                                    {"DEMAND_NUMBER_FIELD6", "T", 7, "调整"}});
        for (const Record& r : kRecords) {
            QList<QPair<QString, zq::Value>> numbers;
            for (int n = 0; n < 6; ++n)
                numbers << qMakePair(QStringLiteral("DEMAND_NUMBER_FIELD%1").arg(n + 1),
                                     r.numbers[n] ? zq::Value(QString::fromLatin1(r.numbers[n])) : zq::Value());
            rctest::AddDemand(t.db(), QString::fromLatin1(r.id), QString::fromLatin1(r.room), QString::fromLatin1(r.key),
                              QStringLiteral("未审核"), numbers);
        }
    }

    // The rows shown: room number, count and the six sums, as text.
    static QStringList rowsOf(TZQQuery& q)
    {
        QStringList out;
        const QStringList columns = {"ROOM_ID", "DEMAND_NUMBER", "DEMAND_NUMBER_FIELD1", "DEMAND_NUMBER_FIELD2",
                                     "DEMAND_NUMBER_FIELD3", "DEMAND_NUMBER_FIELD4", "DEMAND_NUMBER_FIELD5",
                                     "DEMAND_NUMBER_FIELD6"};
        for (int row = 0; row < q.RecordCount(); ++row) {
            QStringList cells;
            for (const QString& c : columns) cells << q.CellText(row, q.FieldByName(c));
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST_F(Statistics, CountsAndSumsPerRoomAsComputedByHandAndTheListBehindARow)
{
    struct Case {
        const char* name;
        std::function<void(QDialog&)> find;
        int estate; // -1: the whole tree
        QStringList rows;
        QStringList firstRoomKeys; // the list behind the first row
    };
    const Case cases[] = {
        {"every record",
         rctest::AllRecords,
         -1,
         {"101|3|0.3|6||1101|4|0", "102|3|20||6|2.99||3.03", "201|1|99999999.99|0|0|0|0|0"},
         {"K1", "K2", "K3"}},
        {"a condition on the records",
         rctest::FindWhere(QStringLiteral("报修编号"), QStringLiteral("不等于"), QStringLiteral("K1")),
         -1,
         {"101|2|0.2|5||1000.75|4|5", "102|3|20||6|2.99||3.03", "201|1|99999999.99|0|0|0|0|0"},
         {"K2", "K3"}},
        {"one estate", rctest::AllRecords, 1, {"201|1|99999999.99|0|0|0|0|0"}, {"K7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedResponder answers;
        answers.onDialog(c.find).onDialog(rctest::SortBy(2));
        std::unique_ptr<TRecordCardQueryForm> form(CreateForm<TRecordCardQueryForm>(Repairs(), nullptr));
        ASSERT_TRUE(formtest::ShowActive(form.get()));
        EXPECT_EQ(form->windowTitle(), QStringLiteral("客户报修统计窗口"));
        if (c.estate >= 0) form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(0)->child(c.estate));
        EXPECT_EQ(rowsOf(form->Query), c.rows);
        int total = 0;
        for (const QString& r : c.rows) total += r.section(u'|', 1, 1).toInt();
        EXPECT_EQ(form->DBGrid1->FooterValue(form->DBGrid1->ColumnOfField(QStringLiteral("DEMAND_NUMBER"))),
                  QString::number(total));

        form->Query.First();
        QStringList listed;
        answers.onDialog([&](QDialog& d) {
            auto& list = dynamic_cast<TSelectRecordCardForm&>(d);
            for (int row = 0; row < list.Query.RecordCount(); ++row)
                listed << list.Query.CellText(row, list.Query.FieldByName(QStringLiteral("DEMAND_ID")));
        });
        QTest::mouseClick(form->button_List, Qt::LeftButton);
        EXPECT_EQ(listed, c.firstRoomKeys);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    }
}

} // namespace
