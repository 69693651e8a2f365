/*
 * Runs the bill list of one room inside its modal showing, walking the rooms, finding by status
 * and opening the editor. The fixture gives the first room two bills, the second one and the last
 * none. Each test passes its steps to open, which queues them as the answer to the dialog and then
 * shows the window. The window walks the same rooms dataset the test holds, so the test can see
 * where it was left.
 */
#include "payments/TSelectClientPayMoneyBillForm.h"

#include "core/MoneyText.h"
#include "framework/grids/FooterSum.h"
#include "framework/grids/TZQNDBGrid.h"
#include "payments/BillLists.h"
#include "payments/TPayMoneyDetailForm.h"
#include "payments/tests/RegisterFixture.h"

#include <QLabel>
#include <QPushButton>

namespace {

using namespace registertest;

class RoomBillList : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        // B1 is stored first but dated later than B2, so the expected order B2, B1 can only come
        // from sorting by date. Only B3, in the second room, has the status the find looks for.
        AddBill(t.db(), {.id = "B1", .room = kRoom1, .status = "已付款", .date = "2024-02-01", .money = "30", .due = "30"});
        AddBill(t.db(), {.id = "B2", .room = kRoom1, .status = "未审核", .date = "2024-01-01", .money = "12.5", .due = "12.5"});
        AddBill(t.db(), {.id = "B3", .room = kRoom2, .status = "待收款", .client = "李四", .money = "8", .due = "8"});
        rooms = list("SELECT ROOM_RECORD_ID, ROOM_ADD, ROOM_ID, CLIENT_NAME, CLIENT_PAY_SURPLUS FROM ZQ_ROOM_TABLE "
                     "ORDER BY ROOM_RECORD_ID");
    }
    // The list as the room register opens it, driven from inside its showing.
    void open(std::function<void(TSelectClientPayMoneyBillForm&)> inside)
    {
        TWindowContext c;
        // Both roles get the same dataset, so the window's room buttons move the cursor the test
        // checks afterwards.
        c.RoomDataSet = c.DataSet = rooms.get();
        c.Rights = {true, false, false, true, true, true, false, true};
        // Queued before the window is shown, because the steps run during that call. The cast to a
        // reference throws if a different dialog turns up.
        answers.onDialog([inside](QDialog& d) { inside(dynamic_cast<TSelectClientPayMoneyBillForm&>(d)); });
        ShowModalWindow(RoomBillsWindow, c);
        // An answer left over means that an expected dialog never opened.
        EXPECT_EQ(answers.pendingAnswers(), 0);
    }
    QStringList listed(TSelectClientPayMoneyBillForm& w, const char* f) { return roomtest::Column(w.Query, QString::fromLatin1(f)); }
    std::unique_ptr<TZQQuery> rooms;
};

TEST_F(RoomBillList, ARoomsBillsAreListedByDateAndTheFindStaysWhileWalkingTheRooms)
{
    open([&](TSelectClientPayMoneyBillForm& w) {
        EXPECT_EQ(w.windowTitle(), "物业收费单据录入编辑窗口");
        EXPECT_EQ(w.size(), QSize(790, 450));
        EXPECT_EQ(w.Label_Title->text(), "东区1栋101");
        EXPECT_EQ(listed(w, "PAY_RECORD_ID"), (QStringList{"B2", "B1"}));
        EXPECT_EQ(listed(w, "CLIENT_ROOM_ADD").value(0), "东区1栋101 张三");
        // 12.5 + 30 = 42.5; both sides are turned into numbers, so the footer's formatting does
        // not matter.
        EXPECT_EQ(MoneyTextToNumber(GetFooterSum(*w.DBGrid, "CLIENT_PAY_MONEY")), MoneyTextToNumber("42.5"));
        EXPECT_FALSE(w.button_save->isVisible());
        // Neither bill of the first room is "待收款", so the list empties, while the next room's B3
        // matches.
        answers.onDialog(findOnly("状态", "等于", "待收款"));
        click(w.button_find);
        EXPECT_TRUE(listed(w, "PAY_RECORD_ID").isEmpty());
        click(w.button1_next);
        EXPECT_EQ(w.Label_Title->text(), "东区1栋102");
        EXPECT_EQ(listed(w, "PAY_RECORD_ID"), QStringList{"B3"}) << "the find holds for the next room";
        // The first click reaches the last room; the second finds no further room and brings the
        // message.
        click(w.button1_next);
        click(w.button1_next);
        EXPECT_EQ(answers.texts(), QStringList{"已到最后一个纪录"});
        EXPECT_EQ(w.Label_Title->text(), "西区201") << "the last room, read again";
        EXPECT_TRUE(listed(w, "PAY_RECORD_ID").isEmpty());
        // The status find is still in force here; this answer waits for button_find and clears it,
        // which brings back both bills.
        answers.onDialog(roomtest::FindAllData());
        click(w.button1_first);
        click(w.button_find);
        EXPECT_EQ(listed(w, "PAY_RECORD_ID"), (QStringList{"B2", "B1"}));
        EXPECT_EQ(w.Label_Find->text(), "查找条件：");
        w.reject();
    });
    // Record numbers start at 1, so the move back to the first room reached the caller's dataset.
    EXPECT_EQ(rooms->RecNo(), 1) << "the opener's rooms stay where the buttons left them";
}

TEST_F(RoomBillList, ARoomWithoutBillsHasNothingToChangeOrDeleteAndTheEditorOpensOnTheList)
{
    // The last room has no bills, which gives the window an empty list from the start.
    rooms->Last();
    open([&](TSelectClientPayMoneyBillForm& w) {
        EXPECT_TRUE(w.Query.IsEmpty());
        // With no bill to act on, neither button may bring a message or a dialog.
        click(w.button_Ok);
        click(w.button_delete);
        EXPECT_TRUE(answers.texts().isEmpty());
        // Back to a room with bills before the editor is opened.
        click(w.button1_first);
        // 新增 opens the one-room editor on this list's bills, its button disabled meanwhile.
        answers.onDialog([&](QDialog& d) {
            auto& editor = dynamic_cast<TSelectClientPayMoneyDetailBillForm&>(d);
            EXPECT_EQ(editor.MasterQuery, &w.Query);
            EXPECT_EQ(editor.RoomRecord, rooms.get());
            EXPECT_EQ(editor.Mode, TPayMoneyDetailForm::OpenMode::New);
            EXPECT_EQ(editor.MasterBinding, "M,SelectClientPayMoneyBillForm.Query");
            EXPECT_FALSE(w.button_add->isEnabled());
            editor.reject();
        });
        // The editor's checks above run inside this key press, which returns once the editor is
        // rejected.
        press(&w, Qt::Key_F5);
        EXPECT_TRUE(w.button_add->isEnabled());
        w.reject();
    });
}

} // namespace
