/*
 * Opens the statistics window over seven known records and compares its grouped rows, one per room
 * with a count and six sums, with figures worked out by hand. Opening the window asks for a find
 * and then for a sort, so each test queues its answers before it creates the form. From a row the
 * list button leads to the records behind it, from there to a record's card and on to the room
 * card, and each of these dialogs is answered by a callback queued before the click that opens it.
 * The last test builds the column rules directly, without a window.
 */
#include "recordcard/TRecordCardQueryForm.h"
#include "recordcard/TSelectRecordCardForm.h"

#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/tests/RecordFixture.h"
#include "recordcard/tests/WindowChecks.h"
#include "tests/support/TestRows.h"

#include <QAbstractButton>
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
    // Shown as DEMAND_ID; the tests recognise a record in the list behind a row by this value.
    const char* key;
    const char* numbers[6]; // nullptr: null
};
// Rooms R1, R2 and R3 have the numbers 101, 102 and 201. The gaps separate an empty sum from a
// zero one: R1 has no value in the third column, so its sum is empty, while -5 and 5 in the sixth
// give 0. In the first column 0.1 + 0.2 must read 0.3, without a binary tail.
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
        // Configures the six number columns in this order. In the sort dialog they follow the
        // address and the count, so the column with number n is choice n + 2.
        WriteFieldTable(Repairs(), {{"DEMAND_NUMBER_FIELD1", "T", 2, "材料费"},
                                    {"DEMAND_NUMBER_FIELD2", "T", 3, "人工费"},
                                    {"DEMAND_NUMBER_FIELD3", "T", 4, "工时"},
                                    {"DEMAND_NUMBER_FIELD4", "T", 5, "其他费"},
                                    {"DEMAND_NUMBER_FIELD5", "T", 6, "税费"},
                                    {"DEMAND_NUMBER_FIELD6", "T", 7, "调整"}});
        for (const Record& r : kRecords) {
            QList<QPair<QString, zq::Value>> numbers;
            // A gap is stored as an empty zq::Value and not as zero, because the sums must tell
            // the two apart. The column names count from 1, hence n + 1.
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
        // Keeps the order of the query, so comparing the result also checks the sort. An empty sum
        // becomes an empty text between two bars.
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
        // The index of a child below the first top-level item of the tree. Selecting child 1
        // leaves room 201 alone.
        int estate; // -1: the whole tree
        QStringList rows;
        QStringList firstRoomKeys; // the list behind the first row
    };
    // Without K1, room 101 keeps K2 and K3: 0.2 in the first sum, 2 + 3 = 5, 0.75 + 1000 =
    // 1000.75, 3.333 + 0.667 = 4, and 5 in the last. The ascending first sum, 0.3 or 0.2, then 20,
    // then 99999999.99, gives the room order 101, 102, 201.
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
        // The sums of 材料费 ascending: the third sort after 物业位置 and 次数.
        answers.onDialog(c.find).onDialog(rctest::SortBy(3));
        std::unique_ptr<TRecordCardQueryForm> form(CreateForm<TRecordCardQueryForm>(Repairs(), nullptr));
        ASSERT_TRUE(formtest::ShowActive(form.get()));
        EXPECT_EQ(form->windowTitle(), QStringLiteral("客户报修统计窗口"));
        if (c.estate >= 0) form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(0)->child(c.estate));
        EXPECT_EQ(rowsOf(form->Query), c.rows);
        int total = 0;
        // Adds up the counts in the expected rows, 3 + 3 + 1 = 7 for the first case, to compare
        // with the grid's footer.
        for (const QString& r : c.rows) total += r.section(u'|', 1, 1).toInt();
        EXPECT_EQ(form->DBGrid1->FooterValue(form->DBGrid1->ColumnOfField(QStringLiteral("DEMAND_NUMBER"))),
                  QString::number(total));

        // The list button works on the current row, so the cursor is put on the first one before
        // the click.
        form->Query.First();
        QStringList listed;
        answers.onDialog([&](QDialog& d) {
            // The cast to a reference throws if another dialog opens here, so a wrong window can't
            // pass unnoticed.
            auto& list = dynamic_cast<TSelectRecordCardForm&>(d);
            for (int row = 0; row < list.Query.RecordCount(); ++row)
                listed << list.Query.CellText(row, list.Query.FieldByName(QStringLiteral("DEMAND_ID")));
        });
        QTest::mouseClick(form->button_List, Qt::LeftButton);
        // The list must obey the window's own find as well as the room: with the condition on K1
        // it holds K2 and K3.
        EXPECT_EQ(listed, c.firstRoomKeys);
        // No queued answer may be left over; one that is would mean that an expected dialog did
        // not open.
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    }
}

