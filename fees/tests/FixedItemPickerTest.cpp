/*
 * Checks two windows on a room's fixed charge items: a picker that hands the chosen row to a
 * callback, and a read-only view of the item named by a bill line. Both start from the current row
 * of the shared rooms dataset, so a test locates the room first. The cases of a test run one after
 * the other on the same rows and the same responder, which is cleared at the start of each pass.
 */
#include "fees/TSelectRoomChargeItemForm.h"
#include "fees/TShowRoomPayChargeItemForm.h"

#include "fees/tests/FixedItemFixture.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/WindowRegistry.h"
#include "tests/support/StandInWindows.h"

#include <QDate>
#include <QLabel>

using fixedtest::Click;

namespace {

class FixedItemPicker : public FixedItemTest {
protected:
    void SetUp() override
    {
        FixedItemTest::SetUp();
        fixedtest::AddNode(t.db(), "001", "阳光小区");
        fixedtest::AddRoom(t.db(), "R01", "001", "阳光小区1栋", "101");
        fixedtest::AddRoom(t.db(), "R02", "001", "阳光小区1栋", "102");
        const QList<QPair<QString, zq::Value>> common{{"CHARGE_TYPE_ID", "001"}, {"CHARGE_CYCLE", "1个月"}};
        // Inserted first but with order 2, so a list in insertion order would fail the check that
        // 水费, with order 1, comes first.
        fixedtest::AddFixed(t.db(), "R01", "电费", common + QList<QPair<QString, zq::Value>>{{"CHARGE_ITEM_ORDER", 2}, {"CHARGE_MONEY", 30}});
        fixedtest::AddFixed(t.db(), "R01", "水费",
                            common + QList<QPair<QString, zq::Value>>{{"CHARGE_ITEM_ORDER", 1}, {"CHARGE_MONEY", 12.5},
                                                                      {"CHARGE_MODULUS", 0.2}, {"CHARGE_MOVE_DATA", 20}});
        openRooms();
    }
    // The line of a bill as a caller holds it: a dataset in edit, named by its item.
    void openLine(const QString& item)
    {
        // Makes a one-row dataset without a bill table: the single node 001 from SetUp() supplies
        // the row and the parameter its value. The CAST gives the parameter a column type.
        line.SetSQL(QStringLiteral("SELECT CAST(:ITEM AS VARCHAR(20)) AS CHARGE_ITEM_NAME FROM ZQ_ROOM_TYPE_TABLE "
                                   "WHERE ROOM_TYPE_ID = '001'"));
        line.ParamByName("ITEM").SetAsString(item);
        line.Open();
    }
    zq::Dataset line;
};

TEST_F(FixedItemPicker, TheRoomsItemIsTakenOnlyWhenChosen)
{
    struct Case {
        const char* name;
        const char* room;
        std::function<void(TSelectRoomChargeItemForm&)> act;
        const char* chosen; // nullptr: nothing taken
        bool shown;
    };
    const Case cases[] = {
        {"a room without fixed items gets no picker", "R02", nullptr, nullptr, false},
        {"Enter on the grid takes its row", "R01",
         [](TSelectRoomChargeItemForm& p) {
             // Moves from 水费 to 电费, so that taking the first row by default would fail the case.
             p.Query_Select.Last();
             QTest::keyClick(p.DBGrid, Qt::Key_Return);
         },
         "电费", true},
        {"F3 takes the current row", "R01", [](TSelectRoomChargeItemForm& p) { QTest::keyClick(p.DBGrid, Qt::Key_F3); },
         "水费", true},
        {"a double click takes the row", "R01",
         [](TSelectRoomChargeItemForm& p) {
             p.Query_Select.Last();
             emit p.DBGrid->doubleClicked(p.DBGrid->model()->index(1, 0));
         },
         "电费", true},
        {"F12 takes nothing", "R01", [](TSelectRoomChargeItemForm& p) { QTest::keyClick(p.DBGrid, Qt::Key_F12); },
         nullptr, true},
        {"关闭 takes nothing", "R01", [](TSelectRoomChargeItemForm& p) { Click(p.Button_Cancel); }, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        ASSERT_TRUE(rooms.Locate("ROOM_RECORD_ID", {c.room}));
        // A case without an action queues no answer, since no window is to open for a room without
        // items; the dialog count of 0 is checked below.
        if (c.act)
            answers.onDialog([&](QDialog& d) {
                auto& picker = dynamic_cast<TSelectRoomChargeItemForm&>(d);
                show(&picker);
                EXPECT_EQ(picker.windowTitle(), "阳光小区1栋101");
                // A failure here leaves the lambda alone, before act() has closed the picker.
                ASSERT_EQ(picker.Query_Select.RecordCount(), 2);
                EXPECT_EQ(picker.Query_Select.FieldByName("CHARGE_ITEM_NAME").AsString(), "水费") << "in item order";
                EXPECT_EQ(picker.Query_Select.FieldAt(0).FieldName(), "CHARGE_ITEM_NAME");
                EXPECT_EQ(QApplication::focusWidget(), picker.DBGrid);
                c.act(picker);
            });
        // A marker that neither item bears: if it is still there afterwards, the callback was not
        // run.
        QString taken = QStringLiteral("原值");
        QString money;
        const bool chosen = PickRoomFixedItem(nullptr, rooms, [&](const zq::Dataset& row) {
            taken = row.FieldByName("CHARGE_ITEM_NAME").AsString();
            money = row.FieldByName("CHARGE_MONEY").AsString();
        });
        EXPECT_EQ(answers.dialogs().size(), c.shown ? 1 : 0);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(chosen, c.chosen != nullptr);
        EXPECT_EQ(taken, c.chosen ? QString::fromUtf8(c.chosen) : QStringLiteral("原值"));
        if (c.chosen) {
            // The amount shows that the callback got the row of the chosen item, not just its
            // name: 12.5 belongs to 水费 and 30 to 电费.
            EXPECT_EQ(money, QString::fromUtf8(c.chosen) == QStringLiteral("水费") ? "12.5" : "30");
        }
    }
}

TEST_F(FixedItemPicker, TheViewShowsTheLinesItemOrSaysTheRoomHasNone)
{
    ASSERT_TRUE(rooms.Locate("ROOM_RECORD_ID", {"R01"}));
    struct Case {
        const char* name;
        const char* item;
        bool paymentsThere;
        const char* message;
        const char* usage;
    };
    const Case cases[] = {
        {"the room's item", "水费", false, nullptr, "20"},
        {"the room's item, with the payments", "水费", true, nullptr, "20"},
        {"an item the room lacks", "排污费", true, "收费项目: 排污费\n\r该物业没有该名称的固定收费项目", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        zqtest::ScopedWindows windows;
        // The payments window is registered before the view is created, because the pay button is
        // expected to be enabled only where that window exists and the room has the item.
        if (c.paymentsThere)
            windows.modal("SelectClientPayMoneyForm",
                          TModalWindow{[](const TWindowContext& w) { return new QDialog(w.Owner); }, {}});
        line.Close();
        openLine(QString::fromUtf8(c.item));
        std::unique_ptr<TShowRoomPayChargeItemForm> view(CreateForm<TShowRoomPayChargeItemForm>());
        view->RoomQuery = &rooms;
        view->SourceQuery = &line;
        show(view.get());
        EXPECT_EQ(view->windowTitle(), "物业固定收费显示窗口");
        EXPECT_EQ(view->Label_Title->text(), "阳光小区1栋101");
        EXPECT_EQ(answers.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        EXPECT_EQ(view->ZQDBEdit81->text(), QString::fromUtf8(c.usage));
        // The row stores the category code 001; the field shows that category's name.
        EXPECT_EQ(view->ZQDBComboEdit9->text(), c.message ? "" : "水电类");
        // A field the view leaves out is a null pointer, to be tested before use.
        EXPECT_EQ(view->ZQDBEdit83, nullptr) << "the view shows no price";
        EXPECT_TRUE(view->ZQDBEdit7->isReadOnly());
        EXPECT_EQ(view->button_Pay->isEnabled(), c.paymentsThere && !c.message);
        // Rejecting closes the payments window at once, so that the click below returns. For 排污费
        // the button is disabled, the click has no effect and this answer stays unused.
        if (c.paymentsThere) answers.onDialog([](QDialog& d) { d.reject(); });
        Click(view->button_Pay);
        EXPECT_EQ(windows.opened("SelectClientPayMoneyForm"), c.paymentsThere && !c.message ? 1 : 0);
        if (windows.opened("SelectClientPayMoneyForm")) {
            const TWindowContext& w = windows.contexts("SelectClientPayMoneyForm").front();
            // The context carries addresses, not copies: the caller's own rooms dataset and the
            // view's Query.
            EXPECT_EQ(w.RoomDataSet, &rooms);
            EXPECT_EQ(w.DataSet, &view->Query);
            EXPECT_EQ(w.Mode, 0);
        } else {
            answers.clear();
        }
    }
}

} // namespace
