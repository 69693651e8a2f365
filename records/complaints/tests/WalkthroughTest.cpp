// A clerk's first complaint, through the main window: the register from the menu, a room
// picked, a complaint time from the calendar, a document attached, the complaint verified
// and found in the statistics; then the complaint time moved off the card in the set-up
// and a second complaint saved without one. Screenshots of the windows are kept.
#include "core/Settings.h"
#include "core/TZQQuery.h"
#include "recordcard/RecordCardLists.h"
#include "framework/dialogs/TDateForm.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/Dataset.h"
#include "recordcard/TSelectAttachmentForm.h"
#include "recordcard/TSelectRecordCardFieldForm.h"
#include "recordcard/tests/WindowChecks.h"
#include "records/complaints/TClientTruckForm.h"
#include "records/complaints/TClientTruckQueryForm.h"
#include "records/complaints/TEditClientTruckForm.h"
#include "records/complaints/TSelectClientTruckFieldForm.h"
#include "records/complaints/TSelectClientTruckFileForm.h"
#include "records/complaints/TSelectShowClientTruckForm.h"
#include "records/complaints/TSetClientTruckFieldForm.h"
#include "records/complaints/tests/ComplaintFixture.h"
#include "records/repairs/tests/MainWindowFixture.h"
#include "rooms/TSelectRegionRoomForm.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using repairtest::Column;
using repairtest::Settle;
using zqtest::ScopedResponder;

class ComplaintWalkthrough : public repairtest::MainWindowFixture {
protected:
    // Captions and layout flags are reached through references kept per descriptor, outside the
    // fixture. This test changes the card's layout in the set-up, so both are emptied here;
    // otherwise a later test in the same process could start from this one's state.
    ~ComplaintWalkthrough() override
    {
        RecordCardCaptions(complainttest::Complaints()).clear();
        LayoutResetFlags(complainttest::Complaints()) = {};
    }
};

void shot(QWidget* w, const char* name) { repairtest::Shot(w, QString::fromLatin1(name), QStringLiteral("complaints")); }

