/*
 * Checks Decimal, a whole number of units with a scale of zero to eight decimals, from reading
 * text and doubles through arithmetic to formatting. Expected results are mostly compared as text,
 * because equality goes by value and would not notice a lost trailing zero. The tables lean on the
 * edges: rounding half away from zero, the largest mantissa, and intermediate results larger than
 * the mantissa. Refused input gives an empty optional, while arithmetic that cannot be done
 * throws.
 */
#include "core/Decimal.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace {

// Throws on an unreadable text, so a slip in a test table shows up as an error instead of an empty
// optional being read.
Decimal D(const char* text)
{
    auto d = Decimal::parse(std::string_view(text));
    if (!d)
        throw std::invalid_argument(text);
    return *d;
}

TEST(DecimalParse, ReadsTextsAndKeepsTheirScale)
{
    struct Case {
        const char* name;
        const char* text;
        const char* expected; // toStdString, or nullptr when the text is refused
        Decimal::ParseStatus status;
    };
    // The scale is the number of decimals written, up to eight; a ninth is rounded, so 0.123456785
    // becomes 0.12345679. The case with .75 does not fit even when shortened to one decimal: it
    // rounds to units ending in 5728, one above the largest mantissa, which ends in 5727.
    const Case cases[] = {
        {"integer", "1234", "1234", Decimal::ParseStatus::Ok},
        {"two decimals kept", "1.50", "1.50", Decimal::ParseStatus::Ok},
        {"negative", "-0.5", "-0.5", Decimal::ParseStatus::Ok},
        {"plus sign", "+7.25", "7.25", Decimal::ParseStatus::Ok},
        {"leading point", ".5", "0.5", Decimal::ParseStatus::Ok},
        {"trailing point", "5.", "5", Decimal::ParseStatus::Ok},
        {"negative zero has no sign", "-0.00", "0.00", Decimal::ParseStatus::Ok},
        {"exponent", "1.5e3", "1500", Decimal::ParseStatus::Ok},
        {"negative exponent", "125e-2", "1.25", Decimal::ParseStatus::Ok},
        {"nine decimals round half away", "0.123456785", "0.12345679", Decimal::ParseStatus::Ok},
        {"nine decimals round half away, negative", "-0.123456785", "-0.12345679", Decimal::ParseStatus::Ok},
        {"tiny value is zero", "1e-30", "0.00000000", Decimal::ParseStatus::Ok},
        {"beyond 64 bits", "9223372036854775808", "9223372036854775808", Decimal::ParseStatus::Ok},
        {"twelve digits and eight decimals", "123456789012.12345678", "123456789012.12345678", Decimal::ParseStatus::Ok},
        {"largest mantissa", "170141183460469231731687303715884105727", "170141183460469231731687303715884105727",
         Decimal::ParseStatus::Ok},
        {"smallest mantissa", "-170141183460469231731687303715884105727", "-170141183460469231731687303715884105727",
         Decimal::ParseStatus::Ok},
        {"one past the mantissa", "170141183460469231731687303715884105728", nullptr, Decimal::ParseStatus::OutOfRange},
        {"rounding up past the mantissa", "17014118346046923173168730371588410572.75", nullptr,
         Decimal::ParseStatus::OutOfRange},
        {"far past the mantissa", "1e39", nullptr, Decimal::ParseStatus::OutOfRange},
        {"huge exponent", "1e400", nullptr, Decimal::ParseStatus::OutOfRange},
        {"empty", "", nullptr, Decimal::ParseStatus::Invalid},
        {"letters", "abc", nullptr, Decimal::ParseStatus::Invalid},
        {"inf", "inf", nullptr, Decimal::ParseStatus::Invalid},
        {"nan", "nan", nullptr, Decimal::ParseStatus::Invalid},
        {"lone sign", "-", nullptr, Decimal::ParseStatus::Invalid},
        {"lone point", ".", nullptr, Decimal::ParseStatus::Invalid},
        {"exponent without digits", "1e", nullptr, Decimal::ParseStatus::Invalid},
        {"blank inside", "1 2", nullptr, Decimal::ParseStatus::Invalid},
        {"thousands separator", "1,000", nullptr, Decimal::ParseStatus::Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decimal::ParseStatus status = Decimal::ParseStatus::Ok;
        // On refusal the status separates a text that is no number from a number that is too
        // large, which the empty optional alone cannot do.
        auto d = Decimal::parse(std::string_view(c.text), &status);
        EXPECT_EQ(status, c.status);
        if (c.expected) {
            ASSERT_TRUE(d.has_value());
            EXPECT_EQ(d->toStdString(), c.expected);
        } else {
            EXPECT_FALSE(d.has_value());
        }
    }
}

TEST(DecimalParse, QStringFormReadsTheSame)
{
    EXPECT_EQ(Decimal::parse(QStringLiteral("-12.340"))->toStdString(), "-12.340");
    EXPECT_FALSE(Decimal::parse(QStringLiteral("１２")).has_value()); // full-width digits are not digits here
}

TEST(DecimalFromDouble, UsesTheShortestDecimalText)
{
    struct Case {
        const char* name;
        double value;
        const char* expected;
    };
    // The double nearest to 2.675 lies slightly below it, but its shortest text is 2.675, and that
    // is what counts. 0.1 + 0.2 is 0.30000000000000004, which rounds to eight decimals and then
    // loses its trailing zeros, leaving 0.3.
    const Case cases[] = {
        {"2.675 stays 2.675", 2.675, "2.675"},
        {"1.005 stays 1.005", 1.005, "1.005"},
        {"sum of tenths", 0.1 + 0.2, "0.3"},
        {"negative", -1234.5, "-1234.5"},
        {"integer", 1e15, "1000000000000000"},
        {"zero", 0.0, "0"},
        {"negative zero", -0.0, "0"},
        {"eight decimals", 0.00000004, "0.00000004"},
        {"beyond eight decimals rounds", 0.000000125, "0.00000013"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = Decimal::fromDouble(c.value);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->toStdString(), c.expected);
    }
    EXPECT_FALSE(Decimal::fromDouble(std::numeric_limits<double>::infinity()).has_value());
    EXPECT_FALSE(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()).has_value());
    // The limit is about 1.7e38, so 1e30 still fits and 1e40 gives nothing.
    EXPECT_EQ(Decimal::fromDouble(1e30)->toStdString(), "1000000000000000000000000000000");
    EXPECT_FALSE(Decimal::fromDouble(1e40).has_value());
}

