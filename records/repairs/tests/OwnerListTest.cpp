/*
 * Follows one room's repair requests from the room register's button into the list it opens, and
 * checks that the two windows stay in step. openRooms() puts the register on its first room; a
 * test then queues handlers for the dialogs to come and clicks Button_Demand, so that the checks
 * written above the click run during it. The tests cover walking from room to room, the order
 * question, a number already in use and the reset of stored grid layouts after the fields are set
 * up.
 */
#include "core/Globals.h"
#include "core/TZQQuery.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/TZQChild.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Dataset.h"
#include "recordcard/RecordCardLists.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TRecordCardRegisterForm.h"
#include "recordcard/TSelectRecordCardForm.h"
#include "records/repairs/tests/RepairFixture.h"
#include "rooms/TRoomForm.h"
#include "rooms/tests/RoomTestSupport.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using repairtest::Column;
using zqtest::ScopedResponder;

// One room's requests as the room register opens them: its repair button, the room
// register's own rooms walked from the list.
class RepairRoomList : public repairtest::RepairFixture {
protected:
    RepairRoomList()
    {
        // R1's two requests are dated against their numbers, BX002 on 1 March and BX001 on 9
        // March, so an order by date shows as BX002, BX001 and cannot be taken for an order by
        // number.
        AddRequest(QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("BX002"), QStringLiteral("未审核"),
                   {{QStringLiteral("DEMAND_DATE"), QStringLiteral("2024-03-01")},
                    {QStringLiteral("DEMAND_TIME"), QStringLiteral("08:00")}});
        AddRequest(QStringLiteral("A2"), QStringLiteral("R1"), QStringLiteral("BX001"), QStringLiteral("未审核"),
                   {{QStringLiteral("DEMAND_DATE"), QStringLiteral("2024-03-09")}});
        // Belongs to another room, so its number is taken without showing in R1's list.
        AddRequest(QStringLiteral("A3"), QStringLiteral("R3"), QStringLiteral("BX003"));
        roomtest::GrantRoomRights(t.db(), "YYYYYYY");
    }
    // Runs before the base fixture's members go, main among them, on which the form was created.
    // The QPointer is null if the form was not opened or has already been freed, and deleting null
    // does nothing.
    ~RepairRoomList() override { delete rooms.data(); }

    // The room register on every room, its first one current.
    TRoomForm& openRooms()
    {
        // Serves this opening and ends with the function; the tests set up a responder of their
        // own.
        ScopedResponder answers;
        answers.onDialog(roomtest::FindAllData());
        rooms = CreateForm<TRoomForm>(&main);
        // EXPECT and not ASSERT: a function that returns a value cannot use the ASSERT macros, so
        // a failure here is recorded and the code goes on.
        EXPECT_TRUE(rooms->ZQChild->ShowCentred(0));
        EXPECT_TRUE(formtest::ShowActive(rooms));
        rooms->Query.First();
        return *rooms;
    }

    QString currentRoom() { return rooms->Query.FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString(); }

    QPointer<TRoomForm> rooms;
};

