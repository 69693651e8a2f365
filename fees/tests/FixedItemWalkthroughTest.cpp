/*
 * Drives the fee windows by keys and clicks: the fixed items typed for R01 in the room register
 * become rows read in the meter register, and the estate chosen there owns the total meter that is
 * read and verified last. One database serves all three steps, so their order matters. A dialog
 * opened by a click or key holds up the test until it is closed, so its handler is queued in
 * answers beforehand; dialogs opened from within a handler get theirs queued there. Results are
 * checked by SQL as well as in the windows.
 */
#include "fees/TEditRoomChargeItemNameForm.h"
#include "fees/TEditTotalMeterForm.h"
#include "fees/TRoomChargeItemNameForm.h"
#include "fees/TSelectEditTotalMeterForm.h"
#include "fees/TSelectRoomChargeItemEditForm.h"

#include "fees/tests/FixedItemFixture.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/WindowRegistry.h"
#include "rooms/TRoomForm.h"

#include <QPointer>
#include <QRadioButton>
#include <QTreeWidgetItemIterator>

using fixedtest::Click;

namespace {

// A clerk's first session with the meters: three fixed items for a room from the room
// register, an estate read in one Enter pass in the meter register, and a total meter with
// its month verified. Each window's screenshot lies in the build folder
// (screenshots/fees-fixed-*.png).
class FixedItemWalkthrough : public FixedItemTest {
protected:
    void SetUp() override
    {
        FixedItemTest::SetUp();
        // The room register's rights: "物业收费管理" / "物业资料录入编辑".
        t.db().Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
                    "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES (:U, 1, 1, '是', '是', '是', '是', '是', "
                    "'是', '是')",
                    {{"U", CurrentUserId}});
        fixedtest::AddNode(t.db(), "001", "阳光小区");
        fixedtest::AddNode(t.db(), "001001", "1栋");
        fixedtest::AddRoom(t.db(), "R01", "001001", "阳光小区1栋", "101", "1", "88.5");
        fixedtest::AddRoom(t.db(), "R02", "001001", "阳光小区1栋", "102", "2", "90");
        fixedtest::AddRoom(t.db(), "R03", "001001", "阳光小区1栋", "103", "3", "72");
        // Water and electricity carry no formula code here and are charged on readings; 物业费 has
        // 107 and is charged on the room's area, the 88.5 given to R01 above.
        feetest::AddItem(t.db(), "水费", "", "2.5");
        feetest::AddItem(t.db(), "电费", "", "0.56");
        feetest::AddItem(t.db(), "物业费", "107", "1.2");
        // R01 is left without fixed items, since the first step types them in. R02 and R03 already
        // have water read up to 300, which is where their next reading starts.
        for (const char* room : {"R02", "R03"})
            fixedtest::AddFixed(t.db(), room, "水费",
                                {{"CHARGE_TYPE_ID", "001"}, {"CHARGE_CYCLE", "1个月"}, {"CHARGE_PRICE", 2.5},
                                 {"CHARGE_MONTH_NUMBER", 1}, {"CHARGE_START_DATE", "2024-01-01"},
                                 {"CHARGE_END_DATE", "2024-01-31"}, {"CHARGE_END_DATA", 300}});
    }
    QTreeWidgetItem* node(TZQTreeView* tree, const QString& code)
    {
        // The walk is depth first and expands an item before moving on, so the nodes under a
        // closed one are reached too. An unknown code gives null, which would leave the tree with
        // no current item.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            (*it)->setExpanded(true);
            if (tree->NodeId(*it) == code) return *it;
        }
        return nullptr;
    }
};

