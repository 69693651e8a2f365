/*
 * Drives the room register form against a test database: F9 moves one room, F8 opens the menu of
 * batch runs. A test fills the tables, opens the form, queues answers for the dialogs in the order
 * they will appear, and then sends the key. The key press returns once the whole exchange has
 * ended, so stored rows, shown texts and form state can be checked straight after it. Whatever
 * must happen in the middle of a run is armed beforehand on a timer that watches the progress
 * window. The copy tests build on the same fixture and add a larger building and the answers for a
 * copy.
 */
#include "rooms/TRoomForm.h"

#include "core/Globals.h"
#include "core/SaveTexts.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQEdit.h"
#include "rooms/TRegionPickerForm.h"
#include "rooms/TSetRoomTypeForm.h"
#include "rooms/tests/BatchFixture.h"
#include "shell/TErrorMsgForm.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using roomtest::AddNode;
using roomtest::AddRoom;

// Fixture for the moves, the refusals and the batch verify. Its helpers prepare the rows and arm
// the timer, and both must be done before the key press, which blocks until the run is over.
class RoomBatch : public roomtest::BatchFixture {
protected:
    // 阳光小区 (order 1) with A栋 (001001); 月亮小区 (order 2) with 一号楼 (002001), empty.
    void addTree()
    {
        AddNode(t.db(), QStringLiteral("001"), QStringLiteral("阳光小区"), 1);
        AddNode(t.db(), QStringLiteral("001001"), QStringLiteral("A栋"), 1);
        AddNode(t.db(), QStringLiteral("002"), QStringLiteral("月亮小区"), 2);
        AddNode(t.db(), QStringLiteral("002001"), QStringLiteral("一号楼"), 1);
    }
    // Rooms E1 … En in A栋, order numbers 001001001 …, edited last by 老王 in 2020.
    void addRooms(int n, const QString& status = QStringLiteral("未审核"))
    {
        // For i = 2 this gives record E2, room number 102, client 住户2 and order number 001001002.
        // The expected texts and serials in the tests rest on this pattern.
        for (int i = 1; i <= n; ++i)
            AddRoom(t.db(), {QStringLiteral("E%1").arg(i), "001001", QStringLiteral("10%1").arg(i), QStringLiteral("住户%1").arg(i), status,
                             QStringLiteral("001001%1").arg(i, 3, 10, QLatin1Char('0')), {}});
        // There is no WHERE, so rooms added before this call get the stamps too. The batch move
        // test relies on that for its E9.
        t.db().ExecRaw(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET EDIT_NAME = '老王', EDIT_DATE = '2020-01-02'"));
    }
    QString where(const QString& room) const { return QStringLiteral("ROOM_RECORD_ID = '%1'").arg(room); }

    // Clicks "停止" of the progress window once it shows `position`.
    void stopAt(int position)
    {
        // Replacing the pointer destroys the timer of an earlier run, so a stop that was armed but
        // did not fire cannot reach into the next run.
        stopper_ = std::make_unique<QTimer>();
        // An interval of 0 fires on each pass of the event loop, so the check runs as often as the
        // batch lets events through.
        stopper_->setInterval(0);
        QObject::connect(stopper_.get(), &QTimer::timeout, [this, position] {
            // The timer starts ticking before the run has a progress window, and the form may be
            // gone as well. Both cases are passed over until a later tick.
            TThreadForm* w = form ? form->ZQThread1.Window() : nullptr;
            // The comparison is >= because the bar can move past the position between two ticks.
            if (w && w->ProgressBar1->value() >= position) {
                QTest::mouseClick(w->button_close, Qt::LeftButton);
                stopper_->stop();
            }
        });
        stopper_->start();
    }
    // Runs `action` once the progress window shows `position`.
    void whenAt(int position, std::function<void()> action)
    {
        stopper_ = std::make_unique<QTimer>();
        stopper_->setInterval(0);
        QObject::connect(stopper_.get(), &QTimer::timeout, [this, position, action] {
            TThreadForm* w = form ? form->ZQThread1.Window() : nullptr;
            if (w && w->ProgressBar1->value() >= position) {
                // Stopped before the action, so that an action which lets events through cannot be
                // started a second time by the same timer.
                stopper_->stop();
                action();
            }
        });
        stopper_->start();
    }

    // Being a member of the derived class, the timer is destroyed before the inherited form
    // pointer that its callback reads.
    std::unique_ptr<QTimer> stopper_;
};

// Follows two rooms through several single moves. The serial is counted per target node, so the
// expected order number is the node's code followed by the next three digits. The edit stamps from
// 2020 must survive, because a move does not count as an edit.
TEST_F(RoomBatch, MovingARoomGivesItTheNextOrderNumberOfItsNewNodeAndKeepsTheEditStamps)
{
    addTree();
    addRooms(2);
    standInCard();
    open();
    // This is the move button in spite of its name; the walkthrough test clicks it to move a room.
    ASSERT_TRUE(form->button_cancel->isEnabled());

    current("E1");
    answers.onDialog(pickNode(QStringLiteral("002001")));
    press(Qt::Key_F9);
    EXPECT_EQ(column("E1", "ROOM_TYPE_ID"), QStringLiteral("002001"));
    // Node code 002001 followed by serial 001.
    EXPECT_EQ(column("E1", "ROOM_ORDER"), QStringLiteral("002001001")) << "the first room of an empty node";
    EXPECT_EQ(column("E1", "ROOM_ADD"), QStringLiteral("月亮小区一号楼"));
    EXPECT_EQ(column("E1", "EDIT_NAME"), QStringLiteral("老王"));
    EXPECT_EQ(column("E1", "EDIT_DATE"), QStringLiteral("2020-01-02"));
    EXPECT_EQ(rooms().size(), 2) << "the list is not read again";
    // The move has to leave the query out of edit state, or the next action would start on a
    // half-finished record.
    EXPECT_FALSE(form->Query.Editing());

    // To the node it is in: nothing changes.
    current("E2");
    // E2 is now alone in A栋 but keeps serial 002. Picking the current node neither closes the gap
    // E1 left nor hands out a new number.
    answers.onDialog(pickNode(QStringLiteral("001001")));
    press(Qt::Key_F9);
    EXPECT_EQ(column("E2", "ROOM_ORDER"), QStringLiteral("001001002"));
    EXPECT_EQ(column("E2", "ROOM_TYPE_ID"), QStringLiteral("001001"));
    // The picker closed without OK: nothing either.
    answers.onDialog([](QDialog& d) { d.reject(); });
    press(Qt::Key_F9);
    EXPECT_EQ(column("E2", "ROOM_TYPE_ID"), QStringLiteral("001001"));
    // An answer that was not used would still be pending, so zero proves that the picker did open
    // for both of these key presses.
    EXPECT_EQ(answers.pendingAnswers(), 0);

    // The next room moved there gets the next serial.
    answers.onDialog(pickNode(QStringLiteral("002001")));
    press(Qt::Key_F9);
    // E1 already holds 002001001, so the next serial is 002.
    EXPECT_EQ(column("E2", "ROOM_ORDER"), QStringLiteral("002001002"));

    // A node added since the moves' picker was made is there to move into.
    select(QStringLiteral("002"));
    answers.onDialog([](QDialog& d) {
        auto& e = dynamic_cast<TSetRoomTypeForm&>(d);
        formtest::TypeText(e.ZQEdit1, QStringLiteral("二号楼"));
        QTest::mouseClick(e.Button_Save, Qt::LeftButton);
    });
    form->MenuItem1->trigger();
    // An ASSERT, because the picker below looks the node up by this code and the rest of the test
    // is pointless without it.
    ASSERT_EQ(count(QStringLiteral("ZQ_ROOM_TYPE_TABLE"), QStringLiteral("ROOM_TYPE_ID = '002002'")), 1);
    current("E2");
    answers.onDialog(pickNode(QStringLiteral("002002")));
    press(Qt::Key_F9);
    EXPECT_EQ(column("E2", "ROOM_TYPE_ID"), QStringLiteral("002002"));
    // The serial starts again at 001, since numbers are counted within the new node and not across
    // the estate.
    EXPECT_EQ(column("E2", "ROOM_ORDER"), QStringLiteral("002002001"));
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

TEST_F(RoomBatch, AnEmptyGridHasNothingToMove)
{
    addTree();
    standInCard();
    // Cancelling the find leaves the grid without rows. No picker answer is queued, because the
    // message has to come instead of the picker.
    open(roomtest::FindCancelled());
    press(Qt::Key_F9);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("没有要移动的物业记录")});
}

