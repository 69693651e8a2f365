#include "core/TZQQuery.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Dataset.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TRecordCardRegisterForm.h"
#include "recordcard/TSelectRecordCardForm.h"
#include "records/repairs/TClientDemandForm.h"
#include "records/repairs/tests/RepairFixture.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using zqtest::ScopedResponder;

enum class Window { Register, Card, RoomList };

// Two workstations on one request: this one shows it "未审核"; the other verifies it
// meanwhile through a connection of its own.
class RepairVerify : public repairtest::RepairFixture {
protected:
    RepairVerify()
    {
        Seed();
        AddRequest(QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("BX001"));
        rooms.SetSQL(QStringLiteral("SELECT ROOM_RECORD_ID, ROOM_ID, CLIENT_NAME, ROOM_ADD, ROOM_TYPE_ID FROM ZQ_ROOM_TABLE"
                                    " ORDER BY ROOM_ORDER"));
        rooms.Open();
    }

    void otherVerifies()
    {
        if (!other_) other_ = &t.openSecond();
        other_->Exec(QStringLiteral("UPDATE ZQ_CLIENT_DEMAND_TABLE SET STATUS = '已审核', VERIFY_NAME = '别人'"
                                    " WHERE DEMAND_RECORD_ID = 'A1'"));
    }

    QStringList stored()
    {
        const zq::ResultRows r = t.db().Select(QStringLiteral(
            "SELECT STATUS, VERIFY_NAME, DEMAND_NUMBER_FIELD1 FROM ZQ_CLIENT_DEMAND_TABLE WHERE DEMAND_RECORD_ID = 'A1'"));
        return {r.rows[0][0].toString(), r.rows[0][1].toString(), r.rows[0][2].toString()};
    }

    // Shows `window` on the request; `act` runs in the card, or in the list or register.
    void in(Window window, ScopedResponder& answers, const std::function<void(QWidget&)>& act)
    {
        if (window == Window::RoomList) {
            TWindowContext context;
            context.Owner = &main;
            context.RoomDataSet = &rooms;
            context.Rights.Add = context.Rights.Verify = true;
            answers.onDialog(repairtest::SortBy(1)); // the list's order, asked as it opens
            answers.onDialog([&](QDialog& d) { act(d); });
            ShowModalWindow(QStringLiteral("SelectClientDemandForm"), context);
            return;
        }
        answers.onDialog(rctest::AllRecords).onDialog(repairtest::SortBy(1));
        auto form = Open<TClientDemandForm>(QStringLiteral("ClientDemandForm"));
        ASSERT_TRUE(form);
        TClientDemandForm* reg = form.get();
        reg->TreeView1->setCurrentItem(reg->TreeView1->topLevelItem(0)->child(0));
        if (window == Window::Register) {
            act(*reg);
            return;
        }
        answers.onDialog([&](QDialog& d) { act(d); });
        QTest::mouseClick(reg->button_edit, Qt::LeftButton);
    }

    zq::Dataset rooms;
    zq::Database* other_ = nullptr;
};

TEST_F(RepairVerify, AVerifyAfterTheOtherWorkstationsIsRefusedAndWritesNothing)
{
    const QString refused = QStringLiteral("该记录的状态已经被其他用户审核成 已审核，请重新打开窗口刷新数据后再审核");
    const struct {
        const char* name;
        Window window;
    } cases[] = {{"register", Window::Register}, {"card", Window::Card}, {"one room's list", Window::RoomList}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec(QStringLiteral("UPDATE ZQ_CLIENT_DEMAND_TABLE SET STATUS = '未审核', VERIFY_NAME = NULL"));
        ScopedResponder answers;
        in(c.window, answers, [&](QWidget& w) {
            otherVerifies();
            answers.onDialog(repairtest::PickOtherStatus);
            if (auto* reg = qobject_cast<TRecordCardRegisterForm*>(&w)) QTest::mouseClick(reg->button_check, Qt::LeftButton);
            if (auto* list = qobject_cast<TSelectRecordCardForm*>(&w)) QTest::mouseClick(list->button_check, Qt::LeftButton);
            if (auto* card = qobject_cast<TEditRecordCardForm*>(&w)) QTest::mouseClick(card->Button_Verify, Qt::LeftButton);
        });
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(answers.texts(), QStringList{refused});
        EXPECT_EQ(stored(), (QStringList{"已审核", "别人", ""})) << "the other workstation's verify stands";
    }
}

TEST_F(RepairVerify, AnEditSavedAfterTheOtherWorkstationVerifiedIsRefused)
{
    for (Window window : {Window::Card, Window::RoomList}) {
        SCOPED_TRACE(window == Window::Card ? "from the register" : "from one room's list");
        t.db().Exec(QStringLiteral("UPDATE ZQ_CLIENT_DEMAND_TABLE SET STATUS = '未审核', VERIFY_NAME = NULL"));
        ScopedResponder answers;
        auto edit = [&](TEditRecordCardForm& card) {
            ASSERT_TRUE(rctest::Activate(&card));
            if (!card.CardQuery->Editing()) QTest::mouseClick(card.button_edit, Qt::LeftButton);
            ASSERT_TRUE(card.CardQuery->Editing());
            auto* fee = qobject_cast<TZQDBEdit*>(card.Editor(QStringLiteral("ZQDBEdit_NUMBER_FIELD1")));
            ASSERT_TRUE(fee);
            fee->setFocus();
            formtest::TypeText(fee, QStringLiteral("12"));
            otherVerifies();
            QTest::mouseClick(card.button_save, Qt::LeftButton);
            EXPECT_TRUE(card.CardQuery->Editing()) << "the edit stays for the user to cancel";
            QTest::mouseClick(card.button_cancel, Qt::LeftButton);
        };
        in(window, answers, [&](QWidget& w) {
            if (auto* card = qobject_cast<TEditRecordCardForm*>(&w)) {
                edit(*card);
                return;
            }
            auto& list = dynamic_cast<TSelectRecordCardForm&>(w);
            answers.onDialog([&](QDialog& d) { edit(dynamic_cast<TEditRecordCardForm&>(d)); });
            QTest::mouseClick(list.button_edit, Qt::LeftButton);
        });
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("该记录的状态已经被其他用户修改成 已审核，不能保存您修改后的数据")});
        EXPECT_EQ(stored(), (QStringList{"已审核", "别人", ""}));
    }
}

} // namespace
