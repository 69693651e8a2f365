#pragma once

#include "core/Globals.h"
#include "framework/grids/TZQStrGrid.h"
#include "framework/inputs/TZQButton.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Database.h"
#include "roomboard/TRoomPictureForm.h"
#include "roomboard/TShowEditRoomForm.h"
#include "rooms/RoomStatuses.h"
#include "rooms/tests/RoomTestSupport.h"
#include "tests/support/Desktop.h"
#include "tests/support/Responders.h"
#include "tests/support/SavedGlobals.h"
#include "tests/support/StandInWindows.h"
#include "tests/support/TestDatabase.h"

#include <QCursor>
#include <QPointer>
#include <QTest>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>

namespace boardtest {

using roomtest::AddNode;
using roomtest::AddRoom;
using roomtest::AddStatus;

// A user of their own with the given rights in the board's program ("物业状态图表显示",
// group 1 program 7) and the statistics' (program 8), and the statuses "未审核" (initial,
// clAqua), "入住" (no colour) and "售出" (final, clRed).
class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentUserId = QStringLiteral("T01");
        CurrentUserName = QStringLiteral("测试员");
        InitialRoomStatus = UnverifiedRoomStatus;
        ServerToday();
        AddStatus(t.db(), QStringLiteral("S1"), QStringLiteral("未审核"), QStringLiteral("初始状态"), QStringLiteral("clAqua"));
        AddStatus(t.db(), QStringLiteral("S2"), QStringLiteral("入住"), QStringLiteral("中间状态"));
        AddStatus(t.db(), QStringLiteral("S3"), QStringLiteral("售出"), QStringLiteral("完成状态"), QStringLiteral("clRed"));
    }
    void TearDown() override
    {
        delete board.data();
    }

    // The user's layout row, as the layout dialog leaves it.
    void setLayout(int perRow, int width)
    {
        t.db().Exec(QStringLiteral("DELETE FROM SYS_ROOM_PICTURE_TABLE WHERE USE_ID = :U"), {{QStringLiteral("U"), CurrentUserId}});
        t.db().Exec(QStringLiteral("INSERT INTO SYS_ROOM_PICTURE_TABLE (USE_ID, COL_COUNT, COL_WIDTH) VALUES (:U, :C, :W)"),
                    {{QStringLiteral("U"), CurrentUserId}, {QStringLiteral("C"), perRow}, {QStringLiteral("W"), width}});
    }

    // Opens the board as the main menu does, shown and active.
    TRoomPictureForm& openBoard(const char* rights = "YYYYYYY")
    {
        roomtest::GrantRights(t.db(), 1, 7, rights);
        board = CreateForm<TRoomPictureForm>(&main);
        EXPECT_TRUE(board->ZQChild->ShowCentred(0));
        EXPECT_TRUE(formtest::ShowActive(board));
        // On a desktop the board is placed once more when the window manager has framed it:
        // a cell is pointed at where it stays.
        EXPECT_TRUE(zqtest::WaitUntilFramed(board));
        return *board;
    }

    QTreeWidgetItem* node(TZQTreeView* tree, const QString& code)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (tree->NodeId(*it) == code) return *it;
        return nullptr;
    }
    // Selects a node of a region tree as a click does, opening its parents first.
    void select(TZQTreeView* tree, const QString& code)
    {
        for (int len = 3; len < code.size(); len += 3)
            if (QTreeWidgetItem* p = node(tree, code.left(len))) p->setExpanded(true);
        QTreeWidgetItem* n = code == QLatin1String("G001") ? tree->topLevelItem(0) : node(tree, code);
        ASSERT_TRUE(n) << code.toStdString();
        tree->setCurrentItem(n);
    }

    // The board's rows as "cell|cell|..." up to each row's last filled cell.
    QStringList boardRows(int rows)
    {
        QStringList out;
        TZQStrGrid* grid = board->ZQStrGrid1;
        for (int r = 0; r < rows; ++r) {
            QStringList cells;
            for (int c = 0; c < grid->columnCount(); ++c) cells << grid->Cells(c, r);
            while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // The grid position of a room's cell, (-1, -1) when it has none.
    QPoint cellOf(const QString& roomId)
    {
        for (const roomboard::BoardCell& c : board->Cells)
            if (!c.IsHeader && c.Caption == roomId) return QPoint(c.Col, c.Row);
        return QPoint(-1, -1);
    }
    // The colour the grid painted inside a cell, away from its text (the room button
    // that may lie over it set aside).
    QColor painted(QPoint cell)
    {
        TZQStrGrid* grid = board->ZQStrGrid1;
        const bool button = board->RoomButton->isVisible();
        board->RoomButton->hide();
        struct Back {
            QWidget* b;
            bool shown;
            ~Back() { b->setVisible(shown); }
        } back{board->RoomButton, button};
        grid->scrollTo(grid->model()->index(cell.y(), cell.x()));
        const QRect r = grid->visualRect(grid->model()->index(cell.y(), cell.x()));
        return grid->viewport()->grab().toImage().pixelColor(r.left() + 3, r.top() + 3);
    }
    // Points the mouse at a cell of the board.
    void pointAt(QPoint cell)
    {
        TZQStrGrid* grid = board->ZQStrGrid1;
        const QRect r = grid->visualRect(grid->model()->index(cell.y(), cell.x()));
        pointAt(grid->viewport(), r.center());
    }
    // Points the mouse at a place of a widget. QTest moves the pointer itself: on a desktop
    // the X server reports the motion to the window under it a moment later.
    static void pointAt(QWidget* widget, QPoint at)
    {
        const QPoint target = widget->mapToGlobal(at);
        QTest::mouseMove(widget, at);
        if (zqtest::OnDesktop()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == target; }, 2000));
            zqtest::SettleDesktop(100);
        }
        QApplication::processEvents();
    }
    void clickRoom(const QString& roomId)
    {
        pointAt(cellOf(roomId));
        ASSERT_TRUE(board->RoomButton->isVisible()) << roomId.toStdString();
        QTest::mouseClick(board->RoomButton, Qt::LeftButton);
    }
    // Queues the room card: shown and active, then `steps` run in it; an edit still
    // pending afterwards is cancelled, so that the card can close.
    void onCard(std::function<void(TShowEditRoomForm&)> steps)
    {
        answers.onDialog([steps](QDialog& d) {
            auto* card = dynamic_cast<TShowEditRoomForm*>(&d);
            ASSERT_TRUE(card) << d.objectName().toStdString();
            ASSERT_TRUE(formtest::ShowActive(card));
            steps(*card);
            if (card->QyShow.Editing()) QTest::mouseClick(card->button_cancel, Qt::LeftButton);
        });
    }
    // Queues the status picker's answer: the status chosen, then OK.
    void onStatusPicker(const QString& status);

    QString stored(const QString& recordId, const char* column)
    {
        return t.db()
            .SelectValue(QStringLiteral("SELECT %1 FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = :ID").arg(QLatin1String(column)),
                         {{QStringLiteral("ID"), recordId}})
            .toString();
    }

    zqtest::TestDatabase t;
    formtest::MainWindowStub main;
    zqtest::ScopedResponder answers;
    zqtest::ScopedWindows windows;
    QPointer<TRoomPictureForm> board;

private:
    zqtest::SavedGlobals saved_{CurrentUserId, CurrentUserName, InitialRoomStatus};
};

} // namespace boardtest
