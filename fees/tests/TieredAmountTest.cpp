// A tiered item (formula 106) on the rooms' fixed-item list and the meter reading window:
// the 合计用量 and 收费金额 shown while the row is typed are the total and the amount over the
// item's bands, the same the save stores, at every change of the readings, usage, wear,
// minimum or price.
#include "fees/MeterRegister.h"
#include "fees/TEditRoomChargeItemNameForm.h"
#include "fees/TSelectRoomChargeItemEditForm.h"

#include "fees/tests/FixedItemFixture.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/TZQBaseForm.h"

#include <QPointer>

using fixedtest::Click;

namespace {

using Column = QPair<QString, zq::Value>;
using Input = TZQDBEdit* TFixedItemInputs::*;

// 水费 priced 3.5 a unit up to 20 and 4.5 above.
class TieredAmount : public FixedItemTest {
protected:
    // The bands meet at 20, and the catalogue price equals that of the first band. A usage of 28
    // costs 20 * 3.5 + 8 * 4.5 = 106. The room list is opened last, once its room exists.
    void SetUp() override
    {
        FixedItemTest::SetUp();
        fixedtest::AddNode(t.db(), "001", "阳光小区");
        fixedtest::AddRoom(t.db(), "R0101", "001", "阳光小区1栋", "0101", "1");
        const QString water = feetest::AddItem(t.db(), "水费", "106", "3.5");
        feetest::AddBand(t.db(), water, "0", "20", "3.5");
        feetest::AddBand(t.db(), water, "20", "", "4.5");
        openRooms();
    }
    // The windows hold pointers to the room list and the reading list, so they are deleted here,
    // before the fixture's members are destroyed. Those already deleted by a test are null.
    void TearDown() override
    {
        delete roomList.data();
        delete reading.data();
    }
    // Replaces the table's rows by a single one for the item, made of common defaults overlaid
    // with the given values.
    void addWater(const QList<Column>& values)
    {
        t.db().Exec("DELETE FROM ZQ_ROOM_CHARGE_ITEM_TABLE");
        QList<Column> row{{"CHARGE_CYCLE", QStringLiteral("1个月")}, {"CHARGE_TYPE_ID", "001"},
                          {"CHARGE_START_DATE", "2026-11-01"},         {"CHARGE_END_DATE", "2026-11-30"},
                          {"CHARGE_MONTH_NUMBER", 1},                  {"CHARGE_PRICE", 3.5}};
        for (const Column& c : values) {
            // The default is removed before the given value is appended, so a column appears just
            // once in the row and the last value given for it wins.
            row.removeIf([&](const Column& r) { return r.first == c.first; });
            row << c;
        }
        fixedtest::AddFixed(t.db(), "R0101", "水费", row);
    }

    struct Typed {
        Input input;
        const char* text;
    };
    struct Case {
        const char* name;
        QList<Column> stored;
        std::vector<Typed> typed;
        const char* total;  // shown after the typing, stored after the save
        const char* amount; // likewise
        // Only the meter reading test varies the key: F6 starts a new period there, while F5 edits
        // the stored one.
        int key = Qt::Key_F6; // the room's list: 编辑; the meter reading: 抄表 (F5 编辑)
    };

