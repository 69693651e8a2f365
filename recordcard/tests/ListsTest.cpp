/*
 * Drives the record list window against a test database in its two kinds: the list of one room's
 * records and the list behind a statistics row. The fixture holds an ordered set of rooms, which a
 * list reads through its RoomDataSet pointer to know whose records to show. Tests queue the
 * answers to coming dialogs on a ScopedResponder, then show the window or click a button, and
 * check what was listed, asked or stored. Module variants are made by changing flags on a copy of
 * the descriptor.
 */
#include "recordcard/TSelectRecordCardForm.h"

#include "core/Globals.h"
#include "core/TZQQuery.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "platform/db/Dataset.h"
#include "recordcard/RecordCardFieldTable.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TSelectAttachmentForm.h"
#include "recordcard/tests/RecordFixture.h"
#include "reports/TSelectPrintTableForm.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using rctest::Repairs;
using zqtest::ScopedResponder;

// The lists of one room's records and of a statistics row's, on rooms R1 (three records)
// and R3 (one).
class Lists : public rctest::RecordFixture {
protected:
    Lists()
    {
        rooms.SetSQL(QStringLiteral("SELECT ROOM_RECORD_ID, ROOM_ID, CLIENT_NAME, ROOM_ADD, ROOM_TYPE_ID FROM ZQ_ROOM_TABLE"
                                    " ORDER BY ROOM_ORDER"));
    }

    // Inserts the demands out of date order: K2 of March, then K1 of February, then K3 without a
    // date. Insertion order would read K2, K1, K3, so the expected K1, K2, K3 shows a sort at
    // work. K4 belongs to R3 and must not turn up in R1's list.
    void records()
    {
        rctest::AddDemand(t.db(), QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("K2"), QStringLiteral("未审核"),
                          {{QStringLiteral("DEMAND_DATE"), QStringLiteral("2024-03-01")}, {QStringLiteral("DEMAND_TIME"), QStringLiteral("09:30")}});
        rctest::AddDemand(t.db(), QStringLiteral("A2"), QStringLiteral("R1"), QStringLiteral("K1"), QStringLiteral("未审核"),
                          {{QStringLiteral("DEMAND_DATE"), QStringLiteral("2024-02-01")}});
        rctest::AddDemand(t.db(), QStringLiteral("A3"), QStringLiteral("R1"), QStringLiteral("K3"));
        rctest::AddDemand(t.db(), QStringLiteral("A4"), QStringLiteral("R3"), QStringLiteral("K4"));
        // Before records() is called again, rooms has to be closed and the demand table emptied,
        // since the ids A1 to A4 come again.
        rooms.Open();
    }

    // Sets the room dataset and the rights before the window is shown, because showing it reads
    // the records and may raise the sort question. A caller therefore queues the sort answer
    // first.
    std::unique_ptr<TSelectRecordCardForm> open(const TRecordCardDescriptor& d, TRecordListKind kind)
    {
        auto list = std::make_unique<TSelectRecordCardForm>(d, kind);
        list->Create();
        list->RoomDataSet = &rooms;
        list->Rights.Add = list->Rights.Verify = list->Rights.Print = true;
        // EXPECT, not ASSERT: gtest's ASSERT macros return without a value and do not compile in a
        // function that returns the list.
        EXPECT_TRUE(formtest::ShowActive(list.get()));
        return list;
    }

    static QStringList keys(TSelectRecordCardForm& list)
    {
        QStringList out;
        for (int row = 0; row < list.Query.RecordCount(); ++row)
            out << list.Query.CellText(row, list.Query.FieldByName(QStringLiteral("DEMAND_ID")));
        return out;
    }

    zq::Dataset rooms;
};

