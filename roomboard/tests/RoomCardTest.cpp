/*
 * Drives the room card with simulated clicks, keys and typing, then checks both what the card
 * shows and what the database holds. The fixture stores room E1 in status 未审核 and room E2 in 入住,
 * and show() opens the card over two queries that the fixture owns. Answers to dialogs and status
 * pickers are prepared before the click that needs them. The tests of concurrent use write through
 * a second connection after the card has read its room, so that the card acts on an outdated
 * status. The last test reaches the card through the board and checks the painted cell.
 */
#include "roomboard/tests/BoardFixture.h"

#include "core/TZQQuery.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "rooms/RoomFields.h"
#include "rooms/RoomLaunchers.h"
#include "rooms/tests/RoomCardSupport.h"

#include <QLabel>
#include <QLineEdit>

namespace boardtest {
namespace {

using roomtest::FieldRow;

// The room card over its own copies of the board's two queries.
class RoomCard : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        AddNode(t.db(), QStringLiteral("001"), QStringLiteral("阳光小区"), 1);
        AddRoom(t.db(), {QStringLiteral("E1"), QStringLiteral("001"), QStringLiteral("101"), QStringLiteral("张三"),
                         QStringLiteral("未审核"), QStringLiteral("001001"), {}});
        AddRoom(t.db(), {QStringLiteral("E2"), QStringLiteral("001"), QStringLiteral("102"), QStringLiteral("李四"),
                         QStringLiteral("入住"), QStringLiteral("001002"), {}});
        roomtest::GrantRights(t.db(), 1, 7, "YYYYYYY");
    }
    void TearDown() override
    {
        // The card goes first, while the database behind its queries is still set up.
        card.reset();
        BoardFixture::TearDown();
    }

    // Shows the card of a room as the board hands it over, with the board's rights.
    TShowEditRoomForm& show(const QString& recordId, const char* rights = "YYYYYYY")
    {
        // A test may call show() several times, so queries left open by the last call are closed
        // before they get a new database name and SQL.
        for (TZQQuery* q : {&fields, &statuses}) {
            q->CloseQuery();
            q->SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
        }
        fields.SetSQL(QStringLiteral("SELECT  *  FROM  SYS_ROOM_FIELD_TABLE ORDER BY FIELD_ORDER"));
        statuses.SetSQL(QStringLiteral("SELECT  *  FROM  ZQ_ROOM_STATUS_TABLE ORDER BY STATUS_TYPE"));
        // Has to run before the queries open, as they read the table then. The layout test writes
        // its own rows before show() and relies on this call leaving them in place.
        SeedRoomFieldTable();
        fields.OpenWithHooks();
        statuses.OpenWithHooks();
        // On a repeated call the new card is created before reset() deletes the old one.
        card.reset(CreateForm<TShowEditRoomForm>(nullptr));
        // Room, queries and rights are all handed over before the card is shown.
        card->RoomRecordId = recordId;
        card->FieldQuery = &fields;
        card->StatusQuery = &statuses;
        // The string needs seven letters, and anything but Y denies the right. The eighth right
        // has no letter and is granted in every test. "YYYYYNY" takes away only position 5, the
        // verify right.
        auto yes = [rights](int i) { return rights[i] == 'Y'; };
        card->Rights = {yes(0), yes(1), yes(2), yes(3), yes(4), yes(5), yes(6), true};
        EXPECT_TRUE(formtest::ShowActive(card.get()));
        return *card;
    }
    // Editor names join the kind of editor and the field, as in ZQDBEdit_CLIENT_NAME; the room
    // number is the exception with ZQDBEdit41.
    QWidget* editor(const char* name) { return card->RoomEditor(QString::fromLatin1(name)); }
    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    // Declared before the card, which holds plain pointers to them, so they are destroyed after
    // it.
    TZQQuery fields, statuses;
    std::unique_ptr<TShowEditRoomForm> card;
};

