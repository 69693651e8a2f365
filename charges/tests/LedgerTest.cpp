/*
 * Checks the ledger of charges due from building through grid rules to printed pages. LedgerBuild
 * seeds rooms and charges, and its build() reopens the dataset and runs BuildLedger; the tests
 * then read the rows, the items and LedgerTitles(), which takes no argument and gives the titles
 * of the latest build. LedgerPrinting skips the build: fill() writes rows by hand and print() maps
 * their titles to slots, so fill() has to come first. Most checks loop over a table of cases, and
 * charges added for one case stay in the database for those after it unless deleted.
 */
#include "charges/ChargeDueSums.h"
#include "charges/ChargeLedger.h"
#include "charges/LedgerLayouts.h"
#include "charges/tests/LedgerRows.h"
#include "core/Registry.h"
#include "core/TreeCodes.h"
#include "platform/print/BandedReport.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using ledgertest::AddDue;

// These are built during static initialisation, before any fixture and its database exist. The
// cases also compare against kWest to tell which checks apply.
const QString kEast = RoomTypeChildCondition(QStringLiteral("001"), 1, QString());
const QString kWest = RoomTypeChildCondition(QStringLiteral("002"), 1, QString());

// GoogleTest makes a new fixture object for each test, so ledger and items start fresh there.
// Cases looped over inside one test share them, along with the charges.
class LedgerBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The regions' rooms go in first, then their charges. The cases count on A水费 being metered
        // and B物业费 not, and only the former gets readings here. R1 has both items in January but
        // only A水费 in February, which gives a row with an empty cell, and the differing paid
        // amounts tell the three views apart.
        ledgertest::AddRegions(t.db());
        AddDue(t.db(), {"R1", "A水费", "2024年01月", "张三", "30", "10", "已审核", "100", "120", "20"});
        AddDue(t.db(), {"R1", "B物业费", "2024年01月", "张三", "50", "50", "未审核"});
        AddDue(t.db(), {"R1", "A水费", "2024年02月", "张三", "36", "0", "已审核", "120", "138", "18"});
        AddDue(t.db(), {"R2", "B物业费", "2024年01月", "李四", "40.5", "0", "未审核"});
        AddDue(t.db(), {"R9", "B物业费", "2024年01月", "赵六", "99", "0", "已审核"});
    }
    LedgerOutcome build(const LedgerQuery& q)
    {
        // Reopening gives each build an empty ledger, and clearing items keeps those of an earlier
        // case out of the comparison that follows.
        ledgertest::OpenLedger(ledger);
        items.clear();
        return BuildLedger(t.db(), ledger, q, &items);
    }
    QStringList shownTitles() const
    {
        QStringList out;
        // Unused columns have titles of spaces, not empty ones, hence the trim before the test.
        for (const QString& title : LedgerTitles())
            if (!title.trimmed().isEmpty()) out << title;
        return out;
    }

    // Members are destroyed in reverse order, so the dataset goes before the database it was
    // opened on.
    zqtest::TestDatabase t;
    zq::Dataset ledger;
    std::vector<LedgerItem> items;
};

// Sets the two display switches only; the Print switches keep their defaults, and printing tests
// set them afterwards.
LedgerSwitches switches(bool readings, bool usage)
{
    LedgerSwitches s;
    s.ShowReadings = readings;
    s.ShowUsage = usage;
    return s;
}

