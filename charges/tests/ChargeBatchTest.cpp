/*
 * Checks the monthly generation of charges due at three depths. A table of cases first tests the
 * arithmetic of one charge through WorkOutBatchChargeDue, with no database. The BatchRun tests
 * then call GenerateChargesDue on a test database with a fixed clock, which makes the identifiers
 * predictable. The last tests start this same executable again as a second workstation, steered by
 * an environment variable, to see what a killed or a simultaneous run leaves behind. January()
 * supplies the parameters throughout, and tests change single fields of it.
 */
#include "charges/ChargeBatch.h"

#include "charges/ChargeDue.h"
#include "charges/tests/ChargeRows.h"
#include "core/Globals.h"
#include "core/MoneyText.h"
#include "platform/db/Dataset.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace {

const QString kItem = QStringLiteral("水费");
const QString kMonth = QStringLiteral("2024年01月");
const QString kNode = QStringLiteral("001");
// Two decimals with halves rounded up (四舍五入). The case of 1.345 becoming 1.35 depends on it.
const DecimalRule kCents{2, QStringLiteral("四舍五入")};

// The baseline run. Price, Wear and Modulus are not set, so the figures of the fixed item count
// unless a test types its own.
ChargeBatchParameters January()
{
    ChargeBatchParameters run;
    run.Month = kMonth;
    run.ItemName = kItem;
    run.StartDate = QStringLiteral("2024-01-01");
    run.EndDate = QStringLiteral("2024-01-31");
    run.Times = QStringLiteral("1");
    run.LimitDate = QStringLiteral("2024-02-15");
    run.NodeCode = kNode;
    run.NodeName = QStringLiteral("东区");
    run.Rule = kCents;
    return run;
}

// --- the charge due one fixed item gives