// Seed() is not called, unlike in the two tests below, so the opening of the list itself has to
// fill the field table.
TEST_F(RepairRoomList, AFirstOpeningSeedsTheRowsUnmarkedAndWalkingMovesTheRoomRegister)
{
    TRoomForm& register_ = openRooms();
    ASSERT_EQ(currentRoom(), QStringLiteral("R1"));
    ScopedResponder answers;
    answers.onDialog([&](QDialog& d) {
        auto& list = dynamic_cast<TSelectRecordCardForm&>(d);
        EXPECT_EQ(list.windowTitle(), QStringLiteral("物业报修录入编辑窗口"));
        EXPECT_EQ(list.Label_Room->Caption(), QStringLiteral("东区一号楼101"));
        // The title's caption is the launcher's; the list's own edit button keeps its text.
        EXPECT_EQ(list.button_edit->text(), QStringLiteral("编辑[F6]"));
        // No row is sortable: no question, the report date and the number.
        EXPECT_EQ(repairtest::OrderOf(list.Query.SQL()), QStringLiteral("A.DEMAND_DATE,A.DEMAND_ID"));
        EXPECT_EQ(Column(list.Query, QStringLiteral("DEMAND_ID")), (QStringList{"BX002", "BX001"}));
        // The lists write two blanks between the date and the time.
        EXPECT_EQ(Column(list.Query, QStringLiteral("DEMAND_DATE_TIME")).value(0), QStringLiteral("2024-03-01  08:00"));

        struct Step {
            const char* name;
            QPushButton* button;
            const char* room;
            const char* header;
            QStringList keys;
            const char* message;
        };
        // Each step starts from the room the one before it left: R1 stays R1, then come R2, R4, R4
        // again and R1. At either end the register stays where it is and a message says so; a room
        // without requests gives an empty list and no message.
        const Step steps[] = {
            {"prior on the first room", list.button1_prior, "R1", "东区一号楼101", {"BX002", "BX001"}, "已到第一个纪录"},
            {"next", list.button1_next, "R2", "东区一号楼102", {}, ""},
            {"last", list.button1_last, "R4", "西区车库", {}, ""},
            {"next on the last room", list.button1_next, "R4", "西区车库", {}, "已到最后一个纪录"},
            {"first", list.button1_first, "R1", "东区一号楼101", {"BX002", "BX001"}, ""},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            // Both counts are taken before the click, because the responder collects over the
            // whole test; only what this step adds is compared.
            const int sorts = int(answers.dialogs().count(QStringLiteral("排序方式选择")));
            const int texts = answers.texts().size();
            QTest::mouseClick(s.button, Qt::LeftButton);
            EXPECT_EQ(currentRoom(), QString::fromLatin1(s.room)) << "the room register moves with the list";
            EXPECT_EQ(list.Label_Room->Caption(), QString::fromUtf8(s.header));
            EXPECT_EQ(Column(list.Query, QStringLiteral("DEMAND_ID")), s.keys);
            const QString message = QString::fromUtf8(s.message);
            EXPECT_EQ(answers.texts().mid(texts), message.isEmpty() ? QStringList() : QStringList{message});
            EXPECT_EQ(int(answers.dialogs().count(QStringLiteral("排序方式选择"))), sorts);
        }
    });
    QTest::mouseClick(register_.Button_Demand, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(register_.Button_Demand->text(), QStringLiteral("物业报修录入编辑"));
    EXPECT_EQ(Stored(QStringLiteral("SELECT COUNT(*) FROM SYS_CLIENT_DEMAND_FIELD_TABLE")), QStringList{"10"});
    EXPECT_EQ(Stored(QStringLiteral("SELECT COUNT(*) FROM SYS_CLIENT_DEMAND_FIELD_TABLE WHERE FIELD_ORDER_TYPE = '是'")),
              QStringList{"0"})
        << "only the register marks its default rows sortable";
}

TEST_F(RepairRoomList, TheSortIsAskedOnceAndADuplicateNumberIsNamedByItsCaption)
{
    Seed();
    TRoomForm& register_ = openRooms();
    ScopedResponder answers;
    QStringList offered;
    // The list asks its order as it opens.
    answers.onDialog(repairtest::SortBy(2, &offered));
    answers.onDialog([&](QDialog& d) {
        auto& list = dynamic_cast<TSelectRecordCardForm&>(d);
        // By report time: its date and the number, never the calculated text.
        EXPECT_EQ(repairtest::OrderOf(list.Query.SQL()), QStringLiteral("A.DEMAND_DATE,A.DEMAND_ID"));
        EXPECT_EQ(Column(list.Query, QStringLiteral("DEMAND_ID")), (QStringList{"BX002", "BX001"}));
        // Next and back again, so the request added below is R1's, while BX003 is R3's: a number
        // has to be unique over the rooms, not just within one.
        QTest::mouseClick(list.button1_next, Qt::LeftButton);
        QTest::mouseClick(list.button1_prior, Qt::LeftButton);
        EXPECT_EQ(int(answers.dialogs().count(QStringLiteral("排序方式选择"))), 1) << "walking asks no more";

        answers.onDialog([](QDialog& c) {
            auto& card = dynamic_cast<TEditRecordCardForm&>(c);
            ASSERT_TRUE(rctest::Activate(&card));
            formtest::TypeText(card.KeyEditor, QStringLiteral("BX003"));
            QTest::mouseClick(card.button_save, Qt::LeftButton);
            // The refused save leaves the card in editing, and the cancel then drops the new
            // record, which keeps the count below at three.
            EXPECT_TRUE(card.CardQuery->Editing());
            QTest::mouseClick(card.button_cancel, Qt::LeftButton);
        });
        QTest::mouseClick(list.button_add, Qt::LeftButton);
    });
    QTest::mouseClick(register_.Button_Demand, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(offered, (QStringList{"按报修编号排序", "按报修时间排序"}));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("报修编号重复")});
    EXPECT_EQ(Stored(QStringLiteral("SELECT COUNT(*) FROM ZQ_CLIENT_DEMAND_TABLE")), QStringList{"3"});
}

