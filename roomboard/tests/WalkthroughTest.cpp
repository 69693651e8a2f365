// The board and the statistics tried as a new user would, with screenshots of each step.

#include "roomboard/tests/BoardFixture.h"

#include "core/Colors.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "roomboard/TRoomSumChart.h"
#include "roomboard/TRoomSumForm.h"
#include "roomboard/TSetRoomPictureForm.h"
#include "rooms/TEditRoomStatusForm.h"

#include <QColorDialog>
#include <QPieSeries>
#include <QRadioButton>

namespace boardtest {
namespace {

// Saves the widget as a picture: shot(board, "2-board") writes roomboard-2-board.png. The numbers
// run on across both tests, 1 to 5 here and 6 to 8 in the statistics, so names must stay distinct
// or one picture replaces another.
void shot(QWidget* w, const char* name)
{
    // Layout and repaint events still waiting must run first, or the picture could show the state
    // before the last click.
    QApplication::processEvents();
    // EXPECT rather than ASSERT: a picture that can't be saved fails the test but lets the
    // remaining steps run.
    EXPECT_TRUE(w->grab().save(formtest::ShotPath(QStringLiteral("roomboard-%1.png").arg(QLatin1String(name)))));
}

class BoardWalkthrough : public BoardFixture {};

// The steps build on each other: the colours stored first are those the board paints later, and
// room 104 is the one followed to the end.
TEST_F(BoardWalkthrough, ColourTheStatusesOpenAnEstateAndChangeARoom)
{
    // An estate of two buildings, the rooms still without colours.
    AddNode(t.db(), QStringLiteral("001"), QStringLiteral("阳光小区"), 1);
    AddNode(t.db(), QStringLiteral("001001"), QStringLiteral("1号楼"), 1);
    AddNode(t.db(), QStringLiteral("001002"), QStringLiteral("2号楼"), 2);
    const char* statuses[] = {"未审核", "入住", "售出"};
    // Rooms 1 to 8 go to the first building and 9 to 13 to the second. The status is i % 3, so E4
    // (number 104) gets index 1, "入住", and its order path is "001001004".
    for (int i = 1; i <= 13; ++i) {
        const QString node = i <= 8 ? QStringLiteral("001001") : QStringLiteral("001002");
        AddRoom(t.db(), {QStringLiteral("E%1").arg(i), node, QString::number(100 + i), QStringLiteral("住户%1").arg(i),
                         QString::fromUtf8(statuses[i % 3]), node + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), {}});
    }
    // With every colour cleared, the later count of 3 can only come from what the status window
    // stored.
    t.db().Exec(QStringLiteral("UPDATE ZQ_ROOM_STATUS_TABLE SET STATUS_COLOR = NULL"));

    // 1. The status colours, in the status window.
    roomtest::GrantRights(t.db(), 5, 3, "YYYYYYY");
    {
        QPointer<TEditRoomStatusForm> colours = CreateForm<TEditRoomStatusForm>(&main);
        ASSERT_TRUE(formtest::ShowActive(colours));
        const std::pair<const char*, QColor> chosen[] = {
            {"未审核", QColor(144, 238, 144)}, {"入住", QColor(135, 206, 250)}, {"售出", QColor(255, 160, 122)}};
        for (const auto& [name, colour] : chosen) {
            ASSERT_TRUE(colours->Query.Locate(QStringLiteral("ROOM_STATUS"), {zq::Value(QString::fromUtf8(name))}));
            formtest::Press(colours, Qt::Key_F6);
            // A lambda can't capture a structured binding in C++17, hence the named copy.
            const QColor c = colour;
            // The answer has to be registered before ButtonClick opens the dialog, because a modal
            // dialog holds up the code after it.
            answers.onDialog([c](QDialog& d) {
                auto& dialog = dynamic_cast<QColorDialog&>(d);
                dialog.setCurrentColor(c);
                dialog.accept();
            });
            colours->ZQComboEdit2->ButtonClick();
            formtest::Press(colours, Qt::Key_F8);
        }
        shot(colours, "1-status-colours");
        delete colours.data();
    }
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_STATUS_TABLE WHERE STATUS_COLOR IS NOT NULL")).toInt(), 3);

