/*
 * Tests the batch that gives a charge item to the rooms a search finds, or takes it from them,
 * straight against the database and without windows. AssignChargeItemToRooms copies the item's
 * terms into a row per room, works out usage, wear, sum and amount, and reports progress through a
 * callback; the tests use that callback to let another connection in or to throw. Readings already
 * on a row are kept and the amount is worked out anew. The user name and work date set in SetUp
 * are globals that the batch stamps on the rows it writes.
 */
#include "fees/ChargeItemAssignment.h"

#include "core/Globals.h"
#include "core/MoneyText.h"
#include "fees/ChargeCalculation.h"
#include "fees/tests/FeeRows.h"
#include "platform/db/Database.h"
#include "tests/support/HeldWrite.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using feetest::Text;

class ItemAssignment : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentUserName = QStringLiteral("批处理员");
        WorkDate = QStringLiteral("2024-03-05");
        // The two areas are the building area, then the inside area, which formulas 1070 and 1080
        // tell apart. R00000000003 has no inside area and must still be counted as given the item.
        feetest::AddRoom(t.db(), "R00000000001", "001001", "88.5", "70.25", "101");
        feetest::AddRoom(t.db(), "R00000000002", "001002", "90", "75.33", "102");
        feetest::AddRoom(t.db(), "R00000000003", "002001", "60", "", "201");
    }
    // The column name goes into the text because SQL cannot bind one; the room is bound. A missing
    // row and an empty value both read as an empty string, so the tests count the rows as well.
    QString fixed(const char* room, const char* column)
    {
        return Text(t.db(), QStringLiteral("SELECT %1 FROM ZQ_ROOM_CHARGE_ITEM_TABLE WHERE ROOM_RECORD_ID = :R AND "
                                           "CHARGE_ITEM_NAME = '物业费'")
                                .arg(QLatin1String(column)),
                    {{"R", room}});
    }
    zqtest::TestDatabase t;
    // One decimal, rounded half up: 70.25 x 1.25 = 87.8125 gives 87.8, and 70.25 x 1 gives 70.3.
    const DecimalRule rule{1, QStringLiteral("四舍五入")};
};

