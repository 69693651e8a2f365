/*
 * Tests the deletion of rooms from the register, singly with F7 and as a batch with F8, down to
 * the rows and files that go with a room. A test stores rooms with attachments, opens the
 * register, lets a trigger or a second connection get in the way where needed, and then compares
 * the messages shown with the rows and files left. The second connection writes after the list was
 * read, so the register works from stale rows and has to notice. Rooms come before open(), because
 * the list shows what was stored when it was read.
 */
#include "rooms/RoomDeletion.h"

#include "core/Globals.h"
#include "rooms/TRoomForm.h"
#include "rooms/tests/BatchFixture.h"
#include "shell/TErrorMsgForm.h"
#include "tests/support/TestRows.h"

#include <gtest/gtest.h>

namespace {

using roomtest::AddNode;
using roomtest::AddRoom;

// Files are named after their record ids: by habit Y marks a document and X a picture, followed by
// the room or family member.
class RoomDeletion : public roomtest::BatchFixture {
protected:
    // The rooms share one estate, and the text 房 plus the id is what rooms() lists later. The
    // default status 未审核 is the one the batch accepts when the test has added no statuses.
    void addRooms(const QStringList& ids, const QString& status = QStringLiteral("未审核"))
    {
        AddNode(t.db(), QStringLiteral("001"), QStringLiteral("阳光小区"), 1);
        for (const QString& id : ids) AddRoom(t.db(), {id, "001", QStringLiteral("房") + id, QStringLiteral("住户"), status, {}, {}});
    }
    // Deletes the current room as the clerk does: F7, then Yes to the question.
    void deleteCurrent(const char* room)
    {
        // The order matters: the room must be current and the answer queued before F7 asks. A
        // message shown after the question needs no queued answer; it only lands in
        // answers.texts(), where the caller compares it.
        current(room);
        answers.answerYes();
        press(Qt::Key_F7);
        EXPECT_EQ(answers.pendingAnswers(), 0);
    }
};

// One record of another module keeps a room: a single delete says why; the batch passes
// over it without a word, but removes the family members of a room with their attachments.
TEST_F(RoomDeletion, GuardsRefuseTheSingleDeleteAndTheBatchSkipsSilently)
{
    struct Case {
        const char* name;
        const char* room;
        const char* table;
        QString message;
        // Whether the batch removes a room that the single delete refuses; among these records
        // that holds for a family member alone.
        bool batchDeletes;
    };
    const auto records = [](const QString& title) { return QStringLiteral("有该物业的") + title + QStringLiteral("资料,不能删除该物业资料"); };
    const Case cases[] = {
        {"a charge due", "E1", "ZQ_CLIENT_OUGHT_MONEY_TABLE", QStringLiteral("有该物业的应收费用，该物业不能删除"), false},
        {"a bill", "E2", "ZQ_CLIENT_PAY_MASTER_TABLE", QStringLiteral("有该物业的收费记录，该物业不能删除"), false},
        {"a repair request", "E3", "ZQ_CLIENT_DEMAND_TABLE", records(QStringLiteral("住户报修")), false},
        {"a complaint", "E4", "ZQ_CLIENT_TRUCK_TABLE", records(QStringLiteral("住户投诉")), false},
        {"a family member", "E5", "ZQ_CLIENT_FAMILY_TABLE", records(QStringLiteral("住户家庭成员")), true},
    };
    addRooms({"E1", "E2", "E3", "E4", "E5"});
    for (const Case& c : cases) {
        zqtest::InsertRow(t.db(), QString::fromLatin1(c.table), {{QStringLiteral("ROOM_RECORD_ID"), QString::fromLatin1(c.room)}});
        // The temporary byte array lives until the end of the full expression, so the pointer
        // stays valid for the call.
        roomFile(c.room, (QStringLiteral("Y") + QString::fromLatin1(c.room)).toLatin1().constData());
    }
    attach("ZQ_FAMILY_MASTER_FILE_TABLE", "F5", "FAMILY_RECORD_ID", "YF5", "FILE_RECORD_ID", "FILE_TITLE_NAME", "户口.doc");
    attach("ZQ_FAMILY_MASTER_PICTURE_TABLE", "F5", "FAMILY_RECORD_ID", "XF5", "PICTURE_RECORD_ID", "PICTURE_TITLE_NAME", "照片.jpg");
    // Touches only E5's family row, the single one in the table, and ties it to the two
    // attachments of F5.
    t.db().ExecRaw(QStringLiteral("UPDATE ZQ_CLIENT_FAMILY_TABLE SET FAMILY_RECORD_ID = 'F5'"));
    open();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        deleteCurrent(c.room);
        EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("请确认是否删除 ?"), c.message}));
        EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_TABLE"), QStringLiteral("ROOM_RECORD_ID = '%1'").arg(QString::fromLatin1(c.room))), 1);
        EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_MASTER_FILE_TABLE"), QStringLiteral("ROOM_RECORD_ID = '%1'").arg(QString::fromLatin1(c.room))), 1);
        // A refused delete must not have touched the attachment either: its row and its file are
        // both still there.
        EXPECT_TRUE(fileThere(QStringLiteral("Y") + QString::fromLatin1(c.room)));
        EXPECT_TRUE(form->Query.Locate(QStringLiteral("ROOM_RECORD_ID"), {zq::Value(QString::fromLatin1(c.room))}));
    }

    answers.clear();
    // Choice 5 is the deletion of rooms; F8 then runs it and asks two questions, hence the two
    // answers.
    chooseBatch(5);
    answers.answerYes().answerYes();
    press(Qt::Key_F8);
    EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("只有物业状态是 未审核 并且没有物业应收记录和物业付款记录及其它相关资料的物业资料才可以被删除，是否开始删除 ?"),
                                            QStringLiteral("建议批处理前做个数据备份，是否继续批量删除 ?")}))
        << "skipped rooms say nothing";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString room = QString::fromLatin1(c.room);
        // For E1 to E4 the room row and the file both stay; for E5 both go.
        EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_TABLE"), QStringLiteral("ROOM_RECORD_ID = '%1'").arg(room)), c.batchDeletes ? 0 : 1);
        EXPECT_EQ(fileThere(QStringLiteral("Y") + room), !c.batchDeletes);
    }
    EXPECT_EQ(count(QStringLiteral("ZQ_CLIENT_FAMILY_TABLE")), 0);
    EXPECT_EQ(count(QStringLiteral("ZQ_FAMILY_MASTER_FILE_TABLE")), 0);
    EXPECT_EQ(count(QStringLiteral("ZQ_FAMILY_MASTER_PICTURE_TABLE")), 0);
    EXPECT_FALSE(fileThere(QStringLiteral("YF5")));
    EXPECT_FALSE(fileThere(QStringLiteral("XF5")));
    EXPECT_EQ(rooms(), (QStringList{"房E1", "房E2", "房E3", "房E4"}));
    EXPECT_FALSE(form->Query.Editing());
}

