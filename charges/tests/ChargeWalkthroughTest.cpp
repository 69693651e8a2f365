/*
 * Plays a clerk's month through the real windows over seeded rows: generate charges, verify them,
 * then look at one room's. Each dialog is answered by a handler queued before the click that
 * raises it, and handlers are used up in order, so moving an onDialog call changes which dialog it
 * answers. The later steps build on the rows the earlier ones stored.
 */
#include "charges/TClientOughtMoneyForm.h"
#include "charges/TEditChargeBatchForm.h"
#include "charges/TSelectClientOughtChargeItemEditForm.h"

#include "charges/tests/ChargeWindowFixture.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/Dataset.h"
#include "rooms/TRoomForm.h"
#include "rooms/tests/RoomTestSupport.h"

#include <QPointer>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

namespace {

// Expands each node it passes, so children added on expansion come within reach of this walk or a
// later one; three passes bound the search. An unknown code gives nullptr.
QTreeWidgetItem* Node(TZQTreeView& tree, const QString& code)
{
    for (int pass = 0; pass < 3; ++pass)
        for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
            if (tree.NodeId(*it) == code) return *it;
            (*it)->setExpanded(true);
        }
    return nullptr;
}

// A clerk's first month: January generated for an estate, verified in one batch, and one
// room's charges due opened from the room register (screenshots: charges-walk-*.png).
class ChargeWalkthrough : public ChargeWindowTest {};

TEST_F(ChargeWalkthrough, JanuaryForAnEstateVerifiedAndOneRoomOpened)
{
    roomtest::AddNode(t.db(), "001", "阳光小区", 1);
    roomtest::AddNode(t.db(), "001001", "A栋", 1);
    // Estate 002 with room E4 lies outside the node chosen later, so the run must leave it out:
    // three rows, not four.
    roomtest::AddNode(t.db(), "002", "月亮小区", 2);
    const char* const rooms[][4] = {{"E1", "001001", "101", "张三"}, {"E2", "001001", "102", "李四"},
                                    {"E3", "001001", "103", "王五"}, {"E4", "002", "201", "赵六"}};
    for (const auto& r : rooms) roomtest::AddRoom(t.db(), {r[0], r[1], r[2], r[3], {}, {}, {}});
    feetest::AddCategory(t.db(), "001", "水电类");
    feetest::AddItem(t.db(), "水费", "", "2.5");
    for (const auto& r : rooms) feetest::AddFixedItem(t.db(), r[0], "水费", {.usage = "0"});
    t.db().Exec("UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_PRICE = 2.5, CHARGE_TYPE_ID = '001', CHARGE_EXPLAIN = '每吨'");
    // Room 101 was read: 120 to 132.
    t.db().Exec("UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_START_DATA = 120, CHARGE_END_DATA = 132, CHARGE_MOVE_DATA = 12, "
                "CHARGE_MONTH_NUMBER = 1 WHERE ROOM_RECORD_ID = 'E1'");
    // The batch window takes its item from this picker; the name must match the fixed items added
    // above, or the run finds none.
    windows.picker("SelectChargeItemEditForm", [](const TWindowContext&) {
        return std::unique_ptr<TModulePicker>(new StandInRowPicker({{"CHARGE_ITEM_NAME", "水费"}, {"CHARGE_TYPE_ID", "001"}}));
    });

    // The register: nothing is shown until the clerk searches or generates.
    answers.onDialog(roomtest::FindCancelled());
    answers.onDialog(reject());
    QPointer<TClientOughtMoneyForm> form = static_cast<TClientOughtMoneyForm*>(CreateModuleWindow("ClientOughtMoneyForm", {}));
    ASSERT_TRUE(form);
    show(form);
    form->ZQTreeView->setCurrentItem(Node(*form->ZQTreeView, "001"));
    shot(form, "walk-1-register");

    answers.onDialog([&](QDialog& d) {
        shot(&d, "walk-2-batch-menu");
        choose(1)(d);
    });
    answers.onDialog([&](QDialog& d) {
        // A different dialog here throws std::bad_cast, so dialogs coming in the wrong order do
        // not pass unnoticed.
        auto& b = dynamic_cast<TEditChargeBatchForm&>(d);
        fillJanuary(b);
        type(b.ZQDBComboEdit2, "2024-02-10");
        shot(&b, "walk-3-batch-window");
        // Queued from inside the dialog because the register asks for its order once the run is
        // done; the row lists below count on E1 coming first.
        answers.onDialog(choose(1));
        click(b.button_Check);
    });
    click(form->button_save);
    EXPECT_EQ(answers.texts().value(0), "应收费用批量生成完成");
    ASSERT_EQ(form->Query.RecordCount(), 3);
    // E1 moved 132 - 120 = 12 and costs 12 x 2.5 = 30; the rooms without a reading are charged for
    // 1, so 2.5.
    EXPECT_EQ(roomtest::Column(form->Query, "CHARGE_MOVE_DATA"), (QStringList{"12", "1", "1"}));
    EXPECT_EQ(roomtest::Column(form->Query, "CHARGE_MONEY"), (QStringList{"30", "2.5", "2.5"}));
    shot(form, "walk-4-generated");

    answers.onDialog(choose(2));
    answers.onDialog(status("已审核"));
    click(form->button_save);
    EXPECT_EQ(roomtest::Column(form->Query, "STATUS"), (QStringList{"已审核", "已审核", "已审核"}));
    // Verifying moves the fixed item on: January becomes its period and the reminder falls on the
    // day after it, 1 February.
    EXPECT_EQ(chargetest::FixedItemPeriod(t.db(), "E2", "水费"), "2024-01-01|2024-01-31|2024-02-01");
    shot(form, "walk-5-verified");
    delete form.data();

    // The room register opens room 101's charges due.
    roomtest::GrantRoomRights(t.db(), "YYYYYYY");
    answers.onDialog(roomtest::FindAllData());
    QPointer<TRoomForm> roomsForm = CreateForm<TRoomForm>(&main);
    ASSERT_TRUE(roomsForm->ZQChild->ShowCentred(0));
    show(roomsForm);
    roomsForm->ZQTreeView->setCurrentItem(Node(*roomsForm->ZQTreeView, "001001"));
    ASSERT_TRUE(roomsForm->Query.Locate("ROOM_RECORD_ID", {QStringLiteral("E1")}));
    ASSERT_TRUE(roomsForm->Button_Ought->isEnabled());
    // The checks inside the handler run only if the window opens, so the flag proves that it did.
    bool opened = false;
    answers.onDialog([&](QDialog& d) {
        auto& w = dynamic_cast<TSelectClientOughtChargeItemEditForm&>(d);
        show(&w);
        opened = true;
        EXPECT_EQ(w.Label_Title->text(), "阳光小区A栋101");
        EXPECT_EQ(w.Query.RecordCount(), 1);
        EXPECT_EQ(w.ZQDBEdit99->text(), "30");
        shot(&w, "walk-6-room-charges");
        press(&w, Qt::Key_F12);
    });
    click(roomsForm->Button_Ought);
    EXPECT_TRUE(opened);
    // An answer left over would mean that an expected dialog never came up.
    EXPECT_EQ(answers.pendingAnswers(), 0);
    delete roomsForm.data();
}

} // namespace
