/*
 * These tests cover the room register from the SQL it builds up to the window the user works in.
 * The first one runs RoomRegisterStatement on a test database; the others open the window through
 * a fixture that answers its opening search, then choose tree nodes, press keys or click buttons.
 * Handlers and replies have to be queued in answers before the action that needs them, since the
 * dialogs are served while that action runs. Tables are filled before the window opens, unless a
 * test is about data that changes while it is open. Tests that open the window several times
 * delete the old one first.
 */
#include "rooms/TRoomForm.h"

#include "core/Globals.h"
#include "core/TreeCodes.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQDBComboBox.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Database.h"
#include "rooms/RoomFields.h"
#include "rooms/RoomRegisterQueries.h"
#include "rooms/RoomStatusPicker.h"
#include "rooms/TEditRoomStatusForm.h"
#include "rooms/tests/RegisterFixture.h"
#include "rooms/tests/RoomTestSupport.h"
#include "tests/support/StandInWindows.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

namespace {

using roomtest::AddNode;
using roomtest::AddRoom;
using roomtest::AddRooms;
using roomtest::AddStatus;
using roomtest::Column;

using roomtest::AddTree;

// The statement of every case, run on the backend of the test: the rooms it lists.
TEST(RoomRegisterStatement, SixFormsListTheRoomsOfTheNodeAndTheSearch)
{
    zqtest::TestDatabase t;
    AddTree(t.db());
    // E1 and E4 have fixed charge items, E1 two of them; E4 has been billed.
    for (const char* item : {"物业费", "水费"})
        t.db().Exec(QStringLiteral("INSERT INTO ZQ_ROOM_CHARGE_ITEM_TABLE (ROOM_RECORD_ID, CHARGE_ITEM_NAME, CREATE_NAME) "
                                   "VALUES ('E1', :I, '甲')"),
                    {{QStringLiteral("I"), QString::fromUtf8(item)}});
    // One item is enough here: E4 is the room that the charge filter should find, while E1 has two
    // items to provoke duplicate rows.
    t.db().ExecRaw(QStringLiteral("INSERT INTO ZQ_ROOM_CHARGE_ITEM_TABLE (ROOM_RECORD_ID, CHARGE_ITEM_NAME, CREATE_NAME) "
                                  "VALUES ('E4', '物业费', '甲')"));
    // With the same creator on each room, the second half of the filter below holds for them all,
    // and the paid bill alone decides the result.
    t.db().ExecRaw(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET CREATE_NAME = '乙'"));
    // The subquery names its own tables A and B, so inside it A means the payment master and not
    // the room. Only the A before IN and the A in the creator test belong to the outer statement.
    const QString filter = QStringLiteral(
        "(A.ROOM_RECORD_ID IN (SELECT A.ROOM_RECORD_ID FROM ZQ_CLIENT_PAY_MASTER_TABLE A,ZQ_CLIENT_PAY_DETAIL_TABLE B "
        "WHERE A.PAY_RECORD_ID = B.PAY_RECORD_ID AND A.STATUS = '已付款') and A.CREATE_NAME = '乙')");
    t.db().ExecRaw(QStringLiteral("INSERT INTO ZQ_CLIENT_PAY_MASTER_TABLE (PAY_RECORD_ID, ROOM_RECORD_ID, STATUS) "
                                  "VALUES ('P1', 'E4', '已付款')"));
    t.db().ExecRaw(QStringLiteral("INSERT INTO ZQ_CLIENT_PAY_DETAIL_TABLE (PAY_RECORD_ID, DETAIL_RECORD_ID, CHARGE_ITEM_NAME) "
                                  "VALUES ('P1', 1, '物业费')"));
    // The node conditions carry the alias A, which must match the room table's alias in the
    // statement they are put into.
    const QString estate = RoomTypeChildCondition(QStringLiteral("001"), 1, QStringLiteral("A"));
    const QString other = RoomTypeChildCondition(QStringLiteral("002"), 1, QStringLiteral("A"));
    const QString vacant = QStringLiteral("(A.STATUS = '空置')");
    struct Case {
        const char* name;
        QString find;
        QString node;
        const char* head;
        QStringList rooms;
    };
    // The heads are compared to the exact number of blanks: a node without a search gives one
    // blank after DISTINCT, the other cases two. Room 401 lies under 002, so the charge filter
    // finds it at the root and under 002 but gives an empty list under 001. The last case combines
    // a node that has rooms with the condition that lets none through.
    const Case cases[] = {
        {"the root, all rooms", {}, {}, "SELECT DISTINCT  *", {"101", "201", "301", "401"}},
        {"the root, a search", vacant, {}, "SELECT DISTINCT  *", {"101", "401"}},
        {"an estate and its sub-nodes, no search", {}, estate, "SELECT DISTINCT *", {"101", "201", "301"}},
        {"an estate and a search", vacant, estate, "SELECT DISTINCT  *", {"101"}},
        {"the charge filter at the root", filter, {}, "SELECT DISTINCT  A.*", {"401"}},
        {"the charge filter under another estate", filter, estate, "SELECT DISTINCT  A.*", {}},
        {"the charge filter under its estate", filter, other, "SELECT DISTINCT  A.*", {"401"}},
        {"a search cancelled at opening", NoRoomsCondition, estate, "SELECT DISTINCT  *", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString sql = RoomRegisterStatement(c.find, c.node);
        EXPECT_TRUE(sql.startsWith(QString::fromLatin1(c.head))) << sql.toStdString();
        EXPECT_TRUE(sql.endsWith(QStringLiteral(" ORDER BY A.ROOM_ORDER,A.ROOM_ID")));
        // The item table is joined only when the search holds the charge filter, so that plain
        // listings do not depend on a room having items.
        EXPECT_EQ(sql.contains(QLatin1String("ZQ_ROOM_CHARGE_ITEM_TABLE B")), HasChargeItemFilter(c.find));
        zq::Dataset ds;
        ds.SetSQL(sql);
        ASSERT_NO_THROW(ds.Open()) << sql.toStdString();
        // The list is compared in order and with repeats, so a room doubled by a join would fail
        // here as well as a wrong sort.
        EXPECT_EQ(Column(ds, QStringLiteral("ROOM_ID")), c.rooms) << "one row a room, however many items it has";
        // The fields are read from the current row, which an empty result does not have.
        if (!ds.IsEmpty()) {
            // Address and number join without a blank, and one blank stands before the client.
            // With address X, room 101 and client Y the column reads "X101 Y"; the second column
            // stops at "X101".
            EXPECT_EQ(ds.FieldByName(QStringLiteral("CLIENT_ROOM_ADD")).AsString(),
                      ds.FieldByName(QStringLiteral("ROOM_ADD")).AsString() + ds.FieldByName(QStringLiteral("ROOM_ID")).AsString() +
                          QStringLiteral(" ") + ds.FieldByName(QStringLiteral("CLIENT_NAME")).AsString());
            EXPECT_EQ(ds.FieldByName(QStringLiteral("CLIENT_ROOM_ADD_NEW")).AsString(),
                      ds.FieldByName(QStringLiteral("ROOM_ADD")).AsString() + ds.FieldByName(QStringLiteral("ROOM_ID")).AsString());
        }
    }
}

using RoomRegister = roomtest::RegisterFixture;

// The field table drives both the search fields and the grid columns. The test checks the seeded
// rules, then renames a field and opens again to show that the stored rows win over the defaults.
TEST_F(RoomRegister, OpeningSeedsAnEmptyFieldTableOnceAndBuildsTheColumnsFromIt)
{
    AddTree(t.db());
    TRoomForm& f = open();
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_ROOM_FIELD_TABLE")).toInt(), 13);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("物业资料录入编辑窗口"));

    // Footers: the status column's text, the count of the address, the sums of the numbers.
    struct Case {
        const char* field;
        const char* footer;
        const char* kind;
        bool inGrid;
    };
    // The two charge filters and CLIENT_ROOM_ADD have rules but no visible column, which is why
    // the rule and the grid are checked separately.
    const Case cases[] = {
        {"STATUS", "合计", "C", true},          {"ROOM_ADD", "@Count", "C", true},
        {"ROOM_BUILD_AREA", "@Sum", "N", true}, {"ROOM_PUBLIC_AREA", "@Sum", "N", true},
        {"ROOM_DATE_FIELD1", "", "D", true},    {"ROOM_ID", "", "C", true},
        {"ROOM_OWE_ITEM", "", "N", false},      {"ROOM_PAY_ITEM", "", "N", false},
        {"CLIENT_ROOM_ADD", "", "C", false},    {"CLIENT_PAY_SURPLUS", "", "N", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const TFieldsData* r = ruleOf(QString::fromLatin1(c.field));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Footer, QString::fromUtf8(c.footer));
        EXPECT_EQ(r->Kind, QString::fromLatin1(c.kind));
        // A field counts as shown when it has a column and that column is not hidden. The first
        // test guards the second, because a missing field gives column -1.
        EXPECT_EQ(f.DBGrid1->ColumnOfField(r->FieldName) >= 0 && !f.DBGrid1->isColumnHidden(f.DBGrid1->ColumnOfField(r->FieldName)),
                  c.inGrid);
        EXPECT_EQ(r->Alias, QStringLiteral("A")) << "every column of the search carries the room table's alias";
    }
    // The two charge filters stand right behind the room number in the search, nowhere else.
    QStringList order;
    // Takes three names from ROOM_ID onwards, which checks the place of both filters and their
    // order in one comparison.
    for (const TFieldsData& r : *f.FieldsData) order << r.FieldName;
    const int roomId = int(order.indexOf(QStringLiteral("ROOM_ID")));
    EXPECT_EQ(order.mid(roomId, 3), (QStringList{"ROOM_ID", "ROOM_OWE_ITEM", "ROOM_PAY_ITEM"}));
    EXPECT_EQ(f.DBGrid1->ColumnOfField(QStringLiteral("ROOM_OWE_ITEM")), -1);
    // The grid: the status, the address, then the slots in their order.
    QStringList shown;
    // Hidden columns are skipped, and the loop stops at four visible ones, so later columns may
    // change without touching this test.
    for (int c = 0; c < f.DBGrid1->model()->columnCount() && shown.size() < 4; ++c)
        if (!f.DBGrid1->isColumnHidden(c)) shown << f.DBGrid1->FieldOfColumn(c)->FieldName();
    EXPECT_EQ(shown, (QStringList{"STATUS", "ROOM_ADD", "ROOM_ID", "CLIENT_NAME"}));
    EXPECT_EQ(f.DBGrid1->FooterText(f.DBGrid1->ColumnOfField(QStringLiteral("STATUS"))), QStringLiteral("合计"));
    EXPECT_EQ(RoomFieldCaptions.ClientName, QStringLiteral("租户名称"));

    // A second opening finds the rows and writes nothing.
    t.db().ExecRaw(QStringLiteral("UPDATE SYS_ROOM_FIELD_TABLE SET FIELD_DISPLAY_NAME = '铺位号' WHERE FIELD_NAME = 'ROOM_ID'"));
    // The first window has to be gone before the second opening, which must build its columns from
    // the table again and so pick up the renamed caption.
    delete form.data();
    open();
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_ROOM_FIELD_TABLE")).toInt(), 13);
    EXPECT_EQ(ruleOf(QStringLiteral("ROOM_ID"))->Caption, QStringLiteral("铺位号"));
}

// Pasted into a condition, this field name would close the bracket and add a term that is true for
// each row. The row must therefore be dropped when the table is read, before a statement or the
// search list uses it.
TEST_F(RoomRegister, AFieldTableNameThatIsNoRoomColumnStaysOutOfTheStatements)
{
    AddTree(t.db());
    // Seeding comes first because opening fills only an empty table; with the odd row alone in it,
    // the usual fields would be missing.
    ASSERT_TRUE(SeedRoomFieldTable());
    t.db().ExecRaw(QStringLiteral("INSERT INTO SYS_ROOM_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, "
                                  "FIELD_ORDER) VALUES ('ROOM_ID) OR (1=1', '混入', 'String', 'T', 14)"));
    open();
    // The caption identifies the row: it must be absent from the rules and, below, from the field
    // list of the search window.
    for (const TFieldsData& r : *form->FieldsData) EXPECT_NE(r.Caption, QStringLiteral("混入"));
    EXPECT_EQ(form->FindFormDialog1.Form().ComboBox1->findText(QStringLiteral("混入")), -1);
    EXPECT_EQ(rooms().size(), 4);
}

// A node covers the codes that begin with its own, and the root covers them all. The second half
// pins down when the rooms are read again, by adding rooms behind the window's back.
TEST_F(RoomRegister, NodesListTheirSubtreeAndTheSameNodeIsNotReadAgain)
{
    AddTree(t.db());
    open();
    EXPECT_EQ(rooms(), (QStringList{"101", "201", "301", "401"})) << "the root lists every room";
    select(QStringLiteral("001"));
    EXPECT_EQ(rooms(), (QStringList{"101", "201", "301"})) << "001 lists 001003 and 001003002, not 002";
    select(QStringLiteral("001003"));
    EXPECT_EQ(rooms(), (QStringList{"201", "301"}));

    // Another room filed meanwhile: the node shown is not read again when chosen again,
    // only when another one was chosen in between, or a search runs.
    AddRoom(t.db(), {"E5", "001003", "202", "孙七", {}, "001001002", {}});
    // Calls the handler directly with the node that is already chosen. Room 202 is in the table by
    // now, but must not appear yet.
    form->ZQTreeViewChange(node(QStringLiteral("001003")));
    EXPECT_EQ(rooms(), (QStringList{"201", "301"}));
    // The search window opens inside the click, so its handler is queued first.
    answers.onDialog(roomtest::FindAllData());
    QTest::mouseClick(form->button_find, Qt::LeftButton);
    EXPECT_EQ(rooms(), (QStringList{"201", "301", "202"})) << "by the order path, the unit's room before the new one";
    // One search window came with the opening and one with the button; choosing nodes opened none.
    EXPECT_EQ(answers.dialogs(), (QStringList{"物业资料查找窗口", "物业资料查找窗口"}));
    // Added after the search, so it can only appear through the change to 001 and back to 001003.
    AddRoom(t.db(), {"E6", "001003", "203", "周八", {}, "001001003", {}});
    select(QStringLiteral("001"));
    select(QStringLiteral("001003"));
    EXPECT_EQ(rooms(), (QStringList{"201", "301", "202", "203"})) << "read again after another node";
}

// Cancelling the opening search leaves a condition that matches no room, and choosing nodes keeps
// that condition. The query is still open, only empty.
TEST_F(RoomRegister, ASearchCancelledAtOpeningLeavesEveryNodeEmptyUntilASearch)
{
    AddTree(t.db());
    TRoomForm& f = open(roomtest::FindCancelled());
    EXPECT_TRUE(f.Query.Active());
    EXPECT_TRUE(rooms().isEmpty());
    EXPECT_EQ(f.Label1->text(), QStringLiteral("查找条件："));
    for (const char* code : {"001", "002", "001003"}) {
        SCOPED_TRACE(code);
        select(QString::fromLatin1(code));
        EXPECT_TRUE(rooms().isEmpty());
    }
    // A search cancelled later changes nothing; one confirmed takes over.
    answers.onDialog(roomtest::FindCancelled());
    formtest::Press(&f, Qt::Key_F10);
    EXPECT_TRUE(rooms().isEmpty());
    select(QStringLiteral("001"));
    // The search is combined with the node: the room found is filed under 001003, which belongs to
    // the chosen 001.
    answers.onDialog(roomtest::FindWhere(QStringLiteral("租户名称"), QStringLiteral("等于"), QStringLiteral("王五")));
    formtest::Press(&f, Qt::Key_F10);
    EXPECT_EQ(rooms(), QStringList{"301"});
    EXPECT_TRUE(f.Label1->text().startsWith(QStringLiteral("查找条件：")));
    EXPECT_TRUE(f.Label1->text().contains(QStringLiteral("王五")));
    // The alias is needed because the condition goes into a statement that can join a second
    // table.
    EXPECT_TRUE(f.FindCondition.contains(QStringLiteral("A.CLIENT_NAME"))) << f.FindCondition.toStdString();
}

// Covers a named colour, a hexadecimal one, a status without a colour and a status that is not in
// the table. The last two must fall back to the grid's base colour.
TEST_F(RoomRegister, RoomsArePaintedInTheirStatusColours)
{
    AddStatus(t.db(), QStringLiteral("S1"), QStringLiteral("空置"), QStringLiteral("初始状态"), QStringLiteral("clRed"));
    // The FF is in the middle of the three colour bytes, so this is pure green whichever way red
    // and blue are ordered.
    AddStatus(t.db(), QStringLiteral("S2"), QStringLiteral("入住"), QStringLiteral("中间状态"), QStringLiteral("$0000FF00"));
    AddStatus(t.db(), QStringLiteral("S3"), QStringLiteral("装修"), QStringLiteral("中间状态"));
    AddTree(t.db());
    // 402 has a known status without a colour, and 403 a status that no row describes.
    AddRoom(t.db(), {"E6", "002", "402", "钱八", "装修", "002002", {}});
    AddRoom(t.db(), {"E7", "002", "403", "吴九", "不明", "002003", {}});
    TRoomForm& f = open();
    EXPECT_EQ(InitialRoomStatus, QStringLiteral("空置"));
    // A selected row would show the highlight instead of its status colour.
    f.DBGrid1->clearSelection();
    const QImage shot = f.DBGrid1->grab().toImage();
    const int col = f.DBGrid1->ColumnOfField(QStringLiteral("ROOM_ID"));
    // Samples a point three pixels in from the right edge of the cell at half height, to keep
    // clear of the text. The cell's rectangle is in viewport coordinates while the picture is of
    // the whole grid, headers included, so the point is mapped first.
    auto background = [&](int row) {
        const QRect cell = f.DBGrid1->visualRect(f.DBGrid1->model()->index(row, col));
        return shot.pixelColor(f.DBGrid1->viewport()->mapTo(f.DBGrid1, cell.topLeft() + QPoint(cell.width() - 3, cell.height() / 2)));
    };
    const QColor base = f.DBGrid1->palette().color(QPalette::Base);
    struct Case {
        const char* room;
        QColor expected;
    };
    const Case cases[] = {{"101", QColor(Qt::red)}, {"201", QColor(0, 255, 0)}, {"402", base}, {"403", base}};
    const QStringList order = rooms();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        const int row = int(order.indexOf(QString::fromLatin1(c.room)));
        ASSERT_GE(row, 0);
        // The current row is passed over, as it need not show the plain status colour.
        if (row == f.Query.CurrentRow()) continue;
        EXPECT_EQ(background(row), c.expected);
    }
    roomtest::Shot(&f, "register-colours");
}

// The first part checks the button for two opposite sets of rights, the second gives a status
// through the picker, and the third tries an empty grid.
TEST_F(RoomRegister, VerifyFollowsTheVerifyRightAndGivesAnotherStatus)
{
    AddStatus(t.db(), QStringLiteral("S1"), QStringLiteral("空置"), QStringLiteral("初始状态"));
    AddStatus(t.db(), QStringLiteral("S2"), QStringLiteral("入住"), QStringLiteral("中间状态"));
    AddStatus(t.db(), QStringLiteral("S3"), QStringLiteral("售出"), QStringLiteral("完成状态"));
    AddTree(t.db());
    struct Rights {
        const char* name;
        const char* rights;
        bool verify;
    };
    // The two strings differ in the first letter, the add right, and in the sixth, the verify
    // right. Neither right may stand in for the other.
    const Rights cases[] = {{"verify without add", "NNNYNYN", true}, {"add without verify", "YNNYNNN", false}};
    for (const Rights& c : cases) {
        SCOPED_TRACE(c.name);
        open(roomtest::FindAllData(), c.rights);
        EXPECT_EQ(form->button_check->isEnabled(), c.verify);
        // A change of the query's state leaves it with the verify right.
        form->Query.First();
        // Moving, closing and reopening take the query through several states, and none of them
        // may switch the button to follow another right.
        form->Query.Next();
        form->Query.CloseQuery();
        // Emptied so that QueryRooms does not take the node as already shown; the same node is not
        // read twice in a row.
        form->LastCode.clear();
        form->QueryRooms();
        EXPECT_EQ(form->button_check->isEnabled(), c.verify);
        delete form.data();
    }

    open(roomtest::FindAllData(), "NNNYNYN");
    standInCard();
    ASSERT_EQ(form->Query.FieldByName(QStringLiteral("ROOM_ID")).AsString(), QStringLiteral("101"));
    // The picker lists the statuses in the order S1, S2, S3, so index 1 is 入住 and the room moves
    // there from 空置.
    answers.onDialog([](QDialog& d) {
        auto& picker = dynamic_cast<TSetStatusForm&>(d);
        EXPECT_EQ(picker.ComboBox1->count(), 3);
        EXPECT_EQ(picker.ComboBox1->itemText(2), QStringLiteral("售出"));
        picker.ComboBox1->setCurrentIndex(1);
        QTest::mouseClick(picker.Button_ok, Qt::LeftButton);
    });
    QTest::mouseClick(form->button_check, Qt::LeftButton);
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT STATUS FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'E1'")).toString(),
              QStringLiteral("入住"));
    // The verification also records the user who gave the status.
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT VERIFY_NAME FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'E1'")).toString(),
              QStringLiteral("测试员"));
    // The open grid has to show the new status too, without a new search.
    EXPECT_EQ(form->Query.FieldByName(QStringLiteral("STATUS")).AsString(), QStringLiteral("入住"));