TEST(DecimalArithmetic, IsExact)
{
    struct Case {
        const char* name;
        const char* a;
        char op;
        const char* b;
        const char* expected;
    };
    // Sums take the larger scale: 1.10 - 2.5 is -1.40. Products add the scales and round past
    // eight: 12.34 * 0.05 keeps four decimals as 0.6170, while 0.12345 * 0.0001 is 0.000012345 and
    // becomes 0.00001235. The product of the two largest amounts needs about 1e40 units before it
    // is rounded, more than the mantissa holds, so the step in between must be wider than the
    // result.
    const Case cases[] = {
        {"tenths add up", "0.1", '+', "0.2", "0.3"},
        {"sum of the largest amounts", "999999999999.99999999", '+', "999999999999.99999999", "1999999999999.99999998"},
        {"difference past twelve digits", "-999999999999.99999999", '-', "0.00000001", "-1000000000000.00000000"},
        // The product has sixteen decimals before it is brought back to eight.
        {"product at eight decimals each", "999999999999.99999999", '*', "999999999999.99999999",
         "999999999999999999980000.00000000"},
        {"product rounds once", "123456789012.12345678", '*', "0.00000001", "1234.56789012"},
        {"beyond 64 bits", "9223372036854775807", '+', "1", "9223372036854775808"},
        {"scales align", "1.5", '+', "2.25", "3.75"},
        {"subtract to negative", "1.10", '-', "2.5", "-1.40"},
        {"multiply keeps decimals", "12.34", '*', "0.05", "0.6170"},
        {"multiply negative", "-1.5", '*', "2.00", "-3.000"},
        {"multiply beyond eight decimals rounds", "0.00001", '*', "0.00005", "0.00000000"},
        {"multiply beyond eight decimals rounds up", "0.12345", '*', "0.0001", "0.00001235"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decimal a = D(c.a), b = D(c.b);
        const Decimal r = c.op == '+' ? a + b : (c.op == '-' ? a - b : a * b);
        EXPECT_EQ(r.toStdString(), c.expected);
    }
}

TEST(DecimalArithmetic, OverflowThrows)
{
    const Decimal max = Decimal::fromUnits(std::numeric_limits<Decimal::Units>::max(), 0);
    EXPECT_THROW(max + Decimal(1), std::overflow_error);
    // Subtracting 2 goes past even the smallest value of the underlying integer type, not merely
    // past the smallest mantissa.
    EXPECT_THROW(-max - Decimal(2), std::overflow_error);
    EXPECT_THROW(max * Decimal(2), std::overflow_error);
    // The range is symmetric: the smallest integer has no positive counterpart, so it is refused
    // and negation cannot overflow.
    EXPECT_THROW(Decimal::fromUnits(std::numeric_limits<Decimal::Units>::min(), 0), std::overflow_error);
    // Eight decimals would turn 1e31 into 1e39 units, beyond the limit of about 1.7e38. Adding
    // decimals can therefore overflow although the value stays the same.
    EXPECT_THROW(D("1e31").rounded(8), std::overflow_error);
    EXPECT_THROW(Decimal::fromUnits(1, 9), std::invalid_argument);
    EXPECT_EQ((-max).toStdString(), "-170141183460469231731687303715884105727");
    // What reaches the clerk through the exception handler is in Chinese.
    try {
        (void)(max * Decimal(2));
    } catch (const std::overflow_error& e) {
        // Looks at the text alone; that the exception is thrown at all is asserted above.
        EXPECT_STREQ(e.what(), "数值太大,超出了能计算的范围");
    }
    try {
        (void)Decimal(1).divided(Decimal(0), 2);
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "除数为零,不能计算");
    }
}