// E1 has a titled document, an untitled one and a picture, and E2 has a document of its own to
// show that the deletion keeps to one room.
TEST_F(RoomDeletion, ARoomGoesWithItsRowsAndTheFilesOfTitledRowsOnly)
{
    addRooms({"E1", "E2"});
    roomFile("E1", "Y1");
    // The empty title is the point here: the row goes with the room, but the file Y2 stays in the
    // folder.
    roomFile("E1", "Y2", "");
    roomPicture("E1", "X1");
    noteAndItem("E1");
    roomFile("E2", "Y3");
    open();
    deleteCurrent("E1");
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
    EXPECT_EQ(rowsOf("E1"), 0);
    EXPECT_FALSE(fileThere(QStringLiteral("Y1")));
    EXPECT_FALSE(fileThere(QStringLiteral("X1")));
    EXPECT_TRUE(fileThere(QStringLiteral("Y2"))) << "a row without a title names no file of its own";
    EXPECT_TRUE(fileThere(QStringLiteral("Y3")));
    EXPECT_EQ(rooms(), QStringList{"房E2"});

    // Declining the question keeps everything.
    answers.clear();
    current("E2");
    // Only a No is queued, so F7 has to stop at the question.
    answers.answerNo();
    press(Qt::Key_F7);
    EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_TABLE")), 1);
    EXPECT_TRUE(fileThere(QStringLiteral("Y3")));
}

// A stored record id that is not a plain name names no attachment of the room: the files
// of the folder that bear such a name (a staged copy's, one with a drive colon) stay when
// the room goes with its rows.
TEST_F(RoomDeletion, RowIdsThatAreNoPlainNamesLeaveTheFolderAlone)
{
    addRooms({"E1"});
    const char* const ids[] = {".Y1", "C:Y2"};
    for (const char* id : ids) roomFile("E1", id);
    // The counterpart with a plain name: its file goes, which shows that file removal did run for
    // this room.
    roomPicture("E1", "X1");
    open();
    deleteCurrent("E1");
    EXPECT_EQ(rowsOf("E1"), 0);
    EXPECT_FALSE(fileThere(QStringLiteral("X1")));
    for (const char* id : ids) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(fileThere(QString::fromLatin1(id)));
    }
}