// "设置" of the list throws away every user's layouts of the module: the lists' at once, the
// register's when the register closes.
TEST_F(RepairRoomList, ItsSetUpMakesTheRegisterDropItsLayoutsAtClosing)
{
    Seed();
    // The rows carry a form name of no window used here, so they go only if the tables are cleared
    // without regard to user or form.
    for (const char* table : {"SYS_CLIENT_DEMAND_TABLE", "SYS_SELECT_CLIENT_DEMAND_TABLE", "SYS_CLIENT_DEMAND_QUERY_TABLE"})
        t.db().Exec(QStringLiteral("INSERT INTO %1 (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH, FIELD_ORDER)"
                                   " VALUES ('U9', 'X', 'DBGrid1', 'DEMAND_ID', 80, 1)")
                        .arg(QString::fromLatin1(table)));
    ScopedResponder answers;
    answers.onDialog(rctest::AllRecords).onDialog(repairtest::SortBy(1));
    QPointer<QWidget> demandRegister = OpenModuleWindow(QStringLiteral("ClientDemandForm"));
    ASSERT_TRUE(demandRegister);

    TRoomForm& register_ = openRooms();
    answers.onDialog(repairtest::SortBy(1));
    answers.onDialog([&](QDialog& d) {
        auto& list = dynamic_cast<TSelectRecordCardForm&>(d);
        ASSERT_TRUE(list.Button_Set->isVisible());
        // Queued ahead of the click on Button_Set, which opens the set-up; the new caption must
        // reach the open list's column at once.
        rctest::AnswerSlotSetUp(answers, 6, QStringLiteral("故障部位"), QStringLiteral("2字符字段"));
        QTest::mouseClick(list.Button_Set, Qt::LeftButton);
        EXPECT_EQ(list.Query.FieldByName(QStringLiteral("DEMAND_TEXT_FIELD2")).DisplayLabel, QStringLiteral("故障部位"));
    });
    QTest::mouseClick(register_.Button_Demand, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    // The set-up raises this flag while the repair register is still open. All three tables are
    // already empty at this point; the flag makes the register clear its own once more at closing,
    // and it is down again afterwards.
    EXPECT_TRUE(LayoutResetFlags(repairtest::Repairs()).Register);
    for (const char* table : {"SYS_CLIENT_DEMAND_TABLE", "SYS_SELECT_CLIENT_DEMAND_TABLE", "SYS_CLIENT_DEMAND_QUERY_TABLE"})
        EXPECT_EQ(Stored(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE USE_ID = 'U9'").arg(QString::fromLatin1(table))),
                  QStringList{"0"})
            << table;

    // A layout the other user's register saved meanwhile goes too.
    t.db().Exec(QStringLiteral("INSERT INTO SYS_CLIENT_DEMAND_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, FIELD_WIDTH,"
                               " FIELD_ORDER) VALUES ('U9', 'ClientDemandForm', 'DBGrid1', 'DEMAND_ID', 80, 1)"));
    demandRegister->close();
    // A deletion put off with deleteLater() waits for the event loop, which does not run between
    // these lines, so the posted deletions are carried out by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(demandRegister) << "the register frees itself when closed";
    EXPECT_EQ(Stored(QStringLiteral("SELECT COUNT(*) FROM SYS_CLIENT_DEMAND_TABLE WHERE USE_ID = 'U9'")), QStringList{"0"});
    EXPECT_FALSE(LayoutResetFlags(repairtest::Repairs()).Register);
}

} // namespace
