/*
 * Plays one continuous session through the real windows on a test database, from enrolment through
 * statuses and tree nodes to a changed room status. Every modal window is answered by a closure
 * queued before the call that opens it, and that call returns only when the closure has closed the
 * window. Later blocks use the rows made by earlier ones, so their order matters. Results are read
 * back by SQL as well as from the widgets.
 */
#include "rooms/TEditRoomStatusForm.h"
#include "rooms/TRoomForm.h"

#include "core/Globals.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQDBComboBox.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/WindowRegistry.h"
#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Database.h"
#include "rooms/TSetRoomTypeForm.h"
#include "rooms/tests/RoomTestSupport.h"
#include "shell/Enrolment.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemView>
#include <QAction>
#include <QColorDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

// Walks the whole tree, not just one level, and returns the first node with that text, or null;
// names must therefore be unique to find a certain node.
QTreeWidgetItem* nodeNamed(TZQTreeView* tree, const QString& name)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == name) return *it;
    return nullptr;
}

// Chooses an entry with a mouse click in the open list, as a user would. The popup must be shown
// before the entry's rectangle is asked for, and the text must be in the list, since a missing one
// gives an invalid index with no rectangle to click.
void pick(TZQDBComboBox* box, const QString& text)
{
    box->setFocus();
    box->showPopup();
    QAbstractItemView* list = box->view();
    const QModelIndex item = list->model()->index(box->findText(text), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
}

// A new office's first session: the enrolment, two coloured statuses, an estate and a
// building, rooms from the office's list, one room given another status. Each window's
// screenshot lies in the build folder (screenshots/rooms-walkthrough-*.png).
TEST(RoomWalkthrough, EnrolMakeStatusesAndATreeThenChangeARoomsStatus)
{
    zqtest::TestDatabase t;
    formtest::MainWindowStub main;
    // These globals outlive the test, so the last lines put the old values back for the tests that
    // follow.
    const QString savedUser = CurrentUserId, savedName = CurrentUserName;
    const bool savedAdmin = CurrentUserIsAdmin;
    TEnrolInput who;
    who.CompanyName = QStringLiteral("阳光物业公司");
    who.UserId = QStringLiteral("A01");
    who.UserName = QStringLiteral("管理员");
    who.Password = QStringLiteral("secret1");
    // The general variant fills the field table with the 11 rows checked once the register is
    // open.
    ASSERT_TRUE(RunEnrolment(t.db(), who, TRoomFieldVariant::General).Ok);
    CurrentUserId = who.UserId;
    CurrentUserName = who.UserName;
    CurrentUserIsAdmin = true;
    zqtest::ScopedResponder answers;

    // The statuses, as the main menu's "物业状态颜色录入编辑" opens them.
    struct Status {
        const char* name;
        const char* type;
        QColor colour;
    };
    // Pure green is stored under its colour name, so the second status is expected back as
    // "clLime".
    const Status statuses[] = {{"空置", "初始状态", QColor(255, 255, 0)}, {"入住", "中间状态", QColor(0, 255, 0)}};
    // Runs inside ShowModalWindow further down, while the locals it captures by reference are
    // still alive.
    answers.onDialog([&](QDialog& d) {
        auto& w = dynamic_cast<TEditRoomStatusForm&>(d);
        ASSERT_TRUE(formtest::ShowActive(&w));
        for (const Status& s : statuses) {
            formtest::Press(&w, Qt::Key_F5);
            formtest::TypeText(w.ZQDBEdit1, QString::fromUtf8(s.name));
            pick(w.ZQDBComboBox1, QString::fromUtf8(s.type));
            // Queued anew on each pass and right before ButtonClick, which opens the colour dialog
            // and waits for it; the reference to this pass's status is therefore still valid.
            answers.onDialog([&](QDialog& c) {
                dynamic_cast<QColorDialog&>(c).setCurrentColor(s.colour);
                c.accept();
            });
            w.ZQComboEdit2->ButtonClick();
            // The std::string makes this a comparison of text; two char pointers would be compared
            // by address. Only the second status is shot, before F8 stores it.
            if (s.type == std::string("中间状态")) roomtest::Shot(&w, "walkthrough-1-status-typed");
            formtest::Press(&w, Qt::Key_F8);
        }
        roomtest::Shot(&w, "walkthrough-2-statuses");
        // Without this click the modal call would not return to the checks below.
        QTest::mouseClick(w.button_close, Qt::LeftButton);
    });
    TWindowContext menu;
    menu.Owner = &main;
    ShowModalWindow(QStringLiteral("EditRoomStatusForm"), menu);
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_STATUS_TABLE")).toInt(), 2);
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT STATUS_COLOR FROM ZQ_ROOM_STATUS_TABLE WHERE ROOM_STATUS = '入住'")).toString(),
              QStringLiteral("clLime"));

    // The register, as "物业资料录入编辑" opens it; the search at its opening shows all.
    answers.onDialog(roomtest::FindAllData());
    // The QPointer turns null if the window is destroyed earlier, which keeps the delete at the
    // end harmless.
    QPointer<QWidget> window = CreateModuleWindow(QStringLiteral("RoomForm"), menu);
    auto* room = dynamic_cast<TRoomForm*>(window.data());
    ASSERT_TRUE(room);
    ASSERT_TRUE(room->ZQChild->ShowCentred(0));
    ASSERT_TRUE(formtest::ShowActive(room));
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_ROOM_FIELD_TABLE")).toInt(), 11)
        << "the general list of the enrolment stands";

    // An estate and a building below it, from the tree's menu.
    auto addNode = [&](const char* name) {
        // Must be queued before the menu item is triggered, because the name dialog opens within
        // trigger().
        answers.onDialog([name](QDialog& d) {
            auto& e = dynamic_cast<TSetRoomTypeForm&>(d);
            formtest::TypeText(e.ZQEdit1, QString::fromUtf8(name));
            QTest::mouseClick(e.Button_Save, Qt::LeftButton);
        });
        room->MenuItem1->trigger();
    };
    addNode("阳光小区");
    // The new node goes below the selected one, so the estate is selected before the building is
    // added.
    room->ZQTreeView->setCurrentItem(nodeNamed(room->ZQTreeView, QStringLiteral("阳光小区")));
    addNode("A栋");
    QTreeWidgetItem* building = nodeNamed(room->ZQTreeView, QStringLiteral("A栋"));
    ASSERT_TRUE(building);
    // The code shows the nesting: the estate's "001" followed by "001" for its first child.
    EXPECT_EQ(room->ZQTreeView->NodeId(building), QStringLiteral("001001"));

    // The office's rooms, filed in the building.
    for (int i = 1; i <= 3; ++i)
        roomtest::AddRoom(t.db(), {QStringLiteral("E00%1").arg(i), QStringLiteral("001001"), QStringLiteral("10%1").arg(i),
                                   QStringLiteral("住户%1").arg(i), QStringLiteral("空置"), QStringLiteral("00100100%1").arg(i),
                                   {}});
    // Selected after the SQL inserts, so that the list read for the building holds all three
    // rooms.
    room->ZQTreeView->setCurrentItem(building);
    ASSERT_EQ(roomtest::Column(room->Query, QStringLiteral("ROOM_ID")), (QStringList{"101", "102", "103"}));
    roomtest::Shot(room, "walkthrough-3-register");

    // The second room moves in.
    room->Query.Next();
    answers.onDialog([&](QDialog& d) {
        auto& picker = dynamic_cast<TSetStatusForm&>(d);
        roomtest::Shot(&picker, "walkthrough-4-status-picker");
        picker.ComboBox1->setCurrentIndex(picker.ComboBox1->findText(QStringLiteral("入住")));
        QTest::mouseClick(picker.Button_ok, Qt::LeftButton);
    });
    QTest::mouseClick(room->button_check, Qt::LeftButton);
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT STATUS FROM ZQ_ROOM_TABLE WHERE ROOM_ID = '102'")).toString(),
              QStringLiteral("入住"));
    room->DBGrid1->clearSelection();
    roomtest::Shot(room, "walkthrough-5-register-after");
    // No message may have come up in the whole session; any that did is printed.
    EXPECT_EQ(answers.texts(), QStringList()) << answers.texts().join(QLatin1Char('|')).toStdString();

    // The window goes while the database and the main window stub, both locals of this test, still
    // exist.
    delete window.data();
    CurrentUserId = savedUser;
    CurrentUserName = savedName;
    CurrentUserIsAdmin = savedAdmin;
}

} // namespace