TEST_F(ItemAssignment, EachRoomFoundGetsTheItemWithItsAmount)
{
    struct Case {
        const char* name;
        const char* formula;
        const char *price, *modulus;
        const char* condition;
        int rooms;
        // room 1: usage, wear, sum, money
        const char *usage, *wear, *sum, *money;
    };
    // Wear 204 takes the item's coefficient itself as the wear: with no usage yet, the sum is 0.5
    // and the amount 0.5 x 2 = 1.
    const Case cases[] = {
        {"formula 1080: the inside area x price", "1080", "1.25", "0", "", 3, "70.25", "", "70.25", "87.8"},
        {"formula 1070: the building area", "1070", "2", "0", "", 3, "88.5", "", "88.5", "177"},
        {"wear 204: the coefficient", "102204", "2", "0.5", "", 3, "", "0.5", "0.5", "1"},
        {"a price of 0 still writes the amount", "1080", "0", "0", "", 3, "70.25", "", "70.25", "0"},
        {"only the rooms the search finds", "1080", "1", "0", "A.ROOM_TYPE_ID = '001001'", 1, "70.25", "", "70.25",
         "70.3"},
        {"no room found writes nothing", "1080", "1", "0", "A.ROOM_TYPE_ID = '009'", 0, "", "", "", ""},
        {"the search offers the room's address", "1080", "1", "0", "A.CLIENT_ROOM_ADD LIKE '%101 %'", 1, "70.25", "",
         "70.25", "70.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec("DELETE FROM ZQ_CHARGE_ITEM_TABLE");
        t.db().Exec("DELETE FROM ZQ_ROOM_CHARGE_ITEM_TABLE");
        feetest::AddItem(t.db(), "物业费", c.formula, c.price, "001", "3", c.modulus);
        EXPECT_EQ(AssignChargeItemToRooms("物业费", c.condition, rule), c.rooms);
        EXPECT_EQ(feetest::Count(t.db(), "ZQ_ROOM_CHARGE_ITEM_TABLE"), c.rooms);
        EXPECT_EQ(fixed("R00000000001", "CHARGE_MOVE_DATA"), c.usage);
        EXPECT_EQ(fixed("R00000000001", "CHARGE_WEAR"), c.wear);
        EXPECT_EQ(fixed("R00000000001", "CHARGE_SUM_DATA"), c.sum);
        EXPECT_EQ(fixed("R00000000001", "CHARGE_MONEY"), c.money);
        if (c.rooms) {
            EXPECT_EQ(fixed("R00000000001", "CREATE_NAME"), "批处理员");
            EXPECT_EQ(fixed("R00000000001", "CHARGE_MIN_NUMBER"), "3");
            EXPECT_EQ(fixed("R00000000001", "CHARGE_CYCLE"), "1个月");
        }
    }
}

TEST_F(ItemAssignment, ARoomThatHoldsTheItemKeepsItsReadings)
{
    // Formula 1020 has no wear part, so the 1.5 put on the row below is left and counted: 12 + 1.5
    // = 13.5, and 13.5 x 2 = 27. The coefficient 0.9 is copied to the row but does not enter the
    // sum.
    feetest::AddItem(t.db(), "物业费", "1020", "2", "001", "3", "0.9");
    feetest::AddFixedItem(t.db(), "R00000000001", "物业费", {.usage = "12", .start = "2024-01-01", .end = "2024-01-31"});
    t.db().Exec("UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_WEAR = 1.5, CHARGE_PRICE = 9, CHARGE_EXPLAIN = '旧', "
                "CHARGE_MONEY = 999, CREATE_NAME = '原来的', NOTE = '留下'");
    ASSERT_EQ(AssignChargeItemToRooms("物业费", "", rule), 3);
    EXPECT_EQ(fixed("R00000000001", "CHARGE_MOVE_DATA"), "12");
    EXPECT_EQ(fixed("R00000000001", "CHARGE_START_DATE"), "2024-01-01");
    EXPECT_EQ(fixed("R00000000001", "NOTE"), "留下");
    EXPECT_EQ(fixed("R00000000001", "CHARGE_PRICE"), "2");
    EXPECT_EQ(fixed("R00000000001", "CHARGE_EXPLAIN"), "说明");
    EXPECT_EQ(fixed("R00000000001", "CHARGE_MODULUS"), "0.9");
    EXPECT_EQ(fixed("R00000000001", "CREATE_NAME"), "批处理员");
    EXPECT_EQ(fixed("R00000000001", "CREATE_DATE"), "2024-03-05");
    EXPECT_EQ(fixed("R00000000001", "CHARGE_SUM_DATA"), "13.5");
    EXPECT_EQ(fixed("R00000000001", "CHARGE_MONEY"), "27");
    EXPECT_EQ(fixed("R00000000002", "CHARGE_SUM_DATA"), "0");
    EXPECT_EQ(fixed("R00000000002", "CHARGE_MONEY"), "0") << "a sum of 0 writes an amount of 0";
}

// While the batch runs (after its first room), another workstation saves the item's row of
// a room the batch has not reached: a new reading, or the item added to a room that had
// none. The batch goes through and leaves each room's row as one workstation worked it out
// (sum = usage + wear, amount = sum x the price of 2); a reading saved is never put back.
TEST_F(ItemAssignment, ARowSavedOnAnotherWorkstationMeanwhileIsNotPutBack)
{
    struct Case {
        const char* name;
        const char* room;
        const char* save; // the other workstation's statement
        const char* usage; // stored afterwards; null: the batch's or the other's, whichever came last
    };
    const Case cases[] = {
        {"a new reading of a room that holds the item", "R00000000002",
         "UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_END_DATA = 120, CHARGE_MOVE_DATA = 20, CHARGE_SUM_DATA = 21.5, "
         "CHARGE_MONEY = 43 WHERE ROOM_RECORD_ID = 'R00000000002' AND CHARGE_ITEM_NAME = '物业费'",
         "20"},
        {"the item added to a room without it", "R00000000003",
         "INSERT INTO ZQ_ROOM_CHARGE_ITEM_TABLE (ROOM_RECORD_ID, CHARGE_ITEM_NAME, CHARGE_MOVE_DATA, CHARGE_SUM_DATA, "
         "CHARGE_PRICE, CHARGE_MONEY) VALUES ('R00000000003', '物业费', 5, 5, 2, 10)",
         nullptr},
    };
    zq::Database& other = t.openSecond();
    feetest::AddItem(t.db(), "物业费", "1020", "2", "001", "3", "0.9");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.db().Exec("DELETE FROM ZQ_ROOM_CHARGE_ITEM_TABLE");
        for (const char* room : {"R00000000001", "R00000000002"})
            feetest::AddFixedItem(t.db(), room, "物业费", {.usage = "12"});
        t.db().Exec("UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_WEAR = 1.5");
        // Declared outside the callback: a future from std::async waits in its destructor for the
        // task, and ending there it would hold up the batch while the save may be waiting for the
        // batch's own rows.
        std::future<void> saved;
        auto saveMeanwhile = [&](int done, int) {
            if (done != 1) return;
            saved = std::async(std::launch::async, [&] { other.Exec(QString::fromUtf8(c.save)); });
            // Let the save through unless it waits for the batch's rows.
            saved.wait_for(std::chrono::seconds(1));
        };
        EXPECT_EQ(AssignChargeItemToRooms("物业费", "", rule, saveMeanwhile), 3);
        ASSERT_TRUE(saved.valid());
        if (c.usage) {
            EXPECT_NO_THROW(saved.get());
            EXPECT_EQ(fixed(c.room, "CHARGE_MOVE_DATA"), c.usage);
        } else {
            try { saved.get(); } catch (const std::exception&) {} // refused when it came after the batch's row
        }
        // Worked from the usage and wear now stored, so the check holds whichever write came last:
        // 20 + 1.5 = 21.5 and 43 in the first case; in the second, a usage of 5 gives 5 and 10,
        // and no usage gives 0 and 0.
        const Decimal usage = MoneyTextToNumber(fixed(c.room, "CHARGE_MOVE_DATA"));
        const Decimal wear = MoneyTextToNumber(fixed(c.room, "CHARGE_WEAR"));
        EXPECT_EQ(fixed(c.room, "CHARGE_SUM_DATA"), NumberText(usage + wear));
        EXPECT_EQ(fixed(c.room, "CHARGE_MONEY"), NumberText((usage + wear) * Decimal(2)));
        EXPECT_EQ(fixed("R00000000001", "CHARGE_SUM_DATA"), "13.5") << "the room done before the save";
    }
}