// Moves six rooms in one run, then moves them back with a stop halfway. It checks that finished
// rooms stay moved, the others stay put, and the form is usable again.
TEST_F(RoomBatch, TheBatchMoveRenumbersEveryListedRoomAndAStopKeepsWhatMoved)
{
    addTree();
    // E9 takes serial 001 in the target node beforehand, so the run has to start at 002. It is
    // added before addRooms so that it gets the same edit stamps.
    AddRoom(t.db(), {"E9", "002001", "901", "住户9", "未审核", "002001001", {}});
    addRooms(5);
    open();
    // Every listed room, E9 in the target node too, which gets a new serial.
    chooseBatch(4);
    // The queue follows the order of the windows: first the menu entry, then the question about a
    // backup, then the node picker.
    answers.answerYes();
    answers.onDialog(pickNode(QStringLiteral("002001")));
    press(Qt::Key_F8);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("建议批处理前做个数据备份，是否继续批量移动 ?")});
    QStringList orders;
    for (const char* room : {"E1", "E2", "E3", "E4", "E5", "E9"}) orders << column(room, "ROOM_ORDER");
    // E1 to E5 sort first in the list by order number and take 002 to 006. E9 comes last and gives
    // up its 001 for 007, as the highest serial in the node is 006 by then.
    EXPECT_EQ(orders, (QStringList{"002001002", "002001003", "002001004", "002001005", "002001006", "002001007"}));
    // The count covers node, address and editor together: all six rooms carry the new address and
    // still name the old editor.
    EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_TABLE"), QStringLiteral("ROOM_TYPE_ID = '002001' AND ROOM_ADD = '月亮小区一号楼' AND EDIT_NAME = '老王'")),
              6);

    // Back to A栋, stopped after the second room.
    stopAt(2);
    chooseBatch(4);
    answers.answerYes();
    answers.onDialog(pickNode(QStringLiteral("001001")));
    press(Qt::Key_F8);
    // Two rooms moved before the stop and four did not, which adds up to the six of the first run.
    EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_TABLE"), QStringLiteral("ROOM_TYPE_ID = '001001'")), 2);
    EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_TABLE"), QStringLiteral("ROOM_TYPE_ID = '002001'")), 4);
    // A stopped run must clean up like a finished one: no active run, no record in edit state, and
    // the grid's controls switched on again.
    EXPECT_FALSE(form->ZQThread1.Active());
    EXPECT_FALSE(form->Query.Editing());
    EXPECT_FALSE(form->Query.ControlsDisabled());
}