TEST_F(FixedItemWalkthrough, ThreeItemsForARoomAnEstateReadAndATotalMeterVerified)
{
    // 1. The room register, its first room, 物业固定收费项目.
    answers.onDialog(fixedtest::AllData);
    QPointer<TRoomForm> roomForm = static_cast<TRoomForm*>(CreateModuleWindow("RoomForm", {}));
    ASSERT_NE(roomForm.data(), nullptr);
    show(roomForm);
    roomForm->ZQTreeView->setCurrentItem(node(roomForm->ZQTreeView, "001001"));
    ASSERT_TRUE(roomForm->Query.Locate("ROOM_RECORD_ID", {"R01"}));
    ASSERT_TRUE(roomForm->Button_ChargeItem->isEnabled());
    struct Item {
        const char* name;
        const char* start;
        const char* end;
        const char* money;
    };
    // Amounts follow from (end - start) x price: (112 - 100) x 2.5 = 30 and (2150 - 2000) x 0.56 =
    // 84. 物业费 has no readings, so its null start skips the typing below.
    const Item items[] = {{"水费", "100", "112", "30"}, {"电费", "2000", "2150", "84"}, {"物业费", nullptr, nullptr, "106.2"}};
    answers.onDialog([&](QDialog& d) {
        auto& w = dynamic_cast<TSelectRoomChargeItemEditForm&>(d);
        show(&w);
        int n = 0;
        for (const Item& item : items) {
            SCOPED_TRACE(item.name);
            press(&w, Qt::Key_F5);
            // Queued after F5 and before Return, because Return in the new record opens the item
            // picker and comes back only when that is closed.
            answers.onDialog(fixedtest::PickItem(QString::fromUtf8(item.name)));
            press(&w, Qt::Key_Return);
            if (item.start) {
                retype(w.ZQDBComboEdit6, "2024-02-01");
                retype(w.ZQDBEdit79, QString::fromLatin1(item.start));
                retype(w.ZQDBEdit80, QString::fromLatin1(item.end));
            }
            EXPECT_EQ(w.ZQDBEdit99->text(), QString::fromLatin1(item.money));
            shot(&w, QStringLiteral("1-%1-typed").arg(++n));
            press(&w, Qt::Key_F8);
            EXPECT_FALSE(w.Query.Editing()) << answers.texts().join(' ').toStdString();
        }
        shot(&w, "1-4-room-items");
        press(&w, Qt::Key_F12);
    });
    Click(roomForm->Button_ChargeItem);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(count("ZQ_ROOM_CHARGE_ITEM_TABLE", "ROOM_RECORD_ID = 'R01'"), 3);
    EXPECT_EQ(fixed("CHARGE_MONEY", "R01", "物业费"), "106.2") << "88.5 m² at 1.2";
    delete roomForm.data();

    // 2. The meter register on the water meters: the estate read in one pass of Enter.
    answers.onDialog(fixedtest::FindWhere("收费项目", "等于", "水费"));
    // The register asks its search while it is being created, so the answer had to be queued
    // before this call. Limiting it to 水费 keeps R01's other two items out of the Enter pass.
    QPointer<TRoomChargeItemNameForm> meters =
        static_cast<TRoomChargeItemNameForm*>(CreateModuleWindow("RoomChargeItemNameForm", {}));
    ASSERT_NE(meters.data(), nullptr);
    show(meters);
    meters->ZQTreeView->setCurrentItem(node(meters->ZQTreeView, "001"));
    ASSERT_TRUE(meters->Query.Locate("CHARGE_ITEM_NAME", {"水费"})) << "R01's water first";
    shot(meters, "2-1-register");
    // In row order R01, R02, R03. R01 goes on from the 112 typed in the first step, the others
    // from 300, so the usages are 125 - 112 = 13, 330 - 300 = 30 and 310 - 300 = 10.
    const char* readings[] = {"125", "330", "310"};
    answers.onDialog([&](QDialog& d) {
        auto& w = dynamic_cast<TEditRoomChargeItemNameForm&>(d);
        show(&w);
        press(&w, Qt::Key_F6);
        // The end date is typed once, yet all three rows must end up with it: moving to the next
        // row carries it along.
        retype(w.ZQDBComboEdit14, "2024-02-29");
        for (const char* reading : readings) {
            SCOPED_TRACE(reading);
            retype(w.ZQDBEdit80, QString::fromLatin1(reading));
            if (reading == readings[0]) shot(&w, "2-2-reading");
            press(&w, Qt::Key_Return);
        }
        press(&w, Qt::Key_F12);
    });
    press(meters, Qt::Key_F6);
    // Return goes on to the next room; after the third reading there is none, which is why this
    // message is expected exactly once.
    EXPECT_EQ(answers.texts().filter("已到最后一条记录").size(), 1);
    for (const auto& [room, usage] : {std::pair{"R01", "13"}, std::pair{"R02", "30"}, std::pair{"R03", "10"}}) {
        SCOPED_TRACE(room);
        EXPECT_EQ(fixed("CHARGE_END_DATE", room, "水费"), "2024-02-29");
        EXPECT_EQ(fixed("CHARGE_MOVE_DATA", room, "水费"), QString::fromLatin1(usage));
    }
    shot(meters, "2-3-register-read");

    // 3. The estate's water meter, its January read and verified.
    Click(meters->RadioButton2);
    // F5 in the register opens the card for the estate still selected in the tree, and F5 inside
    // the card starts the record; that is how ROOM_TYPE_ID comes to be 001 without being typed.
    answers.onDialog([&](QDialog& d) {
        auto& card = dynamic_cast<TEditTotalMeterForm&>(d);
        show(&card);
        press(&card, Qt::Key_F5);
        answers.onDialog(fixedtest::PickItem("水费"));
        press(&card, Qt::Key_Return);
        retype(card.ZQDBComboEdit2, "2024-01-01");
        retype(card.ZQDBEdit2, "0");
        retype(card.ZQDBComboEdit3, "2024-01-31");
        retype(card.ZQDBEdit3, "58");
        shot(&card, "3-1-total-meter");
        press(&card, Qt::Key_F8);
        EXPECT_FALSE(card.CardQuery->Editing()) << answers.texts().join(' ').toStdString();
        press(&card, Qt::Key_F12);
    });
    press(meters, Qt::Key_F5);
    EXPECT_EQ(count("ZQ_TOTAL_METER_TABLE", "ROOM_TYPE_ID = '001'"), 1);
    EXPECT_EQ(meters->QyTotalMeter.FieldByName("ROOM_TYPE_NAME").AsString(), "阳光小区");
    answers.onDialog([&](QDialog& d) {
        auto& history = dynamic_cast<TSelectEditTotalMeterForm&>(d);
        show(&history);
        press(&history, Qt::Key_F5);
        retype(history.ZQDBComboEdit1, "2024年01月");
        retype(history.ZQDBComboEdit2, "2024-01-01");
        retype(history.ZQDBEdit1, "0");
        retype(history.ZQDBComboEdit3, "2024-01-31");
        retype(history.ZQDBEdit2, "58");
        press(&history, Qt::Key_F8);
        EXPECT_FALSE(history.Query.Editing()) << answers.texts().join(' ').toStdString();
        // Queued only now, after the month is saved, since the click on button_check opens the
        // status picker. The picker must already offer 已审核, so OK alone verifies the month.
        answers.onDialog([&](QDialog& status) {
            auto& picker = dynamic_cast<TSetStatusForm&>(status);
            EXPECT_EQ(picker.Chosen(), "已审核");
            shot(&picker, "3-2-status");
            Click(picker.Button_ok);
        });
        Click(history.button_check);
        shot(&history, "3-3-history-verified");
        press(&history, Qt::Key_F12);
    });
    Click(meters->SpeedButton3);
    EXPECT_EQ(text("SELECT STATUS FROM ZQ_MONTH_TOTAL_METER_TABLE WHERE CHARGE_MONTH = '2024年01月'"), "已审核");
    EXPECT_EQ(text("SELECT CHARGE_MOVE_DATA FROM ZQ_MONTH_TOTAL_METER_TABLE"), "58");
    shot(meters, "3-4-register-total-meters");
    EXPECT_EQ(answers.pendingAnswers(), 0);
    delete meters.data();
}

} // namespace