// The sort is asked once for the window, of the sortable columns alone, and the default
// order puts the records without a date last on both backends.
TEST_F(Lists, TheSortIsAskedOnceAWindowAndEmptyDatesComeLast)
{
    struct Case {
        const char* name;
        std::function<void(QDialog&)> answer; // nullptr: no sortable columns, nothing asked
        QStringList keys;
    };
    // All three cases end in the same order: by date, K1 is from 2024-02-01, K2 from 2024-03-01
    // and K3 has none; by key, the numbers run the same way. What differs is whether a question
    // comes up and how it is answered.
    const Case cases[] = {
        {"the sort declined: by the date, empty dates last", rctest::Cancel, {"K1", "K2", "K3"}},
        {"the key chosen", rctest::SortBy(1), {"K1", "K2", "K3"}},
        {"nothing to ask: the default", nullptr, {"K1", "K2", "K3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("DELETE FROM SYS_TEST_DEMAND_FIELD_TABLE"));
        if (c.answer)
            SeedRepairs();
        else
            WriteFieldTable(Repairs(), {{"DEMAND_TEXT_FIELD1", "T", 2, "维修人员"}});
        records();
        QStringList offered;
        ScopedResponder answers;
        if (c.answer) {
            answers.onDialog([&](QDialog& d) {
                offered << d.windowTitle();
                c.answer(d);
            });
        }
        auto list = open(Repairs(), TRecordListKind::OwnerList);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(keys(*list), c.keys);
        // Going to the last room and back rebuilds the list twice; the dialog count must stay at
        // one, or at zero when nothing was sortable.
        QTest::mouseClick(list->button1_last, Qt::LeftButton);
        QTest::mouseClick(list->button1_first, Qt::LeftButton);
        EXPECT_EQ(answers.dialogs().size(), c.answer ? 1 : 0) << "walking asks nothing";
        EXPECT_EQ(keys(*list), c.keys);
        // The list goes before the records and the room dataset it points to are cleared. Closing
        // rooms lets records() open it again in the next pass.
        list.reset();
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_TEST_DEMAND_TABLE"));
        rooms.Close();
    }
}

TEST_F(Lists, OnlyTheRegisterMarksTheSortableColumnsOfTheRowsItWrites)
{
    // No field table was seeded, so the list writes the default rows itself and leaves the sort
    // mark off them. That is why no answer is queued here.
    ScopedResponder answers;
    records();
    auto list = open(Repairs(), TRecordListKind::OwnerList);
    EXPECT_EQ(answers.dialogs().size(), 0) << "nothing marked, nothing asked";
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_TEST_DEMAND_FIELD_TABLE")).toInt(),
              int(Repairs().DefaultRows.size()));
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_TEST_DEMAND_FIELD_TABLE WHERE FIELD_ORDER_TYPE = '是'")).toInt(),
              0);
}

TEST_F(Lists, ADateAndItsTimeStandTwoBlanksApartInTheLists)
{
    SeedRepairs();
    records();
    ScopedResponder answers;
    answers.onDialog(rctest::SortBy(1));
    auto list = open(Repairs(), TRecordListKind::OwnerList);
    list->Query.First();
    // A2 has a date but no time, and the two blanks still follow the date.
    EXPECT_EQ(list->Query.FieldByName(QStringLiteral("DEMAND_DATE_TIME")).AsString(), QStringLiteral("2024-02-01  "));
    list->Query.Next();
    // A1 has both parts, so the blanks stand between them.
    EXPECT_EQ(list->Query.FieldByName(QStringLiteral("DEMAND_DATE_TIME")).AsString(), QStringLiteral("2024-03-01  09:30"));
}

// From a statistics row the records are only looked at: no add, edit or delete, a card
// without rights, and documents under the user's rights of the module's register.
TEST_F(Lists, AStatisticsRowsRecordsAreOnlyLookedAt)
{
    SeedRepairs();
    records();
    struct Case {
        const char* name;
        bool browsesOnly;
    };
    for (const Case& c : {Case{"as the engine lists them", false}, Case{"a module that only browses there", true}}) {
        SCOPED_TRACE(c.name);
        // A copy, because Repairs() hands out a shared descriptor that other tests read too.
        // Declared before the list, it is destroyed after it.
        TRecordCardDescriptor d = Repairs();
        d.StatisticsListBrowsesOnly = c.browsesOnly;
        ScopedResponder answers;
        answers.onDialog(rctest::SortBy(1));
        // Built by hand, since open() would grant the add and verify rights.
        auto list = std::make_unique<TSelectRecordCardForm>(d, TRecordListKind::StatisticsList);
        list->Create();
        list->RoomDataSet = &rooms;
        // The statistics' rights: browse and print; the user may add in the register's program.
        list->Rights = {};
        list->Rights.Browse = list->Rights.Print = true;
        ASSERT_TRUE(formtest::ShowActive(list.get()));
        for (QPushButton* b : {list->button_add, list->button_edit, list->button_delete, list->Button_Set})
            EXPECT_FALSE(b->isVisibleTo(list.get())) << b->objectName().toStdString();
        for (QPushButton* b : {list->button_check, list->button1_next})
            EXPECT_EQ(b->isVisibleTo(list.get()), !c.browsesOnly) << b->objectName().toStdString();
        ASSERT_EQ(list->Query.RecordCount(), 3);

        // Queued once the window is up, when the sort question has already used its own answer.
        // The cast is to a reference, so a different dialog throws std::bad_cast instead of
        // passing unnoticed.
        answers.onDialog([](QDialog& dialog) {
            auto& card = dynamic_cast<TEditRecordCardForm&>(dialog);
            EXPECT_FALSE(card.Rights.Add);
            EXPECT_FALSE(card.button_edit->isEnabled()) << "the card only shows";
        });
        list->DBGridDblClick(list.get());
        answers.onDialog([](QDialog& dialog) {
            auto& documents = dynamic_cast<TSelectAttachmentForm&>(dialog);
            EXPECT_TRUE(documents.Rights.Add) << "the user's rights of the register's program";
        });
        QTest::mouseClick(list->button_File, Qt::LeftButton);
        EXPECT_EQ(answers.pendingAnswers(), 0);
    }
}