// Runs through the refusals. The refusal must be the one text shown, which also proves that it
// comes before the question about a backup.
TEST_F(RoomBatch, EachBatchRefusesWithoutItsRight)
{
    addTree();
    addRooms(1);
    // The rights are a string of seven letters. Here the first letter governs adding and the sixth
    // verifying. The entry is the menu position from 1 to 5: verify, copy, import, move, delete.
    struct Case {
        const char* name;
        const char* rights;
        int entry;
        const char* text;
    };
    // The last two cases carry full rights, so what stops them is the selected node and not a
    // missing right.
    const Case cases[] = {
        {"verify without the verify right", "YYYYYNY", 1, "有审核权限才能审核物业资料"},
        {"copy without the add right", "NYYYYYY", 2, "有编辑权限才能批量复制物业记录"},
        {"import without the add right", "NYYYYYY", 3, "有编辑权限才能批量导入物业记录"},
        {"move without the add right", "NYYYYYY", 4, "有编辑权限才能批量移动物业记录"},
        {"delete without the add right", "NYYYYYY", 5, "有编辑权限才能批量删除物业记录"},
        {"copy under the root", "YYYYYYY", 2, "必须选择一个物业项目节点"},
        {"import under the root", "YYYYYYY", 3, "必须选择一个物业项目节点"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(roomtest::FindAllData(), c.rights);
        // Drops whatever was recorded up to here, so that the comparison below sees the texts of
        // this case alone.
        answers.clear();
        chooseBatch(c.entry);
        press(Qt::Key_F8);
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.text)});
        // The form is deleted so that the next case opens a fresh one with its own rights.
        delete form.data();
    }
    // Leaving the menu without a choice does nothing.
    open();
    answers.clear();
    answers.onDialog([](QDialog& d) { d.reject(); });
    press(Qt::Key_F8);
    EXPECT_TRUE(answers.texts().isEmpty());
}