TEST_F(ComplaintWalkthrough, AClerksFirstComplaintFromTheMenuToTheStatisticsAndACardWithoutItsTime)
{
    // Set before the card opens: no step below types a complaint number, and both complaints are
    // still expected to save.
    ASSERT_TRUE(SetParameter(QStringLiteral("物业投诉编号"), QStringLiteral("是")));
    TMainForm& mainForm = openMain();
    // One responder serves the whole test. Its queued answers are used up in order, while the
    // texts it collects keep adding up, which the later comparison of refusals relies on.
    ScopedResponder answers;

    // The register asks for the find and then the sort while it opens, so both answers have to be
    // queued, in that order, before the menu is used.
    answers.onDialog(rctest::AllRecords).onDialog(repairtest::SortBy(1));
    auto* complaints = fromMenu<TClientTruckForm>(mainForm, QStringLiteral("N63"), QStringLiteral("ClientTruckForm"));
    ASSERT_TRUE(complaints);
    EXPECT_EQ(complaints->windowTitle(), QStringLiteral("物业投诉管理窗口"));
    complaints->TreeView1->setCurrentItem(complaints->TreeView1->topLevelItem(0)->child(0));

    // A new complaint on the card: the room, the complaint time, the reason.
    answers.onDialog([&](QDialog& d) {
        auto& card = dynamic_cast<TEditClientTruckForm&>(d);
        // An ASSERT inside a handler leaves only the handler, not the test; the checks after the
        // click on the add button still run.
        ASSERT_TRUE(rctest::Activate(&card));
        ASSERT_TRUE(card.CardQuery->Editing());
        pickSecondRoomOnCard(card, answers);
        // Saved before the time is given: the card asks for it.
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        // The refused save must leave the record open, because the same card is filled in and
        // saved again below. The refusal's text is checked once the card has closed.
        ASSERT_TRUE(card.CardQuery->Editing());
        // The calendar opens from within ButtonClick, so its answer must be waiting before that
        // call.
        answers.onDialog([](QDialog& c) {
            auto& calendar = dynamic_cast<TDateForm&>(c);
            calendar.SetDate(QDate(2024, 5, 1));
            QTest::mouseClick(calendar.button_ok, Qt::LeftButton);
        });
        dynamic_cast<TZQDBComboEdit*>(card.Editor(QStringLiteral("ZQDBComboEdit_TRUCK_DATE")))->ButtonClick();
        // The card has to be the active window again before fields take the focus and typed keys.
        ASSERT_TRUE(rctest::Activate(&card)) << "back from the calendar";
        auto* time = dynamic_cast<TZQDBEdit*>(card.Editor(QStringLiteral("ZQDBEdit_TRUCK_TIME")));
        time->setFocus();
        formtest::TypeText(time, QStringLiteral("08:30"));
        auto* reason = dynamic_cast<TZQDBEdit*>(card.Editor(QStringLiteral("ZQDBEdit_TEXT_FIELD1")));
        reason->setFocus();
        formtest::TypeText(reason, QStringLiteral("楼道噪音"));
        rctest::ExpectCardBar(card);
        shot(&card, "card");
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        EXPECT_FALSE(card.CardQuery->Editing());
    });
    QTest::mouseClick(complaints->button_add, Qt::LeftButton);
    // No answer left over means that each queued dialog really appeared; a handler that was never
    // called would otherwise skip its checks unnoticed.
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("必须输入投诉时间")});
    // Taken as the baseline, here 1, for the save without a complaint time near the end.
    const int refusals = int(answers.texts().size());
    // The parts are joined with ||, which in standard SQL gives NULL as soon as one part is NULL,
    // so the comparison also proves that no column was left empty. The status was not entered by
    // the test: a new complaint starts as 未审核.
    EXPECT_EQ(Stored(QStringLiteral("SELECT ROOM_RECORD_ID || '|' || CAST(TRUCK_DATE AS VARCHAR(10)) || '|' || TRUCK_TIME"
                                    " || '|' || TRUCK_TEXT_FIELD1 || '|' || STATUS FROM ZQ_CLIENT_TRUCK_TABLE")),
              QStringList{"R2|2024-05-01|08:30|楼道噪音|未审核"});
    // The register shows date and time as one column: 2024-05-01 and 08:30 joined by a single
    // blank.
    EXPECT_EQ(Column(complaints->Query, QStringLiteral("TRUCK_DATE_TIME")), QStringList{"2024-05-01 08:30"});

    // Its document, then its verification.
    const QString file = document(QStringLiteral("投诉信.doc"));
    answers.onDialog([&](QDialog& d) {
        auto& files = dynamic_cast<TSelectClientTruckFileForm&>(d);
        ASSERT_TRUE(rctest::Activate(&files));
        repairtest::AttachDocument(files, answers, file);
        EXPECT_EQ(files.Query.RecordCount(), 1);
    });
    QTest::mouseClick(complaints->button_File, Qt::LeftButton);
    EXPECT_EQ(Stored(QStringLiteral("SELECT FILE_TITLE_NAME || '|' || FILE_ORDER FROM ZQ_TRUCK_MASTER_FILE_TABLE")),
              QStringList{"投诉信.doc|1"});
    // The status moves from 未审核 to 已审核, and the verifier's name is stored along with it.
    answers.onDialog(repairtest::PickOtherStatus);
    QTest::mouseClick(complaints->button_check, Qt::LeftButton);
    EXPECT_EQ(Stored(QStringLiteral("SELECT STATUS || '|' || VERIFY_NAME FROM ZQ_CLIENT_TRUCK_TABLE")), QStringList{"已审核|测试员"});
    rctest::ExpectWalkingButtons(*complaints, complaints->Query, *complaints->DBGrid1);
    EXPECT_EQ(complaints->button_File->text(), QStringLiteral("相关电子文档资料"));
    EXPECT_EQ(complaints->button_Room->text(), QStringLiteral("相关物业资料"));
    shot(complaints, "register");

    // The statistics count it under its room.
    answers.onDialog(rctest::AllRecords).onDialog(repairtest::SortBy(1));
    auto* statistics = fromMenu<TClientTruckQueryForm>(mainForm, QStringLiteral("N59"), QStringLiteral("ClientTruckQueryForm"));
    ASSERT_TRUE(statistics);
    // One value means one statistics row, counting 1; the address below is that of the room picked
    // on the card.
    EXPECT_EQ(Column(statistics->Query, QStringLiteral("TRUCK_NUMBER")), QStringList{"1"});
    EXPECT_EQ(Column(statistics->Query, QStringLiteral("CLIENT_ROOM_ADD")), QStringList{"东区一号楼102 李四"});
    rctest::ExpectWalkingButtons(*statistics, statistics->Query, *statistics->DBGrid1);
    EXPECT_EQ(statistics->button_List->text(), QStringLiteral("相关物业投诉资料"));
    shot(statistics, "statistics");

    // The complaint time moved off the card: a complaint without one is saved.
    ASSERT_TRUE(formtest::ShowActive(complaints));
    answers.onDialog([&](QDialog& d) {
        auto& setup = dynamic_cast<TSetClientTruckFieldForm&>(d);
        shot(&setup, "setup");
        // Queued inside the set-up's handler, ahead of the click on slot 2 that opens this dialog.
        // Confirming it with an empty name takes the complaint time off the card.
        answers.onDialog([](QDialog& s) {
            auto& slot = dynamic_cast<TSelectClientTruckFieldForm&>(s);
            EXPECT_EQ(slot.ZQEdit1->text(), QStringLiteral("投诉时间"));
            slot.ZQEdit1->clear();
            QTest::mouseClick(slot.Button_ok, Qt::LeftButton);
        });
        QTest::mouseClick(setup.SpeedButton(2), Qt::LeftButton);
        QTest::mouseClick(setup.Button_Close, Qt::LeftButton);
    });
    QTest::mouseClick(complaints->Button_Set, Qt::LeftButton);
    // Closing the set-up retitles the register, from 物业投诉管理窗口 to 物业投诉资料管理窗口, although the title
    // itself was not edited.
    EXPECT_EQ(complaints->windowTitle(), QStringLiteral("物业投诉资料管理窗口"));
    complaints->TreeView1->setCurrentItem(complaints->TreeView1->topLevelItem(0)->child(0));
    answers.onDialog([&](QDialog& d) {
        auto& card = dynamic_cast<TEditClientTruckForm&>(d);
        ASSERT_TRUE(rctest::Activate(&card));
        // Fails only if the editor is both visible and above 229; hidden, or placed at 229 or
        // lower, counts as off the card.
        EXPECT_FALSE(card.Editor(QStringLiteral("ZQDBComboEdit_TRUCK_DATE"))->isVisibleTo(&card) &&
                     card.Editor(QStringLiteral("ZQDBComboEdit_TRUCK_DATE"))->y() < 229)
            << "the complaint time is off the card";
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        EXPECT_FALSE(card.CardQuery->Editing());
    });
    QTest::mouseClick(complaints->button_add, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    // Still 1: the second save raised no message.
    EXPECT_EQ(int(answers.texts().size()), refusals) << answers.texts().join(u'|').toStdString();
    // The first complaint holds 2024-05-01, so the one counted here is the second, its date stored
    // as NULL.
    EXPECT_EQ(Stored(QStringLiteral("SELECT COUNT(*) FROM ZQ_CLIENT_TRUCK_TABLE WHERE TRUCK_DATE IS NULL")), QStringList{"1"});
    // Two complaints now: the tool bar walks them.
    rctest::ExpectWalkingButtons(*complaints, complaints->Query, *complaints->DBGrid1);
}

} // namespace
