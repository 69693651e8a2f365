/*
 * Plays one clerk's session from an empty database: enrolment, building the tree, importing a
 * workbook, copying the building, moving a room and deleting rooms. It is a single test, and each
 * stage works on the rows the one before left, so the room counts run 3, 6, 5 and 3. Dialog
 * answers are queued ahead of the action that opens the dialogs. A dialog that opens others queues
 * their answers from inside its own handler. The current user and the data folder are globals, set
 * for the session and put back at the end.
 */
#include "rooms/TRoomForm.h"

#include "core/Globals.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/WindowRegistry.h"
#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Database.h"
#include "rooms/TRegionPickerForm.h"
#include "rooms/TSelectRoomExcelFieldForm.h"
#include "rooms/TSelectRoomExcelIntoForm.h"
#include "rooms/TSetRoomTypeForm.h"
#include "rooms/tests/RoomTestSupport.h"
#include "shell/Enrolment.h"
#include "shell/TErrorMsgForm.h"
#include "tests/support/Responders.h"
#include "tests/support/StandInWindows.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

// Walks the tree from the top, parents before children, and returns the first item with this text,
// or null if there is none. Names must therefore be unique in the tree for the right node to be
// found.
QTreeWidgetItem* nodeNamed(TZQTreeView* tree, const QString& name)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == name) return *it;
    return nullptr;
}

// Picks the entry of the batch menu as the clerk does, with a screenshot of the menu.
std::function<void(QDialog&)> batchEntry(const char* entry, const char* shot = nullptr)
{
    // The handler runs later and keeps just the pointers, so the names passed in must live until
    // then, as string literals do.
    return [=](QDialog& d) {
        auto& pick = dynamic_cast<TSelectItemQueryForm&>(d);
        // Must list the entries in the menu's order, because the position found here is used as
        // the index of the radio button: 批量导入 gives 2.
        const QStringList entries = {"批量审核", "批量复制", "批量导入", "批量移动", "批量删除"};
        pick.RadioGroup->SetItemIndex(int(entries.indexOf(QString::fromUtf8(entry))));
        // Taken before the click, which closes the dialog.
        if (shot) roomtest::Shot(&pick, QString::fromLatin1(shot));
        QTest::mouseClick(pick.Button_ok, Qt::LeftButton);
    };
}

std::function<void(QDialog&)> pickNodeNamed(const char* name, const char* shot = nullptr)
{
    return [=](QDialog& d) {
        auto& picker = dynamic_cast<TRegionPickerForm&>(d);
        // The iterator moves on after the item has been expanded, so children that an expansion
        // adds are visited as well. The search by name then covers the whole tree.
        for (QTreeWidgetItemIterator it(picker.ZQTreeView1); *it; ++it) (*it)->setExpanded(true);
        picker.ZQTreeView1->setCurrentItem(nodeNamed(picker.ZQTreeView1, QString::fromUtf8(name)));
        if (shot) roomtest::Shot(&picker, QString::fromLatin1(shot));
        QTest::mouseClick(picker.Button_ok, Qt::LeftButton);
    };
}

