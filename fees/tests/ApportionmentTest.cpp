/*
 * Runs the apportionment against a test database and checks the stored coefficients, the month row
 * and the hints shown. The fixture seeds three rooms under the node with usages adding up to 1000,
 * a total meter of 1050, and a room of another node as a control. Most tests change that data,
 * call run and compare the coefficients with known values or an earlier snapshot. One test calls
 * the planning and writing halves separately, to change the month's status between them.
 */
#include "fees/TotalMeterApportionment.h"

#include "fees/ChargeCalculation.h"
#include "fees/tests/FeeRows.h"
#include "platform/db/Dataset.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using feetest::Text;

const QString kItem = QStringLiteral("水费");
const QString kMonth = QStringLiteral("202401");
const QString kNode = QStringLiteral("001");
const QString kNodeName = QStringLiteral("一区");

// Node 001 with rooms in two of its buildings, and one room of node 002 that the runs
// must never touch.
class Apportionment : public ::testing::Test {
protected:
    // The item is added once per test and is not among the tables that seed clears, so seed can be
    // run again within a test.
    void SetUp() override
    {
        feetest::AddItem(t.db(), kItem, "102201");
        seed();
        monthQuery.SetDatabaseName("ZQRoomDataBase");
    }
    // The rooms, their readings and the total meter, afresh.
    void seed()
    {
        for (const char* table : {"ZQ_MONTH_TOTAL_METER_TABLE", "ZQ_TOTAL_METER_TABLE", "ZQ_ROOM_CHARGE_ITEM_TABLE",
                                  "ZQ_ROOM_TABLE"})
            t.db().Exec(QStringLiteral("DELETE FROM %1").arg(table));
        // The rooms sit one level below the node, in 001001 and 001002, so they are found by
        // subtree and not by an equal code.
        const char* rooms[][2] = {{"R00000000001", "001001"}, {"R00000000002", "001001"}, {"R00000000003", "001002"}};
        const char* usages[] = {"300", "200", "500"};
        for (int i = 0; i < 3; ++i) {
            feetest::AddRoom(t.db(), rooms[i][0], rooms[i][1]);
            feetest::AddFixedItem(t.db(), rooms[i][0], kItem, {.usage = usages[i], .modulus = "0.9"});
        }
        // Its usage of 40 would change the sum, and its 0.7 would be overwritten, if the node
        // condition let it in.
        feetest::AddRoom(t.db(), "R00000000009", "002001");
        feetest::AddFixedItem(t.db(), "R00000000009", kItem, {.usage = "40", .modulus = "0.7"});
        feetest::AddTotalMeter(t.db(), kNode, kItem, "1050");
    }

    // The default formula ends in 201, the wear formula that turns the apportionment on.
    bool run(const QString& formula = "102201", const QString& month = kMonth)
    {
        return ApportionTotalMeter(monthQuery, month, formula, kItem, kNode, kNodeName);
    }
    // Sorted by room, so the three rooms of the node come first and the control room is last, as
    // in `before`.
    QStringList coefficients()
    {
        QStringList out;
        zq::Dataset q;
        q.SetSQL("SELECT CHARGE_MODULUS FROM ZQ_ROOM_CHARGE_ITEM_TABLE ORDER BY ROOM_RECORD_ID");
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) out << q.FieldAt(0).AsString();
        return out;
    }
    QString monthStatus()
    {
        return Text(t.db(), "SELECT STATUS FROM ZQ_MONTH_TOTAL_METER_TABLE WHERE CHARGE_ITEM_NAME = :I AND ROOM_TYPE_ID = :N",
                    {{"I", kItem}, {"N", kNode}});
    }
    // The usage of 999 differs from the meter's 1050, so a test can tell whether the row was
    // overwritten; the verifier's name shows whether other columns survive.
    void addMonthRow(const QString& status, const QString& usage = "999")
    {
        t.db().Exec("INSERT INTO ZQ_MONTH_TOTAL_METER_TABLE (ROOM_TYPE_ID, CHARGE_MONTH, CHARGE_ITEM_NAME, "
                    "CHARGE_MOVE_DATA, STATUS, VERIFY_NAME) VALUES (:N, :M, :I, :U, :S, '审核人')",
                    {{"N", kNode}, {"M", kMonth}, {"I", kItem}, {"U", usage}, {"S", status}});
    }

    zqtest::TestDatabase t;
    zqtest::ScopedResponder answers;
    zq::Dataset monthQuery;
    // The seeded coefficients in the order that coefficients() returns them.
    const QStringList before = {"0.9", "0.9", "0.9", "0.7"};
};