    // An empty grid: nothing happens.
    answers.onDialog(roomtest::FindCancelled());
    // This cancelled search keeps the rows. It is the next one, for a room number that does not
    // exist, that empties the grid.
    formtest::Press(form, Qt::Key_F10);
    answers.onDialog(roomtest::FindWhere(QStringLiteral("房号"), QStringLiteral("等于"), QStringLiteral("999")));
    formtest::Press(form, Qt::Key_F10);
    ASSERT_TRUE(rooms().isEmpty());
    // The searches above have added to the count, so the check compares with this number and not
    // with zero.
    const qsizetype shown = answers.dialogs().size();
    QTest::mouseClick(form->button_check, Qt::LeftButton);
    EXPECT_EQ(answers.dialogs().size(), shown) << "no status picker on an empty grid";
}

// A new database has no room status: both verifications say where statuses are set up.
// Once the status window saves one, the open register offers it.
TEST_F(RoomRegister, WithoutStatusesVerifySaysWhereToSetThemAndOffersOneSavedMeanwhile)
{
    AddTree(t.db());
    open(roomtest::FindAllData(), "YYYYYYY");
    answers.clear();
    QTest::mouseClick(form->button_check, Qt::LeftButton);
    // The first entry of the operation list is the verification. The list handler and the yes are
    // both queued before the click, since the click runs the batch to its end.
    auto batchVerify = [&] {
        answers.onDialog([](QDialog& d) {
            auto& list = dynamic_cast<TSelectItemQueryForm&>(d);
            list.RadioGroup->SetItemIndex(0);
            QTest::mouseClick(list.Button_ok, Qt::LeftButton);
        });
        answers.answerYes(); // a backup first?
        QTest::mouseClick(form->button_save, Qt::LeftButton);
    };
    batchVerify();
    // One hint from the button, then the backup question and a second hint from the batch. The
    // exact count shows that the batch stops after its hint.
    ASSERT_EQ(answers.texts().size(), 3);
    EXPECT_EQ(answers.texts()[0], NoRoomStatusHint);
    EXPECT_TRUE(answers.texts()[1].startsWith(QStringLiteral("建议批处理前做个数据备份"))) << "the batch's question";
    EXPECT_EQ(answers.texts()[2], NoRoomStatusHint);
    EXPECT_EQ(answers.dialogs(), QStringList{QStringLiteral("操作选择")}) << "no empty status picker";

    // The status window, as the main menu opens it beside the register, saves a status.
    roomtest::GrantRights(t.db(), 5, 3, "YYYYYYY");
    // The window is owned here and released before the register is used again.
    std::unique_ptr<TEditRoomStatusForm> statuses(CreateForm<TEditRoomStatusForm>(&main));
    ASSERT_TRUE(formtest::ShowActive(statuses.get()));
    QCoreApplication::processEvents(); // the register's own show message, which brings it forward
    ASSERT_EQ(QApplication::activeWindow(), statuses.get());
    // F5 starts a new record and F8 further down saves it, so the fields are filled between the
    // two.
    formtest::Press(statuses.get(), Qt::Key_F5);
    statuses->ZQDBEdit1->setFocus();
    formtest::TypeText(statuses->ZQDBEdit1, QStringLiteral("入住"));
    TZQDBComboBox* type = statuses->ZQDBComboBox1;
    type->setFocus();
    // The type is picked by a real click in the open list. Setting the index from code would not
    // send the signal that Qt reserves for a choice made by the user. The popup must be showing,
    // because the click position comes from the view's layout.
    type->showPopup();
    const QModelIndex middle = type->view()->model()->index(type->findText(QStringLiteral("中间状态")), 0);
    QTest::mouseClick(type->view()->viewport(), Qt::LeftButton, {}, type->view()->visualRect(middle).center());
    formtest::Press(statuses.get(), Qt::Key_F8);
    // Still being in edit mode would mean that the save was refused; the messages are printed to
    // tell why.
    ASSERT_FALSE(statuses->Query.Editing()) << answers.texts().join("/").toStdString();
    statuses.reset();

    // The register must be the active window again before its button is used.
    ASSERT_TRUE(formtest::ShowActive(form));
    answers.onDialog([](QDialog& d) {
        auto& picker = dynamic_cast<TSetStatusForm&>(d);
        // The register was opened before this status existed, so a count of one shows that the
        // list is read anew and not kept from the opening.
        EXPECT_EQ(picker.ComboBox1->count(), 1);
        picker.ComboBox1->setCurrentIndex(0);
        QTest::mouseClick(picker.Button_ok, Qt::LeftButton);
    });
    QTest::mouseClick(form->button_check, Qt::LeftButton);
    EXPECT_EQ(form->Query.FieldByName(QStringLiteral("STATUS")).AsString(), QStringLiteral("入住"));
    EXPECT_EQ(ruleOf(QStringLiteral("STATUS"))->AltText, QStringLiteral("入住")) << "the search's pick list too";
}