TEST(DecimalArithmetic, TwelveDigitsWithEightDecimalsStayExact)
{
    // Both scales are eight and cancel out, leaving 12345678901212345678 / 2 =
    // 6172839450606172839.
    EXPECT_EQ(D("123456789012.12345678").divided(D("0.00000002"), 8).toStdString(), "6172839450606172839.00000000");
    EXPECT_EQ(D("1").divided(D("170141183460469231731687303715884105727").rounded(0), 0).toStdString(), "0");
    EXPECT_LT(D("-999999999999.99999999"), D("-999999999999.99999998"));
    // The largest 64-bit integer still converts; one more gives an empty optional, not a wrapped
    // number.
    EXPECT_EQ(D("9223372036854775807").toInt64(), std::optional<std::int64_t>(9223372036854775807LL));
    EXPECT_FALSE(D("9223372036854775808").toInt64().has_value());
}

TEST(DecimalArithmetic, DivisionRoundsHalfAwayFromZero)
{
    struct Case {
        const char* name;
        const char* a;
        const char* b;
        int scale;
        const char* expected;
    };
    // 1 / 8 is 0.125 and goes to 0.13, and the negative goes to -0.13, away from zero. A scale of
    // 12 is cut to 8. In the last case the quotient 1e38 would fit by itself, but its eight
    // decimals would need 1e46 units.
    const Case cases[] = {
        {"thirds", "10", "3", 2, "3.33"},
        {"two thirds up", "2", "3", 2, "0.67"},
        {"half away", "1", "8", 2, "0.13"},
        {"negative half away", "-1", "8", 2, "-0.13"},
        {"divisor with decimals", "1.00", "0.25", 0, "4"},
        {"scale above eight clamps", "1", "3", 12, "0.33333333"},
        {"large by small", "100000000000", "0.00000001", 0, "10000000000000000000"},
        {"beyond the mantissa", "1e30", "0.00000001", 8, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.expected)
            EXPECT_EQ(D(c.a).divided(D(c.b), c.scale).toStdString(), c.expected);
        else
            EXPECT_THROW(D(c.a).divided(D(c.b), c.scale), std::overflow_error);
    }
    // A zero written with decimals is still a zero divisor.
    EXPECT_THROW(D("1").divided(D("0.00"), 2), std::domain_error);
}

TEST(DecimalCompare, ByValue)
{
    EXPECT_EQ(D("1.5"), D("1.50"));
    EXPECT_LT(D("-2"), D("-1.99"));
    EXPECT_GT(D("0.00000001"), D("0"));
    EXPECT_EQ(D("0"), D("-0.000"));
    // Bringing both sides to one scale would multiply the largest mantissa by 1e8, which does not
    // fit, so the comparison has to cope with that without overflowing or throwing.
    EXPECT_LT(Decimal::fromUnits(-std::numeric_limits<Decimal::Units>::max(), 8),
              Decimal::fromUnits(std::numeric_limits<Decimal::Units>::max(), 0));
    EXPECT_GT(Decimal::fromUnits(std::numeric_limits<Decimal::Units>::max(), 0),
              Decimal::fromUnits(std::numeric_limits<Decimal::Units>::max(), 8));
}

TEST(DecimalFormat, RoundedAndNormalized)
{
    EXPECT_EQ(D("2.675").rounded(2).toStdString(), "2.68");
    EXPECT_EQ(D("-2.675").rounded(2).toStdString(), "-2.68");
    // rounded also adds decimals when asked for more than there are, and normalized takes trailing
    // zeros away again.
    EXPECT_EQ(D("2.6").rounded(3).toStdString(), "2.600");
    EXPECT_EQ(D("2.600").normalized().toStdString(), "2.6");
    EXPECT_EQ(D("0.000").normalized().toStdString(), "0");
    // A negative value that rounds to zero loses its sign.
    EXPECT_EQ(D("-0.004").rounded(2).toStdString(), "0.00");
    EXPECT_EQ(Decimal::fromUnits(std::numeric_limits<std::int64_t>::min(), 8).toStdString(), "-92233720368.54775808");
    EXPECT_EQ(Decimal::fromUnits(-std::numeric_limits<Decimal::Units>::max(), 8).toStdString(),
              "-1701411834604692317316873037158.84105727");
    EXPECT_EQ(D("-12.5").toString(), QStringLiteral("-12.5"));
    EXPECT_DOUBLE_EQ(D("0.3").toDouble(), 0.3);
    EXPECT_EQ(D("2.675").toDouble(), 2.675);
}

} // namespace