// The expected rectangles follow a grid of four slots a row: columns start at x = 63 and lie 201
// apart, rows start at y = 10 and lie 20 apart, and a plain editor is 135 wide. Slot 9 is the
// first of row 3, so y = 10 + 2 * 20 = 50. Widening over one free slot gives 135 + 201 = 336, over
// three 135 + 3 * 201 = 738. Slot 4 ends its row and has nothing to widen over.
TEST_F(RoomCard, TheLayoutFollowsTheFieldTable)
{
    struct Case {
        const char* name;
        // Field, type, slot and caption. Type T gives a ZQDBEdit, while DT and D give a
        // ZQDBComboEdit.
        std::vector<FieldRow> rows;
        const char* editor;
        QRect geometry;
    };
    // Every case gets these two rows as well: the room number occupies slot 1, and the note asks
    // for slot 21 but is placed by the rows the other fields use.
    const std::vector<FieldRow> keyAndNote = {{"ROOM_ID", "T", 1, "房号"}, {"ROOM_TEXT_NOTE", "T", 21, "备注"}};
    auto with = [&](std::vector<FieldRow> rows) {
        rows.insert(rows.end(), keyAndNote.begin(), keyAndNote.end());
        return rows;
    };
    const Case cases[] = {
        {"the name in slot 2 widens over a free slot 3",
         with({{"CLIENT_NAME", "T", 2, "租户"}, {"ROOM_TEXT_FIELD1", "DT", 4, "类型"}}), "ZQDBEdit_CLIENT_NAME",
         QRect(264, 10, 336, 20)},
        {"the pick list of slot 4 keeps its width", with({{"CLIENT_NAME", "T", 2, "租户"}, {"ROOM_TEXT_FIELD1", "DT", 4, "类型"}}),
         "ZQDBComboEdit_ROOM_TEXT_FIELD1", QRect(666, 10, 135, 20)},
        {"a pick list in slot 9 before three free slots", with({{"ROOM_TEXT_FIELD2", "DT", 9, "租金"}}),
         "ZQDBComboEdit_ROOM_TEXT_FIELD2", QRect(63, 50, 738, 20)},
        {"a date in slot 9 never widens", with({{"ROOM_DATE_FIELD1", "D", 9, "起日"}}), "ZQDBComboEdit_ROOM_DATE_FIELD1",
         QRect(63, 50, 135, 20)},
        {"rows 3 and 5 used: the note takes row 4",
         with({{"CLIENT_NAME", "T", 2, "租户"}, {"ROOM_TEXT_FIELD3", "T", 9, "合同"}, {"ROOM_TEXT_FIELD4", "T", 17, "电话"}}),
         "ZQDBEdit_ROOM_TEXT_NOTE", QRect(63, 70, 738, 20)},
        {"the name in slot 5", with({{"CLIENT_NAME", "T", 5, "租户"}, {"ROOM_TEXT_FIELD4", "T", 6, "电话"}}),
         "ZQDBEdit_CLIENT_NAME", QRect(63, 30, 135, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        roomtest::SetFields(t.db(), c.rows);
        show(QStringLiteral("E1"));
        ASSERT_TRUE(editor(c.editor));
        EXPECT_EQ(editor(c.editor)->geometry(), c.geometry);
        EXPECT_EQ(card->HeaderText(), stored(QStringLiteral("E1"), "ROOM_ADD"));
        EXPECT_EQ(card->StatusBar->text(), QStringLiteral("未审核"));
        // Drops the card before the next case rewrites the field table it was laid out from.
        card.reset();
    }
}

TEST_F(RoomCard, EditIsForRoomsInTheInitialStatusButTheStatusChangesAnyRoom)
{
    show(QStringLiteral("E2"));
    click(card->button_edit);
    EXPECT_FALSE(card->QyShow.Editing());
    // The whole list is compared, so a second message would fail the test too.
    EXPECT_EQ(answers.texts(), QStringList({QStringLiteral("状态为： “ 入住 ”  的记录不能编辑")}));
    for (QWidget* hidden : {static_cast<QWidget*>(card->Button_add), static_cast<QWidget*>(card->button_delete),
                            static_cast<QWidget*>(card->Button_Print), static_cast<QWidget*>(card->button1_next)})
        EXPECT_FALSE(hidden->isVisible());

    // E2 already has this status. An empty VERIFY_NAME shows that nothing was written, which the
    // unchanged status alone could not prove.
    onStatusPicker(QStringLiteral("入住"));
    click(card->button_Ok);
    EXPECT_TRUE(stored(QStringLiteral("E2"), "VERIFY_NAME").isEmpty()) << "the same status writes nothing";

    onStatusPicker(QStringLiteral("售出"));
    click(card->button_Ok);
    EXPECT_EQ(stored(QStringLiteral("E2"), "STATUS"), QStringLiteral("售出"));
    // A status change records the user both as verifier and as last editor.
    EXPECT_EQ(stored(QStringLiteral("E2"), "VERIFY_NAME"), QStringLiteral("测试员"));
    EXPECT_EQ(stored(QStringLiteral("E2"), "EDIT_NAME"), QStringLiteral("测试员"));
    EXPECT_EQ(card->StoredStatus, QStringLiteral("售出"));
    EXPECT_EQ(card->StatusBar->text(), QStringLiteral("售出"));
    EXPECT_EQ(card->StatusBarColor(), QColor(255, 0, 0));
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

TEST_F(RoomCard, WithoutTheVerifyRightTheStatusStays)
{
    show(QStringLiteral("E1"), "YYYYYNY");
    EXPECT_FALSE(card->button_Ok->isEnabled());
    formtest::Press(card.get(), Qt::Key_F3);
    EXPECT_EQ(stored(QStringLiteral("E1"), "STATUS"), QStringLiteral("未审核"));
    // The other rights are granted here, yet none of these keys may start an edit or raise a
    // message.
    for (int key : {Qt::Key_F5, Qt::Key_F7, Qt::Key_F11}) formtest::Press(card.get(), key);
    EXPECT_FALSE(card->QyShow.Editing());
    EXPECT_TRUE(answers.messages().empty());
}

TEST_F(RoomCard, ASaveNeedsTheRoomNumberAndTrimsTheTenant)
{
    show(QStringLiteral("E1"));
    click(card->button_edit);
    ASSERT_TRUE(card->QyShow.Editing());
    auto* number = qobject_cast<QLineEdit*>(editor("ZQDBEdit41"));
    auto* tenant = qobject_cast<QLineEdit*>(editor("ZQDBEdit_CLIENT_NAME"));
    EXPECT_TRUE(number->hasFocus());
    number->selectAll();
    // A number of blanks only counts as missing: the save is refused, the card stays in edit mode
    // and the stored 101 is untouched.
    formtest::TypeText(number, QStringLiteral("   "));
    click(card->button_save);
    EXPECT_EQ(answers.texts(), QStringList({QStringLiteral("必须输入房号")}));
    EXPECT_TRUE(card->QyShow.Editing());
    EXPECT_EQ(stored(QStringLiteral("E1"), "ROOM_ID"), QStringLiteral("101"));

    number->selectAll();
    formtest::TypeText(number, QStringLiteral("101A"));
    tenant->setFocus();
    tenant->selectAll();
    formtest::TypeText(tenant, QStringLiteral("  王五  "));
    // F12 must not close the card during an edit; F8 then saves it.
    formtest::Press(card.get(), Qt::Key_F12);
    EXPECT_TRUE(card->isVisible()) << "not closed while editing";
    formtest::Press(card.get(), Qt::Key_F8);
    EXPECT_FALSE(card->QyShow.Editing());
    EXPECT_EQ(stored(QStringLiteral("E1"), "ROOM_ID"), QStringLiteral("101A"));
    EXPECT_EQ(stored(QStringLiteral("E1"), "CLIENT_NAME"), QStringLiteral("王五"));
    // The number went from 101 to 101A, so the stored address has to agree with the header after
    // the save.
    EXPECT_EQ(stored(QStringLiteral("E1"), "ROOM_ADD"), card->HeaderText());
    EXPECT_EQ(stored(QStringLiteral("E1"), "EDIT_NAME"), QStringLiteral("测试员"));
}

TEST_F(RoomCard, LaunchersCheckTheRoomAndTheirRights)
{
    // Plain dialogs take the place of the real windows, because only the request to open them and
    // the context passed along are checked.
    const TModalWindow closes{[](const TWindowContext&) -> QDialog* { return new QDialog; }, {}};
    for (const QString* name : {&RoomChargeItemWindow, &RoomOughtWindow, &RoomBillWindow, &RoomBillDetailWindow})
        windows.modal(*name, closes);
    roomtest::GrantRights(t.db(), 2, 1, "YYYNYYY");
    roomtest::GrantRights(t.db(), 1, 3, "YYYYYYY");
    show(QStringLiteral("E1"));
    click(card->SpeedButton7);
    EXPECT_EQ(answers.texts(), QStringList({QStringLiteral("您没有在程序\"物业应收费用录入编辑\"中的权限")}));
    EXPECT_EQ(windows.opened(RoomOughtWindow), 0);
    // Queued ahead of the click, since a modal dialog keeps the click from returning until it is
    // closed.
    answers.onDialog([](QDialog& d) { d.reject(); });
    click(card->SpeedButton5);
    ASSERT_EQ(windows.opened(RoomBillWindow), 1);
    const TWindowContext& bills = windows.contexts(RoomBillWindow).front();
    // The bill window works on the card's own dataset, not on a copy of it.
    EXPECT_EQ(bills.RoomDataSet, &card->QyShow);
    EXPECT_TRUE(bills.Rights.Browse);
    answers.onDialog([](QDialog& d) { d.reject(); });
    click(card->SpeedButton6);
    ASSERT_EQ(windows.opened(RoomBillDetailWindow), 1);
    EXPECT_EQ(windows.contexts(RoomBillDetailWindow).front().Mode, 1) << "the bill lines of the whole room";
    EXPECT_TRUE(card->SpeedButton6->isEnabled());

    // A room that is no longer there.
    answers.clear();
    // E9 was never stored, so the card opens with no record.
    show(QStringLiteral("E9"));
    EXPECT_TRUE(card->HeaderText().isEmpty());
    EXPECT_TRUE(card->StatusBar->text().isEmpty());
    // Four clicks bring three messages: one button stays silent, and the charge item window is not
    // opened either.
    for (QPushButton* b : {card->SpeedButton2, card->SpeedButton1, card->SpeedButton4, card->SpeedButton3}) click(b);
    EXPECT_EQ(answers.texts(), QStringList({QStringLiteral("没有物业记录,不能有物业说明资料"),
                                            QStringLiteral("没有物业记录,不能有物业图片资料"),
                                            QStringLiteral("没有物业记录,不能有物业电子文档")}));
    EXPECT_EQ(windows.opened(RoomChargeItemWindow), 0);
    click(card->button_edit);
    EXPECT_FALSE(card->QyShow.Editing());
}

TEST_F(RoomCard, AChangeByAnotherWorkstationIsRefused)
{
    zq::Database& other = t.openSecond();
    auto otherSets = [&other](const char* status) {
        other.Exec(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET STATUS = :S WHERE ROOM_RECORD_ID = 'E1'"),
                   {{QStringLiteral("S"), QString::fromUtf8(status)}});
    };
    // The status change.
    show(QStringLiteral("E1"));
    // Comes after show(), so the card still believes in 未审核 while the table says 入住.
    otherSets("入住");
    onStatusPicker(QStringLiteral("售出"));
    click(card->button_Ok);
    EXPECT_EQ(answers.texts(),
              QStringList({QStringLiteral("该房产的状态已经被其他用户审核成 入住，请重新打开窗口刷新数据后再审核")}));
    EXPECT_EQ(stored(QStringLiteral("E1"), "STATUS"), QStringLiteral("入住"));
    EXPECT_TRUE(stored(QStringLiteral("E1"), "VERIFY_NAME").isEmpty());
    // Although the change is refused, the card takes over the status it found in the table.
    EXPECT_EQ(card->StoredStatus, QStringLiteral("入住"));

    // The save of an edit, over another status and over a final one.
    struct Case {
        const char* status;
        const char* refusal;
    };
    // The refusal depends on the status found: 入住 is reported by name, while 售出 is reported as a
    // final status.
    const Case cases[] = {
        {"入住", "该房产的状态已经被其他用户审核成 入住，请重新打开窗口刷新数据后再审核"},
        {"售出", "该物业的状态类别已经被其他用户修改成 完成状态，不能保存您修改后的数据"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Puts the room back to 未审核, the status in which an edit can start, whatever the previous
        // pass left.
        otherSets("未审核");
        show(QStringLiteral("E1"));
        answers.clear();
        click(card->button_edit);
        ASSERT_TRUE(card->QyShow.Editing());
        auto* tenant = qobject_cast<QLineEdit*>(editor("ZQDBEdit_CLIENT_NAME"));
        tenant->setFocus();
        tenant->selectAll();
        formtest::TypeText(tenant, QStringLiteral("赵六"));
        // Falls between the start of the edit and the save, so only the check made on saving can
        // notice it.
        otherSets(c.status);
        click(card->button_save);
        EXPECT_EQ(answers.texts(), QStringList({QString::fromUtf8(c.refusal)}));
        EXPECT_EQ(stored(QStringLiteral("E1"), "CLIENT_NAME"), QStringLiteral("张三"));
        EXPECT_EQ(card->StoredStatus, QString::fromUtf8(c.status));
        // Ends the refused edit before the card is replaced or torn down.
        click(card->button_cancel);
    }
}

TEST_F(RoomCard, TheBoardsCellTakesTheStatusAnotherWorkstationLeft)
{
    zq::Database& other = t.openSecond();
    setLayout(5, 60);
    openBoard();
    select(board->ZQTreeView, QStringLiteral("001"));
    // Registered now and run when clickRoom opens the card. The table gets 售出 first, so picking 入住
    // is refused, and the cell must turn to the red of 售出 rather than keep its old colour or take
    // that of the picked status.
    onCard([&](TShowEditRoomForm& c) {
        other.Exec(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET STATUS = '售出' WHERE ROOM_RECORD_ID = 'E1'"));
        onStatusPicker(QStringLiteral("入住"));
        click(c.button_Ok);
    });
    clickRoom(QStringLiteral("101"));
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(stored(QStringLiteral("E1"), "STATUS"), QStringLiteral("售出"));
    EXPECT_EQ(painted(cellOf(QStringLiteral("101"))), QColor(255, 0, 0));
}

} // namespace
} // namespace boardtest