TEST(BatchChargeDue, TheFiguresOfOneFixedItem)
{
    // One item, one run and the texts expected from them. The figures are compared as text, so the
    // number of decimals matters too: 6.00 for an amount but 3 for a total.
    struct Case {
        const char* name;
        const char* formula;
        std::vector<UsageBand> bands;
        BatchFixedItem item;
        ChargeBatchParameters run;
        const char* paid;
        // expected
        const char* usage;
        const char* wear;
        const char* times;
        const char* sum;
        const char* money;
        const char* owe;
        const char* start;
        const char* end;
    };
    // Has no readings, and its June dates and its 5 times must not reach the result. The case
    // expects the run's January dates and 3 times instead, with usage 1: 1 × 3 × price 2 = 6.00.
    BatchFixedItem noReadings;
    noReadings.MoveData = "0";
    noReadings.MonthNumber = "5";
    noReadings.Price = "2";
    noReadings.StartDate = "2023-06-01";
    noReadings.EndDate = "2023-06-30";
    // The item most cases start from: readings 100 to 104 give usage 4, and 4 × 2 times × price 2
    // = 16.00.
    BatchFixedItem read;
    read.StartDate = "2023-12-01";
    read.StartData = "100";
    read.EndDate = "2023-12-31";
    read.EndData = "104";
    read.MoveData = "4";
    read.MonthNumber = "2";
    read.Price = "2";
    // The item comes in by value, so each case changes a copy and the base items stay as they are
    // for the next one.
    auto with = [](BatchFixedItem item, auto change) {
        change(item);
        return item;
    };
    auto runWith = [](auto change) {
        ChargeBatchParameters run = January();
        change(run);
        return run;
    };
    // The total is (usage or minimum, whichever is larger, + wear) × times. With minimum 10, usage
    // 4, wear 1 and times 2 that is (10 + 1) × 2 = 22. Under formula 102201 the wear is 4 × 0.25 =
    // 1 although 5 was typed, so (4 + 1) × 2 = 10; under 102203 the typed 5 stands and gives 18.
    // The rounding cases tell when rounding happens: 4 × 0.3335 = 1.334 becomes 1.33, whereas a
    // price rounded first to 0.33 would give 1.32.
    const Case cases[] = {
        {"no readings and no usage: usage 1 on the run's dates and times", "", {}, noReadings,
         runWith([](auto& r) { r.Times = "3"; }), "0", "1", "", "3", "3", "6.00", "6.00", "2024-01-01", "2024-01-31"},
        {"readings keep their own dates and times", "", {}, read, runWith([](auto& r) { r.Times = "3"; }), "0", "4", "",
         "2", "8", "16.00", "16.00", "2023-12-01", "2023-12-31"},
        {"minimum 10, usage 4, wear 1, times 2: total 22", "", {},
         with(read, [](auto& i) { i.MinNumber = "10"; i.Wear = "1"; }), January(), "0", "4", "1", "2", "22", "44.00",
         "44.00", "2023-12-01", "2023-12-31"},
        {"a tiered item is priced on usage 4, not the minimum", "106", {{Decimal(3), Decimal(0), Decimal(5)}},
         with(read, [](auto& i) { i.MinNumber = "10"; i.Wear = "1"; }), January(), "0", "4", "1", "2", "22", "35.00",
         "35.00", "2023-12-01", "2023-12-31"},
        {"wear 201 takes usage × coefficient over a typed wear", "102201", {}, with(read, [](auto& i) { i.Modulus = "0.25"; }),
         runWith([](auto& r) { r.Wear = "5"; }), "0", "4", "1", "2", "10", "20.00", "20.00", "2023-12-01", "2023-12-31"},
        {"wear 203 keeps a typed wear", "102203", {}, with(read, [](auto& i) { i.Modulus = "0.25"; }),
         runWith([](auto& r) { r.Wear = "5"; }), "0", "4", "5", "2", "18", "36.00", "36.00", "2023-12-01", "2023-12-31"},
        {"wear 203 without a typed wear: usage × coefficient to 4 decimals", "102203", {},
         with(read, [](auto& i) { i.MoveData = "12"; i.Modulus = "0.04567"; i.MonthNumber = "1"; }), January(), "0", "12",
         "0.548", "1", "12.548", "25.10", "25.10", "2023-12-01", "2023-12-31"},
        {"wear 204 takes the typed coefficient", "102204", {}, with(read, [](auto& i) { i.Wear = "9"; }),
         runWith([](auto& r) { r.Modulus = "0.3"; }), "0", "4", "0.3", "2", "8.6", "17.20", "17.20", "2023-12-01",
         "2023-12-31"},
        {"wear 204 with a typed wear takes the wear", "102204", {}, read,
         runWith([](auto& r) { r.Modulus = "0.3"; r.Wear = "2"; }), "0", "4", "2", "2", "12", "24.00", "24.00",
         "2023-12-01", "2023-12-31"},
        {"no formula: the fixed item's wear stays, price × total", "", {},
         with(read, [](auto& i) { i.Wear = "1.5"; i.MonthNumber = "1"; }), runWith([](auto& r) { r.Modulus = "0.3"; }),
         "0", "4", "1.5", "1", "5.5", "11.00", "11.00", "2023-12-01", "2023-12-31"},
        {"the typed price counts, what was paid stays paid", "", {}, read, runWith([](auto& r) { r.Price = "3.5"; }), "3",
         "4", "", "2", "8", "28.00", "25.00", "2023-12-01", "2023-12-31"},
        {"times 0 counts once", "", {}, with(read, [](auto& i) { i.MonthNumber = "0"; }), January(), "0", "4", "", "1", "4",
         "8.00", "8.00", "2023-12-01", "2023-12-31"},
        {"an amount rounds once, to the cent", "", {}, with(read, [](auto& i) { i.Price = "0.3335"; i.MonthNumber = "1"; }),
         January(), "0", "4", "", "1", "4", "1.33", "1.33", "2023-12-01", "2023-12-31"},
        {"half a cent rounds up", "", {}, with(read, [](auto& i) { i.Price = "0.33625"; i.MonthNumber = "1"; }), January(),
         "0.01", "4", "", "1", "4", "1.35", "1.34", "2023-12-01", "2023-12-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The amount already paid goes in separately and lowers only what is owed: 28.00 with 3
        // paid leaves 25.00, and the amount itself stays 28.00.
        const BatchChargeDue d = WorkOutBatchChargeDue(c.run, c.formula, c.bands, c.item, MoneyTextToNumber(c.paid));
        EXPECT_EQ(d.MoveData, c.usage);
        EXPECT_EQ(d.Wear, c.wear);
        EXPECT_EQ(d.MonthNumber, c.times);
        EXPECT_EQ(d.SumData, c.sum);
        EXPECT_EQ(d.Money, c.money);
        EXPECT_EQ(d.OweMoney, c.owe);
        EXPECT_EQ(d.PayMoney, NumberText(MoneyTextToNumber(c.paid)));
        EXPECT_EQ(d.StartDate, c.start);
        EXPECT_EQ(d.EndDate, c.end);
        EXPECT_EQ(d.Month, kMonth);
        EXPECT_EQ(d.LimitDate, "2024-02-15");
    }
}

// --- runs on the database

class BatchRun : public ::testing::Test {
protected:
    // Rooms 1 to 3 lie under node 001, which January() generates, so a plain run yields three
    // charges due. Room 9 carries the same item under another node and would show up as a fourth
    // row if the node were ignored.
    void SetUp() override
    {
        CurrentUserName = QStringLiteral("生成员");
        ServerToday();
        monthMeter.SetDatabaseName(zq::kMainDatabase);
        feetest::AddItem(t.db(), kItem, "", "2");
        for (int i = 1; i <= 3; ++i) addRoom(i, "001001");
        addRoom(9, "002001"); // another estate: never touched
    }
    // Pads the number to 11 digits, so room(1) is R00000000001. Equal lengths make the text order
    // of the rooms follow their numbers.
    QString room(int n) { return QStringLiteral("R%1").arg(n, 11, 10, QLatin1Char('0')); }
    void addRoom(int n, const char* node, const QString& usage = "4")
    {
        feetest::AddRoom(t.db(), room(n), node);
        feetest::AddFixedItem(t.db(), room(n), kItem, {.usage = usage});
        // Usage 4 at this price gives the amount of 8 that the tests below expect.
        t.db().Exec("UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_PRICE = 2 WHERE ROOM_RECORD_ID = :R", {{"R", room(n)}});
    }
    ChargeBatchOutcome generate(const ChargeBatchParameters& run = January(),
                                const std::function<void(int, int)>& progress = {})
    {
        // The clock is handed in and stands still at 2024-01-20 09:30:00, so new identifiers begin
        // with 240120093000 unless that second is already in use. Repeated runs in one test share
        // that second.
        return GenerateChargesDue(monthMeter, run, progress, [] { return QDateTime({2024, 1, 20}, {9, 30, 0}); });
    }
    // Every stored charge due, one line each, in identifier order.
    QStringList rows()
    {
        QStringList out;
        for (const auto& r : t.db()
                                 .Select("SELECT CHARGE_OUGHT_ID, ROOM_RECORD_ID, CLIENT_NAME, STATUS, CHARGE_MOVE_DATA, "
                                         "CHARGE_MONEY, CHARGE_PAY_MONEY, CHARGE_OWE_MONEY, CREATE_NAME, EDIT_NAME "
                                         "FROM ZQ_CLIENT_OUGHT_MONEY_TABLE ORDER BY CHARGE_OUGHT_ID")
                                 .rows) {
            QStringList cells;
            // Columns 4 to 7 hold the usage and the amounts. They pass through NumberText so that
            // a stored 8.00 and 8 compare alike whichever database is used; a NULL stays an empty
            // cell.
            for (int i = 0; i < int(r.size()); ++i)
                cells << (i >= 4 && i <= 7 && !r[i].isNull() ? NumberText(MoneyTextToNumber(r[i].toString())) : r[i].toString());
            out << cells.join('|');
        }
        return out;
    }
    QString cell(const QString& column, const QString& room)
    {
        // A column name cannot be bound as a parameter, so it is put into the text, while the room
        // is bound. Meant for rooms with a single charge due, since nothing here picks between
        // several.
        return feetest::Text(t.db(), QStringLiteral("SELECT %1 FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE ROOM_RECORD_ID = :R").arg(column),
                             {{"R", room}});
    }

    // Members are destroyed in reverse order, so the database, declared first, outlives the
    // monthMeter dataset that works on it.
    zqtest::TestDatabase t;
    zqtest::ScopedResponder answers;
    zq::Dataset monthMeter;
};

// Between the two runs room 1 pays 3 and room 2 is verified. The second run, at price 2.5, makes 4
// × 2.5 = 10 for rooms 1 and 3. Room 1 then owes 10 − 3 = 7, and both keep their identifier and
// creator and gain an editor. Room 2 must come out unchanged but for the status set here.
TEST_F(BatchRun, ASecondRunWorksInPlaceKeepsWhatWasPaidAndLeavesVerifiedRowsAlone)
{
    const ChargeBatchOutcome first = generate();
    ASSERT_EQ(first.kind, ChargeBatchOutcome::Generated);
    EXPECT_EQ(first.Inserted, 3);
    const QStringList once = rows();
    ASSERT_EQ(once.size(), 3);
    // The identifier is the second of the run, 240120093000, followed by the row's number counted
    // from 0. The last cell is empty because nobody has edited the row yet.
    EXPECT_EQ(once.value(0), "2401200930000|R00000000001|住户001|未审核|4|8|0|8|生成员|");
    EXPECT_EQ(once.value(2).left(13), "2401200930002");
    EXPECT_EQ(cell("CHARGE_LIMIT_DATE", room(1)), "2024-02-15");
    EXPECT_EQ(cell("CHARGE_MONTH", room(1)), kMonth);

    t.db().Exec("UPDATE ZQ_CLIENT_OUGHT_MONEY_TABLE SET CHARGE_PAY_MONEY = 3 WHERE ROOM_RECORD_ID = :R", {{"R", room(1)}});
    t.db().Exec("UPDATE ZQ_CLIENT_OUGHT_MONEY_TABLE SET STATUS = '已审核' WHERE ROOM_RECORD_ID = :R", {{"R", room(2)}});
    CurrentUserName = QStringLiteral("复核员");
    ChargeBatchParameters dearer = January();
    dearer.Price = QStringLiteral("2.5");
    const ChargeBatchOutcome second = generate(dearer);
    EXPECT_EQ(second.Updated, 2);
    EXPECT_EQ(second.Kept, 1);
    EXPECT_EQ(second.Inserted, 0);
    EXPECT_EQ(rows(), (QStringList{"2401200930000|R00000000001|住户001|未审核|4|10|3|7|生成员|复核员",
                                   once.value(1).replace("|未审核|", "|已审核|"),
                                   "2401200930002|R00000000003|住户003|未审核|4|10|0|10|生成员|复核员"}));
}

// A charge due belongs to room, item, month and resident, with blanks around the name ignored. The
// rows put in beforehand hold 10 and the run works out 8, so the amount tells which ones it
// rewrote. Four rows result: OLD1, OLD2 and new ones for rooms 1 and 3.
TEST_F(BatchRun, TheResidentDecidesTheRowTrimmed)
{
    chargetest::AddChargeDue(t.db(), {.id = "OLD1", .room = room(1), .month = kMonth, .client = "前住户"});
    chargetest::AddChargeDue(t.db(), {.id = "OLD2", .room = room(2), .month = kMonth, .client = "住户002 "});
    t.db().Exec("UPDATE ZQ_ROOM_TABLE SET CLIENT_NAME = ' 住户003 ' WHERE ROOM_RECORD_ID = :R", {{"R", room(3)}});
    ASSERT_EQ(generate().kind, ChargeBatchOutcome::Generated);
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_OUGHT_MONEY_TABLE"), 4) << "the new resident of room 1 has a row of his own";
    EXPECT_EQ(feetest::Text(t.db(), "SELECT CHARGE_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_OUGHT_ID = 'OLD1'"), "10")
        << "the former resident's row stays";
    EXPECT_EQ(feetest::Text(t.db(), "SELECT CLIENT_NAME FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_OUGHT_ID = 'OLD2'"),
              "住户002")
        << "a blank after the name is no other resident";
    EXPECT_EQ(feetest::Text(t.db(), "SELECT CHARGE_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_OUGHT_ID = 'OLD2'"), "8");
    EXPECT_EQ(cell("CLIENT_NAME", room(3)), "住户003");
}

TEST_F(BatchRun, IdentifiersNeverClashAndKeepTo16Characters)
{
    // A stored identifier starting with the run's first second: the run takes the next one.
    chargetest::AddChargeDue(t.db(), {.id = "2401200930007", .room = room(9), .month = "2023年12月"});
    {
        // The thousand rooms go in under one transaction, which saves a commit for each insert.
        // The block ends it before the run starts its own work.
        zq::Transaction tr(t.db());
        for (int i = 10; i < 1010; ++i) addRoom(i, "001002", "1");
        tr.commit();
    }
    const ChargeBatchOutcome out = generate();
    ASSERT_EQ(out.kind, ChargeBatchOutcome::Generated);
    // The 3 rooms of SetUp and the 1000 added here; room 9 is outside the node.
    ASSERT_EQ(out.Inserted, 1003);
    QSet<QString> ids;
    for (const auto& r : t.db().Select("SELECT CHARGE_OUGHT_ID FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_MONTH = :M",
                                       {{"M", kMonth}})
                             .rows) {
        const QString id = r[0].toString();
        EXPECT_LE(id.size(), 16) << id.toStdString();
        // The stored identifier occupies 240120093000, so the whole run moves on to 240120093001.
        // With 12 characters for the second, number 1000 brings the length to exactly 16.
        EXPECT_TRUE(id.startsWith("240120093001")) << id.toStdString();
        ids.insert(id);
    }
    // A set drops duplicates, so as many entries as inserted rows means no identifier was given
    // twice.
    EXPECT_EQ(ids.size(), 1003);
    EXPECT_TRUE(ids.contains("2401200930010"));
    EXPECT_TRUE(ids.contains("2401200930011000")) << "the 1001st row: its own number, no wrap";
}

// No room with the item lies under node 003. That is reported as an outcome of its own, NoItems,
// and not as a successful run of zero rows.
TEST_F(BatchRun, ANodeWithoutTheItemWritesNothing)
{
    ChargeBatchParameters elsewhere = January();
    elsewhere.NodeCode = QStringLiteral("003");
    EXPECT_EQ(generate(elsewhere).kind, ChargeBatchOutcome::NoItems);
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_OUGHT_MONEY_TABLE"), 0);
}

// The apportionment of a 201 item and the rows before the failure go with it.
TEST_F(BatchRun, AFailureMidwayLeavesTheMonthAsItWas)
{
    // Neither update has a WHERE, so the coefficient becomes 0.9 for the items of four rooms, room
    // 9 included. The count of 4 after the failure therefore proves that the apportioned
    // coefficients were taken back.
    t.db().Exec("UPDATE ZQ_CHARGE_ITEM_TABLE SET CALCULATE_EXP = 102201");
    t.db().Exec("UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_MODULUS = 0.9");
    feetest::AddTotalMeter(t.db(), kNode, kItem, "18");
    chargetest::AddChargeDue(t.db(), {.id = "KEEP", .room = room(2), .month = kMonth, .client = "住户002", .money = "77"});
    const QStringList before = rows();
    // Throwing from the progress callback stops the run after its second row, when the
    // apportionment and earlier rows are already written. The exception must not reach the caller;
    // it comes back as the outcome Failed.
    const ChargeBatchOutcome out = generate(January(), [](int done, int) {
        if (done == 2) throw zq::DbError(zq::DbErrorKind::Other, "x", "disk full");
    });
    EXPECT_EQ(out.kind, ChargeBatchOutcome::Failed);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_MONTH_TOTAL_METER_TABLE"), 0);
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_ROOM_CHARGE_ITEM_TABLE", "CHARGE_MODULUS = 0.9"), 4);

    // The same run without the failure: apportioned and generated.
    ASSERT_EQ(generate().kind, ChargeBatchOutcome::Generated);
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_MONTH_TOTAL_METER_TABLE"), 1);
    // The three rooms use 12 together and the total meter shows 18, so 6 is shared out: 6 ÷ 12 =
    // 0.5 per unit, and 4 × 0.5 = 2 for this room.
    EXPECT_EQ(cell("CHARGE_WEAR", room(1)), "2") << "usage 4 × (18 − 12) ÷ 12";
}

// --- a second process: killed midway, or generating the same month at once

// Runs in the child process only (ZQ_CHARGES_CHILD set): generates January of node 001 on
// the database of the inherited configuration, killing itself after `die` rows when set.
TEST(ChargeBatchChild, Run)
{
    const QByteArray mode = qgetenv("ZQ_CHARGES_CHILD");
    // In an ordinary run of the tests the variable is not set and this one is skipped. It is meant
    // to run only when start() below launches it.
    if (mode.isEmpty()) GTEST_SKIP() << "run by the tests below in a process of their own";
    CurrentUserName = QStringLiteral("第二工作站");
    ServerToday();
    zq::Database::Open(zq::kMainDatabase, zq::kMainAlias);
    zq::Dataset monthMeter;
    const int die = mode.startsWith("die:") ? mode.mid(4).toInt() : 0;
    // Standard output is a pipe here and would be buffered, so it is flushed at once; start()
    // waits for this word before the parent goes on.
    std::printf("ready\n");
    std::fflush(stdout);
    const ChargeBatchOutcome out = GenerateChargesDue(monthMeter, January(), [die](int done, int) {
        // SIGKILL cannot be caught, so no destructor and no rollback runs in this process. Undoing
        // the unfinished work is left entirely to the database.
        if (die && done == die) std::raise(SIGKILL);
    });
    zq::Database::Remove(zq::kMainDatabase);
    // Leaves at once with a code the parent can read: 0 for Generated, otherwise 10 plus the
    // outcome. The offset keeps these codes apart from the 1 that a failed test run returns.
    std::exit(out.kind == ChargeBatchOutcome::Generated ? 0 : 10 + int(out.kind));
}

class BatchTwoProcesses : public BatchRun {
protected:
    // Starts this executable again, limited to the child test. It inherits the whole environment,
    // so it opens the same database, and the added variable tells it what to do. Returns once the
    // child has opened the database and is about to generate.
    void start(QProcess& child, const QByteArray& mode)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZQ_CHARGES_CHILD", QString::fromLatin1(mode));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ChargeBatchChild.Run")});
        ASSERT_TRUE(child.waitForStarted(20000));
        while (!child.readAllStandardOutput().contains("ready")) ASSERT_TRUE(child.waitForReadyRead(30000));
    }
};