    QPointer<TSelectRoomChargeItemEditForm> roomList;
    QPointer<TEditRoomChargeItemNameForm> reading;
    // Declared before the list that points to it, so it is destroyed after the list.
    zq::UpdateSql update;
    TZQQuery list;
};

// The totals and amounts are compared twice, on screen before the save and in the table after it,
// so a save that calculated differently from the display would be caught.
TEST_F(TieredAmount, TheRoomsListShowsWhatItsSaveStores)
{
    // A finished reading: usage 28 charged 106. Most cases change one input of it and expect the
    // rest to follow.
    const QList<Column> read{{"CHARGE_START_DATA", 100}, {"CHARGE_END_DATA", 128}, {"CHARGE_MOVE_DATA", 28},
                             {"CHARGE_SUM_DATA", 28}, {"CHARGE_MONEY", 106}};
    // Wear is charged at the item's price and not by the bands: 106 + 2 * 3.5 = 113. With wear 1
    // and price 4 it is 106 + 4 = 110, and the bands keep their prices. The total stays at the
    // stored 28 there, as a price does not change it. Usage 20.33 gives 70 + 0.33 * 4.5 = 71.485,
    // rounded to 71.49. The typed amount 0.2 must survive the save.
    const Case cases[] = {
        {"the readings 100 to 128",
         {{"CHARGE_START_DATA", 100}, {"CHARGE_END_DATA", 100}, {"CHARGE_MOVE_DATA", 0}},
         {{&TFixedItemInputs::ZQDBEdit80, "128"}},
         "28", "106"},
        {"the start reading", read, {{&TFixedItemInputs::ZQDBEdit79, "110"}}, "18", "63"},
        {"the usage typed", read, {{&TFixedItemInputs::ZQDBEdit81, "30"}}, "30", "115"},
        {"the wear, charged at the item's price", read, {{&TFixedItemInputs::ZQDBEdit82, "2"}}, "30", "113"},
        {"the price", read + QList<Column>{{"CHARGE_WEAR", 1}}, {{&TFixedItemInputs::ZQDBEdit83, "4"}}, "28", "110"},
        {"a minimum above the usage", read, {{&TFixedItemInputs::ZQDBEdit4, "30"}}, "30", "115"},
        {"a minimum typed and cleared again", read,
         {{&TFixedItemInputs::ZQDBEdit4, "30"}, {&TFixedItemInputs::ZQDBEdit4, ""}}, "28", "106"},
        {"cents kept", read, {{&TFixedItemInputs::ZQDBEdit81, "20.33"}}, "20.33", "71.49"},
        {"an amount typed over the bands' is kept", read, {{&TFixedItemInputs::ZQDBEdit99, "0.2"}}, "28", "0.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addWater(c.stored);
        ASSERT_TRUE(rooms.Locate("ROOM_RECORD_ID", {"R0101"}));
        roomList = CreateForm<TSelectRoomChargeItemEditForm>();
        roomList->RoomQuery = &rooms;
        // Two decimals are needed for the case 71.49, which one decimal would turn into 71.5.
        roomList->Money = {2, QStringLiteral("四舍五入")};
        roomList->Rights.Add = roomList->Rights.Print = roomList->Rights.Verify = true;
        show(roomList);
        press(roomList, c.key);
        ASSERT_TRUE(roomList->Query.Editing());
        for (const Typed& typed : c.typed) retype(roomList->*typed.input, QString::fromUtf8(typed.text));
        // Read before the save key is pressed, so these are the values calculated during typing.
        EXPECT_EQ(roomList->ZQDBEdit101->text(), QString::fromUtf8(c.total)) << "shown while typing";
        EXPECT_EQ(roomList->ZQDBEdit99->text(), QString::fromUtf8(c.amount)) << "shown while typing";
        press(roomList, Qt::Key_F8);
        EXPECT_FALSE(roomList->Query.Editing()) << answers.texts().join(' ').toStdString();
        EXPECT_EQ(fixed("CHARGE_SUM_DATA", "R0101", "水费"), QString::fromUtf8(c.total)) << "stored";
        EXPECT_EQ(fixed("CHARGE_MONEY", "R0101", "水费"), QString::fromUtf8(c.amount)) << "stored";
        delete roomList.data();
    }
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(' ').toStdString();
}

TEST_F(TieredAmount, TheMeterReadingShowsWhatItsSaveStores)
{
    // Read last up to 100: 抄表 opens the next period at 100.
    const QList<Column> last{{"CHARGE_START_DATA", 80}, {"CHARGE_END_DATA", 100}, {"CHARGE_MOVE_DATA", 20}};
    // As the reading of 100 to 128 was stored charged on a minimum of 30.
    const QList<Column> charged{{"CHARGE_START_DATA", 100}, {"CHARGE_END_DATA", 128}, {"CHARGE_MOVE_DATA", 28},
                                {"CHARGE_MIN_NUMBER", 30}, {"CHARGE_SUM_DATA", 30}, {"CHARGE_MONEY", 115}};
    // Here the end reading is typed first and the total is recalculated, so wear 1 does count: 28
    // + 1 = 29, and at price 4 the amount is 106 + 4 = 110. A minimum of 30 is priced by the bands
    // as 70 + 10 * 4.5 = 115. A minimum of 10 lies below the reading and has no effect. The typed
    // usage 25 costs 70 + 5 * 4.5 = 92.5.
    const Case cases[] = {
        {"the end reading 128", last, {{&TFixedItemInputs::ZQDBEdit80, "128"}}, "28", "106"},
        {"the wear", last, {{&TFixedItemInputs::ZQDBEdit80, "128"}, {&TFixedItemInputs::ZQDBEdit82, "2"}}, "30", "113"},
        {"the price", last + QList<Column>{{"CHARGE_WEAR", 1}},
         {{&TFixedItemInputs::ZQDBEdit80, "128"}, {&TFixedItemInputs::ZQDBEdit83, "4"}}, "29", "110"},
        {"a reading below the minimum, charged on the minimum",
         last + QList<Column>{{"CHARGE_MIN_NUMBER", 30}},
         {{&TFixedItemInputs::ZQDBEdit80, "128"}}, "30", "115"},
        {"a minimum typed above the reading", last,
         {{&TFixedItemInputs::ZQDBEdit80, "128"}, {&TFixedItemInputs::ZQDBEdit4, "30"}}, "30", "115"},
        {"a minimum typed below the reading", last + QList<Column>{{"CHARGE_MIN_NUMBER", 30}},
         {{&TFixedItemInputs::ZQDBEdit80, "128"}, {&TFixedItemInputs::ZQDBEdit4, "10"}}, "28", "106"},
        {"a minimum typed and cleared again", last,
         {{&TFixedItemInputs::ZQDBEdit80, "128"}, {&TFixedItemInputs::ZQDBEdit4, "30"},
          {&TFixedItemInputs::ZQDBEdit4, ""}},
         "28", "106"},
        {"the minimum cleared on a row charged on it", charged, {{&TFixedItemInputs::ZQDBEdit4, ""}}, "28", "106",
         Qt::Key_F5},
        {"the usage typed", last, {{&TFixedItemInputs::ZQDBEdit81, "25"}}, "25", "92.5"},
        {"an amount typed over the bands' is kept", last,
         {{&TFixedItemInputs::ZQDBEdit80, "128"}, {&TFixedItemInputs::ZQDBEdit99, "0.2"}}, "28", "0.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addWater(c.stored);
        // The list is fully prepared before it is opened: first the update object and cached
        // updates, then the query and its stamp.
        list.UpdateObject = &update;
        list.CachedUpdates = true;
        SetUpFixedItemListQuery(list);
        StampQueryFor(list);
        list.OpenWithHooks();
        reading = CreateForm<TEditRoomChargeItemNameForm>();
        reading->CardQuery = &list;
        reading->Money = {2, QStringLiteral("四舍五入")};
        reading->Rights.Add = true;
        show(reading);
        press(reading, c.key);
        // The edit state is that of the list and not of the window, which only works on the list
        // it was given.
        ASSERT_TRUE(list.Editing());
        // Holds for both keys: a new period starts at the last end reading 100, and the edited row
        // already starts at 100.
        EXPECT_EQ(reading->ZQDBEdit79->text(), "100");
        for (const Typed& typed : c.typed) retype(reading->*typed.input, QString::fromUtf8(typed.text));
        EXPECT_EQ(reading->ZQDBEdit101->text(), QString::fromUtf8(c.total)) << "shown while typing";
        EXPECT_EQ(reading->ZQDBEdit99->text(), QString::fromUtf8(c.amount)) << "shown while typing";
        Click(reading->button_save);
        EXPECT_FALSE(list.Editing()) << answers.texts().join(' ').toStdString();
        // The minimum raises the total but not the usage: with a minimum of 30 the row stores
        // usage 28 and total 30.
        EXPECT_EQ(fixed("CHARGE_MOVE_DATA", "R0101", "水费"), reading->ZQDBEdit81->text()) << "the usage as read";
        EXPECT_EQ(fixed("CHARGE_SUM_DATA", "R0101", "水费"), QString::fromUtf8(c.total)) << "stored";
        EXPECT_EQ(fixed("CHARGE_MONEY", "R0101", "水费"), QString::fromUtf8(c.amount)) << "stored";
        // The window goes first, as it still points to the list. Closing the list then lets the
        // next case open it on its own row.
        delete reading.data();
        list.Close();
    }
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(' ').toStdString();
}

} // namespace
