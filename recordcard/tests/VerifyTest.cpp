/*
 * Plays two users on one record and checks that the slower one is refused, both when verifying and
 * when saving an edit. This side opens a window that loads the record as unverified; the other
 * side then writes through a second database connection, and only after that is the button pressed
 * here. Dialogs are answered from a queue that must be filled before the click that opens them.
 * The outcome is read back from the table, so the checks cover what was stored and not just the
 * message.
 */
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TRecordCardRegisterForm.h"
#include "recordcard/TSelectRecordCardForm.h"

#include "core/Globals.h"
#include "core/TZQQuery.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/Dataset.h"
#include "recordcard/tests/RecordFixture.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using rctest::Repairs;
using zqtest::ScopedResponder;

const QString kRefused = QStringLiteral("该记录的状态已经被其他用户审核成 已审核，请重新打开窗口刷新数据后再审核");

// The status picker answered with the state it offers (the other one).
void PickOtherStatus(QDialog& d)
{
    // A cast to a reference throws std::bad_cast if some other dialog came up, so a wrong window
    // cannot be answered by mistake.
    auto& picker = dynamic_cast<TSetStatusForm&>(d);
    QTest::mouseClick(picker.Button_ok, Qt::LeftButton);
}

enum class Window { Register, Card, OwnerList, StatisticsList };

// Two workstations on one record: this one has the record loaded as "未审核"; the other one
// (a connection of its own) may verify it meanwhile.
class Verify : public rctest::RecordFixture {
protected:
    Verify()
    {
        SeedRepairs();
        rctest::AddDemand(t.db(), QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("2024001"));
    }

    void otherVerifies()
    {
        // The second connection is opened at the first use and kept for later cases. The pointer
        // does not own it.
        if (!other_) other_ = &t.openSecond();
        other_->Exec(QStringLiteral("UPDATE ZQ_TEST_DEMAND_TABLE SET STATUS = :S, VERIFY_NAME = :N WHERE DEMAND_RECORD_ID = 'A1'"),
                   {{QStringLiteral("S"), QStringLiteral("已审核")}, {QStringLiteral("N"), QStringLiteral("别人")}});
    }

    QStringList stored()
    {
        // Reads the row afresh from the database. A NULL column comes back as an empty string, and
        // the record must exist because the first row is taken unchecked.
        const zq::ResultRows r = t.db().Select(
            QStringLiteral("SELECT STATUS, VERIFY_NAME, DEMAND_TEXT_FIELD1 FROM ZQ_TEST_DEMAND_TABLE WHERE DEMAND_RECORD_ID = 'A1'"));
        return {r.rows[0][0].toString(), r.rows[0][1].toString(), r.rows[0][2].toString()};
    }

    zq::Database* other_ = nullptr;

    // Opens `window` on the record and presses "审核" in it, the other workstation verifying
    // first when `raced`.
    void verifyIn(Window window, bool raced, ScopedResponder& answers)
    {
        std::unique_ptr<TZQQuery> rooms;
        if (window == Window::Register || window == Window::Card) {
            // The register asks twice while it opens, first for the records to find and then for
            // the sort order, so the answers are queued in that order.
            answers.onDialog(rctest::AllRecords).onDialog(rctest::SortBy(1));
            std::unique_ptr<TRecordCardRegisterForm> form(CreateForm<TRecordCardRegisterForm>(Repairs(), nullptr));
            ASSERT_TRUE(formtest::ShowActive(form.get()));
            // The estate of the record selected, as the card needs.
            form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(0)->child(0));
            // The moment matters: the window has loaded the record as 未审核 and its verify button
            // has not been pressed yet, so it now works on an outdated status.
            if (raced) otherVerifies();
            if (window == Window::Register) {
                answers.onDialog(PickOtherStatus);
                QTest::mouseClick(form->button_check, Qt::LeftButton);
                return;
            }
            // The card's answer comes before the picker's because the picker opens from inside it:
            // the click on the card's verify button brings up the second dialog while the first is
            // still open.
            answers.onDialog([&](QDialog& d) {
                auto& card = dynamic_cast<TEditRecordCardForm&>(d);
                QTest::mouseClick(card.Button_Verify, Qt::LeftButton);
            });
            answers.onDialog(PickOtherStatus);
            QTest::mouseClick(form->button_edit, Qt::LeftButton);
            return;
        }
        const TRecordListKind kind = window == Window::OwnerList ? TRecordListKind::OwnerList : TRecordListKind::StatisticsList;
        // Declared before the form, which keeps only a raw pointer to it, so that the dataset is
        // destroyed after the form.
        auto roomList = std::make_unique<zq::Dataset>();
        roomList->SetSQL(QStringLiteral("SELECT B.ROOM_RECORD_ID, B.ROOM_ID, B.CLIENT_NAME, B.ROOM_ADD, B.ROOM_TYPE_ID FROM "
                                        "ZQ_ROOM_TABLE B ORDER BY B.ROOM_ORDER"));
        roomList->Open();
        TSelectRecordCardForm list(Repairs(), kind);
        list.Create();
        list.RoomDataSet = roomList.get();
        list.Rights.Add = list.Rights.Verify = list.Rights.Print = true;
        answers.onDialog(rctest::SortBy(1));
        ASSERT_TRUE(formtest::ShowActive(&list));
        // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
        ASSERT_EQ(list.Query.RecordCount(), 1);
        if (raced) otherVerifies();
        answers.onDialog(PickOtherStatus);
        QTest::mouseClick(list.button_check, Qt::LeftButton);
    }
};

