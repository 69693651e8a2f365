/*
 * Tests how rooms are laid out on the board, coloured, pointed at, opened as a card and searched,
 * and how the layout dialog stores a user's cells per row and cell width. The tests on Board
 * insert nodes and rooms, open the board, select a node and then compare grid texts, painted
 * pixels or stored rows. Dialogs are modal, so an answer has to be queued before the click or key
 * that opens one; where pendingAnswers() is compared with 0, it proves that the queued answers
 * were used.
 */
#include "roomboard/BoardCells.h"
#include "roomboard/BoardFill.h"
#include "roomboard/BoardLayout.h"
#include "roomboard/tests/BoardFixture.h"

#include "framework/inputs/TZQButton.h"
#include "framework/inputs/TZQEdit.h"
#include "roomboard/TSetRoomPictureForm.h"
#include "tests/support/HeldWrite.h"

#include <QHeaderView>

namespace boardtest {
namespace {

using roomboard::DefaultCellColor;
using roomboard::NoStatusColor;

// Rooms "<prefix>01", "<prefix>02", ... of a node, in that order.
void addRooms(zq::Database& db, const QString& node, const QString& prefix, int count, const QString& status = QStringLiteral("未审核"))
{
    // For node "100" and prefix "A" the first room gets the number "A01", the record id "E100A01",
    // the tenant "住户A01" and the order value "1000001". The digits are padded with zeros so that
    // sorting as text keeps the numeric order.
    for (int i = 1; i <= count; ++i) {
        const QString number = prefix + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        AddRoom(db, {QStringLiteral("E") + node + number, node, number, QStringLiteral("住户") + number, status,
                     node + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), {}});
    }
}

class Board : public BoardFixture {};

// Each case opens a fresh board with its own number of cells per row, selects one node and
// compares the whole grid, including the rows that must stay empty.
TEST_F(Board, GroupsStartOnTheirOwnRowsUnderTheirHeaders)
{
    // 100 "甲区": two rooms of its own, children 一栋 (3 rooms), 二栋 (none), 三栋 (1 room)
    // 200 "乙区": no rooms of its own, children of exactly 4 and of 2 rooms
    // 300 "丙区": 150 children of one room each; 400 "丁区": nothing at all
    AddNode(t.db(), QStringLiteral("100"), QStringLiteral("甲区"), 1);
    // A child's code is its parent's code plus three digits. select() depends on this: it cuts the
    // code every three characters to find the parents it has to open.
    AddNode(t.db(), QStringLiteral("100001"), QStringLiteral("一栋"), 1);
    AddNode(t.db(), QStringLiteral("100002"), QStringLiteral("二栋"), 2);
    AddNode(t.db(), QStringLiteral("100003"), QStringLiteral("三栋"), 3);
    addRooms(t.db(), QStringLiteral("100"), QStringLiteral("A"), 2);
    addRooms(t.db(), QStringLiteral("100001"), QStringLiteral("B"), 3);
    addRooms(t.db(), QStringLiteral("100003"), QStringLiteral("D"), 1);
    AddNode(t.db(), QStringLiteral("200"), QStringLiteral("乙区"), 2);
    AddNode(t.db(), QStringLiteral("200001"), QStringLiteral("东楼"), 1);
    AddNode(t.db(), QStringLiteral("200002"), QStringLiteral("西楼"), 2);
    addRooms(t.db(), QStringLiteral("200001"), QStringLiteral("E"), 4);
    addRooms(t.db(), QStringLiteral("200002"), QStringLiteral("F"), 2);
    AddNode(t.db(), QStringLiteral("300"), QStringLiteral("丙区"), 3);
    QStringList many;
    // The padding keeps each code at six characters, 300001 to 300150. With two cells a row, each
    // child fills exactly one row with its header and its room, such as "楼7|M7".
    for (int i = 1; i <= 150; ++i) {
        const QString code = QStringLiteral("300%1").arg(i, 3, 10, QLatin1Char('0'));
        AddNode(t.db(), code, QStringLiteral("楼%1").arg(i), i);
        AddRoom(t.db(), {QStringLiteral("EM%1").arg(i), code, QStringLiteral("M%1").arg(i), {}, QStringLiteral("未审核"),
                         code + QStringLiteral("001"), {}});
        many << QStringLiteral("楼%1|M%1").arg(i);
    }
    AddNode(t.db(), QStringLiteral("400"), QStringLiteral("丁区"), 4);

    struct Case {
        const char* name;
        int perRow;
        QString node;
        QStringList rows; // from row 0; every later row empty
    };
    // An empty child keeps a blank row, as 二栋 does under 100, while a selected node without rooms
    // of its own takes none: 200 starts at once with 东楼. With five cells a row, 东楼 and its four
    // rooms fill row 0 exactly, and 西楼 must follow on row 1 with no blank row between. With one
    // cell a row the two groups need 1 + 4 + 1 + 2 = 8 rows.
    const Case cases[] = {
        {"own rooms, each child on a new row, the empty one an empty row", 5, QStringLiteral("100"),
         {"甲区|A01|A02", "一栋|B01|B02|B03", "", "三栋|D01"}},
        {"a group that fills its row exactly: the next header on the next row", 5, QStringLiteral("200"),
         {"东楼|E01|E02|E03|E04", "西楼|F01|F02"}},
        {"one room a row: the header alone, then a room a row", 1, QStringLiteral("200"),
         {"东楼", "E01", "E02", "E03", "E04", "西楼", "F01", "F02"}},
        {"150 child groups, every one shown", 2, QStringLiteral("300"), many},
        {"no rooms and no children", 5, QStringLiteral("400"), {}},
        {"the root stands for all estates and shows nothing", 5, QStringLiteral("G001"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the board is opened, so that the column count checked next comes from
        // this row.
        setLayout(c.perRow, 60);
        openBoard();
        EXPECT_EQ(board->BoardColumns(), c.perRow);
        EXPECT_EQ(boardRows(3), QStringList({"", "", ""})) << "the opening board";
        select(board->ZQTreeView, c.node);
        // The grid is expected to keep at least 100 rows: a case of 4 rows still has 100, the case
        // of 150 groups has 150. For the case of 4, rows 4 to 99 are joined below and must give an
        // empty text.
        const int shown = std::max(int(c.rows.size()), 100);
        EXPECT_EQ(boardRows(int(c.rows.size())), c.rows);
        EXPECT_EQ(board->ZQStrGrid1->rowCount(), std::max(shown, 100));
        EXPECT_EQ(boardRows(shown).mid(c.rows.size()).join(QString()), QString()) << "nothing after the last group";
        EXPECT_FALSE(board->Truncated);
        // board is a QPointer and turns null when its form is deleted, so the next case starts
        // without a board and the delete in TearDown does nothing after the last one.
        delete board.data();
    }
    EXPECT_TRUE(answers.messages().empty());
}

// Calls FillBoard directly, without a window, so the plain test database is enough and the board
// fixture is not used.
TEST(BoardFillLimit, AFillStoppedAtTheRowLimitSaysSo)
{
    // 10,001 rows of one room each are the most a board shows; the rooms after them are
    // not passed off as the whole node.
    zqtest::TestDatabase t;
    AddNode(t.db(), QStringLiteral("100"), QStringLiteral("甲区"), 1);
    {
        // One transaction spares a commit for each of the 10,006 inserts, and it is committed
        // before the fill reads the rooms.
        zq::Transaction write(t.db());
        for (int i = 1; i <= roomboard::MaxBoardRows + 5; ++i)
            t.db().Exec(QStringLiteral("INSERT INTO ZQ_ROOM_TABLE (ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, ROOM_ORDER, STATUS) "
                                       "VALUES (:R, '100', :N, :O, '未审核')"),
                        {{QStringLiteral("R"), QStringLiteral("E%1").arg(i)},
                         {QStringLiteral("N"), QString::number(i)},
                         {QStringLiteral("O"), QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))}});
        write.commit();
    }
    zq::Dataset rooms;
    const roomboard::TBoardFill fill =
        roomboard::FillBoard(rooms, QStringLiteral("100"), QStringLiteral("甲区"), QString(), 1, TRoomStatusValues{});
    // With one cell a row the header takes row 0 and the first 10,000 rooms take rows 1 to 10,000.
    // The remaining 6 rooms find no place, and that is what Truncated reports.
    EXPECT_TRUE(fill.Truncated);
    EXPECT_EQ(fill.Rows, roomboard::MaxBoardRows);
    EXPECT_EQ(int(fill.Cells.size()), roomboard::MaxBoardRows) << "the header and the rooms of rows 2 to 10,001";
    // Rows count from 0, so the last cell stands in row 10,000.
    EXPECT_EQ(fill.Cells.back().Row, roomboard::MaxBoardRows - 1);

    // The same 10,006 rooms at five cells a row make 10,007 cells with the header. They need 2,002
    // rows, far below the limit, so nothing may be cut off.
    const roomboard::TBoardFill wide =
        roomboard::FillBoard(rooms, QStringLiteral("100"), QStringLiteral("甲区"), QString(), 5, TRoomStatusValues{});
    EXPECT_FALSE(wide.Truncated);
    EXPECT_EQ(int(wide.Cells.size()), roomboard::MaxBoardRows + 6) << "the header and every room";
}

TEST_F(Board, CellsTakeTheirStatusColour)
{
    // The first three statuses spell the same red in different ways: by name, in hexadecimal and
    // in decimal. Red is the low byte of the number, so $0000FF and 255 both mean red and not
    // blue.
    AddStatus(t.db(), QStringLiteral("S4"), QStringLiteral("名红"), QStringLiteral("中间状态"), QStringLiteral("clRed"));
    AddStatus(t.db(), QStringLiteral("S5"), QStringLiteral("十六进制"), QStringLiteral("中间状态"), QStringLiteral("$0000FF"));
    AddStatus(t.db(), QStringLiteral("S6"), QStringLiteral("十进制"), QStringLiteral("中间状态"), QStringLiteral("255"));
    AddStatus(t.db(), QStringLiteral("S7"), QStringLiteral("坏色"), QStringLiteral("中间状态"), QStringLiteral("abc"));
    AddNode(t.db(), QStringLiteral("100"), QStringLiteral("甲区"), 1);
    struct Case {
        const char* room;
        const char* status;
        QColor colour;
    };
    // Two fallbacks are kept apart. A status without a colour (入住) and one missing from the status
    // table (不存在) give NoStatusColor, while a colour text that cannot be read ("abc") gives
    // DefaultCellColor.
    const Case cases[] = {
        {"101", "名红", QColor(255, 0, 0)},   {"102", "十六进制", QColor(255, 0, 0)}, {"103", "十进制", QColor(255, 0, 0)},
        {"104", "入住", NoStatusColor},       {"105", "不存在", NoStatusColor},       {"106", "坏色", DefaultCellColor},
    };
    int order = 0;
    for (const Case& c : cases)
        AddRoom(t.db(), {QStringLiteral("E") + QString::fromLatin1(c.room), QStringLiteral("100"), QString::fromLatin1(c.room),
                         {}, QString::fromUtf8(c.status), QStringLiteral("100%1").arg(++order, 3, 10, QLatin1Char('0')), {}});
    // The header and the six rooms take columns 0 to 6 of an eight-cell row, which leaves column 7
    // free for the empty-cell check at the end.
    setLayout(8, 60);
    openBoard();
    select(board->ZQTreeView, QStringLiteral("100"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        const QPoint cell = cellOf(QString::fromLatin1(c.room));
        ASSERT_GE(cell.x(), 0);
        // Checked both as the fill stored it and as the grid painted it, so a difference between
        // the two shows up.
        EXPECT_EQ(board->CellAt(cell.x(), cell.y())->Color, c.colour);
        EXPECT_EQ(painted(cell), c.colour);
    }
    EXPECT_EQ(painted(QPoint(0, 0)), roomboard::HeaderCellColor);
    EXPECT_EQ(painted(QPoint(7, 0)), DefaultCellColor) << "an empty cell";
    EXPECT_EQ(painted(QPoint(0, 5)), DefaultCellColor) << "below the board";
}

TEST_F(Board, PointingShowsTheRoomsButtonOnlyOverARoom)
{
    AddNode(t.db(), QStringLiteral("100"), QStringLiteral("甲区"), 1);
    AddRoom(t.db(), {QStringLiteral("E1"), QStringLiteral("100"), QStringLiteral("101"), QStringLiteral("张三"),
                     QStringLiteral("售出"), QStringLiteral("100001"), {}});
    AddRoom(t.db(), {QStringLiteral("E2"), QStringLiteral("100"), QStringLiteral("102"), QString(), QStringLiteral("未审核"),
                     QStringLiteral("100002"), {}});
    // With five cells a row, the header and two rooms take columns 0 to 2, so column 4 is empty
    // when it is pointed at below.
    setLayout(5, 60);
    openBoard();
    select(board->ZQTreeView, QStringLiteral("100"));
    TZQButton* button = board->RoomButton;

    pointAt(cellOf(QStringLiteral("101")));
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("101"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("张三"));
    // The red comes from the status 售出, which the fixture sets up with clRed.
    EXPECT_EQ(button->Color(), QColor(255, 0, 0));
    // A model index takes the row first and then the column: 101 is the first room after the
    // header, so it is row 0, column 1. The button must cover that cell exactly.
    EXPECT_EQ(button->geometry(), board->ZQStrGrid1->visualRect(board->ZQStrGrid1->model()->index(0, 1)));
    pointAt(cellOf(QStringLiteral("102")));
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->toolTip().isEmpty()) << "no tenant, no hint";
    pointAt(QPoint(0, 0));
    EXPECT_FALSE(button->isVisible()) << "a header";
    // Pointing at a room again brings the button back. Without this step the next check would pass
    // merely because the header had already hidden it; the same holds before the move to the tree.
    pointAt(cellOf(QStringLiteral("101")));
    pointAt(QPoint(4, 0));
    EXPECT_FALSE(button->isVisible()) << "an empty cell";
    pointAt(cellOf(QStringLiteral("101")));
    pointAt(board->ZQTreeView->viewport(), QPoint(20, 20));
    EXPECT_FALSE(button->isVisible()) << "the tree";
}

TEST_F(Board, AStatusChangedOnTheCardRepaintsOnlyItsCell)
{
    AddNode(t.db(), QStringLiteral("100"), QStringLiteral("甲区"), 1);
    addRooms(t.db(), QStringLiteral("100"), QStringLiteral("A"), 3);
    setLayout(5, 60);
    openBoard();
    select(board->ZQTreeView, QStringLiteral("100"));
    // The colour of 未审核 in the fixture, the status addRooms gives when none is named.
    const QColor aqua(0, 255, 255);
    ASSERT_EQ(painted(cellOf(QStringLiteral("A01"))), aqua);
    // Another workstation sells A03 meanwhile: the board shows it at its next fill.
    t.db().Exec(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET STATUS = '售出' WHERE ROOM_ID = 'A03'"));

    // Kept to compare after the card closes: the number of cells must not change with the status.
    const size_t cells = board->Cells.size();
    // These steps are only queued here. They run inside clickRoom below, while the modal card is
    // open.
    onCard([this](TShowEditRoomForm& card) {
        EXPECT_EQ(card.HeaderText(), stored(QStringLiteral("E100A01"), "ROOM_ADD"));
        // The picker opens from within the card, so its answer is queued between the card's
        // opening and the click on button_Ok.
        onStatusPicker(QStringLiteral("入住"));
        QTest::mouseClick(card.button_Ok, Qt::LeftButton);
        EXPECT_EQ(card.StatusBar->text(), QStringLiteral("入住"));
    });
    clickRoom(QStringLiteral("A01"));
    // Both answers, the card's and the picker's, have been used.
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(stored(QStringLiteral("E100A01"), "STATUS"), QStringLiteral("入住"));
    EXPECT_EQ(board->Cells.size(), cells);
    // 入住 has no colour of its own, so the cell changes from aqua to NoStatusColor. A03 is already
    // 售出 in the database but must still be aqua below, which shows that only the one cell was
    // touched.
    EXPECT_EQ(painted(cellOf(QStringLiteral("A01"))), NoStatusColor);
    EXPECT_EQ(board->RoomButton->Color(), NoStatusColor) << "the button still over the cell";
    EXPECT_EQ(painted(cellOf(QStringLiteral("A02"))), aqua);
    EXPECT_EQ(painted(cellOf(QStringLiteral("A03"))), aqua) << "not filled again";

    // An unchanged status leaves the cell as it is.
    onCard([](TShowEditRoomForm&) {});
    clickRoom(QStringLiteral("A02"));
    EXPECT_EQ(painted(cellOf(QStringLiteral("A02"))), aqua);
    EXPECT_TRUE(answers.messages().empty());
}

// An office whose initial status is named otherwise edits its rooms on the board's card at
// once: the board reads the initial status from the status table, with no room register
// opened before it.
TEST_F(Board, TheCardEditsRoomsOfTheOfficesInitialStatusWithoutTheRoomRegister)
{
    // Only the name of the initial status changes. A01 and A02 are added under the new name, then
    // A02 is set back to 未审核, which is no longer the initial status, so the card must refuse to
    // edit it.
    t.db().Exec(QStringLiteral("UPDATE ZQ_ROOM_STATUS_TABLE SET ROOM_STATUS = '待租' WHERE ROOM_STATUS_ID = 'S1'"));
    AddNode(t.db(), QStringLiteral("100"), QStringLiteral("甲区"), 1);
    addRooms(t.db(), QStringLiteral("100"), QStringLiteral("A"), 2, QStringLiteral("待租"));
    t.db().Exec(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET STATUS = '未审核' WHERE ROOM_ID = 'A02'"));
    setLayout(5, 60);
    ASSERT_EQ(InitialRoomStatus, UnverifiedRoomStatus) << "as a program just started";
    openBoard();
    // Opening the board has replaced the start value checked just above with the name from the
    // status table. The card takes its initial status from this global.
    EXPECT_EQ(InitialRoomStatus, QStringLiteral("待租"));
    select(board->ZQTreeView, QStringLiteral("100"));
    struct Case {
        const char* room;
        bool edits;
    };
    for (const Case c : {Case{"A01", true}, Case{"A02", false}}) {
        SCOPED_TRACE(c.room);
        bool editing = false;
        onCard([&](TShowEditRoomForm& card) {
            QTest::mouseClick(card.button_edit, Qt::LeftButton);
            // Read while the card is still open, because onCard cancels a pending edit as soon as
            // these steps end.
            editing = card.QyShow.Editing();
        });
        clickRoom(QString::fromLatin1(c.room));
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(editing, c.edits);
        // The two values are meant to be equal: A01 can be edited and brings no message (true and
        // true), A02 cannot and brings one (false and false).
        EXPECT_EQ(answers.messages().empty(), c.edits) << "a room of another status is refused";
        // Drops the messages of this case so that they do not count in the next one.
        answers.clear();
    }
}

// 张三 rents 101 and 201, 李四 rents 102. The search must hide 102, stay in force when node 200 is
// selected, and still hold on the return to 100 until the second F10 clears it.
TEST_F(Board, ASearchNarrowsEveryNodeUntilAllDataClearsIt)
{
    AddNode(t.db(), QStringLiteral("100"), QStringLiteral("甲区"), 1);
    AddNode(t.db(), QStringLiteral("200"), QStringLiteral("乙区"), 2);
    AddRoom(t.db(), {QStringLiteral("E1"), QStringLiteral("100"), QStringLiteral("101"), QStringLiteral("张三"),
                     QStringLiteral("未审核"), QStringLiteral("100001"), {}});
    AddRoom(t.db(), {QStringLiteral("E2"), QStringLiteral("100"), QStringLiteral("102"), QStringLiteral("李四"),
                     QStringLiteral("未审核"), QStringLiteral("100002"), {}});
    AddRoom(t.db(), {QStringLiteral("E3"), QStringLiteral("200"), QStringLiteral("201"), QStringLiteral("张三"),
                     QStringLiteral("未审核"), QStringLiteral("200001"), {}});
    setLayout(5, 60);
    openBoard();
    select(board->ZQTreeView, QStringLiteral("100"));
    answers.onDialog(roomtest::FindWhere(QStringLiteral("租户名称"), QStringLiteral("等于"), QStringLiteral("张三")));
    formtest::Press(board, Qt::Key_F10);
    EXPECT_EQ(boardRows(1), QStringList({"甲区|101"}));
    EXPECT_TRUE(board->ZQ3DLabel1->text().startsWith(QStringLiteral("查找条件：")));
    EXPECT_TRUE(board->ZQ3DLabel1->text().contains(QStringLiteral("张三")));
    select(board->ZQTreeView, QStringLiteral("200"));
    EXPECT_EQ(boardRows(1), QStringList({"乙区|201"}));
    select(board->ZQTreeView, QStringLiteral("100"));
    // Clearing the search must show 102 again at once, without another node being selected.
    answers.onDialog(roomtest::FindAllData());
    formtest::Press(board, Qt::Key_F10);
    EXPECT_EQ(boardRows(1), QStringList({"甲区|101|102"}));
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

// --- the layout dialog

class LayoutDialog : public BoardFixture {
protected:
    // The dialog is created with the fixture object, before SetUp sets CurrentUserId, and is shown
    // only later in the tests. As a member of the derived class it is destroyed before the
    // database held by the base.
    std::unique_ptr<TSetRoomPictureForm> dialog{CreateForm<TSetRoomPictureForm>(nullptr)};
    int rows() { return t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_ROOM_PICTURE_TABLE")).toInt(); }
    // Gives the stored layout as one text, such as "5x90" for 5 cells a row of width 90, and an
    // empty text when the user has no row. It looks only at the first row found, so rows() is
    // needed to prove that there is no second one.
    QString row(const char* user)
    {
        const zq::ResultRows r = t.db().Select(
            QStringLiteral("SELECT COL_COUNT, COL_WIDTH FROM SYS_ROOM_PICTURE_TABLE WHERE USE_ID = :U"),
            {{QStringLiteral("U"), QString::fromLatin1(user)}});
        return r.isEmpty() ? QString() : r.rows[0][0].toString() + QLatin1Char('x') + r.rows[0][1].toString();
    }
};

// In each case one value is valid and the other is zero, empty or negative, so the message must
// name the right input.
TEST_F(LayoutDialog, RefusesWhatIsNotAboveZero)
{
    struct Case {
        const char* perRow;
        const char* width;
        const char* refusal;
    };
    const Case cases[] = {
        {"0", "83", "每行房屋数量必须大于零"},  {"", "83", "每行房屋数量必须大于零"}, {"-3", "83", "每行房屋数量必须大于零"},
        {"5", "0", "每个显示宽度必须大于零"},   {"5", "", "每个显示宽度必须大于零"},  {"5", "-1", "每个显示宽度必须大于零"},
    };
    ASSERT_TRUE(formtest::ShowActive(dialog.get()));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.perRow) + " " + c.width);
        // Cleared for each case, because texts() is compared with a list of exactly one message.
        answers.clear();
        dialog->ZQEdit1->setText(QString::fromLatin1(c.perRow));
        dialog->ZQEdit2->setText(QString::fromLatin1(c.width));
        QTest::mouseClick(dialog->Button_ok, Qt::LeftButton);
        ASSERT_EQ(answers.texts(), QStringList({QString::fromUtf8(c.refusal)}));
        // The refused dialog stays open, and the next case types into the same one.
        EXPECT_TRUE(dialog->isVisible());
    }
    // None of the six refused attempts may have written a row.
    EXPECT_EQ(rows(), 0);
}

// The same user confirms the layout on two workstations at once: the other one's first row
// is written, not committed. This one waits for it and is written over it.
TEST_F(LayoutDialog, ALayoutConfirmedWhileAnotherWorkstationAddsTheRowIsKept)
{
    ASSERT_TRUE(formtest::ShowActive(dialog.get()));
    dialog->ZQEdit1->setText(QStringLiteral("7"));
    dialog->ZQEdit2->setText(QStringLiteral("70"));
    // The held row belongs to T01, the user whose layout the click below saves, so both writes
    // concern the same row.
    zqtest::HeldWrite other(t.openSecond(), [](zq::Database& db) {
        db.Exec(QStringLiteral("INSERT INTO SYS_ROOM_PICTURE_TABLE (USE_ID, COL_COUNT, COL_WIDTH) VALUES ('T01', 4, 120)"));
    });
    QTest::mouseClick(dialog->Button_ok, Qt::LeftButton);
    // Without this the last check would prove little: the other row, 4x120, must really have been
    // committed for 7x70 to have been written over it.
    ASSERT_TRUE(other.committed());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(answers.texts(), QStringList{});
    EXPECT_EQ(row("T01"), QStringLiteral("7x70"));
}

TEST_F(LayoutDialog, EachUserKeepsOneRowAndEscConfirms)
{
    ASSERT_TRUE(formtest::ShowActive(dialog.get()));
    EXPECT_TRUE(dialog->ZQEdit1->hasFocus());
    dialog->ZQEdit1->setText(QStringLiteral("5"));
    dialog->ZQEdit2->setText(QStringLiteral("90"));
    // A plain QDialog rejects on Escape. Here the key must accept and store the values just as the
    // OK button does.
    QTest::keyClick(dialog->ZQEdit2, Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(row("T01"), QStringLiteral("5x90"));

    dialog.reset(CreateForm<TSetRoomPictureForm>(nullptr));
    ASSERT_TRUE(formtest::ShowActive(dialog.get()));
    dialog->ZQEdit1->setText(QStringLiteral("7"));
    dialog->ZQEdit2->setText(QStringLiteral("70"));
    QTest::mouseClick(dialog->Button_ok, Qt::LeftButton);
    // The user changes before the third dialog is created, so its values must go to a row of their
    // own. Three confirmations by two users leave two rows, and T01's holds the later 7x70, not
    // 5x90. The fixture's saved globals put the user id back afterwards.
    CurrentUserId = QStringLiteral("T02");
    dialog.reset(CreateForm<TSetRoomPictureForm>(nullptr));
    ASSERT_TRUE(formtest::ShowActive(dialog.get()));
    dialog->ZQEdit1->setText(QStringLiteral("3"));
    dialog->ZQEdit2->setText(QStringLiteral("100"));
    QTest::mouseClick(dialog->Button_ok, Qt::LeftButton);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(row("T01"), QStringLiteral("7x70"));
    EXPECT_EQ(row("T02"), QStringLiteral("3x100"));
}

// No layout row is stored before the board opens, so the test starts from the fitted column count
// and lets the dialog write the first row.
TEST_F(Board, TheSettingsRefillOnlyWhenAValueChanged)
{
    AddNode(t.db(), QStringLiteral("100"), QStringLiteral("甲区"), 1);
    addRooms(t.db(), QStringLiteral("100"), QStringLiteral("A"), 6);
    openBoard();
    select(board->ZQTreeView, QStringLiteral("100"));
    const int fitted = board->BoardColumns();
    EXPECT_GT(fitted, 1) << "without a row: as many designed cells as fit";
    EXPECT_EQ(board->ZQStrGrid1->columnWidth(0), roomboard::DesignedCellWidth);
    // A room added meanwhile shows only when the board is filled again.
    AddRoom(t.db(), {QStringLiteral("E9"), QStringLiteral("100"), QStringLiteral("A09"), {}, QStringLiteral("未审核"),
                     QStringLiteral("1009999"), {}});
    // A null argument leaves that input as the dialog opened it. The answer is queued before the
    // click on Button_Other, since the dialog runs inside that click.
    auto confirm = [this](const char* perRow, const char* width) {
        answers.onDialog([perRow, width](QDialog& d) {
            auto& dialog = dynamic_cast<TSetRoomPictureForm&>(d);
            if (perRow) dialog.ZQEdit1->setText(QString::fromLatin1(perRow));
            if (width) dialog.ZQEdit2->setText(QString::fromLatin1(width));
            QTest::mouseClick(dialog.Button_ok, Qt::LeftButton);
        });
        QTest::mouseClick(board->Button_Other, Qt::LeftButton);
    };
    // Confirms the values the dialog came up with. No row existed before, so the stored count must
    // equal the fitted one, while A09 stays off the board because nothing was filled again.
    confirm(nullptr, nullptr);
    EXPECT_FALSE(boardRows(2).join(QString()).contains(QStringLiteral("A09"))) << "unchanged values fill nothing";
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COL_COUNT FROM SYS_ROOM_PICTURE_TABLE")).toInt(), fitted)
        << "the row is written in any case";
    confirm("4", "70");
    // Four cells a row hold the header and seven rooms in exactly two rows. A09 comes last because
    // its order value 1009999 sorts after 1000006.
    EXPECT_EQ(boardRows(3), QStringList({"甲区|A01|A02|A03", "A04|A05|A06|A09", ""}));
    EXPECT_EQ(board->ZQStrGrid1->columnWidth(0), 70);
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

} // namespace
} // namespace boardtest
