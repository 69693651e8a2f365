/*
 * Checks that values written through the registry functions read back, and that a store which
 * cannot be opened is reported in a message box. The fixture points XDG_CONFIG_HOME at a temporary
 * directory before each test and puts the old value back afterwards, so the tests work on
 * zqroom/registry.ini there and not on the user's own settings.
 */
#include "core/Registry.h"

#include "tests/support/Responders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class RegistryValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        saved_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", saved_); }
    QTemporaryDir dir_;
    QByteArray saved_;
};

TEST_F(RegistryValues, WrittenValuesReadBackWithoutMessages)
{
    zqtest::ScopedResponder responder;
    WriteRegString(QStringLiteral("ZQRoomImes"), QStringLiteral("智能ABC"));
    WriteRegStringB(QStringLiteral("ZQRoomColor"), QStringLiteral("16777215"));
    WriteRegString(QStringLiteral("RepMoneyAccountList"), QStringLiteral("x2"));
    EXPECT_EQ(ReadRegString(QStringLiteral("ZQRoomImes")), QStringLiteral("智能ABC"));
    EXPECT_EQ(ReadRegString(QStringLiteral("ZQCharge")), QString());

    struct Case {
        const char* name;
        const char* expected;
    };
    // A whole number comes back as its text; a stored text that is no integer, such as x2, and a
    // name that was not written both give an empty string.
    const Case numbers[] = {
        {"ZQRoomColor", "16777215"},
        {"RepMoneyAccountList", ""}, // not an integer
        {"ZQRoomData", ""},          // missing
    };
    for (const Case& c : numbers) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadRegNumber(QString::fromUtf8(c.name)), QString::fromUtf8(c.expected));
    }
    EXPECT_TRUE(responder.messages().empty());
    EXPECT_TRUE(QFile::exists(QDir(dir_.path()).filePath(QStringLiteral("zqroom/registry.ini"))));
}

TEST_F(RegistryValues, AKeyThatCannotBeOpenedShowsAnOrdinaryBox)
{
    // A plain file takes the name of the zqroom directory, so registry.ini cannot be opened or
    // created below it.
    QFile blocker(QDir(dir_.path()).filePath(QStringLiteral("zqroom")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    zqtest::ScopedResponder responder;
    EXPECT_EQ(ReadRegString(QStringLiteral("ZQRoomImes")), QString());
    WriteRegString(QStringLiteral("ZQRoomImes"), QStringLiteral("x"));
    // One box for the read and one for the write: the failed write is reported as well.
    ASSERT_EQ(responder.messages().size(), 2u);
    for (const auto& m : responder.messages()) {
        EXPECT_EQ(m.text, QStringLiteral("注册表打开错误"));
        EXPECT_EQ(m.caption, QStringLiteral("提示信息"));
        EXPECT_EQ(m.kind, MessageKind::Hint);
        EXPECT_FALSE(m.topmost);
    }
}

} // namespace