// The grid shows the room's address, the count and the configured sums; the room number and
// the resident are searched, not shown; the sort offers the address, the count and the sums.
TEST_F(Statistics, TheGridShowsTheAddressTheCountAndTheSumsAndSortsByThem)
{
    // Replaces the six columns of the fixture with one sum and one text column. The text column
    // can be searched but is neither summed nor offered for sorting.
    WriteFieldTable(Repairs(), {{"DEMAND_NUMBER_FIELD1", "T", 2, "材料费"}, {"DEMAND_TEXT_FIELD1", "T", 3, "维修人员"}});
    ScopedResponder answers;
    QStringList offered;
    answers.onDialog(rctest::AllRecords).onDialog([&](QDialog& d) {
        // Collects the captions of the sort choices before answering, since the dialog is gone
        // once SortBy has chosen.
        for (const QAbstractButton* b : d.findChildren<QAbstractButton*>())
            if (b->text().startsWith(QStringLiteral("按"))) offered << b->text();
        rctest::SortBy(2)(d);
    });
    std::unique_ptr<TRecordCardQueryForm> form(CreateForm<TRecordCardQueryForm>(Repairs(), nullptr));
    ASSERT_TRUE(formtest::ShowActive(form.get()));
    EXPECT_EQ(offered, QStringList({"按物业位置排序", "按次数排序", "按材料费排序"}));
    // Choice 2 sorts by the count, and room 201 has one record against three in each of the
    // others.
    EXPECT_EQ(rowsOf(form->Query).value(0).section(u'|', 0, 1), QStringLiteral("201|1")) << "the fewest first";
    struct Column {
        const char* field;
        bool shown;
    };
    const Column columns[] = {{"CLIENT_ROOM_ADD", true}, {"DEMAND_NUMBER", true}, {"DEMAND_NUMBER_FIELD1", true},
                              {"ROOM_ID", false},        {"CLIENT_NAME", false},  {"DEMAND_NUMBER_FIELD2", false}};
    for (const Column& c : columns) {
        SCOPED_TRACE(c.field);
        // The unconfigured DEMAND_NUMBER_FIELD2 is still a field of the query and merely hidden,
        // which is why rowsOf() can read the six sums here too.
        EXPECT_EQ(form->Query.FieldByName(QString::fromLatin1(c.field)).Visible, c.shown);
    }
    EXPECT_EQ(form->DBGrid1->FooterValue(form->DBGrid1->ColumnOfField(QStringLiteral("CLIENT_ROOM_ADD"))), QStringLiteral("合计"));
    QStringList searched;
    // A rule with an empty FindKind takes no part in the search.
    for (const TFieldsData& r : *form->Columns.FindRules)
        if (!r.FindKind.isEmpty()) searched << r.FieldName;
    for (const char* field : {"ROOM_ID", "CLIENT_NAME", "DEMAND_TEXT_FIELD1", "STATUS"})
        EXPECT_TRUE(searched.contains(QString::fromLatin1(field))) << field;
}