// Another workstation deletes the item while the batch starts: its delete, not committed
// yet, holds the item's row. The batch waits for it and gives the item that is gone to no
// room.
TEST_F(ItemAssignment, AnItemDeletedMeanwhileIsGivenToNoRoom)
{
    feetest::AddItem(t.db(), "物业费", "1020", "2", "001", "3", "0.9");
    // The delete is made on a second connection and is still uncommitted when the batch starts.
    // Reading the item without waiting would find it and give it to all three rooms; committed()
    // confirms that the delete did go through.
    zqtest::HeldWrite deleted(t.openSecond(),
                              [](zq::Database& db) { db.Exec("DELETE FROM ZQ_CHARGE_ITEM_TABLE WHERE CHARGE_ITEM_NAME = '物业费'"); });
    EXPECT_EQ(AssignChargeItemToRooms("物业费", "", rule), 0);
    EXPECT_TRUE(deleted.committed());
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_ROOM_CHARGE_ITEM_TABLE"), 0);
}

TEST_F(ItemAssignment, AFailureHalfWayWritesNothing)
{
    feetest::AddItem(t.db(), "物业费", "1080", "2");
    feetest::AddFixedItem(t.db(), "R00000000003", "物业费");
    // Throwing once two rooms are done must leave no trace of them: the count of 1 is the row
    // R00000000003 had from the start, its amount still empty. The exception passes on to the
    // caller.
    auto stopAtTheSecondRoom = [](int done, int total) {
        EXPECT_EQ(total, 3);
        if (done == 2) throw std::runtime_error("the connection went away");
    };
    EXPECT_THROW(AssignChargeItemToRooms("物业费", "", rule, stopAtTheSecondRoom), std::runtime_error);
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_ROOM_CHARGE_ITEM_TABLE"), 1);
    EXPECT_EQ(fixed("R00000000003", "CHARGE_MONEY"), "");
}

TEST_F(ItemAssignment, RemovalTakesTheItemFromTheRoomsFound)
{
    feetest::AddItem(t.db(), "物业费", "1080", "2");
    // Two items per room, so that a removal that overlooked the item's name would show in the last
    // count.
    for (const char* room : {"R00000000001", "R00000000002", "R00000000003"}) {
        feetest::AddFixedItem(t.db(), room, "物业费");
        feetest::AddFixedItem(t.db(), room, "水费");
    }
    // Only 001001 and 001002 match 001%, so R00000000003 keeps the item. The count made beforehand
    // takes the same condition and has to agree with the number removed.
    EXPECT_EQ(CountRoomsHoldingItem("物业费", "A.ROOM_TYPE_ID LIKE '001%'"), 2);
    EXPECT_EQ(RemoveChargeItemFromRooms("物业费", "A.ROOM_TYPE_ID LIKE '001%'"), 2);
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_ROOM_CHARGE_ITEM_TABLE", "CHARGE_ITEM_NAME = '物业费'"), 1);
    EXPECT_EQ(RemoveChargeItemFromRooms("物业费", ""), 1) << "all records: every room";
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_ROOM_CHARGE_ITEM_TABLE"), 3) << "the other item stays";
}

} // namespace