// The batch verify writes each room only over the status it read: a room another
// workstation changed meanwhile keeps that status, and is listed at the end.
TEST_F(RoomBatch, TheBatchVerifyLeavesARoomAnotherWorkstationChangedAsItSetIt)
{
    // One status of each kind: initial, intermediate and completed. The verify dialog is expected
    // to offer all three.
    roomtest::AddStatus(t.db(), QStringLiteral("S1"), QStringLiteral("未入住"), QStringLiteral("初始状态"));
    roomtest::AddStatus(t.db(), QStringLiteral("S2"), QStringLiteral("入住"), QStringLiteral("中间状态"));
    roomtest::AddStatus(t.db(), QStringLiteral("S3"), QStringLiteral("已售"), QStringLiteral("完成状态"));
    addTree();
    addRooms(3, QStringLiteral("未入住"));
    open();
    // A second connection to the same database plays the other workstation.
    zq::Database& other = t.openSecond();
    // While the run is at the first room, the other workstation sells E2.
    whenAt(1, [&] { other.ExecRaw(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET STATUS = '已售' WHERE ROOM_RECORD_ID = 'E2'")); });
    chooseBatch(1);
    answers.answerYes();
    answers.onDialog([](QDialog& d) {
        auto& s = dynamic_cast<TSetStatusForm&>(d);
        EXPECT_EQ(s.ComboBox1->count(), 3);
        s.ComboBox1->setCurrentIndex(s.ComboBox1->findText(QStringLiteral("入住")));
        QTest::mouseClick(s.Button_ok, Qt::LeftButton);
    });
    // Filled inside the handler, because the window's lines have to be copied out while the window
    // is still open.
    QStringList listed;
    // Queued last, since the list of refused rooms appears after the run has ended.
    answers.onDialog([&](QDialog& d) {
        auto& e = dynamic_cast<TErrorMsgForm&>(d);
        EXPECT_EQ(e.windowTitle(), QStringLiteral("信息显示窗口"));
        listed = e.Lines();
        QTest::mouseClick(e.Button_Close, Qt::LeftButton);
    });
    press(Qt::Key_F8);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("建议批处理前做个数据备份，是否继续批审核 ?")});
    EXPECT_EQ(column("E1", "STATUS"), QStringLiteral("入住"));
    EXPECT_EQ(column("E2", "STATUS"), QStringLiteral("已售"));
    EXPECT_EQ(column("E3", "STATUS"), QStringLiteral("入住"));
    EXPECT_EQ(column("E1", "VERIFY_NAME"), QStringLiteral("测试员"));
    // The other connection changed STATUS alone, so an empty name proves that the batch did not
    // write to this row at all.
    EXPECT_EQ(column("E2", "VERIFY_NAME"), QString());
    EXPECT_EQ(column("E3", "EDIT_NAME"), QStringLiteral("老王")) << "verified in batch, not edited";
    // An ASSERT, because the lines are read by index below.
    ASSERT_EQ(listed.size(), 3);
    // This is E2: addRooms gave it room number 102 and the client 住户2.
    EXPECT_EQ(listed[0], QStringLiteral("物业资料:阳光小区A栋102 住户2"));
    EXPECT_EQ(listed[1], QStringLiteral("该物业的状态已经被其他用户审核成 已售，没有审核"));

    // A stop keeps the rooms verified so far.
    stopAt(1);
    chooseBatch(1);
    answers.answerYes();
    answers.onDialog([](QDialog& d) {
        auto& s = dynamic_cast<TSetStatusForm&>(d);
        s.ComboBox1->setCurrentIndex(s.ComboBox1->findText(QStringLiteral("未入住")));
        QTest::mouseClick(s.Button_ok, Qt::LeftButton);
    });
    press(Qt::Key_F8);
    EXPECT_EQ(answers.pendingAnswers(), 0) << "nothing refused, nothing listed";
    EXPECT_EQ(column("E1", "STATUS"), QStringLiteral("未入住"));
    EXPECT_EQ(column("E3", "STATUS"), QStringLiteral("入住"));
    EXPECT_FALSE(form->ZQThread1.Active());
}

// A room another workstation moved meanwhile is still stored: the move (F9, or the batch
// move over it) says once that another user changed it, leaves it where the other
// workstation put it, and the list shows it there. A room deleted meanwhile is said to be
// deleted.
TEST_F(RoomBatch, AMoveOverARoomAnotherWorkstationMovedSaysOnceThatItChanged)
{
    const QString changed = QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");
    struct Case {
        const char* name;
        bool batch;
        bool deleted; // the other workstation deleted the room instead of moving it
    };
    const Case cases[] = {
        {"the move of one room", false, false},
        {"the batch move", true, false},
        {"the move of a deleted room", false, true},
    };
    addTree();
    AddNode(t.db(), QStringLiteral("002002"), QStringLiteral("二号楼"), 2);
    zq::Database& other = t.openSecond();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the rooms of the previous case, as addRooms uses the same record identifiers
        // again.
        t.db().Exec(QStringLiteral("DELETE FROM ZQ_ROOM_TABLE"));
        addRooms(2);
        open();
        // The other workstation moves E1 to 002002 while the form aims at 002001. The differing
        // targets show whose write is in the table.
        other.Exec(c.deleted ? QStringLiteral("DELETE FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'E1'")
                             : QStringLiteral("UPDATE ZQ_ROOM_TABLE SET ROOM_TYPE_ID = '002002', ROOM_ORDER = '002002001', "
                                              "ROOM_ADD = '月亮小区二号楼' WHERE ROOM_RECORD_ID = 'E1'"));
        answers.clear();
        current("E1");
        if (c.batch) {
            // The batch asks two things more than F9, the menu entry and the backup question, and
            // both must be queued ahead of the picker.
            chooseBatch(4);
            answers.answerYes();
        }
        answers.onDialog(pickNode(QStringLiteral("002001")));
        press(c.batch ? Qt::Key_F8 : Qt::Key_F9);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        QStringList texts = answers.texts();
        // Removed so that one expected text fits the batch and the single move alike.
        if (c.batch) texts.removeFirst(); // the question
        // Joining the texts makes a repeated message fail the comparison, which is how "once" is
        // tested.
        EXPECT_EQ(texts.join(u'|').toStdString(), (c.deleted ? DeletedByOtherText : changed).toStdString());
        EXPECT_FALSE(form->Query.Editing());
        // No change may stay behind in the query, where it could still be written over the other
        // workstation's row.
        EXPECT_FALSE(form->Query.UpdatesPending());
        // Locate also makes E1 the current row, and the field check further down reads from that
        // row.
        const bool listed = form->Query.Locate(QStringLiteral("ROOM_RECORD_ID"), {zq::Value(QStringLiteral("E1"))});
        if (c.deleted) {
            // The move must not bring the deleted room back by storing its old record.
            EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_TABLE"), where(QStringLiteral("E1"))), 0);
            EXPECT_FALSE(listed) << "the list is read again";
        } else {
            EXPECT_EQ(column("E1", "ROOM_TYPE_ID"), QStringLiteral("002002")) << "where the other workstation put it";
            EXPECT_EQ(column("E1", "ROOM_ORDER"), QStringLiteral("002002001"));
            ASSERT_TRUE(listed);
            EXPECT_EQ(form->Query.FieldByName(QStringLiteral("ROOM_TYPE_ID")).AsString(), QStringLiteral("002002"))
                << "the list shows the room as it is stored";
        }
        if (c.batch) {
            // A conflict on E1 does not end the run: E2 comes after it and still reaches the
            // chosen node.
            EXPECT_EQ(column("E2", "ROOM_TYPE_ID"), QStringLiteral("002001")) << "the other rooms move";
        }
        delete form.data();
    }
}