// Two workstations: the status the other one gave stands, and this one is told so.
TEST_F(RoomRegister, VerifyAfterAnotherWorkstationChangedTheStatusIsRefused)
{
    // Three statuses are needed: the one the room had, the one chosen here and the one the other
    // workstation gave.
    AddStatus(t.db(), QStringLiteral("S1"), QStringLiteral("空置"), QStringLiteral("初始状态"));
    AddStatus(t.db(), QStringLiteral("S2"), QStringLiteral("入住"), QStringLiteral("中间状态"));
    AddStatus(t.db(), QStringLiteral("S3"), QStringLiteral("售出"), QStringLiteral("完成状态"));
    AddTree(t.db());
    open();
    // A second connection plays the other workstation. It writes after the register has loaded its
    // rows, so the window still holds 空置 while the table says 售出.
    zq::Database& other = t.openSecond();
    other.ExecRaw(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET STATUS = '售出', VERIFY_NAME = '他人' WHERE ROOM_RECORD_ID = 'E1'"));
    // Chooses 入住, which differs from both the old status and the other user's, so the checks below
    // can tell whose value was stored.
    answers.onDialog([](QDialog& d) {
        auto& picker = dynamic_cast<TSetStatusForm&>(d);
        picker.ComboBox1->setCurrentIndex(1);
        QTest::mouseClick(picker.Button_ok, Qt::LeftButton);
    });
    QTest::mouseClick(form->button_check, Qt::LeftButton);
    EXPECT_EQ(answers.texts().last(), QStringLiteral("该房产的状态已经被其他用户审核成 售出，请重新打开窗口刷新数据后再审核"));
    // Read through the second connection, so the result is what another workstation would see.
    EXPECT_EQ(other.SelectValue(QStringLiteral("SELECT STATUS FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'E1'")).toString(),
              QStringLiteral("售出"));
    EXPECT_EQ(other.SelectValue(QStringLiteral("SELECT VERIFY_NAME FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = 'E1'")).toString(),
              QStringLiteral("他人"));
    EXPECT_EQ(form->Query.FieldByName(QStringLiteral("STATUS")).AsString(), QStringLiteral("空置")) << "nothing changed here";
}

// F5 needs a project node and F6 a room. The test goes from a database without nodes to the root,
// an estate, a unit with rooms and a node without any.
TEST_F(RoomRegister, AddAndEditRefuseWithoutANodeOrARoomAndOpenTheCardOtherwise)
{
    // Registered before the window opens, because without a card the add and edit commands are
    // disabled.
    standInCard();
    // Without any estate: the register says so and opens the node editor.
    open();
    // Closing the node editor without adding a node must end the command, so no card is opened.
    answers.onDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("物业项目编辑窗口"));
        d.reject();
    });
    formtest::Press(form, Qt::Key_F5);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("必须先录入房产项目资料")});
    EXPECT_EQ(windows.opened(RoomCardWindow), 0);
    delete form.data();

    AddTree(t.db());
    // A node without rooms, used at the end for the empty grid.
    AddNode(t.db(), QStringLiteral("002001"), QStringLiteral("B栋"), 1);
    answers.clear();
    open();
    struct Case {
        const char* name;
        const char* node;
        int key;
        const char* text;
        int cards;
    };
    // The last number is the running total of cards opened, not the count of the one case: 0 after
    // the refusal, 1 after adding, 2 after editing.
    const Case cases[] = {
        {"adding under the root", "G001", Qt::Key_F5, "必须选择一个物业项目节点", 0},
        {"adding under an estate", "001", Qt::Key_F5, nullptr, 1},
        {"editing a room", "001003", Qt::Key_F6, nullptr, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        select(QString::fromLatin1(c.node));
        // A handler is queued only where a card is expected. The card is rejected at once, as only
        // its opening matters here.
        if (!c.text) answers.onDialog([](QDialog& card) { card.reject(); });
        formtest::Press(form, c.key);
        EXPECT_EQ(answers.texts(), c.text ? QStringList{QString::fromUtf8(c.text)} : QStringList());
        EXPECT_EQ(windows.opened(RoomCardWindow), c.cards);
    }
    // The contexts are kept in the order of opening, so the front one is from adding and the back
    // one from editing. Adding passes mode 1 and the code of the chosen node; editing passes mode
    // 0.
    const TWindowContext& adding = windows.contexts(RoomCardWindow).front();
    EXPECT_EQ(adding.Mode, 1);
    EXPECT_EQ(adding.RecordId, QStringLiteral("001"));
    EXPECT_EQ(adding.DataSet, &form->Query);
    EXPECT_EQ(adding.Owner, form.data());
    EXPECT_TRUE(adding.TreePicker(QStringLiteral("SelectRoomTypeForm")));
    EXPECT_EQ(windows.contexts(RoomCardWindow).back().Mode, 0);
    EXPECT_EQ(windows.contexts(RoomCardWindow).back().Pickers.value(QStringLiteral("SelectRoomTypeForm")),
              adding.Pickers.value(QStringLiteral("SelectRoomTypeForm")))
        << "one region picker for adding and editing";

    // An empty grid: the edit button says so, a double click says nothing.
    answers.clear();
    select(QStringLiteral("002001"));
    ASSERT_TRUE(rooms().isEmpty());
    formtest::Press(form, Qt::Key_F6);
    // The handler is called directly, since an empty grid has no row to click. The single message
    // expected below comes from F6.
    form->DBGrid1DblClick();
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("没有物业记录")});
    EXPECT_EQ(windows.opened(RoomCardWindow), 2);
}