// Rooms 10 to 59 and the three of SetUp make 53 rows, and the child dies after 30 of them. The row
// KEEP with its 77 lies within the node, so a partial run that survived could show as a changed
// amount as well as extra rows.
TEST_F(BatchTwoProcesses, AKilledRunLeavesTheTableAsItWas)
{
    {
        zq::Transaction tr(t.db());
        for (int i = 10; i < 60; ++i) addRoom(i, "001002");
        tr.commit();
    }
    chargetest::AddChargeDue(t.db(), {.id = "KEEP", .room = room(2), .month = kMonth, .client = "住户002", .money = "77"});
    const QStringList before = rows();
    QProcess child;
    start(child, "die:30");
    ASSERT_TRUE(child.waitForFinished(60000));
    // Confirms that the child really was killed. Had it finished normally, the comparison below
    // would say nothing about an interrupted run.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(rows(), before);
    // The killed run left no lock behind: this workstation generates.
    EXPECT_EQ(generate().kind, ChargeBatchOutcome::Generated);
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_OUGHT_MONEY_TABLE"), 53);
}

TEST_F(BatchTwoProcesses, TwoRunsOfOneMonthAtOnceLeaveOneRowPerRoomAndItem)
{
    {
        zq::Transaction tr(t.db());
        for (int i = 10; i < 60; ++i) addRoom(i, "001002");
        tr.commit();
    }
    QProcess child;
    // The callback is called from within the run, so sleeping here keeps this run's transaction
    // open while the child tries the same month. The child is declared outside because it goes on
    // after the callback has returned.
    const ChargeBatchOutcome mine = generate(January(), [&](int done, int) {
        // Midway through this run the other workstation starts the same one and reaches
        // the table while this run still holds its rows.
        if (done != 20) return;
        start(child, "run");
        QThread::msleep(1500);
    });
    // Waited for after this run has ended, since a child held up by a lock can go on only then.
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(mine.kind, ChargeBatchOutcome::Generated);
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    // The other run is told another workstation is generating the month and writes nothing;
    // on SQLite, which lets one writer in at a time, it may instead have waited and then
    // refreshed these rows. It never fails.
    const int busy = 10 + int(ChargeBatchOutcome::Busy);
    if (zqtest::UsePostgres())
        EXPECT_EQ(child.exitCode(), busy);
    else
        EXPECT_TRUE(child.exitCode() == 0 || child.exitCode() == busy) << child.exitCode();
    EXPECT_EQ(feetest::Count(t.db(), "ZQ_CLIENT_OUGHT_MONEY_TABLE"), 53);
    // The total of 53 alone could hide one room missing and another doubled, so groups with more
    // than one row are counted as well.
    EXPECT_EQ(t.db()
                  .SelectValue("SELECT COUNT(*) FROM (SELECT ROOM_RECORD_ID FROM ZQ_CLIENT_OUGHT_MONEY_TABLE "
                               "GROUP BY ROOM_RECORD_ID, CHARGE_ITEM_NAME, CHARGE_MONTH HAVING COUNT(*) > 1) X")
                  .toInt(),
              0);
}

} // namespace
