/*
 * Checks the number helpers behind grid footers and digit-cell columns, with no window or
 * database. Column texts go one by one into a running sum, which is read back as a total and a
 * count of decimals; a footer text is rounded by its column's rule; an amount is first turned into
 * a two-decimal text and then laid out one digit per cell, counted from the right. Results are
 * compared as exact texts, colours and pixel positions, so a binary floating-point slip would show
 * up as a failure.
 */
#include "framework/grids/GridNumbers.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(FooterSums, ExactSumsByRecord)
{
    struct Case {
        const char* name;
        std::vector<std::optional<QString>> texts; // nullopt: a null field
        const char* total;
        // The most decimals among the texts added, up to 8: "1", "2.5" and "3.25" give 2.
        int decimals;
    };
    // In the capped row the exact sum is 1.123456793, which reads 1.12345679 at 8 decimals.
    const Case cases[] = {
        {"one-decimal texts", {"0.1", "0.2", "0.3"}, "0.6", 1},
        {"mixed decimals", {"1", "2.5", "3.25"}, "6.75", 2},
        {"nulls add nothing", {"1.5", std::nullopt, "2", std::nullopt}, "3.5", 1},
        {"capped at 8 decimals", {"0.123456789", "0.000000004", "1"}, "1.12345679", 8},
        {"unreadable counts as 0", {"abc", "", " 2 "}, "2", 0},
        {"thousands separators", {"1,000.5", "2"}, "1002.5", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FooterSums sums(1);
        // A null arrives as an empty text with the flag set, while the "" of the unreadable row
        // arrives with the flag off; both must add nothing.
        for (const auto& t : c.texts) sums.Add(0, t.value_or(QString()), !t.has_value());
        EXPECT_EQ(GeneralNumberText(sums.Total(0)), c.total);
        EXPECT_EQ(sums.Decimals(), c.decimals);
    }
}

TEST(FooterSums, ColumnsShareTheDecimals)
{
    FooterSums sums(2);
    sums.Add(0, "1.25", false);
    sums.Add(1, "1.333", false);
    sums.Add(0, "1.0001", false); // rounded to the shared 4 decimals
    EXPECT_EQ(sums.Decimals(), 4);
    EXPECT_EQ(GeneralNumberText(sums.Total(0)), "2.2501");
}

TEST(FooterRounding, ByTheColumnRule)
{
    struct Case {
        const char* name;
        const char* footer;
        const char* decimals;
        const char* rule;
        const char* kind;
        const char* shown;
    };
    // The rule sets the digit from which rounding goes up: 二舍三入 takes 12.3 to 13, 五舍六入 leaves
    // 2.675 at 2.67, 四舍五入 makes it 2.68. The ten-decimal row guards against rounding twice:
    // 2.6749999999 cut to 8 decimals first would be 2.675 and end as 2.68.
    const Case cases[] = {
        {"100 with 2 decimals", "100", "2", "", "N", "100"},
        {"no padding", "5678.5", "2", "", "N", "5678.5"},
        {"two-three rule", "12.3", "0", "二舍三入", "N", "13"},
        {"five-six rule", "2.675", "2", "五舍六入", "N", "2.67"},
        {"half up", "2.675", "2", "四舍五入", "N", "2.68"},
        {"no decimals rule: as it stands", "2.675", "", "", "N", "2.675"},
        {"text column: as it stands", "2.675", "2", "", "C", "2.675"},
        {"empty footer", "", "2", "", "N", ""},
        {"ten decimals rounded once", "2.6749999999", "2", "四舍五入", "N", "2.67"},
        {"beyond 64 bits", "123456789012345678901.5", "0", "", "N", "123456789012345678902"},
        {"beyond every amount: as it stands", "1e60", "2", "", "N", "1e60"},
        {"no number: as it stands", "合计", "2", "", "N", "合计"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFieldsData r;
        r.Decimals = QString::fromUtf8(c.decimals);
        r.RoundRule = QString::fromUtf8(c.rule);
        r.Kind = c.kind;
        EXPECT_EQ(RoundedFooterText(c.footer, &r), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(RoundedFooterText("7.5", nullptr), "7.5");
}

TEST(DigitCells, NegativeAmountInNineCells)
{
    const QRect rect(100, 10, 200, 20);
    const DigitCellLayout l = LayoutDigitCells(DigitCellValueText("-5678.5"), 9, rect.width(), rect, 6, 12);
    // An assertion that stops the test, because the loop below indexes nine cells.
    ASSERT_EQ(l.cells.size(), 9u);
    EXPECT_TRUE(l.negative);
    // Cell 1 is the rightmost. "-5678.50" loses its sign and point, so the digits read 0, 5, 8, 7,
    // 6, 5 and three cells stay empty; the sign survives only in the negative flag.
    const char* digits[] = {"0", "5", "8", "7", "6", "5", "", "", ""};
    const QColor green(0, 128, 0), red(255, 0, 0), grey = DigitGreyLine();
    const QColor lines[] = {green, grey, red, grey, grey, green, grey, grey, green};
    for (int p = 1; p <= 9; ++p) {
        SCOPED_TRACE(p);
        const DigitCell& c = l.cells[p - 1];
        EXPECT_EQ(c.digit, digits[p - 1]);
        EXPECT_EQ(c.line, lines[p - 1]);
        EXPECT_EQ(c.right, 300 - (p - 1) * 10);
        EXPECT_EQ(c.textPos, QPoint(c.right - 10 + 2, 10 + 4));
    }
}

TEST(DigitCells, NarrowColumnDropsTheLeftmostDigits)
{
    struct Case {
        const char* name;
        const char* value;
        int digitCount;
        int width;
        int cells;
        const char* digits; // from the left
    };
    // At 66 pixels six of the nine cells fit, and 12345678.90 keeps its last six digits, 567890.
    // With room to spare, a nine-digit value gets nine cells although the count says 5.
    const Case cases[] = {
        {"66 pixels give 6 cells", "12345678.9", 9, 66, 6, "567890"},
        {"wide column keeps the count", "12.5", 8, 200, 8, "1250"},
        {"value longer than the count", "1234567.89", 5, 300, 9, "123456789"},
        {"under 11 pixels nothing", "1", 3, 5, 0, ""},
        {"empty value shows lines only", "", 4, 100, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect rect(0, 0, c.width, 18);
        const DigitCellLayout l = LayoutDigitCells(DigitCellValueText(c.value), c.digitCount, c.width, rect, 6, 12);
        ASSERT_EQ(int(l.cells.size()), c.cells);
        QString shown;
        for (auto it = l.cells.rbegin(); it != l.cells.rend(); ++it) shown += it->digit;
        EXPECT_EQ(shown, c.digits);
    }
}

TEST(DigitCells, ValueTexts)
{
    EXPECT_EQ(DigitCellValueText("-5678.5"), "-5678.50");
    EXPECT_EQ(DigitCellValueText(""), "");
    EXPECT_EQ(DigitFooterValueText("￥1,234.5"), "1234.50");
    EXPECT_EQ(DigitFooterValueText(""), "");
    // Unreadable text becomes 0.00, but a number too large becomes an empty text.
    EXPECT_EQ(DigitCellValueText("1.234999999"), "1.23");
    EXPECT_EQ(DigitCellValueText("100000000000000000"), "100000000000000000.00");
    EXPECT_EQ(DigitCellValueText("abc"), "0.00");
    // Too large for any amount: no digit is drawn rather than a wrong one.
    EXPECT_EQ(DigitCellValueText("1e60"), "");
    EXPECT_EQ(DigitFooterValueText("￥-1e50"), "");
}

TEST(FooterSums, AbsurdTextsLeaveTheTotal)
{
    FooterSums sums(1);
    sums.Add(0, "12.5", false);
    EXPECT_NO_THROW(sums.Add(0, "170141183460469231731687303715884105727", false));
    // Added twice, so that neither a single huge text nor a pair of them can throw or disturb the
    // 12.5.
    EXPECT_NO_THROW(sums.Add(0, "170141183460469231731687303715884105727", false));
    EXPECT_EQ(sums.Total(0).normalized().toStdString(), "12.5");
}

} // namespace