// Adding, editing and moving need both the add right and a registered card, while deleting and the
// tree's commands need only the right. The settings are made before each opening.
TEST_F(RoomRegister, CommandsFollowTheRightsAndTheRegisteredCard)
{
    AddTree(t.db());
    struct Case {
        const char* name;
        const char* rights;
        bool card;
        bool admin;
        bool add;
        bool nodes;
    };
    // The middle case separates the two conditions: with the right but no card, the node commands
    // stay enabled and the card commands do not.
    const Case cases[] = {
        {"every right and the card", "YYYYYYY", true, true, true, true},
        {"every right, no card yet", "YYYYYYY", false, false, false, true},
        {"no add right", "NYYYYYY", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.card) standInCard();
        else windows.forget(RoomCardWindow);
        CurrentUserIsAdmin = c.admin;
        open(roomtest::FindAllData(), c.rights);
        EXPECT_EQ(form->button_add->isEnabled(), c.add);
        EXPECT_EQ(form->button_edit->isEnabled(), c.add);
        EXPECT_EQ(form->button_delete->isEnabled(), c.nodes) << "删除F7 follows the add right";
        EXPECT_TRUE(form->button_save->isEnabled()) << "批处理: each batch refuses a missing right itself";
        EXPECT_EQ(form->button_cancel->isEnabled(), c.add) << "移动F9 follows 增加F5";
        EXPECT_EQ(form->SpeedButton1->isEnabled(), c.nodes);
        EXPECT_EQ(form->MenuItem1->isEnabled(), c.nodes);
        EXPECT_EQ(form->MenuItem3->isEnabled(), c.nodes);
        // Visibility is asked relative to the window, so the answer does not depend on whether the
        // window itself is on screen.
        EXPECT_EQ(form->button_set->isVisibleTo(form), c.admin);
        delete form.data();
    }
}

