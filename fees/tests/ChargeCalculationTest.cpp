/*
 * Checks the arithmetic behind a charge line with tables of worked cases. The first part runs on
 * plain numbers: the walk over usage bands, the wear routines, the total and the money of each
 * kind of line, and the rounding. The ChargeItemRows fixture then adds a test database and checks
 * the lookups that feed this arithmetic: the item's formula code, a room's own figures and area,
 * and the item's bands. Results are compared as text, so the number of decimals counts as well as
 * the value.
 */
#include "fees/ChargeCalculation.h"

#include "fees/tests/FeeRows.h"
#include "platform/db/Dataset.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// The text must be a valid decimal: the parse result is dereferenced as it comes.
Decimal D(const char* text) { return *Decimal::parse(std::string_view(text)); }
QString S(const Decimal& d) { return NumberText(d); }

// The worked example's bands: (0, 100] at 1.5 and (100, open) at 3.0.
const std::vector<UsageBand> kWorked = {{D("0"), D("100"), D("1.5")}, {D("100"), D("0"), D("3.0")}};

// A band charges the part of the usage above its start and up to its end at its own price, while
// the wear is charged at the item's price. Usage 120 with wear 5 and price 2.0 gives 100 x 1.5 +
// 20 x 3.0 + 5 x 2.0 = 220.
TEST(TieredChargeAmount, BandsAsTheWalkTakesThem)
{
    struct Case {
        const char* name;
        std::vector<UsageBand> bands;
        const char *price, *usage, *wear, *months, *expected;
    };
    // Both bands are closed. Usage beyond the last end keeps that band's price, not the item's:
    // 250 gives 150 + 250 + 50 x 2.5 = 525.
    const std::vector<UsageBand> closed = {{D("0"), D("100"), D("1.5")}, {D("100"), D("200"), D("2.5")}};
    // Usage between 100 and 150 lies in no band and costs nothing: 170 gives 100 x 1.5 + 20 x 3 =
    // 210.
    const std::vector<UsageBand> gap = {{D("0"), D("100"), D("1.5")}, {D("150"), D("0"), D("3")}};
    // A usage of exactly 150 shows that a band's start is excluded, here with no open band
    // involved.
    const std::vector<UsageBand> closedGap = {{D("0"), D("100"), D("1.5")}, {D("150"), D("200"), D("3")}};
    // The first 10 units lie below the first band and fall back to the item's price: 30 gives 10 x
    // 2 + 20 x 1 = 40.
    const std::vector<UsageBand> lateStart = {{D("10"), D("50"), D("1")}};
    // Months multiply usage and wear before the walk, so 60 over 2 months reaches the second band:
    // 100 x 1.5 + 20 x 3.0 + 10 x 2.0 = 230. Months 0 must not wipe out the charge.
    const Case cases[] = {
        {"worked example, usage 120", kWorked, "2.0", "120", "5", "1", "220"},
        {"worked example, usage 100 stops in the first band", kWorked, "2.0", "100", "5", "1", "160"},
        {"worked example, usage 0 charges the wear", kWorked, "2.0", "0", "5", "1", "10"},
        {"months 0 counts as 1", kWorked, "2.0", "120", "5", "0", "220"},
        {"months 2 walk the doubled usage", kWorked, "2.0", "60", "5", "2", "230"},
        {"a usage at a band's end takes nothing of the next", closed, "2", "100", "0", "1", "150"},
        {"usage beyond the last closed band at its price", closed, "2", "250", "0", "1", "525"},
        {"the gap between bands charges nothing", gap, "2", "120", "0", "1", "150"},
        {"the open band after a gap", gap, "2", "170", "0", "1", "210"},
        {"a usage at a band's start takes nothing of it", closedGap, "2", "150", "0", "1", "150"},
        {"a first band at 0 and no usage", closed, "2", "0", "0", "1", "0"},
        {"below the first band's start at the item's price", lateStart, "2", "30", "0", "1", "40"},
        {"no bands: (usage + wear) x months x price", {}, "1.5", "10", "2", "3", "54"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(S(TieredChargeAmount(c.bands, D(c.price), D(c.usage), D(c.wear), D(c.months))), c.expected);
    }
}

// The digits after the first three of a formula code name the wear routine: 102203 is formula 102
// with wear 203, and 1010 is 101 with no wear.
TEST(ChargeCalculation, WearRoutines)
{
    struct Case {
        const char* name;
        bool asModulus;
        const char *formula, *usage, *modulus;
        bool applies;
        const char* wear;
    };
    // 12 x 0.04567 = 0.54804 becomes 0.548: four decimals, then the trailing zero dropped. 204
    // calculates nothing, so 0.30 keeps its zero.
    const Case cases[] = {
        {"203 rounds usage x coefficient to 4 decimals", false, "102203", "12", "0.04567", true, "0.548"},
        {"203 without trailing zeros", false, "102203", "10", "0.05", true, "0.5"},
        {"203 reads amount texts", false, "102203", " 1,000 ", "0.00005", true, "0.05"},
        {"a wear code of 0 is no wear formula", false, "1010", "12", "0.5", false, "was"},
        {"the formula deleted", false, "0", "12", "0.5", false, "was"},
        {"no formula", false, "", "12", "0.5", false, "was"},
        {"204 takes the coefficient text as it is", true, "102204", "", "0.30", true, "0.30"},
        {"204 is not 203", true, "102203", "", "0.30", false, "was"},
        {"204 without a formula", true, "", "", "0.30", false, "was"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The preset text shows that a routine which does not apply leaves the output alone.
        QString wear = "was";
        const bool applied = c.asModulus ? WearAsModulus(wear, c.formula, c.modulus)
                                         : WearByModulus(wear, c.formula, c.usage, c.modulus);
        EXPECT_EQ(applied, c.applies);
        EXPECT_EQ(wear, c.wear);
    }
}

// Kinds of line differ in how they use the minimum, the times and the rounding of the total, so a
// row pins all three results together. Usage 6, minimum 10, wear 1, times 2 and price 2 on a
// room's fixed item total (10 + 1) x 2 = 22 and cost 44.0; in bands they cost 20 x 1.5 + 2 x 2 =
// 34.0.
TEST(ChargeCalculation, OneRowPerKindOfChargeLine)
{
    struct Case {
        const char* name;
        ChargeLineKind kind;
        ChargeFigures figures;
        int decimals;
        const char *total, *money, *tiered;
    };
    auto f = [](const char* usage, const char* minimum, const char* wear, const char* times, const char* price) {
        return ChargeFigures{D(usage), D(minimum), D(wear), D(times), D(price), D("0")};
    };
    // In two kinds the bands take other figures than the total. An item given to rooms leaves the
    // times out of 10 + 0.5, yet the bands use them: 30 x 1.5 + 1.5 x 1.15 = 46.725. A batch
    // charge due raises its total to the minimum of 10 but walks the real usage: 8 x 1.5 + 2 x 2 =
    // 16.0.
    const Case cases[] = {
        {"item given to rooms: usage + wear, no minimum, no times", ChargeLineKind::ItemAssignment,
         f("10", "20", "0.5", "3", "1.15"), 2, "10.5", "12.08", "46.73"},
        {"room fixed item: the minimum, times 2", ChargeLineKind::RoomFixedItem, f("6", "10", "1", "2", "2"), 1, "22",
         "44.0", "34.0"},
        {"room fixed item: usage above the minimum", ChargeLineKind::RoomFixedItem, f("12", "10", "1", "2", "2"), 1,
         "26", "52.0", "40.0"},
        {"room fixed item: times 0 leaves the product out", ChargeLineKind::RoomFixedItem, f("6", "10", "1", "0", "2"),
         1, "11", "22.0", "17.0"},
        {"meter reading: the minimum counts as on the room's list", ChargeLineKind::MeterReading,
         f("6", "10", "1", "2", "2"), 1, "22", "44.0", "34.0"},
        {"charge due: the minimum, times 2", ChargeLineKind::ChargeDue, f("3", "5", "1", "2", "2"), 1, "12", "24.0",
         "19.0"},
        {"charge due: times 0", ChargeLineKind::ChargeDue, f("3", "5", "1", "0", "2"), 1, "6", "12.0", "9.5"},
        {"batch charge due: bands on the usage not raised", ChargeLineKind::ChargeDueBatch, f("4", "10", "1", "2", "2"),
         1, "22", "44.0", "16.0"},
        {"free bill line: the minimum, times 3", ChargeLineKind::BillFreeLine, f("8", "10", "1", "3", "2"), 1, "33",
         "66.0", "51.0"},
        {"free bill line: times 0", ChargeLineKind::BillFreeLine, f("8", "10", "1", "0", "2"), 1, "11", "22.0", "17.0"},
        {"free bill line: the total rounded to 2 decimals", ChargeLineKind::BillFreeLine,
         f("1.234", "0", "0.001", "3", "1"), 2, "3.71", "3.71", "5.56"},
        {"room fixed item keeps the total exact", ChargeLineKind::RoomFixedItem, f("1.234", "0", "0.001", "3", "1"), 2,
         "3.705", "3.71", "5.56"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecimalRule rule{c.decimals, QStringLiteral("四舍五入")};
        EXPECT_EQ(S(TotalUsage(c.kind, c.figures)), c.total);
        EXPECT_EQ(ChargeMoney(c.kind, rule, c.figures), c.money);
        EXPECT_EQ(TieredChargeMoney(c.kind, rule, kWorked, c.figures), QString(c.tiered));
    }
}

// The exact decimal product is rounded a single time. 1.15 x 10.5 is exactly 12.075 and goes to
// 12.08; 0.99999999 x 0.005 stays just under the half and goes to 0.00.
TEST(ChargeCalculation, MoneyIsRoundedOnceFromTheExactProduct)
{
    struct Case {
        const char* name;
        const char *a, *b;
        int decimals;
        const char* rule;
        const char* expected;
    };
    // 五舍六入 drops a five and raises from six on, so 3 x 1.05 = 3.15 gives 3.1. A negative half
    // moves away from zero, from -12.075 to -12.08.
    const Case cases[] = {
        {"half a cent in binary is half a cent here", "1.15", "10.5", 2, "四舍五入", "12.08"},
        {"a product just below half a cent rounds down", "0.99999999", "0.005", 2, "四舍五入", "0.00"},
        {"sixteen decimals are all read", "0.12345678", "1.23456789", 4, "四舍五入", "0.1524"},
        {"the office's rule", "3", "1.05", 1, "五舍六入", "3.1"},
        {"no decimals", "2.5", "1", 0, "四舍五入", "3"},
        {"negative amounts", "-1.15", "10.5", 2, "四舍五入", "-12.08"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RoundedProduct({c.decimals, QString::fromUtf8(c.rule)}, D(c.a), D(c.b)), c.expected);
    }
    // 12.35 - 2.3 = 10.05, which goes to 10.1 at one decimal.
    EXPECT_EQ(OweMoney({1, "四舍五入"}, D("12.35"), D("2.3")), "10.1");
}

class ChargeItemRows : public ::testing::Test {
protected:
    zqtest::TestDatabase t;
};

// The code comes from the item, the minimum and coefficient from the room's own row of that item.
// Without such a row both become 0; they are not filled from the item's 7 and 0.9.
TEST_F(ChargeItemRows, GetChargeItemFormulaReadsTheItemAndTheRoomsOwnFigures)
{
    feetest::AddItem(t.db(), "水费", "102203", "2", "001", "7", "0.9");
    feetest::AddItem(t.db(), "物业费", "", "2");
    feetest::AddRoom(t.db(), "R00000000001", "001001");
    feetest::AddFixedItem(t.db(), "R00000000001", "水费", {.usage = "3", .modulus = "0.3", .minimum = "5"});
    struct Case {
        const char* name;
        const char *item, *room;
        const char *formula, *minimum, *modulus;
    };
    const Case cases[] = {
        {"the room's own minimum and coefficient, not the item's", "水费", "R00000000001", "102203", "5", "0.3"},
        {"a room without the item gets 0 and 0", "水费", "R00000000009", "102203", "0", "0"},
        {"no room: the code alone", "水费", "", "102203", "0", "0"},
        {"an item without a code", "物业费", "R00000000001", "", "0", "0"},
        {"an unknown item", "电费", "", "", "0", "0"},
        {"no name: nothing, the numbers as passed", "", "R00000000001", "", "11", "22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from 11 and 22 tells two empty results apart: with no item name the numbers
        // stay as passed, with an unknown item they are set to 0.
        Decimal minimum = D("11"), modulus = D("22");
        EXPECT_EQ(GetChargeItemFormula(minimum, modulus, c.item, c.room), c.formula);
        EXPECT_EQ(S(minimum), c.minimum);
        EXPECT_EQ(S(modulus), c.modulus);
    }
}

// A room that is not found still counts as applied and empties the usage, so true does not mean
// that an area was found.
TEST_F(ChargeItemRows, AreaUsageTakesTheRoomsArea)
{
    feetest::AddRoom(t.db(), "R00000000001", "001001", "88.5", "70.25");
    struct Case {
        const char* name;
        const char *formula, *room;
        bool applies;
        const char* usage;
    };
    const Case cases[] = {
        {"107 the building area", "1070", "R00000000001", true, "88.5"},
        {"108 the inside area", "1080", "R00000000001", true, "70.25"},
        {"108 of a missing room is empty", "1080", "R00000000009", true, ""},
        {"no room, even for 107", "1070", "", false, "was"},
        {"101 is no area formula", "1010", "R00000000001", false, "was"},
        {"the formula deleted", "0", "R00000000001", false, "was"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString usage = "was";
        EXPECT_EQ(AreaUsage(usage, c.formula, c.room), c.applies);
        EXPECT_EQ(usage, c.usage);
    }
}

// The higher band is added first and another item has a band of its own, to check that the walk
// still goes upwards and stays with the item asked for.
TEST_F(ChargeItemRows, TheBandsOfAnItemFromTheTable)
{
    const QString id = feetest::AddItem(t.db(), "水费", "106", "2.0");
    const QString other = feetest::AddItem(t.db(), "电费", "106", "2.0");
    feetest::AddBand(t.db(), id, "100", "0", "3.0");
    feetest::AddBand(t.db(), id, "0", "100", "1.5");
    feetest::AddBand(t.db(), other, "0", "0", "9");
    std::unique_ptr<zq::Dataset> rows = OpenItemTierRows("水费");
    ASSERT_EQ(rows->RecordCount(), 2);
    EXPECT_EQ(S(TieredChargeAmount(*rows, D("2.0"), D("120"), D("5"), D("1"))), "220");
    // 100 x 1.5 + 5 x 2 = 160, written with the rule's one decimal.
    EXPECT_EQ(TieredChargeMoney(ChargeLineKind::RoomFixedItem, {1, "四舍五入"}, *rows,
                                {D("100"), D("0"), D("5"), D("1"), D("2"), {}}),
              "160.0");
    // An item without bands gives an empty dataset that can still be walked: (3 + 1) x 2 x 2 = 16.
    std::unique_ptr<zq::Dataset> none = OpenItemTierRows("煤气费");
    EXPECT_EQ(S(TieredChargeAmount(*none, D("2"), D("3"), D("1"), D("2"))), "16") << "no bands: the plain product";
}

} // namespace