    // 2. The board, set to 5 rooms a row, on the estate.
    openBoard();
    answers.onDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TSetRoomPictureForm&>(d);
        dialog.ZQEdit1->setText(QStringLiteral("5"));
        dialog.ZQEdit2->setText(QStringLiteral("83"));
        QTest::mouseClick(dialog.Button_ok, Qt::LeftButton);
    });
    QTest::mouseClick(board->Button_Other, Qt::LeftButton);
    select(board->ZQTreeView, QStringLiteral("001"));
    // The building's caption takes the first of the five cells, so 101 to 104 stand beside it and
    // 105 begins the next row. The second building starts a row of its own.
    EXPECT_EQ(boardRows(4), QStringList({"1号楼|101|102|103|104", "105|106|107|108", "2号楼|109|110|111|112", "113"}));
    pointAt(cellOf(QStringLiteral("104")));
    shot(board, "2-board");

    // 3. A room opened from its cell, given another status.
    const QString before = stored(QStringLiteral("E4"), "STATUS");
    // Registered before clickRoom, which opens the card; the checks after the click see the room
    // as the card left it.
    onCard([this](TShowEditRoomForm& card) {
        shot(&card, "3-card");
        onStatusPicker(QStringLiteral("售出"));
        QTest::mouseClick(card.button_Ok, Qt::LeftButton);
        shot(&card, "4-card-sold");
    });
    clickRoom(QStringLiteral("104"));
    EXPECT_NE(before, QStringLiteral("售出"));
    EXPECT_EQ(stored(QStringLiteral("E4"), "STATUS"), QStringLiteral("售出"));
    // The cell must now show the colour given to "售出" in the first step, which ties the status
    // window, the stored room and the painting together.
    EXPECT_EQ(painted(cellOf(QStringLiteral("104"))), QColor(255, 160, 122));
    shot(board, "5-board-after");
    // Nothing pending means that each registered dialog did open.
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.messages().empty());
}

TEST_F(BoardWalkthrough, TheStatisticsAsGridPieAndBar)
{
    AddNode(t.db(), QStringLiteral("001"), QStringLiteral("阳光小区"), 1);
    const char* statuses[] = {"未审核", "入住", "入住", "售出", "入住"};
    // i % 5 takes each index four times in 20 rooms: 4 "未审核", 12 "入住" and 4 "售出". Three different
    // statuses are why the pie is expected to have 3 slices.
    for (int i = 1; i <= 20; ++i)
        AddRoom(t.db(), {QStringLiteral("E%1").arg(i), QStringLiteral("001"), QString::number(100 + i), {},
                         QString::fromUtf8(statuses[i % 5]), QStringLiteral("001%1").arg(i, 3, 10, QLatin1Char('0')), {}});
    roomtest::GrantRights(t.db(), 1, 8, "YYYYYYY");
    // Two answers wait in order: the first dialog gets the search for all data, the second is
    // rejected.
    answers.onDialog(roomtest::FindAllData());
    answers.onDialog([](QDialog& d) { d.reject(); });
    QPointer<TRoomSumForm> form = CreateForm<TRoomSumForm>(&main);
    ASSERT_TRUE(form->ZQChild->ShowCentred(0));
    ASSERT_TRUE(formtest::ShowActive(form));
    select(form->ZQTreeView, QStringLiteral("001"));
    EXPECT_EQ(roomtest::Column(form->Query, QStringLiteral("ROOM_NUMBER")).join(QLatin1Char(',')).size() > 0, true);
    shot(form, "6-statistics-grid");
    QTest::mouseClick(form->RadioButton1, Qt::LeftButton);
    EXPECT_EQ(form->DBChartSum1->Series1->count(), 3);
    shot(form, "7-statistics-pie");
    QTest::mouseClick(form->RadioButton2, Qt::LeftButton);
    shot(form, "8-statistics-bar");
    delete form.data();
}

} // namespace
} // namespace boardtest
