/*
 * Checks that a typed time of day is brought to one form, with two-digit hours and minutes and
 * seconds kept when given, so 9:5 becomes 09:05, and that anything else is refused.
 */
#include "core/TimeText.h"

#include <gtest/gtest.h>

namespace {

TEST(TimeOfDayText, ATimeIsTakenInItsStoredFormAndAnythingElseRefused)
{
    struct Case {
        const char* name;
        const char* typed;
        // Blank input is not a refusal: it must return a value that holds an empty text.
        const char* stored; // nullptr: refused
    };
    const Case cases[] = {
        {"the form stored", "09:30", "09:30"},
        {"one-digit hour", "9:30", "09:30"},
        {"one-digit minute", "9:5", "09:05"},
        {"with seconds", "18:05:07", "18:05:07"},
        {"full-width colon", "9：30", "09:30"},
        {"blanks around", " 23:59 ", "23:59"},
        {"empty stays empty", "", ""},
        {"blanks only", "   ", ""},
        {"four digits without a colon", "0930", nullptr},
        {"hour 24", "24:00", nullptr},
        {"minute 60", "12:60", nullptr},
        {"second 60", "12:00:60", nullptr},
        {"three-digit minute", "12:300", nullptr},
        {"no minute", "12:", nullptr},
        {"no hour", ":30", nullptr},
        {"a dot", "9.30", nullptr},
        {"a sign", "-1:30", nullptr},
        {"words", "上午九点", nullptr},
        {"four parts", "1:2:3:4", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> got = TimeOfDayText(QString::fromUtf8(c.typed));
        if (!c.stored) {
            // The streamed text is evaluated when the check fails, so an empty optional is not
            // dereferenced.
            EXPECT_FALSE(got) << got->toStdString();
            continue;
        }
        // Stops the test before the dereference below if nothing was returned.
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, QString::fromUtf8(c.stored));
    }
}

} // namespace
