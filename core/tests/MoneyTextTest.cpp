/*
 * Checks the two directions between amounts and their text: MoneyTextToNumber reads what people
 * type, and FormatMoney writes separators, decimals and the currency sign. Tables of cases fix the
 * rules for each direction. A last test with random amounts joins them: formatted text must read
 * back as the rounded amount.
 */
#include "core/MoneyText.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(MoneyTextToNumber, ReadsAmountTexts)
{
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    // Text up to and including the sign is dropped, then the commas and outer blanks: "合计：￥1,000"
    // leaves 1000. What remains must be a number as a whole, so "12abc" gives 0 and not 12.
    const Case cases[] = {
        {"sign and separators", "￥5,678.50", "5678.5"},
        {"text before the sign is dropped", "合计：￥1,000", "1000"},
        {"blanks around", "  12.5 ", "12.5"},
        {"blanks after the sign", "￥ 12 ", "12"},
        {"commas anywhere", "5,6,7", "567"},
        {"negative", "-3.25", "-3.25"},
        {"negative with separators", "-1,234.50", "-1234.5"},
        {"letters", "abc", "0"},
        {"empty", "", "0"},
        {"only a sign", "￥", "0"},
        {"infinity", "inf", "0"},
        {"not a number", "nan", "0"},
        {"too large", "1e400", "0"},
        {"too many digits", "1234567890123456789012345678901234567890", "0"},
        {"twelve digits and eight decimals", "123456789012.12345678", "123456789012.12345678"},
        {"beyond 64 bits", "123456789012345678901234", "123456789012345678901234"},
        {"exponent", "1.5e3", "1500"},
        {"digits then letters", "12abc", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison is between Decimal values, not texts, so "￥5,678.50" may be matched with
        // "5678.5".
        EXPECT_EQ(MoneyTextToNumber(QString::fromUtf8(c.text)), *Decimal::parse(std::string_view(c.expected)));
    }
}

TEST(MoneyTextToNumber, TellsTooLargeFromNoNumber)
{
    // The result is 0 both for unreadable and for too large text, so only the status tells them
    // apart. One variable is reused on purpose: each call has to overwrite the status left by the
    // one before, including the return to Ok at the end.
    Decimal::ParseStatus status = Decimal::ParseStatus::Ok;
    MoneyTextToNumber(QStringLiteral("1e400"), &status);
    EXPECT_EQ(status, Decimal::ParseStatus::OutOfRange);
    MoneyTextToNumber(QStringLiteral("abc"), &status);
    EXPECT_EQ(status, Decimal::ParseStatus::Invalid);
    MoneyTextToNumber(QStringLiteral(""), &status);
    EXPECT_EQ(status, Decimal::ParseStatus::Invalid);
    MoneyTextToNumber(QStringLiteral("￥1,2"), &status);
    EXPECT_EQ(status, Decimal::ParseStatus::Ok);
}

TEST(FormatMoney, SeparatorsDecimalsAndSign)
{
    struct Case {
        const char* name;
        int decimals;
        bool sign;
        double value;
        const char* expected;
    };
    // The decimals argument has special values: 10 means at most two without padding (5678.5 gives
    // "5,678.5"), the other values above four mean four, and negative ones mean none. Halves are
    // rounded on the decimal digits of the double, so 1.005 gives "1.01" although its binary value
    // lies slightly below. Zero with no decimals is "0", but with the sign it is "￥0.00".
    const Case cases[] = {
        {"two decimals", 2, false, 5678.5, "5,678.50"},
        {"with sign", 2, true, 5678.5, "￥5,678.50"},
        {"ten: two decimals unpadded", 10, false, 5678.5, "5,678.5"},
        {"ten rounds to two", 10, false, 1.005, "1.01"},
        {"none", 0, false, 5678.5, "5,679"},
        {"zero with two decimals", 2, false, 0.0, "0.00"},
        {"zero with none", 0, false, 0.0, "0"},
        {"zero with none and sign", 0, true, 0.0, "￥0.00"},
        {"zero with ten", 10, false, 0.0, "0"},
        {"negative below one", 2, false, -0.5, "-0.50"},
        {"negative with sign", 2, true, -0.5, "￥-0.50"},
        {"three decimals pad", 3, false, 12.0, "12.000"},
        {"seven means four", 7, false, 1.23456789, "1.2346"},
        {"five means four", 5, false, 100.0, "100.0000"},
        {"negative decimals mean none", -2, false, 1234.5, "1,235"},
        {"millions", 2, false, 1234567.891, "1,234,567.89"},
        {"negative thousands", 2, false, -1234.5, "-1,234.50"},
        {"decimal digits of the double", 2, false, 2.675, "2.68"},
        {"one decimal rounds up", 1, false, 0.05, "0.1"},
        {"negative rounding to zero", 2, false, -0.001, "0.00"},
        {"exact thousand", 2, false, 1000.0, "1,000.00"},
        {"below one, ten", 10, false, 0.5, "0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatMoney(c.decimals, c.sign, c.value), QString::fromUtf8(c.expected));
        // The overload for Decimal must give the same text as the one for double; a value that
        // cannot be converted skips this second check.
        if (auto d = Decimal::fromDouble(c.value)) {
            EXPECT_EQ(FormatMoney(c.decimals, c.sign, *d), QString::fromUtf8(c.expected));
        }
    }
}

TEST(FormatMoney, ReadsBackAsTheRoundedAmount)
{
    // The fixed seed gives the same amounts on every run, so a failure can be repeated.
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<long long> units(-99999999999LL, 99999999999LL);
    std::uniform_int_distribution<int> scale(0, 6);
    for (int i = 0; i < 20000; ++i) {
        const Decimal value = Decimal::fromUnits(units(rng), scale(rng));
        for (int decimals : {0, 1, 2, 3, 4, 10}) {
            for (bool sign : {false, true}) {
                const QString text = FormatMoney(decimals, sign, value);
                // FormatMoney reads 10 as two decimals, while rounded() takes a plain number of
                // places, so the code has to be translated here.
                const Decimal expected = value.rounded(decimals == 10 ? 2 : decimals);
                // Stops at the first mismatch; there are 20000 × 6 × 2 = 240,000 comparisons, and
                // one broken rule could otherwise flood the log.
                ASSERT_EQ(MoneyTextToNumber(text), expected) << text.toStdString() << " from " << value.toStdString();
            }
        }
    }
}

} // namespace
