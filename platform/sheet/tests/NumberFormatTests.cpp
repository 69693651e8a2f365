/*
 * Checks, from tables of cases, how number formats and raw numbers turn into dates and text. One
 * test asks which kind of date a format means, one turns serial day numbers into calendar dates,
 * and one turns doubles into plain digits. The cases are independent, and each puts its name into
 * the failure message.
 */
#include "platform/sheet/NumberFormat.h"

#include <gtest/gtest.h>

using namespace zq;

namespace {

using K = SheetDateKind;

// Only letters that act as date codes count: those in quotes, in colour or condition brackets,
// after a backslash, or after "_" and "*" do not. Ids 31 and 32 are dates or times without a code,
// but a code in the file wins: 31 with "0.00" is a number.
TEST(NumberFormat, DatesAreToldByTheFormat)
{
    struct Case {
        const char* name;
        int id;
        const char* code;
        std::optional<SheetDateKind> kind;
    } const cases[] = {
        {"general", 0, "", std::nullopt},
        {"built-in number", 2, "", std::nullopt},
        {"built-in date", 14, "", K::Date},
        {"built-in date, the file's own code", 14, "m/d/yyyy", K::Date},
        {"built-in time", 20, "", K::Time},
        {"built-in date and time", 22, "", K::DateTime},
        {"built-in minutes and seconds", 47, "", K::Time},
        {"text format", 49, "", std::nullopt},
        {"East Asian date without a code", 31, "", K::Date},
        {"East Asian time without a code", 32, "", K::Time},
        {"East Asian id with a number's code", 31, "0.00", std::nullopt},
        {"custom date", 164, "yyyy\\-mm\\-dd", K::Date},
        {"upper case", 164, "YYYY/MM/DD", K::Date},
        {"custom date and time", 164, "yyyy-mm-dd hh:mm:ss", K::DateTime},
        {"custom time", 164, "hh:mm", K::Time},
        {"elapsed hours", 164, "[h]:mm:ss", K::Time},
        {"month alone", 164, "mmmm", K::Date},
        {"Chinese date", 164, "yyyy\"年\"m\"月\"d\"日\"", K::Date},
        {"locale bracket", 164, "[$-804]yyyy-m-d", K::Date},
        {"quoted letters", 164, "0.0\" days\"", std::nullopt},
        {"bracketed colour", 164, "[Red]0.00", std::nullopt},
        {"condition and colour", 164, "[<0][RED]\\-0.00;0.0\" days\"", std::nullopt},
        {"escaped letter", 164, "0\\d", std::nullopt},
        {"padding and fill", 164, "_s0*h", std::nullopt},
        {"number with a text section", 164, "#,##0.00;-#,##0.00;@", std::nullopt},
        {"unclosed quote", 164, "0\"d", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DateKindOfFormat(c.id, QString::fromUtf8(c.code)), c.kind);
    }
}

// The 1900 system counts a 29 February 1900 that never was: 59 is 28 February, 60 gives no date,
// 61 is 1 March. The fraction is the time of day: 0.34375 of 24 hours is 8.25 hours, 08:15. Times
// round to the second, which can carry into the next day.
TEST(NumberFormat, SerialsBecomeTheDatesTheSpreadsheetShows)
{
    struct Case {
        const char* name;
        double serial;
        bool date1904;
        const char* shown; // "" for no date
    } const cases[] = {
        {"first day", 1, false, "1900-01-01 00:00:00"},
        {"last day before the phantom", 59, false, "1900-02-28 00:00:00"},
        {"the phantom 29 February", 60, false, ""},
        {"first of March 1900", 61, false, "1900-03-01 00:00:00"},
        {"a date", 44270, false, "2021-03-15 00:00:00"},
        {"date and time to the second", 44166.6041666667, false, "2020-12-01 14:30:00"},
        {"a time alone", 0.34375, false, "1899-12-31 08:15:00"},
        {"rounds up into the next day", 44270.999999999, false, "2021-03-16 00:00:00"},
        {"1904 system", 0, true, "1904-01-01 00:00:00"},
        {"1904 system later", 43000.5, true, "2021-09-23 12:00:00"},
        {"last day", 2958465, false, "9999-12-31 00:00:00"},
        {"past the last day", 2958466, false, ""},
        {"negative", -1, false, ""},
        {"not a number", std::nan(""), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dt = DateTimeOfSerial(c.serial, c.date1904);
        // No date becomes a null QString, which compares equal to the empty text in the table.
        EXPECT_EQ(dt ? dt->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(), QString::fromLatin1(c.shown));
    }
}

// Text never takes an exponent, for large or small values, and negative zero loses its sign.
TEST(NumberFormat, NumbersReadAsPlainText)
{
    struct Case {
        const char* name;
        double value;
        const char* text;
    } const cases[] = {
        {"integer", 12, "12"},
        {"decimal", 89.5, "89.5"},
        {"tenth", 0.1, "0.1"},
        {"negative", -0.25, "-0.25"},
        {"negative zero", -0.0, "0"},
        {"phone number", 13912345678, "13912345678"},
        {"no exponent for millions", 1e6, "1000000"},
        {"small", 1e-7, "0.0000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NumberText(c.value), QString::fromLatin1(c.text));
    }
}

} // namespace
