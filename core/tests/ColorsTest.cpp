/*
 * Checks that colour texts are read, shown and written back without losing the form they came in.
 * ReadColorText gives a value, a form and a QColor or an error; WriteColorText and ColorToText go
 * the other way. The tables cover names, hex and decimal, then the colour shown on screen, then
 * the texts that must be refused.
 */
#include "core/Colors.h"

#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

TEST(ColorTexts, EveryFormRoundTripsInTheFormItWasRead)
{
    struct Case {
        const char* name;
        const char* text;
        quint32 value;
        ColorTextForm form;
        const char* written;
    };
    // The value holds red in its lowest byte, so clRed is 0x0000FF. A signed decimal is the same
    // 32 bits read as a signed number: -2147483643 + 4294967296 = 2147483653, which is 0x80000005.
    // Hex is written back as eight upper-case digits, and names in their listed spelling.
    const Case cases[] = {
        {"a named colour", "clRed", 0x0000FF, ColorTextForm::Name, "clRed"},
        {"a name in another case", "CLMONEYGREEN", 0xC0DCC0, ColorTextForm::Name, "clMoneyGreen"},
        {"a system colour by name", "clWindow", 0x80000005, ColorTextForm::Name, "clWindow"},
        {"the button face", "clBtnFace", 0x8000000F, ColorTextForm::Name, "clBtnFace"},
        {"an alias is written by its first name", "clLtGray", 0xC0C0C0, ColorTextForm::Name, "clSilver"},
        {"hex, eight digits", "$000000FF", 0x0000FF, ColorTextForm::Hex, "$000000FF"},
        {"hex of a colour without a name", "$00C08000", 0xC08000, ColorTextForm::Hex, "$00C08000"},
        {"hex in lower case and short", "$fefcda", 0xFEFCDA, ColorTextForm::Hex, "$00FEFCDA"},
        {"hex of a named colour stays hex", "$00FFFFFF", 0xFFFFFF, ColorTextForm::Hex, "$00FFFFFF"},
        {"hex of a system colour", "$80000005", 0x80000005, ColorTextForm::Hex, "$80000005"},
        {"decimal", "15792383", 0xF0F8FF, ColorTextForm::Decimal, "15792383"},
        {"decimal zero is black", "0", 0x000000, ColorTextForm::Decimal, "0"},
        {"decimal of a system colour, signed", "-2147483643", 0x80000005, ColorTextForm::Decimal, "-2147483643"},
        {"blanks around", " clRed ", 0x0000FF, ColorTextForm::Name, "clRed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ColorTextResult r = ReadColorText(QString::fromLatin1(c.text));
        ASSERT_TRUE(r.Ok) << r.Error.toStdString();
        EXPECT_EQ(r.Colour.Value, c.value);
        EXPECT_EQ(r.Colour.Form, c.form);
        EXPECT_EQ(WriteColorText(r.Colour), QString::fromLatin1(c.written));
        // Writing may change the text, as clLtGray becomes clSilver, so the written text is read
        // once more to show that value and form are stable from then on.
        const ColorTextResult again = ReadColorText(WriteColorText(r.Colour));
        ASSERT_TRUE(again.Ok);
        EXPECT_EQ(again.Colour.Value, c.value);
        EXPECT_EQ(again.Colour.Form, c.form);
    }
}

TEST(ColorTexts, ColoursShowAsTheirValuesSay)
{
    const struct {
        const char* text;
        QColor shown;
    } cases[] = {
        {"$000000FF", QColor(255, 0, 0)},
        {"clRed", QColor(255, 0, 0)},
        {"255", QColor(255, 0, 0)},
        {"$00FF0000", QColor(0, 0, 255)},
        {"clSkyBlue", QColor(0xA6, 0xCA, 0xF0)},
        {"clWindow", QGuiApplication::palette().color(QPalette::Active, QPalette::Base)},
        {"clBtnFace", QGuiApplication::palette().color(QPalette::Active, QPalette::Button)},
        {"clHighlight", QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ColorTextResult r = ReadColorText(QString::fromLatin1(c.text));
        ASSERT_TRUE(r.Ok);
        EXPECT_EQ(r.Colour.Color, c.shown);
    }
    EXPECT_EQ(ColorToText(QColor(255, 0, 0)), QStringLiteral("clRed"));
    // Blue comes first in the hex digits: red 1, green 2, blue 3 gives 03 02 01.
    EXPECT_EQ(ColorToText(QColor(1, 2, 3)), QStringLiteral("$00030201"));
    EXPECT_EQ(WriteColorText(0x030201, ColorTextForm::Name), QStringLiteral("$00030201")) << "no name: hex";
}

TEST(ColorTexts, AnUnreadableTextIsRefusedNeverBlack)
{
    // Among these are a hex text of nine digits, a C-style prefix, a decimal too large for 32
    // bits, and -2147483649, one below the smallest signed 32-bit number.
    const char* texts[] = {
        "",           "   ",        "red",         "clDefault",  "clRedd",     "$",          "$GG",
        "$123456789", "0x0000FF",   "12abc",       "1.5",        "99999999999", "$01000005", "$80000019",
        "$80FF0005",  "$40000000",  "-2147483649",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const ColorTextResult r = ReadColorText(QString::fromLatin1(text));
        EXPECT_FALSE(r.Ok);
        // Black is a valid colour with the value 0, so a refusal has to show as an invalid QColor
        // for a caller to tell the two apart.
        EXPECT_FALSE(r.Colour.Color.isValid());
        EXPECT_FALSE(r.Error.isEmpty());
    }
}

} // namespace