// A step that fails leaves the room, every row that went with it and every file.
TEST_F(RoomDeletion, AFailingStepLeavesTheRoomItsRowsAndItsFiles)
{
    // One case for each table a deletion touches, with the message the clerk reads when that step
    // fails.
    struct Case {
        const char* name;
        const char* table;
        const char* message;
    };
    const Case cases[] = {
        {"its documents", "ZQ_ROOM_MASTER_FILE_TABLE", "该物业的电子文档记录删除过程发生错误"},
        {"its pictures", "ZQ_ROOM_MASTER_PICTURE_TABLE", "该物业的图片文件记录删除过程发生错误"},
        {"its description", "ZQ_ROOM_NOTE_TABLE", "该物业的说明删除过程发生错误"},
        {"its fixed charge items", "ZQ_ROOM_CHARGE_ITEM_TABLE", "该物业的固定收费项目删除过程发生错误"},
        {"the room row", "ZQ_ROOM_TABLE", "数据删除过程发生错误"},
    };
    addRooms({"E1"});
    roomFile("E1", "Y1");
    roomPicture("E1", "X1");
    noteAndItem("E1");
    // Compared after each failure. If an earlier step's deletions were kept when a later one
    // fails, the count would drop, most plainly in the last case, where only the room row refuses.
    const int before = rowsOf("E1");
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refuseDeletes(c.table);
        answers.clear();
        deleteCurrent("E1");
        EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("请确认是否删除 ?"), QString::fromUtf8(c.message)}));
        EXPECT_EQ(rowsOf("E1"), before);
        // The files must outlast a failure in any step, including the last one: once removed from
        // the folder, they could not come back with the rows.
        EXPECT_TRUE(fileThere(QStringLiteral("Y1")));
        EXPECT_TRUE(fileThere(QStringLiteral("X1")));
        EXPECT_EQ(rooms(), QStringList{"房E1"});
        // Without this the next case would still fail at the previous table and show the wrong
        // message.
        dropTrigger(c.table, "delete");
    }
    // In the batch, such a room is passed over and the others go.
    AddRoom(t.db(), {"E2", "001", "房E2", "住户", "未审核", {}, {}});
    roomFile("E2", "Y2");
    // E1 has a description and E2 has none, so the trigger stops only E1, and E2 shows that the
    // batch goes on.
    refuseDeletes("ZQ_ROOM_NOTE_TABLE");
    answers.clear();
    // E2 was stored after the register had opened; the new search brings it into the list before
    // the batch runs.
    answers.onDialog(roomtest::FindAllData());
    press(Qt::Key_F10);
    chooseBatch(5);
    answers.answerYes().answerYes();
    press(Qt::Key_F8);
    EXPECT_EQ(rowsOf("E1"), before);
    EXPECT_TRUE(fileThere(QStringLiteral("Y1")));
    EXPECT_EQ(rowsOf("E2"), 0);
    EXPECT_FALSE(fileThere(QStringLiteral("Y2")));
}