TEST_F(Lists, AVerifyOfAModuleThatCancelsFirstDropsAChangeStillOpen)
{
    SeedRepairs();
    records();
    TRecordCardDescriptor d = Repairs();
    d.VerifyCancelsEdit = true;
    ScopedResponder answers;
    answers.onDialog(rctest::SortBy(1));
    auto list = open(d, TRecordListKind::OwnerList);
    // The first row is A2 (K1), sorted ahead of A1; it is the record read back at the end.
    list->Query.First();
    list->Query.EditRecord();
    list->Query.FieldByName(QStringLiteral("DEMAND_TEXT_FIELD1")).SetAsString(QStringLiteral("未保存"));
    // Clicks OK without choosing, so the status stored is the one the picker offers by itself,
    // here 已审核.
    answers.onDialog([](QDialog& picker) { QTest::mouseClick(dynamic_cast<TSetStatusForm&>(picker).Button_ok, Qt::LeftButton); });
    list->button_checkClick(list.get());
    EXPECT_EQ(answers.pendingAnswers(), 0);
    // Read through the database and not the list's query, so these are the stored values.
    const zq::ResultRows r =
        t.db().Select(QStringLiteral("SELECT STATUS, DEMAND_TEXT_FIELD1 FROM ZQ_TEST_DEMAND_TABLE WHERE DEMAND_RECORD_ID = 'A2'"));
    EXPECT_EQ(r.rows[0][0].toString(), QStringLiteral("已审核"));
    EXPECT_EQ(r.rows[0][1].toString(), QString()) << "the open change was dropped, not saved";
}

// A list that reads its records alone and prints its owner as their master (the family
// members of a room).
TEST_F(Lists, AListWithoutTheOwnersJoinPrintsItsOwnerAsTheMaster)
{
    SeedRepairs();
    records();
    TRecordCardDescriptor d = Repairs();
    // Without the join the query names no room table, yet it still has to keep to R1: K4 of R3
    // stays out.
    d.OwnerListJoinsOwner = false;
    d.OwnerListPrintMaster = QStringLiteral("M,RoomForm.Query");
    ScopedResponder answers;
    answers.onDialog(rctest::SortBy(1));
    auto list = open(d, TRecordListKind::OwnerList);
    // Set before Print is clicked, since the print dialog takes its master fields from here: the
    // ROOM_ID rule comes back as MasterFields.front().
    list->OwnerPrintFields = MakeRules<TPrintFields>({{QStringLiteral("ROOM_ID"), QStringLiteral("房号"), QStringLiteral("M"), true, true}});
    EXPECT_FALSE(list->Query.SQL().contains(QStringLiteral("ZQ_ROOM_TABLE"))) << list->Query.SQL().toStdString();
    EXPECT_EQ(keys(*list), QStringList({"K1", "K2", "K3"}));
    answers.onDialog([](QDialog& dialog) {
        auto& print = dynamic_cast<TSelectPrintTableForm&>(dialog);
        EXPECT_EQ(print.NewTemplateKind, 2);
        EXPECT_EQ(print.MasterCaption, QStringLiteral("设置客户报修报表(主从报表模版)"));
        EXPECT_EQ(print.DataSetStatement1, QStringLiteral("M,RoomForm.Query"));
        EXPECT_EQ(print.DataSetStatement2, QStringLiteral("D,SelectTestDemandForm.Query"));
        // front() of an empty container is undefined, hence the ASSERT. In a lambda it leaves just
        // the lambda, and the test goes on after the click.
        ASSERT_FALSE(print.MasterFields.empty());
        EXPECT_EQ(print.MasterFields.front().FieldName, QStringLiteral("ROOM_ID"));
        ASSERT_FALSE(print.DetailFields.empty());
        EXPECT_EQ(print.DetailFields.front().Alias, QStringLiteral("D"));
    });
    QTest::mouseClick(list->Button_Print, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

} // namespace
