// A clerk's first repair request, through the main window: the register from the menu, a
// room picked for the request, a repairer from the pick list, a report time from the
// calendar, a document attached, the request verified, then found again in the
// statistics and in the room's own list; at last the module renamed. Screenshots of the
// windows are kept.

#include "core/Globals.h"
#include "core/TZQQuery.h"
#include "framework/dialogs/TDateForm.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/grids/TZQStrGrid.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/TZQChild.h"
#include "platform/db/Dataset.h"
#include "platform/os/ShellOpen.h"
#include "recordcard/TEditAttachmentForm.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TRecordCardQueryForm.h"
#include "recordcard/TRecordCardRegisterForm.h"
#include "recordcard/TSelectAttachmentForm.h"
#include "recordcard/TSelectEditForm.h"
#include "recordcard/TSelectRecordCardForm.h"
#include "recordcard/TSetRecordCardFieldForm.h"
#include "recordcard/TSetTitleNameForm.h"
#include "records/repairs/TClientDemandForm.h"
#include "records/repairs/TClientDemandQueryForm.h"
#include "records/repairs/TEditClientDemandForm.h"
#include "records/repairs/TSelectClientDemandFileForm.h"
#include "records/repairs/TSelectClientDemandForm.h"
#include "records/repairs/TSelectShowClientDemandForm.h"
#include "records/repairs/TSetClientDemandFieldForm.h"
#include "recordcard/tests/WindowChecks.h"
#include "records/repairs/tests/MainWindowFixture.h"
#include "rooms/TRoomForm.h"
#include "rooms/TSelectRegionRoomForm.h"
#include "rooms/tests/RoomTestSupport.h"
#include "shell/TDM.h"
#include "shell/TMainForm.h"
#include "shell/TZQMain.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using repairtest::Column;
using zqtest::ScopedResponder;

using repairtest::Settle;

class RepairWalkthrough : public repairtest::MainWindowFixture {};