// Four rooms, four outcomes: E1 goes, E2 has a later status, E4 gets one behind the register's
// back, and E3 fails on its family member's attachment.
TEST_F(RoomDeletion, TheBatchKeepsRoomsOutOfTheInitialStatusAndSaysWhenFamilyFilesCannotGo)
{
    roomtest::AddStatus(t.db(), QStringLiteral("S1"), QStringLiteral("空置"), QStringLiteral("初始状态"));
    roomtest::AddStatus(t.db(), QStringLiteral("S2"), QStringLiteral("入住"), QStringLiteral("中间状态"));
    AddNode(t.db(), QStringLiteral("001"), QStringLiteral("阳光小区"), 1);
    AddRoom(t.db(), {"E1", "001", "101", "甲", "空置", {}, {}});
    AddRoom(t.db(), {"E2", "001", "102", "乙", "入住", {}, {}});
    AddRoom(t.db(), {"E4", "001", "103", "丁", "空置", {}, {}});
    // E3 comes last, both as added and by number. A failure on family attachments ends the batch,
    // so E4 must be reached before it; otherwise its survival would prove nothing.
    AddRoom(t.db(), {"E3", "001", "104", "丙", "空置", {}, {}});
    familyMember("E3", "F3");
    attach("ZQ_FAMILY_MASTER_FILE_TABLE", "F3", "FAMILY_RECORD_ID", "YF3", "FILE_RECORD_ID", "FILE_TITLE_NAME", "户口.doc");
    open();
    // Another workstation gives E4 a status out of the initial one after the list was read.
    t.openSecond().ExecRaw(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET STATUS = '入住' WHERE ROOM_RECORD_ID = 'E4'"));
    refuseDeletes("ZQ_FAMILY_MASTER_FILE_TABLE");
    chooseBatch(5);
    answers.answerYes().answerYes();
    press(Qt::Key_F8);
    // The question names the initial status of the status table, 空置 here; in the test of the
    // guards, which adds no status, it reads 未审核.
    EXPECT_EQ(answers.texts().mid(0, 1), QStringList{QStringLiteral("只有物业状态是 空置 并且没有物业应收记录和物业付款记录及其它相关资料的物业资料才可以被删除，是否开始删除 ?")});
    EXPECT_EQ(answers.texts().last(), QStringLiteral("该住户家庭成员的图片记录删除过程发生错误")) << "and the batch ends there";
    EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_TABLE"), QStringLiteral("ROOM_RECORD_ID = 'E1'")), 0);
    EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_TABLE"), QStringLiteral("ROOM_RECORD_ID = 'E2'")), 1) << "not in the initial status";
    EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_TABLE"), QStringLiteral("ROOM_RECORD_ID = 'E3'")), 1);
    EXPECT_EQ(count(QStringLiteral("ZQ_CLIENT_FAMILY_TABLE")), 1);
    // The family member's row and file stay along with room E3.
    EXPECT_TRUE(fileThere(QStringLiteral("YF3")));
    EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_TABLE"), QStringLiteral("ROOM_RECORD_ID = 'E4'")), 1) << "stored status decides";
}

// Another workstation moves rooms to another estate after the list was read. Neither the
// single delete nor the batch takes anything of such a room: the room, its description,
// its fixed items, its attachment rows and files stay; the clerk reads why, and the list
// shows the rooms as they are stored now.
TEST_F(RoomDeletion, ARoomAnotherWorkstationMovedKeepsItsRowsAndFiles)
{
    AddNode(t.db(), QStringLiteral("001"), QStringLiteral("阳光小区"), 1);
    AddNode(t.db(), QStringLiteral("002"), QStringLiteral("月亮小区"), 2);
    const QStringList ids{"E1", "E2", "E3", "E4"};
    for (const QString& id : ids) {
        AddRoom(t.db(), {id, "001", QStringLiteral("房") + id, QStringLiteral("住户"), QStringLiteral("未审核"), {}, {}});
        roomFile(id.toLatin1().constData(), ("Y" + id).toLatin1().constData());
        roomPicture(id.toLatin1().constData(), ("X" + id).toLatin1().constData());
        noteAndItem(id.toLatin1().constData());
    }
    // Stands for all four rooms, since they are set up alike: the room row plus its document,
    // picture, description and fixed items.
    const int stored = rowsOf("E1");
    open();
    // With only estate 001 listed, a room moved to 002 has to drop out when the list is refreshed;
    // a list of all rooms would not show the difference.
    select(QStringLiteral("001"));
    ASSERT_EQ(rooms(), (QStringList{"房E1", "房E2", "房E3", "房E4"}));
    zq::Database& other = t.openSecond();
    // Writes through the second connection, so the register's own dataset still holds the old
    // estate when the deletion starts.
    auto moveAway = [&](const char* room) {
        other.Exec(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET ROOM_TYPE_ID = '002', ROOM_ADD = '月亮小区' WHERE ROOM_RECORD_ID = :ID"),
                   {{QStringLiteral("ID"), QString::fromLatin1(room)}});
    };
    // Checks that the room has all its rows and files and still carries the other workstation's
    // change.
    auto kept = [&](const char* room) {
        SCOPED_TRACE(room);
        EXPECT_EQ(rowsOf(room), stored) << "the room, its description, fixed items and attachment rows";
        EXPECT_EQ(column(room, "ROOM_TYPE_ID"), QStringLiteral("002"));
        EXPECT_TRUE(fileThere(QStringLiteral("Y") + QString::fromLatin1(room)));
        EXPECT_TRUE(fileThere(QStringLiteral("X") + QString::fromLatin1(room)));
    };

    moveAway("E1");
    deleteCurrent("E1");
    EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("请确认是否删除 ?"), QStringLiteral("该记录已被其它用户修改或删除")}));
    kept("E1");
    EXPECT_EQ(rooms(), (QStringList{"房E2", "房E3", "房E4"})) << "the moved room left the estate's list";

    // The batch passes over a moved room and one deleted meanwhile, deletes the others and
    // lists what it passed over.
    moveAway("E2");
    // Removes the room row alone; the attachments, description and fixed items of E4 stay behind.
    other.ExecRaw(QStringLiteral("DELETE FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'E4'"));
    answers.clear();
    chooseBatch(5);
    answers.answerYes().answerYes();
    // Filled by the dialog's steps and read after F8 returns, when the window is closed.
    QStringList told;
    answers.onDialog([&](QDialog& d) {
        auto& e = dynamic_cast<TErrorMsgForm&>(d);
        told = e.Lines();
        QTest::mouseClick(e.Button_Close, Qt::LeftButton);
    });
    press(Qt::Key_F8);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    ASSERT_EQ(told.size(), 6);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("物业资料:")) && told[0].contains(QStringLiteral("房E2"))) << told[0].toStdString();
    EXPECT_EQ(told[1], QStringLiteral("该记录已被其它用户修改或删除"));
    EXPECT_TRUE(told[3].contains(QStringLiteral("房E4"))) << told[3].toStdString();
    EXPECT_EQ(told[4], QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
    kept("E2");
    // One less than before, which is the room row the other workstation deleted.
    EXPECT_EQ(rowsOf("E4"), stored - 1) << "nothing of a room deleted elsewhere goes on its account";
    EXPECT_TRUE(fileThere(QStringLiteral("YE4")));
    EXPECT_EQ(rowsOf("E3"), 0);
    EXPECT_FALSE(fileThere(QStringLiteral("YE3")));
    EXPECT_FALSE(fileThere(QStringLiteral("XE3")));
    // E1 and E2 are in the other estate, E3 was deleted by the batch and E4 by the other
    // workstation.
    EXPECT_TRUE(rooms().isEmpty()) << "the moved room left the list";
}