// The meter shows 1050 against 1000 for the rooms, so the coefficient is 50 / 1000 = 0.05, and the
// month row is created from the meter's row.
TEST_F(Apportionment, TheWorkedExample)
{
    ASSERT_TRUE(run());
    EXPECT_TRUE(answers.texts().isEmpty());
    EXPECT_EQ(coefficients(), (QStringList{"0.05", "0.05", "0.05", "0.7"})) << "node 002 keeps its coefficient";
    // Usage times coefficient gives 15, 10 and 25, which add up to the 50 that was missing.
    QStringList wears;
    for (const char* usage : {"300", "200", "500"})
        wears << NumberText(WearOfCoefficient(*Decimal::parse(std::string_view(usage)), *Decimal::parse(std::string_view("0.05"))));
    EXPECT_EQ(wears, (QStringList{"15", "10", "25"}));

    EXPECT_EQ(monthStatus(), "未审核");
    // Usage, note and start date stand for the columns copied from the meter's row.
    EXPECT_EQ(Text(t.db(), "SELECT CHARGE_MOVE_DATA FROM ZQ_MONTH_TOTAL_METER_TABLE"), "1050");
    EXPECT_EQ(Text(t.db(), "SELECT NOTE FROM ZQ_MONTH_TOTAL_METER_TABLE"), "总表");
    EXPECT_EQ(Text(t.db(), "SELECT CHARGE_START_DATE FROM ZQ_MONTH_TOTAL_METER_TABLE"), "2024-01-01");
    // The caller's dataset must come back open on the one row written.
    ASSERT_TRUE(monthQuery.Active());
    ASSERT_EQ(monthQuery.RecordCount(), 1);
    EXPECT_EQ(monthQuery.FieldByName("CHARGE_MONTH").AsString(), kMonth);
}

// Covers the update branch: the row count stays at 1, the usage goes from 999 to 1050, and the
// verifier, which the update does not name, is kept.
TEST_F(Apportionment, AnUnverifiedMonthRowIsRefreshedAndKeepsItsVerifier)
{
    addMonthRow("未审核");
    ASSERT_TRUE(run());
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_MONTH_TOTAL_METER_TABLE"), 1);
    EXPECT_EQ(Text(t.db(), "SELECT CHARGE_MOVE_DATA FROM ZQ_MONTH_TOTAL_METER_TABLE"), "1050");
    EXPECT_EQ(Text(t.db(), "SELECT VERIFY_NAME FROM ZQ_MONTH_TOTAL_METER_TABLE"), "审核人");
}

// Other wear formulas, an empty formula and a bare 0 answer true, since the charges may still be
// generated, but leave both tables alone.
TEST_F(Apportionment, WithoutFormula201NothingIsTouched)
{
    for (const char* formula : {"1020", "102202", "", "0"}) {
        SCOPED_TRACE(formula);
        EXPECT_TRUE(run(formula));
        EXPECT_EQ(coefficients(), before);
        EXPECT_EQ(feetest::Count(t.db(), "ZQ_MONTH_TOTAL_METER_TABLE"), 0);
    }
    EXPECT_TRUE(answers.texts().isEmpty());
}