// Adds a building with a unit below it and the answers for a whole copy, so that the tests differ
// in the number of rooms and in whether the new node is saved.
class RoomCopy : public RoomBatch {
protected:
    // 阳光小区 001 with A栋 001001 and its 一单元 001001001, each holding `perNode` rooms
    // with balances; 月亮小区 002.
    void addBuilding(int perNode)
    {
        AddNode(t.db(), QStringLiteral("001"), QStringLiteral("阳光小区"), 1);
        AddNode(t.db(), QStringLiteral("001001"), QStringLiteral("A栋"), 1);
        // Position 3 differs from the code's last part 001, so the test can tell the two apart in
        // the copied node and in the order numbers.
        AddNode(t.db(), QStringLiteral("001001001"), QStringLiteral("一单元"), 3);
        // The note lets the test see that a copied node carries over more than its name and
        // position.
        t.db().ExecRaw(QStringLiteral("UPDATE ZQ_ROOM_TYPE_TABLE SET NOTE = '东区' WHERE ROOM_TYPE_ID = '001001001'"));
        AddNode(t.db(), QStringLiteral("002"), QStringLiteral("月亮小区"), 2);
        // One transaction spans the inserts of both nodes, 1,200 rows in the large test.
        zq::Transaction tx(t.db());
        for (const char* node : {"001001", "001001001"}) {
            const QString code = QString::fromLatin1(node);
            // The code's length keeps the two nodes apart: room 1 is S61 with number 6-0001 in the
            // building, and S91 with 9-0001 in the unit. Serials are capped at 999 to stay three
            // digits wide. Rooms above that would share an order number, and the room number would
            // then decide their order.
            for (int i = 1; i <= perNode; ++i)
                t.db().Exec(QStringLiteral("INSERT INTO ZQ_ROOM_TABLE (ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, CLIENT_NAME, ROOM_ORDER, "
                                           "ROOM_ADD, ROOM_BUILD_AREA, STATUS, VERIFY_NAME, CLIENT_PAY_SURPLUS) VALUES (:R, :T, :ID, "
                                           ":C, :O, :A, 88.5, '入住', '老王', 50.5)"),
                            {{QStringLiteral("R"), QStringLiteral("S%1%2").arg(code.size()).arg(i)},
                             {QStringLiteral("T"), code},
                             {QStringLiteral("ID"), QStringLiteral("%1-%2").arg(code.size()).arg(i, 4, 10, QLatin1Char('0'))},
                             {QStringLiteral("C"), QStringLiteral("住户%1").arg(i)},
                             {QStringLiteral("O"), (code.size() == 6 ? QStringLiteral("001001") : QStringLiteral("001001003")) +
                                                       QStringLiteral("%1").arg(std::min(i, 999), 3, 10, QLatin1Char('0'))},
                             {QStringLiteral("A"), QStringLiteral("阳光小区A栋")}});
        }
        tx.commit();
    }
    void nodeEditor(const QString& name, const QString& position, bool save = true)
    {
        // Captured by value, because the handler runs after this function has returned.
        answers.onDialog([=](QDialog& d) {
            auto& e = dynamic_cast<TSetRoomTypeForm&>(d);
            EXPECT_EQ(e.windowTitle(), QStringLiteral("物业项目输入窗口"));
            if (!save) return QTest::mouseClick(e.Button_Close, Qt::LeftButton);
            // Cleared first, so that the typed text is the whole value whatever the editor came up
            // with.
            e.ZQEdit1->clear();
            formtest::TypeText(e.ZQEdit1, name);
            e.ZQEdit2->clear();
            formtest::TypeText(e.ZQEdit2, position);
            QTest::mouseClick(e.Button_Save, Qt::LeftButton);
        });
    }
    void copyBuilding(bool save = true)
    {
        // The selected node becomes the parent of the copy. The picker that follows names the
        // source.
        select(QStringLiteral("001"));
        chooseBatch(2);
        answers.answerYes();
        answers.onDialog([](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("物业复制选择窗口"));
            EXPECT_EQ(dynamic_cast<TSelectCopyRegionForm&>(d).CopyMode, 1);
            // Calls the picking handler directly on the open dialog, so that the checks and the
            // choice use up a single queued answer.
            pickNode(QStringLiteral("001001"))(d);
        });
        // The node editor comes after the source picker, so its answer is queued last.
        nodeEditor(QStringLiteral("B栋"), QStringLiteral("2"), save);
        press(Qt::Key_F8);
        EXPECT_EQ(answers.pendingAnswers(), 0);
    }
};