// A room another workstation deleted meanwhile (its own rows with it, here the description
// and a document of the clerk's left over) is not deleted twice: the clerk reads that it is
// gone, the rows stay for the one who deleted it to account for, the list lets go of it.
TEST_F(RoomDeletion, ARoomAnotherWorkstationDeletedIsToldAsGone)
{
    addRooms({"E1", "E2"});
    roomFile("E1", "Y1");
    noteAndItem("E1");
    open();
    t.openSecond().ExecRaw(QStringLiteral("DELETE FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'E1'"));
    deleteCurrent("E1");
    EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("请确认是否删除 ?"), QStringLiteral("该记录已被其它用户删除或在其它窗口被删除")}));
    // Counted over the whole table, which holds E1's row alone, as E2 was given no description or
    // document.
    EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_NOTE_TABLE")), 1);
    EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_MASTER_FILE_TABLE")), 1);
    EXPECT_TRUE(fileThere(QStringLiteral("Y1")));
    EXPECT_EQ(rooms(), QStringList{"房E2"});
}

// Both refusals come before any question: no answer is queued, and the refusal is the only text
// recorded.
TEST_F(RoomDeletion, TheBatchNeedsTheAddRightAndRooms)
{
    addRooms({"E1"});
    struct Case {
        const char* name;
        // One letter for each right; the first case differs from the second only in its first
        // letter, the right to add.
        const char* rights;
        // How the search on opening is answered. The cancelled one leaves the grid empty although
        // E1 is stored, so the second refusal depends on the list, not on the table.
        std::function<void(QDialog&)> find;
        const char* text;
    };
    const Case cases[] = {
        {"no add right", "NYYYYYY", roomtest::FindAllData(), "有编辑权限才能批量删除物业记录"},
        {"an empty grid", "YYYYYYY", roomtest::FindCancelled(), "没有要删除的物业记录"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.find, c.rights);
        answers.clear();
        chooseBatch(5);
        press(Qt::Key_F8);
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.text)});
        EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_TABLE")), 1);
        // Each case needs a register opened with its own rights and search, so this one goes
        // before the next open().
        delete form.data();
    }
}

} // namespace