// Sorted by a sum that one room lacks (its records leave the column empty): that room comes
// last on both backends, ascending as the sort is.
TEST_F(Statistics, AnEmptySumSortsLast)
{
    struct Case {
        const char* name;
        int choice; // 物业位置, 次数, then the sums in field-table order
        QStringList rooms;
    };
    // Choice 5 is 工时: 201 has 0, 102 has 1 + 2 + 3 = 6 and 101 has no value. Choice 7 is 税费: 201
    // has 0, 101 has 3.333 + 0.667 = 4 and 102 has none. A zero thus sorts first and an empty sum
    // last.
    const Case cases[] = {
        {"工时: 101 has none", 5, {"201", "102", "101"}},
        {"税费: 102 has none", 7, {"201", "101", "102"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedResponder answers;
        answers.onDialog(rctest::AllRecords).onDialog(rctest::SortBy(c.choice));
        std::unique_ptr<TRecordCardQueryForm> form(CreateForm<TRecordCardQueryForm>(Repairs(), nullptr));
        ASSERT_TRUE(formtest::ShowActive(form.get()));
        QStringList rooms;
        for (const QString& r : rowsOf(form->Query)) rooms << r.section(u'|', 0, 0);
        EXPECT_EQ(rooms, c.rooms) << form->Query.SQL().toStdString();
    }
}

// The card of a record behind a statistics row only shows it, but keeps its room button:
// the read-only room card of the record's room.
TEST_F(Statistics, TheCardBehindARowKeepsItsRoomButtonForTheRoomCard)
{
    StandInRoomWindows();
    ScopedResponder answers;
    answers.onDialog(rctest::AllRecords).onDialog(rctest::SortBy(1));
    std::unique_ptr<TRecordCardQueryForm> form(CreateForm<TRecordCardQueryForm>(Repairs(), nullptr));
    ASSERT_TRUE(formtest::ShowActive(form.get()));
    form->Query.First();
    QString roomShown;
    // The callbacks are nested because the dialogs are: list, card, room card. Each one queues the
    // next before the action that opens it. A failed ASSERT leaves just its own callback, so the
    // checks after the click also notice a chain that broke off.
    answers.onDialog([&](QDialog& d) {
        auto& list = dynamic_cast<TSelectRecordCardForm&>(d);
        ASSERT_GT(list.Query.RecordCount(), 0);
        answers.onDialog([&](QDialog& c) {
            auto& card = dynamic_cast<TEditRecordCardForm&>(c);
            ASSERT_TRUE(rctest::Activate(&card));
            EXPECT_FALSE(card.Button_add->isEnabled()) << "it only shows the record";
            ASSERT_TRUE(card.Button_Room->isVisibleTo(&card));
            EXPECT_EQ(card.Button_Room->text(), QStringLiteral("物业资料"));
            EXPECT_TRUE(card.Button_Room->isEnabled());
            rctest::ExpectCardBar(card);
            answers.onDialog([&](QDialog& room) { roomShown = room.objectName(); });
            QTest::mouseClick(card.Button_Room, Qt::LeftButton);
            // Back from the room card, the record must still not be in edit mode.
            EXPECT_FALSE(card.CardQuery->Editing());
        });
        list.DBGridDblClick(nullptr);
    });
    QTest::mouseClick(form->button_List, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(roomShown, QStringLiteral("ShowRoomForm"));
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
}

// Each record counts, also those of a room without a number.
TEST_F(Statistics, TheRecordsOfARoomWithoutANumberAreCounted)
{
    // A room whose ROOM_ID is null, with two records that carry no amounts. Grouping must keep it
    // as a row of its own.
    zqtest::InsertRow(t.db(), QStringLiteral("ZQ_ROOM_TABLE"),
                      {{QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("R9")},
                       {QStringLiteral("ROOM_TYPE_ID"), QStringLiteral("002")},
                       {QStringLiteral("ROOM_ID"), zq::Value()},
                       {QStringLiteral("ROOM_ORDER"), QStringLiteral("0009")},
                       {QStringLiteral("ROOM_ADD"), QStringLiteral("西区车库")}});
    rctest::AddDemand(t.db(), QStringLiteral("A8"), QStringLiteral("R9"), QStringLiteral("K8"));
    rctest::AddDemand(t.db(), QStringLiteral("A9"), QStringLiteral("R9"), QStringLiteral("K9"));
    ScopedResponder answers;
    answers.onDialog(rctest::AllRecords).onDialog(rctest::SortBy(1));
    std::unique_ptr<TRecordCardQueryForm> form(CreateForm<TRecordCardQueryForm>(Repairs(), nullptr));
    ASSERT_TRUE(formtest::ShowActive(form.get()));
    // Eight cells joined by seven bars: an empty room number, the count 2 and six empty sums. The
    // position is left open, as the sort is not the subject here.
    EXPECT_TRUE(rowsOf(form->Query).contains(QStringLiteral("|2||||||"))) << rowsOf(form->Query).join(u' ').toStdString();
}

// A find cancelled at the opening shows nothing, ordered by what the grouped statement
// holds, which both backends take.
TEST_F(Statistics, ACancelledOpeningFindShowsNothing)
{
    ScopedResponder answers;
    // One answer is enough: after a cancelled find no sort is answered.
    answers.onDialog(rctest::Cancel);
    std::unique_ptr<TRecordCardQueryForm> form(CreateForm<TRecordCardQueryForm>(Repairs(), nullptr));
    ASSERT_TRUE(formtest::ShowActive(form.get()));
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    // The query must be open although it has no rows, so the window has a result set to show.
    ASSERT_TRUE(form->Query.Active());
    EXPECT_EQ(form->Query.RecordCount(), 0);
    EXPECT_TRUE(form->Query.SQL().endsWith(QStringLiteral(" ORDER BY ROOM_ID,DEMAND_NUMBER"))) << form->Query.SQL().toStdString();
}

// Where the room field table names neither ROOM_ID nor CLIENT_NAME the module's fallbacks
// caption them.
TEST_F(Statistics, TheRoomCaptionsFallBackAsTheModuleSays)
{
    // Empties the room field table, so no caption can come from it and the fallbacks of the
    // descriptor decide.
    t.db().Exec(QStringLiteral("DELETE FROM SYS_ROOM_FIELD_TABLE"));
    struct Case {
        const char* name;
        const char* roomId;
        const char* clientName;
    };
    const Case cases[] = {{"the engine's", "物业编号", "客户名称"}, {"the module's", "", "住户"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy per case, so the changed fallbacks do not reach the next case.
        TRecordCardDescriptor d = Repairs();
        // Wrapped in QByteArray to compare the characters; == between two const char* would
        // compare addresses.
        if (QByteArray(c.name) == "the module's") {
            d.RoomIdCaptionFallback.clear();
            d.ClientNameCaptionFallback = QStringLiteral("住户");
        }
        const TRecordCardColumns columns = BuildRecordCardColumns(d, {}, TRecordListKind::Statistics);
        QHash<QString, QString> captions;
        for (const TFieldsData& r : *columns.Rules) captions.insert(r.FieldName, r.Caption);
        EXPECT_EQ(captions.value(QStringLiteral("ROOM_ID")), QString::fromUtf8(c.roomId));
        EXPECT_EQ(captions.value(QStringLiteral("CLIENT_NAME")), QString::fromUtf8(c.clientName));
    }
}

} // namespace