// A new office fills its first building from a spreadsheet, copies the building, moves a
// room and deletes rooms, as a clerk would through the register. Each window's
// screenshot lies in the build folder (screenshots/rooms-batch-*.png).
TEST(RoomBatchWalkthrough, ImportCopyMoveAndDeleteRooms)
{
    zqtest::TestDatabase t;
    formtest::MainWindowStub main;
    // Kept for the end of the test, since these globals outlive it and other tests in the same
    // process read them.
    const QString savedUser = CurrentUserId, savedName = CurrentUserName, savedRoot = DataRootFolder;
    const bool savedAdmin = CurrentUserIsAdmin;
    TEnrolInput who;
    who.CompanyName = QStringLiteral("阳光物业公司");
    who.UserId = QStringLiteral("A01");
    who.UserName = QStringLiteral("管理员");
    who.Password = QStringLiteral("secret1");
    // Enrolment must succeed before the register is opened. The globals below then name the
    // enrolled user as the current one.
    ASSERT_TRUE(RunEnrolment(t.db(), who, TRoomFieldVariant::General).Ok);
    CurrentUserId = who.UserId;
    CurrentUserName = who.UserName;
    CurrentUserIsAdmin = true;
    DataRootFolder = t.programFolder();
    zqtest::ScopedResponder answers;
    // The room card comes with another part of the program; "移动F9" follows its "增加F5".
    zqtest::ScopedWindows windows;
    windows.modal(RoomCardWindow, TModalWindow{[](const TWindowContext&) -> QDialog* { return new QDialog; }, {}});

    TWindowContext menu;
    menu.Owner = &main;
    // Answers are used in the order they were queued, so the find has to be answered before the
    // first node editor below.
    answers.onDialog(roomtest::FindAllData());
    QPointer<QWidget> window = CreateModuleWindow(QStringLiteral("RoomForm"), menu);
    auto* room = dynamic_cast<TRoomForm*>(window.data());
    ASSERT_TRUE(room);
    ASSERT_TRUE(room->ZQChild->ShowCentred(0));
    ASSERT_TRUE(formtest::ShowActive(room));
    // Adds a node under the one selected in the tree. The editor's answer is queued first, because
    // triggering the menu item does not return until the editor is closed.
    auto addNode = [&](const char* name) {
        answers.onDialog([name](QDialog& d) {
            auto& e = dynamic_cast<TSetRoomTypeForm&>(d);
            formtest::TypeText(e.ZQEdit1, QString::fromUtf8(name));
            QTest::mouseClick(e.Button_Save, Qt::LeftButton);
        });
        room->MenuItem1->trigger();
    };
    addNode("阳光小区");
    // Without this selection A栋 would not become a child of the estate. The next selection makes
    // A栋 the target of the import.
    room->ZQTreeView->setCurrentItem(nodeNamed(room->ZQTreeView, QStringLiteral("阳光小区")));
    addNode("A栋");
    room->ZQTreeView->setCurrentItem(nodeNamed(room->ZQTreeView, QStringLiteral("A栋")));

    // 1. The building's rooms from the office's workbook.
    answers.onDialog(batchEntry("批量导入", "batch-1-menu"));
    answers.answerYes();
    answers.onDialog([&](QDialog& d) {
        auto& w = dynamic_cast<TSelectRoomExcelIntoForm&>(d);
        // Queued from inside the import window's handler, directly before the click that opens the
        // file dialog.
        answers.onDialog([](QDialog& fd) {
            dynamic_cast<QFileDialog&>(fd).selectFile(QStringLiteral(ZQ_ROOMS_TEST_DATA "/import-rooms.xlsx"));
            fd.accept();
        });
        w.ZQEdit_File->ButtonClick();
        roomtest::Shot(&w, "batch-2-import-window");
        // The click on the import button at the end leads through three more dialogs: the field
        // mapping, a question and the list of failed rows. Their answers are all queued before it,
        // in that order.
        answers.onDialog([](QDialog& m) {
            auto& map = dynamic_cast<TSelectRoomExcelFieldForm&>(m);
            // Pairs a column heading of the workbook with a field of the register. findText
            // matches the exact text, so the spaces around 房号 and after 租户 belong to the headings.
            const std::pair<const char*, const char*> pairs[] = {
                {" 房号 ", "房号"}, {"租户 ", "住户名称"}, {"建筑面积", "建筑面积"}, {"合同起日", "入住日期"}, {"联系电话", "联系电话"}};
            for (const auto& [excel, field] : pairs) {
                map.ComboBox_Excel->setCurrentIndex(map.ComboBox_Excel->findText(QString::fromUtf8(excel)));
                map.ComboBox_Room->setCurrentIndex(map.ComboBox_Room->findText(QString::fromUtf8(field)));
                // The two boxes must both be set before the click, which adds them as one pair to
                // the mapping.
                QTest::mouseClick(map.SpeedButton_Add, Qt::LeftButton);
            }
            roomtest::Shot(&map, "batch-3-mapping");
            QTest::mouseClick(map.Button_ok, Qt::LeftButton);
        });
        answers.answerYes();
        answers.onDialog([](QDialog& e) {
            roomtest::Shot(&e, "batch-4-failed-rows");
            QTest::mouseClick(dynamic_cast<TErrorMsgForm&>(e).Button_Close, Qt::LeftButton);
        });
        QTest::mouseClick(w.Button_Into, Qt::LeftButton);
    });
    formtest::Press(room, Qt::Key_F8);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(answers.texts().last(), QStringLiteral("物业资料导入完成"));
    // These three rooms are the base for the counts in the later stages.
    EXPECT_EQ(roomtest::Column(room->Query, QStringLiteral("ROOM_ID")), (QStringList{"101", "102", "104"}));
    roomtest::Shot(room, "batch-5-imported");

    // 2. The building copied as B栋 of the same estate.
    room->ZQTreeView->setCurrentItem(nodeNamed(room->ZQTreeView, QStringLiteral("阳光小区")));
    answers.onDialog(batchEntry("批量复制"));
    answers.answerYes();
    answers.onDialog(pickNodeNamed("A栋", "batch-6-copy-source"));
    answers.onDialog([](QDialog& d) {
        auto& e = dynamic_cast<TSetRoomTypeForm&>(d);
        formtest::TypeText(e.ZQEdit1, QStringLiteral("B栋"));
        roomtest::Shot(&e, "batch-7-new-node");
        QTest::mouseClick(e.Button_Save, Qt::LeftButton);
    });
    formtest::Press(room, Qt::Key_F8);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    // The address is made of the names of estate and building, so it picks out the three copies.
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_TABLE WHERE ROOM_ADD = '阳光小区B栋'")).toInt(), 3);
    roomtest::Shot(room, "batch-8-copied");

    // 3. Room 104 of B栋 moves to A栋.
    ASSERT_TRUE(room->Query.Locate(QStringLiteral("ROOM_ADD;ROOM_ID"), {zq::Value(QStringLiteral("阳光小区B栋")), zq::Value(QStringLiteral("104"))}));
    answers.onDialog(pickNodeNamed("A栋", "batch-9-move-target"));
    // The button named button_cancel performs the move, the same action as F9.
    QTest::mouseClick(room->button_cancel, Qt::LeftButton);
    // The three imported rooms and the one moved in.
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_TABLE WHERE ROOM_ADD = '阳光小区A栋'")).toInt(), 4);

    // 4. The moved room deleted on its own, then every room of B栋 by the batch.
    answers.answerYes();
    QTest::mouseClick(room->button_delete, Qt::LeftButton);
    // Three imported and three copied rooms less the one just deleted. The move in between changed
    // no total.
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_TABLE")).toInt(), 5);
    // Narrows the list to the two rooms left in B栋, which limits the batch delete to them.
    room->ZQTreeView->setCurrentItem(nodeNamed(room->ZQTreeView, QStringLiteral("B栋")));
    answers.onDialog(batchEntry("批量删除"));
    // The batch delete asks twice, while the single delete above was answered once.
    answers.answerYes().answerYes();
    formtest::Press(room, Qt::Key_F8);
    // The three rooms left are those of A栋; the list of the selected B栋 is empty.
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_TABLE")).toInt(), 3);
    EXPECT_TRUE(roomtest::Column(room->Query, QStringLiteral("ROOM_ID")).isEmpty());
    roomtest::Shot(room, "batch-10-deleted");
    EXPECT_EQ(answers.pendingAnswers(), 0);

    // The window goes first, while the globals still hold the session's user and folder and the
    // database is still there.
    delete window.data();
    CurrentUserId = savedUser;
    CurrentUserName = savedName;
    CurrentUserIsAdmin = savedAdmin;
    DataRootFolder = savedRoot;
}

} // namespace
