#include "payments/TClientPayMoneyForm.h"

#include "charges/TSelectOughtChargeItemForm.h"
#include "charges/tests/ChargeRows.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "payments/BillLists.h"
#include "payments/TPOSPayForm.h"
#include "payments/TPayMoneyDetailForm.h"
#include "payments/TSelectClientPayMoneyBillForm.h"
#include "payments/TSelectClientPayMoneyForm.h"
#include "payments/TShowClientPayMoneyDetailForm.h"
#include "payments/tests/RegisterFixture.h"
#include "payments/tests/StatusRows.h"

#include <QPointer>
#include <QToolButton>
#include <QTreeWidgetItem>

namespace {

using namespace registertest;

// A clerk's first bill through the register: the register from the menu, an estate, 增加F5,
// the room picked, its verified charge due as the line, 审核 to "已付款" at the counter and
// back to "待收款", the charge due's lines and the bill read-only, then the room's own bill
// list (screenshots: payments-register-walk-*.png).
class RegisterWalkthrough : public RegisterTest {
protected:
    void TearDown() override { delete form.data(); }
    void shot(QWidget* w, const char* name)
    {
        w->repaint();
        EXPECT_TRUE(
            w->grab().save(formtest::ShotPath(QStringLiteral("payments-register-walk-%1.png").arg(QString::fromLatin1(name)))));
    }
    QPointer<TClientPayMoneyForm> form;
};

TEST_F(RegisterWalkthrough, AnEstatesBillDrawnUpCollectedSetBackAndLookedAtFromItsChargeDueAndItsRoom)
{
    billableRoom("30.5");

    // 物业收费单据录入编辑 from the menu: every bill, by place.
    form = static_cast<TClientPayMoneyForm*>(openBillRegister());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->CurrentName, "东区");
    shot(form, "1-estate");

    // 增加F5: the editor asks for the room as it opens, then the room's charge due becomes
    // the line.
    answers.onDialog(accept()); // the room picker
    answers.onDialog([&](QDialog& d) {
        auto& editor = dynamic_cast<TSelectClientPayMoneyDetailForm&>(d);
        editor.resize(1100, 720);
        show(&editor);
        EXPECT_EQ(form->Query.FieldByName("ROOM_RECORD_ID").AsString(), kRoom1);
        type(editor.ZQDBComboEdit9, "现金");
        answers.onDialog(choose(1));
        answers.onDialog([&](QDialog& p) { click(dynamic_cast<TSelectOughtChargeItemForm&>(p).BitBtn1); });
        editor.ZQDBComboEdit1->ButtonClick();
        formtest::Press(&editor, Qt::Key_F8);
        shot(&editor, "2-editor");
        editor.reject();
    });
    formtest::Press(form, Qt::Key_F5);
    ASSERT_EQ(count("ZQ_CLIENT_PAY_MASTER_TABLE"), 1) << answers.dialogs().join("/").toStdString() << answers.texts().join("/").toStdString();
    const QString bill = text("SELECT PAY_RECORD_ID FROM ZQ_CLIENT_PAY_MASTER_TABLE");
    EXPECT_EQ(statustest::Plain(text("SELECT CLIENT_PAY_MONEY FROM ZQ_CLIENT_PAY_MASTER_TABLE")), "30.5");
    ASSERT_TRUE(form->Query.Locate("PAY_RECORD_ID", {bill}));
    EXPECT_EQ(form->Query.FieldByName("STATUS").AsString(), "未审核");
    shot(form, "3-listed");

    // 审核 to 已付款: collected at the counter.
    answers.onDialog(status("已付款"));
    answers.onDialog([&](QDialog& d) {
        auto& counter = dynamic_cast<TPOSPayForm&>(d);
        show(&counter);
        counter.ZQEdit_Employee->setText(QStringLiteral("收费员"));
        type(counter.ZQEdit_Receive, "31");
        shot(&counter, "4-counter");
        click(counter.Button_Ok);
    });
    click(form->button_check);
    EXPECT_EQ(StoredStatus(t.db(), bill), "已付款");
    EXPECT_EQ(statustest::Plain(text("SELECT CHARGE_OWE_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE")), "0");
    shot(form, "5-paid");

    // Back to 待收款: the charge due owes again.
    answers.onDialog(status("待收款"));
    click(form->button_check);
    EXPECT_EQ(StoredStatus(t.db(), bill), "待收款");
    EXPECT_EQ(form->Query.FieldByName("STATUS").AsString(), "待收款");
    EXPECT_EQ(statustest::Plain(text("SELECT CHARGE_OWE_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE")), "30.5");
    shot(form, "6-awaiting");

    // That charge due's lines, as the charges' windows open them, and the bill read-only.
    auto dues = list("SELECT A.ROOM_RECORD_ID, A.CLIENT_NAME, A.CHARGE_ITEM_NAME, A.CHARGE_OUGHT_ID, B.ROOM_ADD, B.ROOM_ID "
                     "FROM ZQ_CLIENT_OUGHT_MONEY_TABLE A, ZQ_ROOM_TABLE B WHERE A.ROOM_RECORD_ID = B.ROOM_RECORD_ID");
    TWindowContext lines;
    lines.RoomDataSet = lines.DataSet = dues.get();
    answers.onDialog([&](QDialog& d) {
        auto& w = dynamic_cast<TBillLinesForm&>(d);
        show(&w);
        EXPECT_EQ(roomtest::Column(w.Query, "PAY_RECORD_ID"), QStringList{bill});
        EXPECT_EQ(roomtest::Column(w.Query, "STATUS"), QStringList{"待收款"});
        shot(&w, "7-charge-due-lines");
        answers.onDialog([&](QDialog& b) {
            auto& shown = dynamic_cast<TShowClientPayMoneyDetailForm&>(b);
            show(&shown);
            EXPECT_EQ(shown.Input("CLIENT_PAY_MONEY")->text().toDouble(), 30.5);
            shot(&shown, "8-read-only-bill");
            shown.reject();
        });
        click(w.button_Bill);
        w.reject();
    });
    ShowModalWindow(OughtBillLinesWindowName, lines);

    // The room register's bill list of that room.
    auto rooms = list("SELECT ROOM_RECORD_ID, ROOM_ADD, ROOM_ID, CLIENT_NAME, CLIENT_PAY_SURPLUS FROM ZQ_ROOM_TABLE "
                      "ORDER BY ROOM_RECORD_ID");
    TWindowContext room;
    room.RoomDataSet = room.DataSet = rooms.get();
    room.Rights = {true, false, false, true, true, true, false, true};
    answers.onDialog([&](QDialog& d) {
        auto& w = dynamic_cast<TSelectClientPayMoneyBillForm&>(d);
        show(&w);
        EXPECT_EQ(roomtest::Column(w.Query, "PAY_RECORD_ID"), QStringList{bill});
        shot(&w, "9-room-bills");
        w.reject();
    });
    ShowModalWindow(RoomBillsWindow, room);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

} // namespace