// The region tree's menu opens under the button that opens it.
TEST_F(RoomRegister, TheRegionMenuOpensAtItsButton)
{
    open(roomtest::FindAllData(), "YYYYYYY");
    ASSERT_TRUE(form->SpeedButton1->isEnabled());
    // The click has to return with the menu still open, otherwise the position could not be
    // checked.
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    ASSERT_TRUE(form->PopupMenu1->isVisible());
    // The lower left corner of the button in screen coordinates, the same system as the menu's
    // position.
    const QPoint under = form->SpeedButton1->mapToGlobal(QPoint(0, form->SpeedButton1->height()));
    // The horizontal and vertical distances are added: 2 and 2 still pass, 3 and 2 do not. This
    // leaves room for a frame or a small shift by the platform.
    EXPECT_LE((form->PopupMenu1->pos() - under).manhattanLength(), 4)
        << form->PopupMenu1->pos().x() << "," << form->PopupMenu1->pos().y() << " for " << under.x() << "," << under.y();
    form->PopupMenu1->hide();
    delete form.data();
}

// The choice is kept in a global while the program runs and written to the table when the register
// closes.
TEST_F(RoomRegister, ClosingStoresTheBillLineSource)
{
    open();
    // The global outlives this test, so the old value is put back at the end for the tests that
    // follow.
    const int saved = BillLineSource;
    BillLineSource = 3;
    form->close();
    // The window deletes itself later through the event loop, which does not run here, so the
    // pending deletion is carried out by hand. Only then can the pointer be checked for null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = '物业收费项目选择'")).toString(),
              QStringLiteral("3"));
    BillLineSource = saved;
}

} // namespace
