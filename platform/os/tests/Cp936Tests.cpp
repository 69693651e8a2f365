#include "platform/os/Cp936.h"

#include <gtest/gtest.h>

using namespace zq;

TEST(Cp936, EncodesAndDecodes)
{
    EXPECT_EQ(ToCp936(QStringLiteral("备份文件")), QByteArray("\xb1\xb8\xb7\xdd\xce\xc4\xbc\xfe"));
    EXPECT_EQ(ToCp936(QStringLiteral("/data/zqroom.db")), QByteArray("/data/zqroom.db"));
    EXPECT_EQ(FromCp936("\xce\xef\xd2\xb5\xb9\xab\xcb\xbe"), QStringLiteral("物业公司"));
    // A character CP936 lacks still survives the round trip.
    const QString emoji = QStringLiteral("a\U0001F600b");
    EXPECT_EQ(FromCp936(ToCp936(emoji)), emoji);
    // Bytes that are no text at all still give a text.
    EXPECT_FALSE(FromCp936(QByteArray("\xff\xff\x81", 3)).isEmpty());
}
