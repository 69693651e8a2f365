/*
 * Pins down the starting values of the global settings, the conversion between QColor and
 * blue-first colour numbers, and the text formats ServerToday writes.
 */
#include "core/Colors.h"
#include "core/Globals.h"

#include <QDate>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(Globals, InitialValuesBeforeAnyLogon)
{
    EXPECT_EQ(CurrentUserId, QStringLiteral("G001"));
    EXPECT_FALSE(CurrentUserIsAdmin);
    EXPECT_EQ(LanguageCode, QStringLiteral("GB"));
    EXPECT_EQ(SqlDialect, urStandard);
    EXPECT_EQ(ChildWindowTop, 90);
    EXPECT_EQ(EstateRootCaption, QStringLiteral("物业项目"));
    EXPECT_EQ(RepairTitle, QStringLiteral("物业报修"));
    EXPECT_EQ(ParkingTitle, QStringLiteral("停车位"));
    EXPECT_EQ(BillLineSource, 1);
    EXPECT_EQ(MenuLockCount100 + MenuLockCount200 + MenuLockCount10 + MenuLockCount20, 0);
    // 0x00BBGGRR: blue in the high byte.
    EXPECT_EQ(DefaultBrowseColor, QColor(0xFE, 0xFA, 0xF1));
    // QColor takes red first, so these bytes read 0x00F8F7C7 in the layout above.
    EXPECT_EQ(DefaultFocusColor, QColor(0xC7, 0xF7, 0xF8));
}

TEST(Colors, BgrRoundTrip)
{
    for (quint32 bgr : {0x000000u, 0xFFFFFFu, 0xB7FDBEu, 0x123456u}) {
        SCOPED_TRACE(bgr);
        EXPECT_EQ(ColorToBgr(ColorFromBgr(bgr)), bgr);
    }
    // A round trip would also succeed if neither function swapped red and blue, so this line fixes
    // the direction: the low byte is red.
    EXPECT_EQ(ColorFromBgr(0x0000FF), QColor(Qt::red));
}

TEST(ServerToday, WritesIsoDateAndHoursMinutes)
{
    ServerToday();
    EXPECT_EQ(WorkDate, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // Only the form is checked, since the minute depends on when the test runs.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(WorkTime).hasMatch()) << WorkTime.toStdString();
}

} // namespace
