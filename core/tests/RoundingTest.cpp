/*
 * Checks the named rounding rules, the amounts written in Chinese capitals and the reading of
 * money texts. Tables of worked cases fix the expected texts, and a second implementation on
 * decimal strings, ending in Reference, is compared with RoundByRule on a million generated
 * values. In that reference a double passes through FromDouble, RoundHalfAway, AddUnits and Text
 * in turn, so no binary arithmetic takes part in the expected result. The last test sends the same
 * text through words, number and rounding, where the three may differ.
 */
#include "core/MoneyText.h"
#include "core/Rounding.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>

namespace {

// The rules differ in the digit from which they round up: 5, 6, 4, 3 and 2, in the order of these
// constants.
const QString HalfUp = QStringLiteral("四舍五入");
const QString FiveDownSixUp = QStringLiteral("五舍六入");
const QString ThreeDownFourUp = QStringLiteral("三舍四入");
const QString TwoDownThreeUp = QStringLiteral("二舍三入");
const QString OneDownTwoUp = QStringLiteral("一舍二入");

// Results are compared as text, so padded zeros and a missing minus sign count too. Decimals
// outside 1 to 9 round to a whole number: 12 decimals turn 2.5 into 3 under half up. The cases "on
// the signed value" show that the rules other than half up are not symmetric about zero: under
// 五舍六入 1.234 would give 1.23, while -1.234 gives -1.24.
TEST(RoundByRule, NamedRulesOnDecimalDigits)
{
    struct Case {
        const char* name;
        const char* rule;
        int decimals;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        // 四舍五入: one half-away rounding of the value's shortest decimal text.
        {"1.005 is 1.005, not 1.00499…", "四舍五入", 2, 1.005, "1.01"},
        {"2.675 is 2.675", "四舍五入", 2, 2.675, "2.68"},
        {"0.125", "四舍五入", 2, 0.125, "0.13"},
        {"-0.125 away from zero", "四舍五入", 2, -0.125, "-0.13"},
        {"0.1 + 0.2", "四舍五入", 2, 0.1 + 0.2, "0.30"},
        {"pads decimals", "四舍五入", 5, 1.23, "1.23000"},
        {"zero decimals", "四舍五入", 0, 2.5, "3"},
        {"negative half", "四舍五入", 0, -2.5, "-3"},
        {"twelve decimals means none", "四舍五入", 12, 2.5, "3"},
        {"ten decimals means none", "四舍五入", 10, 1.4, "1"},
        {"negative decimals mean none", "四舍五入", -1, 2.5, "3"},
        {"nine decimals kept", "四舍五入", 9, 0.1234567895, "0.123456790"},
        {"negative to zero has no sign", "四舍五入", 2, -0.001, "0.00"},
        {"zero", "四舍五入", 1, 0.0, "0.0"},
        {"large", "四舍五入", 2, 123456789.125, "123456789.13"},
        {"beyond the mantissa", "四舍五入", 2, 1e20, "100000000000000000000.00"},
        {"unknown rule is half up", "五入", 2, 1.005, "1.01"},
        {"empty rule is half up", "", 2, 2.675, "2.68"},
        // 五舍六入: rounds up from 6, after rounding half up to one decimal more.
        {"1.235 down", "五舍六入", 2, 1.235, "1.23"},
        {"1.236 up", "五舍六入", 2, 1.236, "1.24"},
        {"1.2355 first becomes 1.236", "五舍六入", 2, 1.2355, "1.24"},
        {"-1.235 on the signed value", "五舍六入", 2, -1.235, "-1.24"},
        {"-1.236 on the signed value", "五舍六入", 2, -1.236, "-1.24"},
        {"-1.234 on the signed value", "五舍六入", 2, -1.234, "-1.24"},
        {"-1.233 on the signed value", "五舍六入", 2, -1.233, "-1.23"},
        {"six decimals", "五舍六入", 6, 1.0000004, "1.000000"},
        {"0.5 to none", "五舍六入", 0, 0.5, "0"},
        {"0.6 to none", "五舍六入", 0, 0.6, "1"},
        {"twelve decimals means none", "五舍六入", 12, 2.5, "2"},
        {"already short", "五舍六入", 2, 1.2, "1.20"},
        {"zero stays zero", "五舍六入", 2, 0.0, "0.00"},
        // 三舍四入: rounds up from 4.
        {"1.234 up", "三舍四入", 2, 1.234, "1.24"},
        {"1.233 down", "三舍四入", 2, 1.233, "1.23"},
        {"-1.234 on the signed value", "三舍四入", 2, -1.234, "-1.23"},
        {"-1.235 on the signed value", "三舍四入", 2, -1.235, "-1.23"},
        {"-1.236 on the signed value", "三舍四入", 2, -1.236, "-1.24"},
        {"seven decimals", "三舍四入", 7, 0.00000004, "0.0000001"},
        {"negative already short", "三舍四入", 1, -1.2, "-1.2"},
        // 二舍三入: rounds up from 3.
        {"12.3 up", "二舍三入", 0, 12.3, "13"},
        {"12.2 down", "二舍三入", 0, 12.2, "12"},
        {"1.23 to one decimal", "二舍三入", 1, 1.23, "1.3"},
        {"-12.3 on the signed value", "二舍三入", 0, -12.3, "-12"},
        {"-12.8 on the signed value", "二舍三入", 0, -12.8, "-13"},
        {"twelve decimals means none", "二舍三入", 12, 2.5, "3"},
        // 一舍二入: rounds up from 2.
        {"1.221 down", "一舍二入", 2, 1.221, "1.22"},
        {"1.222 up", "一舍二入", 2, 1.222, "1.23"},
        {"-1.222 on the signed value", "一舍二入", 2, -1.222, "-1.22"},
        {"-1.228 on the signed value", "一舍二入", 2, -1.228, "-1.23"},
        {"rounding to the extra decimal first", "一舍二入", 1, 1.115, "1.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RoundByRule(c.decimals, QString::fromUtf8(c.rule), c.value), QString::fromLatin1(c.expected));
    }
}

// The result is a bare 0, without the two decimals asked for.
TEST(RoundByRule, NonFiniteGivesZero)
{
    EXPECT_EQ(RoundByRule(2, HalfUp, std::nan("")), QStringLiteral("0"));
    EXPECT_EQ(RoundByRule(2, FiveDownSixUp, INFINITY), QStringLiteral("0"));
}

// The same rules on a Decimal. RoundByRule gives text padded to the decimals asked for, even nine,
// while RoundDecimalByRule gives a Decimal again, whose text stops at eight: 1.5 rounded to nine
// decimals reads 1.50000000.
TEST(RoundByRule, DecimalFormsAgreeWithTheDoubleForm)
{
    struct Case {
        const char* name;
        const char* value;
        int decimals;
        const char* rule;
        const char* expected;
    };
    const Case cases[] = {
        {"half up", "2.675", 2, "四舍五入", "2.68"},
        {"five-six", "-1.235", 2, "五舍六入", "-1.24"},
        {"nine decimals of an eight-decimal value", "0.12345678", 9, "三舍四入", "0.123456780"},
        {"most negative mantissa", "-92233720368.54775808", 2, "一舍二入", "-92233720368.55"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decimal v = *Decimal::parse(std::string_view(c.value));
        EXPECT_EQ(RoundByRule(c.decimals, QString::fromUtf8(c.rule), v), QString::fromLatin1(c.expected));
    }
    EXPECT_EQ(RoundDecimalByRule(2, FiveDownSixUp, *Decimal::parse(std::string_view("1.2355"))).toStdString(), "1.24");
    EXPECT_EQ(RoundDecimalByRule(9, HalfUp, *Decimal::parse(std::string_view("1.5"))).toStdString(), "1.50000000");
    EXPECT_EQ(RoundDecimalByRule(0, HalfUp, *Decimal::parse(std::string_view("-0.4"))).toStdString(), "0");
}

// A reference done on decimal strings: the value's shortest fixed-notation text, rounded
// and shifted digit by digit.
struct DecimalString {
    // The sign is kept apart from the digits and may stay set while they are all zero; Text drops
    // it then, so -0.001 to two decimals reads 0.00.
    bool negative = false;
    std::string digits; // integer of units, no sign
    // How many of the digits stand after the point: 1.005 is held as digits 1005 with scale 3.
    int scale = 0;
};

DecimalString FromDouble(double v)
{
    // Fixed notation without a precision gives the shortest digits that read back as the same
    // double, so 1.005 is 1.005 here and not 1.00499. The buffer has room for the roughly 310
    // digits of the largest doubles and for the long run of zeros in the smallest.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    std::string s(buf, res.ptr);
    DecimalString d;
    if (s[0] == '-') {
        d.negative = true;
        s.erase(0, 1);
    }
    auto point = s.find('.');
    if (point == std::string::npos) {
        d.digits = s;
    } else {
        d.scale = static_cast<int>(s.size() - point - 1);
        d.digits = s.substr(0, point) + s.substr(point + 1);
    }
    return d;
}

void Increment(std::string& digits)
{
    // Carries from the last digit leftwards: 129 becomes 130. When all the digits are nines they
    // have turned to zeros by the end of the loop, and a 1 is put in front: 99 becomes 100.
    for (int i = static_cast<int>(digits.size()) - 1; i >= 0; --i) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(0, 1, '1');
}

void Decrement(std::string& digits) // digits > 0
{
    // Borrows from the last digit leftwards and keeps the length, so 100 becomes 099; Text strips
    // the leading zero later. Zero would wrap round to nines, which is why AddUnits asks IsZero
    // first.
    for (int i = static_cast<int>(digits.size()) - 1; i >= 0; --i) {
        if (digits[i] != '0') {
            --digits[i];
            return;
        }
        digits[i] = '9';
    }
}

bool IsZero(const std::string& digits)
{
    return digits.find_first_not_of('0') == std::string::npos;
}

// Rounds the magnitude to k decimals and leaves the sign alone, which makes it half away from
// zero. A value with fewer decimals is padded with zeros, so the result has scale k either way.
DecimalString RoundHalfAway(DecimalString d, int k)
{
    if (d.scale <= k) {
        d.digits.append(static_cast<std::size_t>(k - d.scale), '0');
    } else {
        // The first digit cut off alone decides. For 0.125 to two decimals the digits are 0125 and
        // keep is 3; the digit at 3 is 5, so 012 goes up to 013, read as 0.13.
        const std::size_t keep = d.digits.size() - static_cast<std::size_t>(d.scale - k);
        const bool up = d.digits[keep] >= '5';
        d.digits = d.digits.substr(0, keep);
        if (d.digits.empty())
            d.digits = "0";
        if (up)
            Increment(d.digits);
    }
    d.scale = k;
    return d;
}

// Adds n (|n| <= 9) units of the last decimal to the signed value.
DecimalString AddUnits(DecimalString d, int n)
{
    // Goes one unit at a time because the value may cross zero on the way. Adding to a negative
    // value shrinks its magnitude; once that is zero the sign turns and the magnitude grows. From
    // -1 unit, adding 2 goes through 0 to 1.
    for (; n > 0; --n) {
        if (d.negative && !IsZero(d.digits)) {
            Decrement(d.digits);
        } else {
            d.negative = false;
            Increment(d.digits);
        }
    }
    for (; n < 0; ++n) {
        if (!d.negative && !IsZero(d.digits)) {
            Decrement(d.digits);
        } else {
            d.negative = true;
            Increment(d.digits);
        }
    }
    return d;
}

std::string Text(DecimalString d)
{
    // Leading zeros can come from a borrow or from a value below one, so they are stripped before
    // the sign and the length are judged.
    auto first = d.digits.find_first_not_of('0');
    d.digits = first == std::string::npos ? std::string("0") : d.digits.substr(first);
    if (d.digits == "0")
        d.negative = false;
    // At least one digit has to stand before the point. With scale 2 the digits 5 become 005,
    // which reads 0.05 once the point is in.
    if (static_cast<int>(d.digits.size()) <= d.scale)
        d.digits.insert(0, static_cast<std::size_t>(d.scale + 1) - d.digits.size(), '0');
    if (d.scale > 0)
        d.digits.insert(d.digits.size() - static_cast<std::size_t>(d.scale), 1, '.');
    return (d.negative ? "-" : "") + d.digits;
}

// What RoundByRule should give, with rule as an index into the list of the test below. Index 0 is
// half up and 5 the empty rule, which counts as half up too; both round once.
std::string Reference(int decimals, int rule, double value)
{
    if (decimals < 1 || decimals > 9)
        decimals = 0;
    // Units added at the extra decimal, by rule index, so that the digit from which the rule
    // rounds up becomes a 5. For 五舍六入 it is -1: 6 turns into 5 and goes up, 5 turns into 4 and
    // goes down.
    static const int shifts[] = {0, -1, 1, 2, 3};
    const DecimalString v = FromDouble(value);
    if (rule == 0 || rule >= 5)
        return Text(RoundHalfAway(v, decimals));
    // The order matters: round to one decimal more, shift, round again. With 五舍六入 and two
    // decimals, 1.2355 becomes 1.236, then 1.235, then 1.24. The shift is added to the signed
    // value, so -1.234 becomes -1.235 and then -1.24.
    return Text(RoundHalfAway(AddUnits(RoundHalfAway(v, decimals + 1), shifts[rule]), decimals));
}

TEST(RoundByRule, AgreesWithADecimalStringReferenceOnAMillionValues)
{
    const QString rules[] = {HalfUp, FiveDownSixUp, ThreeDownFourUp, TwoDownThreeUp, OneDownTwoUp, QString()};
    // A fixed seed, so a mismatch can be met again on the next run.
    std::mt19937_64 rng(20240611);
    std::uniform_int_distribution<long long> mantissa(-2000000000LL, 2000000000LL);
    std::uniform_int_distribution<int> power(0, 9);
    // Reaches past both ends of 1 to 9, so the fallback to whole numbers is compared as well.
    std::uniform_int_distribution<int> decimalsPick(-1, 12);
    std::uniform_int_distribution<int> rulePick(0, 5);
    std::uniform_real_distribution<double> wide(-1e6, 1e6);
    int mismatches = 0;
    // Gives up after about ten mismatches, so that a broken rule does not flood the output.
    for (int i = 0; i < 1000000 && mismatches < 10; ++i) {
        double value;
        switch (i % 3) {
        case 0: // short decimals, the everyday amounts
            value = static_cast<double>(mantissa(rng)) / std::pow(10.0, power(rng));
            break;
        case 1: // exact ties of some decimal
            // The added half puts a 5 behind the last decimal: mantissa 12 and power 1 give 1.25.
            value = (static_cast<double>(mantissa(rng)) + 0.5) / std::pow(10.0, power(rng));
            break;
        default: // full 17-digit doubles
            value = wide(rng);
            break;
        }
        const int decimals = decimalsPick(rng);
        const int rule = rulePick(rng);
        const QString got = RoundByRule(decimals, rules[rule], value);
        const std::string want = Reference(decimals, rule, value);
        if (got.toStdString() != want) {
            ++mismatches;
            ADD_FAILURE() << "value " << value << " decimals " << decimals << " rule " << rule << ": got "
                          << got.toStdString() << ", want " << want;
        }
        // The Decimal form gives the same text wherever the value fits a Decimal exactly.
        if (i % 3 == 0) {
            const auto d = Decimal::fromDouble(value);
            // Values that do not come back from Decimal unchanged are left out, since the two
            // forms would then be rounding different numbers.
            if (d && d->toDouble() == value && RoundByRule(decimals, rules[rule], *d) != got) {
                ++mismatches;
                ADD_FAILURE() << "Decimal form differs for " << value;
            }
        }
    }
}

// Digits are read in groups of four, and an empty group is passed over with a single 零:
// 200000000005 has nothing in its 万 group and reads 贰仟亿零伍元整. 整 closes an amount without fen. The
// amount is first rounded to fen, so 0.125 reads as 0.13. What comes to zero, and a text that is
// no number, gives empty words, not a missing result.
TEST(AmountInWords, ChineseCapitals)
{
    struct Case {
        const char* name;
        const char* amount;
        const char* expected;
    };
    const Case cases[] = {
        {"zero inside a group", "5608.73", "伍仟陆佰零捌元柒角叁分"},
        {"leading zero of the unit group", "10510", "壹万零伍佰壹拾元整"},
        {"hundred million", "100000000", "壹亿元整"},
        {"zero group then hundreds", "100000500", "壹亿零伍佰元整"},
        {"zero group then thousands", "100001000", "壹亿零壹仟元整"},
        {"ten thousand after hundred million", "100010000", "壹亿零壹万元整"},
        {"zero group then units", "200000000005", "贰仟亿零伍元整"},
        {"fen only", "0.05", "零伍分"},
        {"jiao only", "0.5", "伍角整"},
        {"yuan and fen", "10.05", "壹拾元零伍分"},
        {"separators", "1,000,000.00", "壹佰万元整"},
        {"currency sign", "￥1,234.56", "壹仟贰佰叁拾肆元伍角陆分"},
        {"negative", "-10.5", "负壹拾元伍角整"},
        {"negative below one yuan", "-0.5", "负伍角整"},
        {"negative fen", "-0.05", "负零伍分"},
        {"rounded to fen", "0.125", "壹角叁分"},
        {"zero inside the thousands", "1001", "壹仟零壹元整"},
        {"largest", "999999999999.99", "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        {"zero", "0", ""},
        {"empty", "", ""},
        {"below a fen", "0.001", ""},
        {"negative below a fen", "-0.001", ""},
        {"not a number", "abc", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto words = AmountInWords(QString::fromUtf8(c.amount));
        ASSERT_TRUE(words.has_value());
        EXPECT_EQ(*words, QString::fromUtf8(c.expected));
    }
}

TEST(AmountInWords, RefusesTwelveDigitsOrMore)
{
    for (const char* amount : {"1000000000000", "-1000000000000", "999999999999.995", "1e400", "99999999999999999999999"}) {
        SCOPED_TRACE(amount);
        EXPECT_FALSE(AmountInWords(QString::fromLatin1(amount)).has_value());
    }
}

} // namespace

namespace {

// Texts at the edges of what an amount can be: the words, the number read back and, where
// a rule is named, the text rounded by it. Nothing here may throw.
TEST(MoneyEdges, HugeValuesAndLongDecimalsAsWordsNumbersAndRules)
{
    struct Case {
        const char* name;
        const char* text;
        const char* words;  // nullptr: out of range
        const char* number; // MoneyTextToNumber, as text
        const char* rule;   // nullptr: no rounding case
        int decimals;
        const char* rounded;
    };
    // The number keeps at most eight decimals, but words and rounding must start from the text, or
    // they would round twice. For 1.235499999 the number is 1.23550000, which 五舍六入 would take to
    // 1.24; the text gives 1.235 at three decimals, then 1.234, then 1.23.
    const Case cases[] = {
        {"ten to the seventeenth", "100000000000000000", nullptr, "100000000000000000", nullptr, 0, nullptr},
        {"ten to the seventeenth written short", "1e17", nullptr, "100000000000000000", nullptr, 0, nullptr},
        {"nine decimals rounded once", "1.234999999", "壹元贰角叁分", "1.23500000", "四舍五入", 2, "1.23"},
        {"negative beyond ten to the sixteenth", "-123456789012345678", nullptr, "-123456789012345678", "四舍五入", 2,
         "-123456789012345678.00"},
        {"positive beyond 64 bits", "92233720368547758070", nullptr, "92233720368547758070", nullptr, 0, nullptr},
        // The sign before "￥" goes with everything before it, as for every money text.
        {"negative beyond 64 bits with separators", "-￥92,233,720,368,547,758,070.5", nullptr, "92233720368547758070.5",
         nullptr, 0, nullptr},
        {"twelve digits and eight decimals", "123456789012.12345678", "壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰元壹角贰分",
         "123456789012.12345678", "四舍五入", 8, "123456789012.12345678"},
        {"twelve nines round to thirteen digits", "-999999999999.99999999", nullptr, "-999999999999.99999999", nullptr, 0,
         nullptr},
        {"nine decimals below the twelve-digit limit", "999999999999.994999999",
         "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分", "999999999999.99500000", nullptr, 0, nullptr},
        {"five-six below its boundary", "1.235499999", "壹元贰角肆分", "1.23550000", "五舍六入", 2, "1.23"},
        {"five-six at its boundary", "1.2355", "壹元贰角肆分", "1.2355", "五舍六入", 2, "1.24"},
        {"three-four below its boundary", "1.233499999", "壹元贰角叁分", "1.23350000", "三舍四入", 2, "1.23"},
        {"two-three below its boundary", "1.232499999", "壹元贰角叁分", "1.23250000", "二舍三入", 2, "1.23"},
        {"one-two below its boundary", "1.231499999", "壹元贰角叁分", "1.23150000", "一舍二入", 2, "1.23"},
        {"one-two at its boundary, eleven decimals", "-1.23150000001", "负壹元贰角叁分", "-1.23150000", "一舍二入", 2,
         "-1.23"},
        {"half-up at eight decimals from eleven", "0.00000000499", "", "0.00000000", "四舍五入", 8, "0.00000000"},
        {"seven decimals by three-four from ten", "0.0000000349", "", "0.00000003", "三舍四入", 7, "0.0000000"},
        {"far beyond every mantissa", "1e60", nullptr, "0", "四舍五入", 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        std::optional<QString> words;
        ASSERT_NO_THROW(words = AmountInWords(text));
        if (c.words) {
            ASSERT_TRUE(words.has_value());
            EXPECT_EQ(*words, QString::fromUtf8(c.words));
        } else {
            EXPECT_FALSE(words.has_value());
        }
        Decimal number;
        ASSERT_NO_THROW(number = MoneyTextToNumber(text));
        EXPECT_EQ(number.toStdString(), c.number);
        if (c.rule) {
            std::optional<QString> rounded;
            ASSERT_NO_THROW(rounded = RoundTextByRule(c.decimals, QString::fromUtf8(c.rule), text));
            // Where a rule is named but no rounded text is given, the refusal itself is expected,
            // as for 1e60, whose number reads 0.
            EXPECT_EQ(rounded, c.rounded ? std::optional<QString>(QString::fromUtf8(c.rounded)) : std::nullopt);
        }
    }
}

} // namespace