// Each case breaks one condition of the seeded data and expects its own hint, shown once, with no
// change to either table.
TEST_F(Apportionment, EachRefusalWritesNothing)
{
    struct Case {
        const char* name;
        std::function<void(zq::Database&)> arrange;
        const char* message;
    };
    const Case cases[] = {
        {"a verified month", [&](zq::Database&) { addMonthRow("已审核"); },
         "一区 的该收费项目的总表抄表的历史数据中该年月的抄表记录的状态是 已审核，不能生成应收费用"},
        {"no total meter", [](zq::Database& db) { db.Exec("DELETE FROM ZQ_TOTAL_METER_TABLE"); },
         "没有 一区 的该收费项目的总表抄表数据，不能生成应收费用"},
        {"one room read over another period",
         [](zq::Database& db) {
             // One room of three gets another end date, hence the 1 in the message.
             db.Exec("UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_END_DATE = '2024-02-01' WHERE ROOM_RECORD_ID = 'R00000000002'");
         },
         "总表的抄表起始日期、终止日期必须与户表的起始日期、终止日期相同，在 一区 下有 1 "
         "个该收费项目的户表抄表起始日期、终止日期与总表的不同，不能生成应收费用"},
        {"a room without a start date differs",
         [](zq::Database& db) {
             // The meter keeps its start date, so the missing one must be counted as a difference
             // and not dropped by the NULL comparison.
             db.Exec("UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_START_DATE = NULL WHERE ROOM_RECORD_ID = 'R00000000003'");
         },
         "总表的抄表起始日期、终止日期必须与户表的起始日期、终止日期相同，在 一区 下有 1 "
         "个该收费项目的户表抄表起始日期、终止日期与总表的不同，不能生成应收费用"},
        {"a total meter without an end date differs from every room",
         [](zq::Database& db) { db.Exec("UPDATE ZQ_TOTAL_METER_TABLE SET CHARGE_END_DATE = NULL"); },
         "总表的抄表起始日期、终止日期必须与户表的起始日期、终止日期相同，在 一区 下有 3 "
         "个该收费项目的户表抄表起始日期、终止日期与总表的不同，不能生成应收费用"},
        {"room usages summing to 0",
         [](zq::Database& db) {
             // The control room keeps its usage of 40, so the sum is zero only if that room is
             // left out.
             db.Exec("UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_MOVE_DATA = 0 WHERE ROOM_RECORD_ID <> 'R00000000009'");
         },
         "一区 的该收费项目的户表抄表数据合计是零，不能生成应收费用"},
        {"no room items under the node",
         [](zq::Database& db) { db.Exec("DELETE FROM ZQ_ROOM_CHARGE_ITEM_TABLE WHERE ROOM_RECORD_ID <> 'R00000000009'"); },
         "一区 的该收费项目的户表抄表数据合计是零，不能生成应收费用"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from fresh data, as the one before may have deleted or altered rows.
        seed();
        c.arrange(t.db());
        // Taken after the case's change and not compared with `before`, because one case deletes
        // the node's room items.
        const QStringList stored = coefficients();
        // Not simply 0: the case of the verified month adds a row itself.
        const qint64 monthRows = feetest::Count(t.db(), "ZQ_MONTH_TOTAL_METER_TABLE");
        // Drops the texts of the earlier cases, so that the comparison below sees just this run's
        // hint.
        answers.clear();
        EXPECT_FALSE(run());
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(coefficients(), stored);
        EXPECT_EQ(feetest::Count(t.db(), "ZQ_MONTH_TOTAL_METER_TABLE"), monthRows);
    }
}

// A period without dates is one unknown period: the total meter and the rooms that are all
// undated share it; a set date against an empty one still differs.
TEST_F(Apportionment, EmptyDatesAreOneDateOnBothSides)
{
    // The expected count is also the number in the message. The undated meter against dated rooms
    // gives 3, one for each room of the node; its room statement sets the coefficient to itself
    // and so changes nothing.
    struct Case {
        const char* name;
        const char* meter;  // the total meter's dates: "both", "no start", "none"
        const char* rooms;  // statement run on the rooms' items under the node
        int differing;      // 0: apportioned
    } cases[] = {
        {"no dates anywhere", "none", "UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_START_DATE = NULL, CHARGE_END_DATE = NULL",
         0},
        {"no start dates anywhere", "no start", "UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_START_DATE = NULL", 0},
        {"an undated meter against dated rooms", "none", "UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_MODULUS = CHARGE_MODULUS", 3},
        {"one undated room against a dated meter", "both",
         "UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_START_DATE = NULL, CHARGE_END_DATE = NULL "
         "WHERE ROOM_RECORD_ID = 'R00000000002'",
         1},
        {"one dated room among undated ones", "none",
         "UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_START_DATE = NULL, CHARGE_END_DATE = NULL "
         "WHERE ROOM_RECORD_ID <> 'R00000000001'",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        const QString meter = QString::fromLatin1(c.meter);
        // "both" matches neither test and leaves the seeded dates in place.
        if (meter == "none") t.db().Exec("UPDATE ZQ_TOTAL_METER_TABLE SET CHARGE_START_DATE = NULL, CHARGE_END_DATE = NULL");
        if (meter == "no start") t.db().Exec("UPDATE ZQ_TOTAL_METER_TABLE SET CHARGE_START_DATE = NULL");
        // Some statements have no room condition and also reach the control room, which does not
        // matter as it lies outside the node.
        t.db().Exec(QString::fromUtf8(c.rooms));
        answers.clear();
        EXPECT_EQ(run(), c.differing == 0);
        if (c.differing == 0) {
            EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
            EXPECT_EQ(coefficients(), (QStringList{"0.05", "0.05", "0.05", "0.7"}));
        } else {
            EXPECT_EQ(answers.texts(),
                      QStringList{QStringLiteral("总表的抄表起始日期、终止日期必须与户表的起始日期、终止日期相同，在 一区 下有 %1 "
                                                 "个该收费项目的户表抄表起始日期、终止日期与总表的不同，不能生成应收费用")
                                      .arg(c.differing)});
        }
    }
}

// The room whose usage is set to 0 still gets the coefficient, since the update goes by item and
// node and not by usage.
TEST_F(Apportionment, EveryRoomItemOfTheNodeGetsTheCoefficientEvenANegativeOne)
{
    // Leaves 300 + 0 + 500 = 800 for the rooms.
    t.db().Exec("UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_MOVE_DATA = 0 WHERE ROOM_RECORD_ID = 'R00000000002'");
    t.db().Exec("UPDATE ZQ_TOTAL_METER_TABLE SET CHARGE_MOVE_DATA = 700");
    ASSERT_TRUE(run());
    // (700 - 800) / 800 = -0.125
    EXPECT_EQ(coefficients(), (QStringList{"-0.125", "-0.125", "-0.125", "0.7"}));
}

// The coefficients are written before the month row, so finding the old ones afterwards shows that
// the rollback covers both steps.
TEST_F(Apportionment, AFailedMonthRowLeavesTheCoefficientsAsTheyWere)
{
    // A period text wider than the month column: the month row cannot be written.
    EXPECT_FALSE(run("102201", "20240101010101"));
    EXPECT_EQ(answers.texts(), QStringList{"将总表数据写入的该收费项目的总表数据库时发生错误，不能生成应收费用"});
    EXPECT_EQ(coefficients(), before);
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_MONTH_TOTAL_METER_TABLE"), 0);
}

// The run succeeds within an outer transaction, and rolling that one back must undo its writes as
// well.
TEST_F(Apportionment, RunsInsideTheCallersTransaction)
{
    t.db().StartTransaction();
    ASSERT_TRUE(run());
    t.db().Rollback();
    EXPECT_EQ(coefficients(), before);
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_MONTH_TOTAL_METER_TABLE"), 0);
}

// The plan is made while the row is unverified, so its own check passes; the refusal has to come
// from the condition in the update.
TEST_F(Apportionment, AMonthVerifiedByAnotherWorkstationDuringTheRunStaysVerified)
{
    addMonthRow("未审核");
    const ApportionmentPlan plan = PlanApportionment(kMonth, "102201", kItem, kNode, kNodeName);
    ASSERT_TRUE(plan.apportion);
    // A second connection plays the other workstation and changes the row between plan and write.
    zq::Database& other = t.openSecond();
    ASSERT_EQ(other.Exec("UPDATE ZQ_MONTH_TOTAL_METER_TABLE SET STATUS = '已审核', VERIFY_NAME = '其他用户'"), 1);

    EXPECT_FALSE(WriteApportionment(plan, monthQuery, kMonth, kItem, kNode, kNodeName));
    EXPECT_EQ(answers.texts(),
              QStringList{"一区 的该收费项目的总表抄表的历史数据中该年月的抄表记录的状态是 已审核，不能生成应收费用"});
    EXPECT_EQ(monthStatus(), "已审核");
    // The usage of 999 shows that the meter's 1050 did not overwrite the verified row.
    EXPECT_EQ(Text(t.db(), "SELECT CHARGE_MOVE_DATA FROM ZQ_MONTH_TOTAL_METER_TABLE"), "999");
    EXPECT_EQ(coefficients(), before);
}

} // namespace