TEST_F(RoomCopy, ACancelledNodeEditorCopiesNothing)
{
    addBuilding(3);
    open();
    // Counted beforehand, so the test can show that the cancelled editor left no node behind.
    const int nodes = count(QStringLiteral("ZQ_ROOM_TYPE_TABLE"));
    copyBuilding(false);
    EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("建议批处理前做个数据备份，是否继续批量复制 ?"),
                                            QStringLiteral("没有输入新的物业项目，不能复制物业")}));
    EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_TYPE_TABLE")), nodes);
    // Three rooms in each of the two nodes, and no copies.
    EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_TABLE")), 6);
    // Cancelling must also take the node query out of edit state, not just leave the table
    // unchanged.
    EXPECT_FALSE(form->QyRoomType.Editing());
}

// 1,200 rooms copied within one second: the identifiers carry the counter 1 … 999, 0, 1 …
// behind the stamp, and one already taken moves on to the next free second.
TEST_F(RoomCopy, ABuildingOfTwelveHundredRoomsIsCopiedUnderTheNewNode)
{
    // The originals are 入住, so a copy showing 空置 must have taken the initial status instead of the
    // source's.
    roomtest::AddStatus(t.db(), QStringLiteral("S1"), QStringLiteral("空置"), QStringLiteral("初始状态"));
    addBuilding(600);
    open();
    const QDateTime frozen(QDate(2024, 5, 6), QTime(7, 8, 9));
    // With a clock that stands still the identifiers are predictable, and a later second in one of
    // them cannot come from time passing. The clock belongs to the form's query, so it is set
    // after open().
    form->QyInto.Clock = [frozen] { return frozen; };
    copyBuilding();
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("建议批处理前做个数据备份，是否继续批量复制 ?")});

    // The new node and the copy of the unit under it.
    const auto nodes = t.db().Select(QStringLiteral("SELECT ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID, NOTE FROM ZQ_ROOM_TYPE_TABLE "
                                                    "WHERE ROOM_TYPE_ID LIKE '001002%' ORDER BY ROOM_TYPE_ID"));
    ASSERT_EQ(nodes.rows.size(), 2u);
    // The joined text reads as code 001002, parent 001, name B栋, position 2.
    EXPECT_EQ(nodes.rows[0][0].toString() + nodes.rows[0][1].toString() + nodes.rows[0][2].toString() + nodes.rows[0][3].toString(),
              QStringLiteral("001002001B栋2"));
    // Here it is code 001002001, parent 001002, name 一单元, position 3 and note 东区.
    EXPECT_EQ(nodes.rows[1][0].toString() + nodes.rows[1][1].toString() + nodes.rows[1][2].toString() + nodes.rows[1][3].toString() +
                  nodes.rows[1][4].toString(),
              QStringLiteral("001002001001002一单元3东区"));

    // Both queries sort by order number and room number, which a copy keeps, so row k of one
    // belongs to row k of the other. The nodes interleave: the unit's 001001003001 sorts right
    // after the building's 001001003.
    const auto copies = t.db().Select(QStringLiteral("SELECT ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ORDER, ROOM_ADD, STATUS, VERIFY_NAME, "
                                                     "CLIENT_PAY_SURPLUS, ROOM_BUILD_AREA, CREATE_NAME, ROOM_ID FROM ZQ_ROOM_TABLE WHERE "
                                                     "ROOM_TYPE_ID LIKE '001002%' ORDER BY ROOM_ORDER, ROOM_ID"));
    const auto originals = t.db().Select(QStringLiteral("SELECT ROOM_TYPE_ID, ROOM_ORDER, ROOM_ID FROM ZQ_ROOM_TABLE WHERE "
                                                        "ROOM_TYPE_ID LIKE '001001%' ORDER BY ROOM_ORDER, ROOM_ID"));
    ASSERT_EQ(copies.rows.size(), 1200u);
    ASSERT_EQ(originals.rows.size(), 1200u);
    QSet<QString> ids;
    for (int k = 0; k < 1200; ++k) {
        SCOPED_TRACE(k);
        const auto& c = copies.rows[k];
        const auto& o = originals.rows[k];
        const QString id = c[0].toString();
        ids.insert(id);
        // One letter, twelve digits of date and time, and at most three digits of counter make 16
        // characters.
        ASSERT_LE(id.size(), 16);
        EXPECT_TRUE(id.startsWith(QLatin1Char('E')));
        // The counter starts behind the 13 characters of letter and stamp. Row 0 has 1, row 998
        // has 999, row 999 has 0 and row 1000 has 1 again. This also shows that the rooms were
        // copied in the sorted order.
        EXPECT_EQ(id.mid(13), QString::number((k + 1) % 1000)) << id.toStdString();
        // The first six digits are swapped for the new building and the rest is kept: 001001001
        // becomes 001002001.
        EXPECT_EQ(c[1].toString(), QStringLiteral("001002") + o[0].toString().mid(6));
        EXPECT_EQ(c[2].toString(), o[1].toString()) << "the same order numbers";
        EXPECT_EQ(c[9].toString(), o[2].toString());
        // The originals all carry 阳光小区A栋, even those in the unit. The unit's name in the copy
        // therefore has to come from the tree and not from the source row.
        EXPECT_EQ(c[3].toString(), c[1].toString() == QLatin1String("001002") ? QStringLiteral("阳光小区B栋") : QStringLiteral("阳光小区B栋一单元"));
        EXPECT_EQ(c[4].toString(), QStringLiteral("空置"));
        // The originals were verified by 老王, but the copies start unverified.
        EXPECT_TRUE(c[5].toString().isEmpty());
        EXPECT_EQ(c[6].toDouble(), 0.0) << "a copy starts without a balance";
        EXPECT_EQ(c[7].toDouble(), 88.5);
        EXPECT_EQ(c[8].toString(), QStringLiteral("测试员"));
    }
    EXPECT_EQ(ids.size(), 1200);
    // The first copy is E, then 240506 070809, then counter 1. The 1001st reaches counter 1 again
    // under the same stamp, finds it taken and becomes 070810 with counter 1.
    EXPECT_TRUE(ids.contains(QStringLiteral("E2405060708091")));
    EXPECT_TRUE(ids.contains(QStringLiteral("E2405060708101"))) << "the 1001st moved on a second";
    // The originals keep their balances, and the list shows the copies under the estate.
    EXPECT_EQ(count(QStringLiteral("ZQ_ROOM_TABLE"), QStringLiteral("CLIENT_PAY_SURPLUS = 50.5")), 1200);
    // The 1,200 originals and their 1,200 copies all lie under the selected estate 001.
    EXPECT_EQ(rooms().size(), 2400);
    QTreeWidgetItem* added = node(QStringLiteral("001002"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->text(0), QStringLiteral("B栋"));
    added->setExpanded(true);
    EXPECT_TRUE(node(QStringLiteral("001002001")));
}

} // namespace