// The steps share one database and build on each other: request BX2024-01, entered first, is what
// the verification, the statistics and the room's list work on later, so they cannot be reordered.
// Each dialog's handler is queued before the click that opens it, and a dialog opened from another
// one is queued inside the outer handler.
TEST_F(RepairWalkthrough, AClerksFirstRequestFromTheMenuToTheStatistics)
{
    TMainForm& mainForm = openMain();
    ScopedResponder answers;

    // The register from the menu: every request, in the order of the address.
    answers.onDialog(rctest::AllRecords).onDialog(repairtest::SortBy(1));
    // The register stays open to the end, as `demands` is used again for the renaming after the
    // other windows have been visited.
    auto* demands = fromMenu<TClientDemandForm>(mainForm, QStringLiteral("N65"), QStringLiteral("ClientDemandForm"));
    ASSERT_TRUE(demands);
    EXPECT_EQ(demands->Query.RecordCount(), 0);
    // A node below the root is chosen before the add button is used.
    demands->TreeView1->setCurrentItem(demands->TreeView1->topLevelItem(0)->child(0));

    // A new request on the card: the room, the number, the report time, the repairer.
    answers.onDialog([&](QDialog& d) {
        // The reference cast throws if some other dialog turns up, so a wrong window fails here
        // and not at a later check.
        auto& card = dynamic_cast<TEditClientDemandForm&>(d);
        ASSERT_TRUE(rctest::Activate(&card));
        ASSERT_TRUE(card.CardQuery->Editing());
        // Chooses room R2, which shows later as ROOM_RECORD_ID in the stored row and as 东区一号楼102
        // 李四 in the statistics.
        pickSecondRoomOnCard(card, answers);

        card.KeyEditor->setFocus();
        // Typed keys are meant for the focused editor, so the focus is asserted before any text is
        // sent.
        ASSERT_TRUE(card.KeyEditor->hasFocus());
        formtest::TypeText(card.KeyEditor, QStringLiteral("BX2024-01"));
        // Queued before ButtonClick below, which opens the calendar and comes back only when it
        // has been answered.
        answers.onDialog([](QDialog& c) {
            auto& calendar = dynamic_cast<TDateForm&>(c);
            calendar.SetDate(QDate(2024, 3, 5));
            QTest::mouseClick(calendar.button_ok, Qt::LeftButton);
        });
        dynamic_cast<TZQDBComboEdit*>(card.Editor(QStringLiteral("ZQDBComboEdit_DEMAND_DATE")))->ButtonClick();
        auto* time = dynamic_cast<TZQDBEdit*>(card.Editor(QStringLiteral("ZQDBEdit_DEMAND_TIME")));
        // The calendar took the activation away. The card has to be the active window again before
        // an editor on it can take the focus.
        ASSERT_TRUE(rctest::Activate(&card)) << "back from the calendar";
        time->setFocus();
        ASSERT_TRUE(time->hasFocus());
        formtest::TypeText(time, QStringLiteral("09:30"));

        answers.onDialog([](QDialog& p) {
            auto& list = dynamic_cast<TSelectEditForm&>(p);
            ASSERT_TRUE(formtest::ShowActive(&list));
            EXPECT_EQ(list.windowTitle(), QStringLiteral("维修人员数据选择编辑窗口"));
            // F5 goes before the typing, F8 and F3 after it. In the end 王师傅 must stand in the pick
            // list's own table as well as in the request; both are checked once the card is
            // closed.
            formtest::Press(&list, Qt::Key_F5);
            list.ZQDBEdit1->setFocus();
            formtest::TypeText(list.ZQDBEdit1, QStringLiteral("王师傅"));
            formtest::Press(&list, Qt::Key_F8);
            formtest::Press(&list, Qt::Key_F3);
        });
        dynamic_cast<TZQDBComboEdit*>(card.Editor(QStringLiteral("ZQDBComboEdit_TEXT_FIELD1")))->ButtonClick();
        rctest::ExpectCardBar(card);
        // The button's caption follows the mode: 物业选择 while the card is edited, 物业资料 once it is
        // saved.
        EXPECT_EQ(card.Button_Room->text(), QStringLiteral("物业选择"));
        repairtest::Shot(&card, QStringLiteral("card"));
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        EXPECT_EQ(card.Button_Room->text(), QStringLiteral("物业资料"));
        EXPECT_FALSE(card.CardQuery->Editing());
    });
    // The whole entry above runs within this click, so what follows sees the card closed and the
    // request stored.
    QTest::mouseClick(demands->button_add, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    // Joining with || yields NULL as soon as one part is NULL, so the single expected string also
    // proves that all six columns are filled. The cast cuts the date to its ten characters,
    // 2024-03-05.
    EXPECT_EQ(Stored(QStringLiteral("SELECT DEMAND_ID || '|' || ROOM_RECORD_ID || '|' || CAST(DEMAND_DATE AS VARCHAR(10)) || '|' "
                                    "|| DEMAND_TIME || '|' || DEMAND_TEXT_FIELD1 || '|' || STATUS FROM ZQ_CLIENT_DEMAND_TABLE")),
              QStringList{"BX2024-01|R2|2024-03-05|09:30|王师傅|未审核"});
    // The register shows date and time as one column: 2024-03-05 and 09:30 become "2024-03-05
    // 09:30".
    EXPECT_EQ(Column(demands->Query, QStringLiteral("DEMAND_DATE_TIME")), QStringList{"2024-03-05 09:30"});
    // The repairer typed in the pick list has been kept there for later requests.
    EXPECT_EQ(Stored(QStringLiteral("SELECT DEMAND_TEXT_FIELD1 FROM ZQ_DEMAND_TEXT_FIELD1_TABLE")), QStringList{"王师傅"});

    // Its document, then its verification.
    const QString file = document(QStringLiteral("报修单.doc"));
    answers.onDialog([&](QDialog& d) {
        auto& files = dynamic_cast<TSelectClientDemandFileForm&>(d);
        ASSERT_TRUE(rctest::Activate(&files));
        EXPECT_EQ(files.windowTitle(), QStringLiteral("物业报修电子文档保存浏览窗口"));
        EXPECT_EQ(repairtest::ShownCaptions(*files.DBGrid),
                  (QStringList{"文件名称", "序号", "备注", "修改人员", "修改日期", "建档人员", "建档日期"}));
        repairtest::AttachDocument(files, answers, file);
        EXPECT_EQ(files.Query.RecordCount(), 1);
    });
    QTest::mouseClick(demands->button_File, Qt::LeftButton);
    EXPECT_EQ(Stored(QStringLiteral("SELECT FILE_TITLE_NAME FROM ZQ_DEMAND_MASTER_FILE_TABLE")), QStringList{"报修单.doc"});
    // value(0) gives an empty string when there is no row, so a missing document fails the next
    // check and does not read past the list.
    const QString fileId = Stored(QStringLiteral("SELECT FILE_RECORD_ID FROM ZQ_DEMAND_MASTER_FILE_TABLE")).value(0);
    EXPECT_TRUE(fileId.startsWith(QLatin1Char('B'))) << fileId.toStdString();
    // On disk the document bears its record id; the title 报修单.doc is kept only in the table.
    EXPECT_TRUE(QFile::exists(QDir(t.programFolder()).filePath(QStringLiteral("DataFile/") + fileId)));

    // The new request is 未审核, so picking the other status verifies it, and the logged-on user 测试员
    // is stored as verifier.
    answers.onDialog(repairtest::PickOtherStatus);
    QTest::mouseClick(demands->button_check, Qt::LeftButton);
    EXPECT_EQ(Stored(QStringLiteral("SELECT STATUS || '|' || VERIFY_NAME FROM ZQ_CLIENT_DEMAND_TABLE")),
              QStringList{"已审核|测试员"});
    rctest::ExpectWalkingButtons(*demands, demands->Query, *demands->DBGrid1);
    EXPECT_EQ(demands->button_File->text(), QStringLiteral("相关电子文档资料"));
    EXPECT_EQ(demands->button_Room->text(), QStringLiteral("相关物业资料"));
    EXPECT_EQ(demands->Button_Set->text(), QStringLiteral("设 置"));
    repairtest::Shot(demands, QStringLiteral("register"));
    // The set-up is opened here only for its picture and closed unchanged; the renaming at the end
    // comes back to it.
    answers.onDialog([](QDialog& d) {
        repairtest::Shot(&d, QStringLiteral("setup"));
        QTest::mouseClick(dynamic_cast<TSetClientDemandFieldForm&>(d).Button_Close, Qt::LeftButton);
    });
    QTest::mouseClick(demands->Button_Set, Qt::LeftButton);
    // No pending answer means that every expected dialog did open; no texts means that no message
    // came up on the way.
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();

    // The statistics count it under its room, and the list behind the row shows it.
    answers.onDialog(rctest::AllRecords).onDialog(repairtest::SortBy(1));
    auto* statistics = fromMenu<TClientDemandQueryForm>(mainForm, QStringLiteral("N61"), QStringLiteral("ClientDemandQueryForm"));
    ASSERT_TRUE(statistics);
    EXPECT_EQ(Column(statistics->Query, QStringLiteral("DEMAND_NUMBER")), QStringList{"1"});
    EXPECT_EQ(Column(statistics->Query, QStringLiteral("CLIENT_ROOM_ADD")), QStringList{"东区一号楼102 李四"});
    rctest::ExpectWalkingButtons(*statistics, statistics->Query, *statistics->DBGrid1);
    EXPECT_EQ(statistics->button_List->text(), QStringLiteral("相关物业报修资料"));
    repairtest::Shot(statistics, QStringLiteral("statistics"));
    QStringList behind;
    // The answers are used in the order in which the dialogs appear: the sort question comes
    // first, then the list itself.
    answers.onDialog(repairtest::SortBy(1)); // the list's order, asked as it opens
    answers.onDialog([&](QDialog& d) {
        auto& l = dynamic_cast<TSelectShowClientDemandForm&>(d);
        // The keys are copied out while the list is open, since the dialog is gone once the click
        // returns.
        behind = Column(l.Query, QStringLiteral("DEMAND_ID"));
    });
    QTest::mouseClick(statistics->button_List, Qt::LeftButton);
    EXPECT_EQ(behind, QStringList{"BX2024-01"});

    // The room register lists it under the room.
    answers.onDialog(roomtest::FindAllData());
    // The room register is created directly and not through the menu. The QPointer turns null if
    // the form is destroyed in the meantime.
    QPointer<TRoomForm> rooms = CreateForm<TRoomForm>(&mainForm);
    ASSERT_TRUE(rooms->ZQChild->ShowCentred(0));
    ASSERT_TRUE(formtest::ShowActive(rooms));
    // Moves to room R2, because the button pressed below lists the requests of the current row.
    ASSERT_TRUE(rooms->Query.Locate(QStringLiteral("ROOM_RECORD_ID"), {zq::Value(QStringLiteral("R2"))}));
    QStringList listed;
    answers.onDialog(repairtest::SortBy(1));
    answers.onDialog([&](QDialog& d) {
        auto& list = dynamic_cast<TSelectClientDemandForm&>(d);
        listed = Column(list.Query, QStringLiteral("DEMAND_ID"));
        repairtest::Shot(&list, QStringLiteral("room-list"));
    });
    QTest::mouseClick(rooms->Button_Demand, Qt::LeftButton);
    EXPECT_EQ(listed, QStringList{"BX2024-01"});

    // The office renames the module in the register's set-up: the main window's commands
    // follow at once.
    ASSERT_TRUE(formtest::ShowActive(demands));
    // Two dialogs deep: the set-up opens the title dialog, whose handler is queued before the
    // button that brings it up is pressed.
    answers.onDialog([&](QDialog& d) {
        auto& setup = dynamic_cast<TSetClientDemandFieldForm&>(d);
        answers.onDialog([](QDialog& t) {
            auto& title = dynamic_cast<TSetTitleNameForm&>(t);
            // The old name is cleared first, or the typed text would be added to it.
            title.ZQEdit1->clear();
            formtest::TypeText(title.ZQEdit1, QStringLiteral("业主报修"));
            QTest::mouseClick(title.Button_ok, Qt::LeftButton);
        });
        QTest::mouseClick(setup.BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(demands->Button_Set, Qt::LeftButton);
    // Only 业主报修 was typed. The endings are added to it: 管理 and 统计 for the two commands, 管理窗口 for
    // the title of the open register.
    EXPECT_EQ(mainForm.MenuItem(QStringLiteral("N65"))->text(), QStringLiteral("业主报修管理"));
    EXPECT_EQ(mainForm.MenuItem(QStringLiteral("N61"))->text(), QStringLiteral("业主报修统计"));
    EXPECT_EQ(demands->windowTitle(), QStringLiteral("业主报修管理窗口"));
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
}

} // namespace