TEST_F(Verify, OfTwoVerifiesOfOneRecordTheSecondIsRefusedInEveryWindow)
{
    struct Case {
        const char* name;
        Window window;
    };
    const Case cases[] = {{"register", Window::Register},
                          {"card", Window::Card},
                          {"one room's records", Window::OwnerList},
                          {"a statistics row's records", Window::StatisticsList}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one record, so its status is put back before each verify, here and again
        // before the raced one.
        t.db().Exec(QStringLiteral("UPDATE ZQ_TEST_DEMAND_TABLE SET STATUS = '未审核', VERIFY_NAME = NULL"));
        {
            ScopedResponder answers;
            verifyIn(c.window, false, answers);
            EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
            EXPECT_EQ(stored().mid(0, 2), QStringList({"已审核", "测试员"})) << "the first verify is written";
        }
        t.db().Exec(QStringLiteral("UPDATE ZQ_TEST_DEMAND_TABLE SET STATUS = '未审核', VERIFY_NAME = NULL"));
        {
            ScopedResponder answers;
            verifyIn(c.window, true, answers);
            EXPECT_EQ(answers.texts(), QStringList{kRefused});
            // No answer left over means that the picker did open and was answered: the refusal
            // came after the user's choice, not in place of it.
            EXPECT_EQ(answers.pendingAnswers(), 0);
            EXPECT_EQ(stored().mid(0, 2), QStringList({"已审核", "别人"})) << "the other user's verify stands";
        }
    }
}

TEST_F(Verify, AnEditSavedAfterAnotherUserVerifiedIsRefused)
{
    struct Case {
        const char* name;
        bool reRead; // the module re-reads the status before saving an edit
        const char* refusal;
    };
    const Case cases[] = {
        {"re-read before the save", true, "该记录的状态已经被其他用户修改成 已审核，不能保存您修改后的数据"},
        {"caught by the write itself", false, "数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("UPDATE ZQ_TEST_DEMAND_TABLE SET STATUS = '未审核', VERIFY_NAME = NULL"));
        // A copy, so that switching the re-read flag does not alter the shared repairs descriptor.
        TRecordCardDescriptor d = Repairs();
        d.StatusReRead = c.reRead;
        std::unique_ptr<TZQQuery> records = OpenRecords(d);
        records->SetEditData(RecordEditRules());
        std::unique_ptr<zq::Dataset> fields = OpenFieldTable(d);
        TEditRecordCardForm card(d);
        card.Create();
        // The card borrows both queries by pointer. They are declared before it and therefore
        // outlive it.
        card.CardQuery = records.get();
        card.FieldQuery = fields.get();
        card.Rights.Add = true;
        // Has to be set before the card is shown, because showing it is what puts the query into
        // editing, as asserted below.
        card.StartEdit = true;
        ScopedResponder answers;
        ASSERT_TRUE(formtest::ShowActive(&card));
        ASSERT_TRUE(records->Editing());
        auto* editor = card.Editor(QStringLiteral("ZQDBComboEdit_TEXT_FIELD1"));
        ASSERT_NE(editor, nullptr);
        editor->setFocus();
        formtest::TypeText(editor, QStringLiteral("王师傅"));
        // The other user's write falls between the typing and the save. The edit therefore began
        // on a status that is no longer stored.
        otherVerifies();
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.refusal)});
        // The empty third value is the text column: 王师傅 was typed but must not reach the table,
        // while the other user's status and name stay.
        EXPECT_EQ(stored(), QStringList({"已审核", "别人", ""})) << "nothing of the edit is written";
        // A refused save can leave the query in editing, so the edit is given up before the card
        // and its queries are destroyed.
        if (records->Editing()) records->CancelRecord();
    }
}

} // namespace