// Every case's cells are also worked out the slow way, one query per row and item.
TEST_F(LedgerBuild, ColumnsRowsAndCellsOfEachCase)
{
    // With the west's own item, 34 in all.
    for (int i = 1; i < LedgerItemColumns; ++i)
        AddDue(t.db(), {"R9", QStringLiteral("I%1").arg(i, 2, 10, QLatin1Char('0')), "2024年03月", "赵六", "1"});
    // Bound only for the case whose find condition names :S.
    zq::Params verified;
    verified.ParamByName(QStringLiteral("S")).SetAsString(QStringLiteral("已审核"));
    // Expected lines tell an empty cell from a zero: under 未交, B物业费 of R1 in January is 50 - 50 =
    // 0 and prints "0", while February has no such charge and prints nothing. In the find case
    // that January row keeps 50 in its cell, but 合计金额 is 30, since only the A水费 charge is 已审核; the
    // row of R2 goes, its one charge being 未审核. The root case meets A水费, B物业费 and I01 to I33, 35
    // items for 34 columns.
    struct Case {
        const char* name;
        QString region;
        LedgerSwitches switches;
        LedgerView view;
        QString find;
        LedgerOutcome outcome;
        QStringList titles; // the shown titles, 合计金额 last
        QStringList lines;
        bool extraItem = false; // a 35th item under 西区
        bool secondResident = false;
    } const cases[] = {
        {"the root takes the whole company: the east's items and the west's are more than fit", {}, {},
         LedgerView::Due, {}, LedgerOutcome::TooManyItems, {"合计金额"}, {}},
        {"both display switches on: four columns for a metered item, one for the other",
         kEast,
         switches(true, true),
         LedgerView::Due,
         {},
         LedgerOutcome::Built,
         {"A水费前期表数", "A水费本期表数", "A水费用量", "A水费金额", "B物业费", "合计金额"},
         {"2024年01月|东区101 张三|100|120|20|30|50|80", "2024年02月|东区101 张三|120|138|18|36||36",
          "2024年01月|东区102 李四|||||40.5|40.5"}},
        {"only the usage shown", kEast, switches(false, true), LedgerView::Due, {}, LedgerOutcome::Built,
         {"A水费用量", "A水费金额", "B物业费", "合计金额"},
         {"2024年01月|东区101 张三|20|30|50|80", "2024年02月|东区101 张三|18|36||36", "2024年01月|东区102 李四|||40.5|40.5"}},
        {"both off: one column per item under its plain name", kEast, switches(false, false), LedgerView::Due, {},
         LedgerOutcome::Built, {"A水费", "B物业费", "合计金额"},
         {"2024年01月|东区101 张三|30|50|80", "2024年02月|东区101 张三|36||36", "2024年01月|东区102 李四||40.5|40.5"}},
        {"the 未交 view", kEast, switches(false, false), LedgerView::Owed, {}, LedgerOutcome::Built,
         {"A水费", "B物业费", "合计金额"},
         {"2024年01月|东区101 张三|20|0|20", "2024年02月|东区101 张三|36||36", "2024年01月|东区102 李四||40.5|40.5"}},
        {"the 已交 view", kEast, switches(false, false), LedgerView::Paid, {}, LedgerOutcome::Built,
         {"A水费", "B物业费", "合计金额"},
         {"2024年01月|东区101 张三|10|50|60", "2024年02月|东区101 张三|0||0", "2024年01月|东区102 李四||0|0"}},
        {"a find on 已审核 changes the rows and 合计金额, not the cells", kEast, switches(false, false), LedgerView::Due,
         "(A.STATUS = :S)", LedgerOutcome::Built, {"A水费", "B物业费", "合计金额"},
         {"2024年01月|东区101 张三|30|50|30", "2024年02月|东区101 张三|36||36"}},
        {"two residents of one room in one period give two rows", kEast, switches(false, false), LedgerView::Due, {},
         LedgerOutcome::Built, {"A水费", "B物业费", "合计金额"},
         {"2024年01月|东区101 张三|30|50|80", "2024年02月|东区101 张三|36||36", "2024年01月|东区101 张三B||5|5",
          "2024年01月|东区102 李四||40.5|40.5"},
         false, true},
        {"34 unmetered items fill the ledger", kWest, switches(true, true), LedgerView::Due, {}, LedgerOutcome::Built, {}, {}},
        {"a 35th item: too many, an empty ledger", kWest, switches(false, false), LedgerView::Due, {},
         LedgerOutcome::TooManyItems, {"合计金额"}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing removes this charge, so from here on the west has 35 items. A case that needs
        // the west to fit must come earlier in the table.
        if (c.extraItem) AddDue(t.db(), {"R9", "I34", "2024年03月", "赵六", "1"});
        if (c.secondResident) AddDue(t.db(), {"R1", "B物业费", "2024年01月", "张三B", "5", "0", "未审核"});
        LedgerQuery q;
        q.RegionCondition = c.region;
        q.FindCondition = c.find;
        if (!c.find.isEmpty()) q.FindParams = verified;
        q.Switches = c.switches;
        q.View = c.view;
        // The outcome is settled first, because the titles and rows to expect depend on it.
        ASSERT_EQ(build(q), c.outcome);
        const QStringList& titles = LedgerTitles();
        // Asserted, not merely expected, because the loop below indexes the titles up to
        // LedgerItemColumns - 1.
        ASSERT_EQ(titles.size(), LedgerItemColumns + 1);
        EXPECT_EQ(titles.back(), QStringLiteral("合计金额"));
        // A refused ledger still has its full list of titles: five spaces for each item column and
        // 合计金额 at the end, with no rows. The continue also passes over the deletion at the end of
        // the loop, so secondResident belongs only on cases that build.
        if (c.outcome != LedgerOutcome::Built) {
            for (int i = 0; i < LedgerItemColumns; ++i) EXPECT_EQ(titles[i], QStringLiteral("     "));
            EXPECT_EQ(ledger.RecordCount(), 0);
            continue;
        }
        // The west's 35 titles are counted, not listed, which is why its cases leave titles and
        // lines empty. Its two rows are the two periods of R9: January with B物业费 and March with
        // I01 to I33.
        if (c.region == kWest) {
            EXPECT_EQ(shownTitles().size(), LedgerItemColumns + 1);
            EXPECT_EQ(ledger.RecordCount(), 2);
        } else {
            EXPECT_EQ(shownTitles(), c.titles);
            EXPECT_EQ(ledgertest::LedgerLines(ledger, titles), c.lines);
        }
        // An empty result means agreement; otherwise the failure text names the row, room, item
        // and column. The comparison covers the items' columns but not 合计金额, which the expected
        // lines check.
        EXPECT_EQ(ledgertest::CompareWithPerCellRule(t.db(), ledger, items, q), QString());
        // Takes the second resident out again so that the following cases see the seeded charges
        // of R1 alone.
        if (c.secondResident) t.db().Exec(QStringLiteral("DELETE FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE CLIENT_NAME = '张三B'"));
    }
}

// The grid's rules follow the titles: readings carry no footer, blank titles hide their
// column, 费用年月 and 物业地址 lead with "合计" and the count.
TEST_F(LedgerBuild, GridRulesFromTheTitles)
{
    LedgerQuery q;
    q.RegionCondition = kEast;
    q.Switches = switches(true, true);
    ASSERT_EQ(build(q), LedgerOutcome::Built);
    // LedgerTitles() has to be read after the build above, as the rules come from its titles.
    // Neither of the two texts passed in here appears among the visible captions expected below.
    const TFieldsDataArray rules = LedgerGridFieldsData(LedgerTitles(), QStringLiteral("物业编号"), QStringLiteral("住户名称"));
    QStringList shown, footers;
    for (const TFieldsData& r : *rules) {
        if (!r.Visible) continue;
        shown << r.Caption;
        footers << r.Footer;
    }
    // A水费 takes four columns with both switches on, so the visible list is two leading columns,
    // those four, B物业费 and the total. Captions and footers are gathered in step and match by
    // position.
    EXPECT_EQ(shown, (QStringList{"费用年月", "物业地址", "A水费前期表数", "A水费本期表数", "A水费用量", "A水费金额", "B物业费",
                                  "合计金额"}));
    EXPECT_EQ(footers, (QStringList{"合计", "@Count", "", "", "@Sum", "@Sum", "@Sum", "@Sum"}));
}

// Where 34 columns are exactly filled no message comes; the column one more item needs
// refuses the ledger, whether it is an item's first column or one of a metered item's.
TEST(LedgerColumns, ThirtyFourColumnsFitAndNotOneMore)
{
    // A metered item takes its amount plus two columns for readings and one for usage, as the
    // switches ask. So 30 + 4 and 32 + 2 fill the 34 columns exactly, while 31 + 4 and 33 + 2 come
    // to 35; in the case of 31, the readings and usage still fit and only the amount is left over.
    struct Case {
        const char* name;
        int plain;
        int metered;
        LedgerSwitches switches;
        bool fits;
    } const cases[] = {
        {"34 plain items", 34, 0, switches(false, false), true},
        {"35 plain items", 35, 0, switches(false, false), false},
        {"30 plain and a metered item of four columns", 30, 1, switches(true, true), true},
        {"31 plain and a metered item: its amount has no column", 31, 1, switches(true, true), false},
        {"32 plain and a metered item of two", 32, 1, switches(false, true), true},
        {"33 plain and a metered item of two", 33, 1, switches(false, true), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Plain items go first so that the metered one is what meets the end of the columns.
        std::vector<LedgerItem> items;
        for (int i = 0; i < c.plain; ++i) items.push_back({QStringLiteral("P%1").arg(i), false, 0});
        for (int i = 0; i < c.metered; ++i) items.push_back({QStringLiteral("M%1").arg(i), true, 0});
        QStringList titles;
        EXPECT_EQ(PlanLedgerColumns(items, c.switches, titles), c.fits);
        if (c.fits) {
            // Each fitting case uses all 34 columns, so the last one must have a title.
            EXPECT_FALSE(titles[LedgerItemColumns - 1].isEmpty());
        }
    }
}

// --- printing

// A ledger of one row whose columns hold 1, 2, 3, … under the titles given.
class LedgerPrinting : public ::testing::Test {
protected:
    void fill(const QStringList& titles, const QStringList& addresses = {QStringLiteral("东区101 张三")})
    {
        // The member titles is padded to the full width with the total's title last, as
        // LedgerTitles() would have it. The parameter of the same name stays short, so only the
        // columns given get values: column c holds c, and the total field holds their sum, 78 for
        // 12 columns. One such row is posted for each address.
        ledgertest::OpenLedger(ledger);
        this->titles = titles;
        while (this->titles.size() < LedgerItemColumns) this->titles << QString();
        this->titles << LedgerTotalTitle;
        for (const QString& address : addresses) {
            ledger.Append();
            ledger.FieldByName(QStringLiteral("CLIENT_ROOM_ADD")).SetAsString(address);
            int total = 0;
            for (int c = 1; c <= titles.size(); ++c) {
                ledger.FieldByName(LedgerField(c)).SetAsString(QString::number(c));
                total += c;
            }
            ledger.FieldByName(LedgerField(LedgerItemColumns + 1)).SetAsString(QString::number(total));
            ledger.Post();
        }
    }
    // Call fill() first: the slots are worked out from the titles it stored, and the rows are read
    // from the dataset it filled.
    LedgerPrintTexts print(LedgerLayout layout, const LedgerSwitches& s)
    {
        LedgerPrint p;
        p.Layout = layout;
        p.Rows = &ledger;
        SetupLedgerSlots(titles, s, p.Slots, p.OtherColumns);
        p.SlotHasTotal = LedgerSlotHasTotal;
        return LedgerTexts(p);
    }
    static QStringList numbered(const char* prefix, int n)
    {
        QStringList out;
        for (int i = 1; i <= n; ++i) out << QStringLiteral("%1%2").arg(QString::fromUtf8(prefix)).arg(i, 2, 10, QLatin1Char('0'));
        return out;
    }

    zqtest::TestDatabase t;
    zq::Dataset ledger;
    QStringList titles;
};

TEST_F(LedgerPrinting, ColumnsIntoTheSlotsOfBothLayouts)
{
    LedgerSwitches off;
    LedgerSwitches readingsNotPrinted = switches(true, false);
    readingsNotPrinted.PrintAmounts = true;
    LedgerSwitches amountsNotPrinted = switches(false, true);
    LedgerSwitches all = switches(true, true);
    all.PrintReadings = all.PrintUsage = all.PrintAmounts = true;
    // Column numbers double as cell values, so positions here explain the sums below. The W
    // columns are 7 to 9 and P07 is 10, so dropping the two readings leaves 6 + 9 + 10 = 25 for
    // 其他费用. The row's total stays 55, since it comes from the ledger's own total field and not
    // from the slots.
    const QStringList metered = numbered("P", 6) + QStringList{"W前期表数", "W本期表数", "W金额", "P07"};
    // M用量 and M金额 are columns 1 and 2, P01 to P07 are 3 to 9, N用量 and N金额 are 10 and 11. With
    // amounts not printed, the slots start at column 3 and column 2 is in no slot, yet column 11
    // is part of 其他费用: 8 + 9 + 11 = 28.
    const QStringList amountsOff = QStringList{"M用量", "M金额"} + numbered("P", 7) + QStringList{"N用量", "N金额"};
    struct Case {
        const char* name;
        QStringList titles;
        LedgerSwitches switches;
        LedgerLayout layout;
        QStringList captions; // the slots' captions
        QStringList row;      // the slots' texts, then the row's total
    } const cases[] = {
        {"12 columns, landscape: nine and 其他费用", numbered("P", 12), off, LedgerLayout::Landscape,
         numbered("P", 9) + QStringList{"其他费用"}, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "33", "78"}},
        {"12 columns, portrait: five and 其他费用", numbered("P", 12), off, LedgerLayout::Portrait,
         numbered("P", 5) + QStringList{"其他费用"}, {"1", "2", "3", "4", "5", "63", "78"}},
        {"10 columns, landscape: all ten", numbered("P", 10), off, LedgerLayout::Landscape, numbered("P", 10),
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "55"}},
        {"10 columns, portrait: five and 其他费用", numbered("P", 10), off, LedgerLayout::Portrait,
         numbered("P", 5) + QStringList{"其他费用"}, {"1", "2", "3", "4", "5", "40", "55"}},
        {"readings shown but not printed are neither printed nor counted", metered, readingsNotPrinted,
         LedgerLayout::Portrait, numbered("P", 5) + QStringList{"其他费用"}, {"1", "2", "3", "4", "5", "6+9+10", "55"}},
        {"amounts of metered items left out but counted after the start", amountsOff, amountsNotPrinted,
         LedgerLayout::Portrait, numbered("P", 5) + QStringList{"其他费用"}, {"3", "4", "5", "6", "7", "8+9+11", "66"}},
        {"every switch on: readings and usage printed too", QStringList{"W前期表数", "W本期表数", "W用量", "W金额"}, all,
         LedgerLayout::Landscape, {"W前期表数", "W本期表数", "W用量", "W金额", "", "", "", "", "", ""},
         {"1", "2", "3", "4", "", "", "", "", "", "", "10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(c.titles);
        const LedgerPrintTexts texts = print(c.layout, c.switches);
        const int slotCount = c.layout == LedgerLayout::Landscape ? LedgerSlots::LandscapeSlots : LedgerSlots::PortraitSlots;
        // Two texts lead each line and the row total closes it, hence slotCount + 3 and the mid(2)
        // calls below.
        ASSERT_EQ(texts.Captions.size(), slotCount + 3);
        QStringList captions = texts.Captions.mid(2, slotCount);
        // Captions may carry line breaks for the narrow slots; they are taken out so that the
        // plain titles compare.
        for (QString& caption : captions) caption.remove(QStringLiteral("\r\n"));
        QStringList want = c.captions;
        while (want.size() < slotCount) want << QString();
        EXPECT_EQ(captions, want);
        ASSERT_EQ(texts.Rows.size(), 1u);
        QStringList row = texts.Rows[0].mid(2);
        // A cell such as "6+9+10" is added up to "25", which keeps the columns behind 其他费用
        // readable in the table. Any padding goes in before the last entry, so the total stays at
        // the end.
        QStringList expected;
        for (const QString& cell : c.row) {
            if (!cell.contains(QLatin1Char('+'))) {
                expected << cell;
                continue;
            }
            int sum = 0;
            for (const QString& part : cell.split(QLatin1Char('+'))) sum += part.toInt();
            expected << QString::number(sum);
        }
        while (expected.size() < slotCount + 1) expected.insert(expected.size() - 1, QString());
        EXPECT_EQ(row, expected);
    }
}

// Summaries: two decimals under amounts and usage, nothing under readings or empty slots.
TEST_F(LedgerPrinting, SummaryUnderEachSlot)
{
    LedgerSwitches all = switches(true, true);
    all.PrintReadings = all.PrintUsage = all.PrintAmounts = true;
    // Two addresses make two equal rows of 1, 2, 3, 4. Usage then sums to 3 + 3 = 6.00, the amount
    // to 8.00 and the row totals to 10 + 10 = 20.00.
    fill({"W前期表数", "W本期表数", "W用量", "W金额"}, {"甲", "乙"});
    const LedgerPrintTexts texts = print(LedgerLayout::Portrait, all);
    EXPECT_EQ(texts.Summary, (QStringList{"合计：", "", "", "", "6.00", "8.00", "", "", "20.00"}));
}

// Addresses over 22 bytes break every 23; from 23 bytes the small size is used.
TEST_F(LedgerPrinting, LongAddressesWrapAndShrink)
{
    // Lengths count two bytes for a Chinese character and one for a letter or digit: nine
    // characters with "101X" make 22. In the last case, eleven characters fill 22 bytes and the
    // twelfth would straddle byte 23, so it moves whole to the second line.
    struct Case {
        const char* name;
        QString address;
        QString printed;
        bool small;
    } const cases[] = {
        {"22 bytes: one line, size 9", "东区一号楼一单元101房X", "东区一号楼一单元101房X", false},
        {"23 bytes: one line, size 8", "东区一号楼一单元101房XY", "东区一号楼一单元101房XY", true},
        {"24 bytes: two lines, size 8", "东区一号楼一单元一零一房", "东区一号楼一单元一零一\n房", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill({"P01"}, {c.address});
        LedgerPrint p;
        p.Rows = &ledger;
        SetupLedgerSlots(titles, {}, p.Slots, p.OtherColumns);
        zq::BandedReport report;
        ASSERT_EQ(PrepareLedgerReport(report, p), 1);
        // Without this flag the test would pass if the loop met no address at all.
        bool found = false;
        // The page holds other texts too; the address is picked out as the detail text that starts
        // with 东区.
        for (const zq::PlacedText& text : report.PageTexts(1)) {
            if (text.In != zq::PlacedText::Detail || text.Text.isEmpty() || !text.Text.startsWith(QStringLiteral("东区")))
                continue;
            found = true;
            EXPECT_EQ(text.Text, c.printed);
            EXPECT_EQ(text.Small, c.small);
        }
        EXPECT_TRUE(found);
    }
}

TEST(LedgerLayoutChoice, TheRegistryValueChoosesTheLayout)
{
    struct Case {
        const char* name;
        QString value;
        LedgerLayout layout;
    } const cases[] = {
        {"absent", {}, LedgerLayout::Portrait},
        {"1", "1", LedgerLayout::Landscape},
        {"0", "0", LedgerLayout::Portrait},
        {"not a whole number", "x", LedgerLayout::Portrait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes the value before reading it, so none depends on what the one before
        // left. Of the values listed, only "1" chooses landscape; text that is no number falls
        // back to portrait.
        WriteRegString(LedgerLayoutValue, c.value);
        EXPECT_EQ(LedgerLayoutFromRegistry(), c.layout);
    }
}

// Tenths add up to the cent in the row totals, the slots' totals and 合计金额, whatever the
// engine does with summed doubles.
TEST_F(LedgerBuild, TenthsAddUpExactly)
{
    // 300 periods of three charges at 0.1 each. A binary double cannot hold 0.1 exactly, so sums
    // of doubles could drift here where exact ones do not.
    for (int m = 1; m <= 300; ++m) {
        const QString month = QStringLiteral("M%1").arg(m, 3, 10, QLatin1Char('0'));
        for (const char* item : {"A水费", "B物业费", "C电费"}) AddDue(t.db(), {"R3", item, month, "王五", "0.1", "0.1"});
    }
    LedgerQuery q;
    q.RegionCondition = kEast;
    // Keeps the seeded charges of R1 and R2, which lie in the same region, out of the rows,
    // leaving exactly the 300 periods of R3.
    q.FindCondition = QStringLiteral("B.ROOM_RECORD_ID = :ROOM");
    q.FindParams.ParamByName(QStringLiteral("ROOM")).SetAsString(QStringLiteral("R3"));
    ASSERT_EQ(build(q), LedgerOutcome::Built);
    ASSERT_EQ(ledger.RecordCount(), 300);
    const zq::Field& total = ledger.FieldByName(LedgerField(LedgerItemColumns + 1));
    for (int r = 0; r < ledger.RecordCount(); ++r) ASSERT_EQ(ledger.CellText(r, total), QStringLiteral("0.3")) << r;
    __int128 units = 0;
    ASSERT_TRUE(ledger.ColumnTotal(total.FieldNo(), &units));
    // The column total is a whole number in units of 0.00000001, so 300 rows of 0.3 must give
    // exactly 90 times 100000000, with no rounding to hide a drift.
    EXPECT_TRUE(units == __int128(90) * 100000000);
    LedgerPrint p;
    p.Rows = &ledger;
    SetupLedgerSlots(LedgerTitles(), {}, p.Slots, p.OtherColumns);
    const LedgerPrintTexts texts = LedgerTexts(p);
    // After the two leading texts come the three items, each 300 times 0.1, and the last text is
    // the total of the rows.
    EXPECT_EQ(texts.Summary.mid(2, 3), (QStringList{"30.00", "30.00", "30.00"}));
    EXPECT_EQ(texts.Summary.back(), QStringLiteral("90.00"));
}

} // namespace
