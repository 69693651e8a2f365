/*
 * Checks RegistryStore through the INI file it keeps, in a configuration folder that belongs to
 * the test alone. The fixture redirects XDG_CONFIG_HOME before a test body opens a store and puts
 * the old value back afterwards. Some tests look at the file's text or prepare it by hand, others
 * write and read through the store. Each test opens the store before using its values, and the
 * last one checks what happens when opening fails.
 */
#include "platform/os/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Points the user's configuration folder at a temporary one for the test.
class ConfigHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // The environment belongs to the whole process, so the old value is kept for TearDown.
        saved_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
    }
    // A variable that was unset comes back as empty, which the XDG rules treat the same way.
    void TearDown() override { qputenv("XDG_CONFIG_HOME", saved_); }
    QString path(const QString& rel) const { return QDir(dir_.path()).filePath(rel); }

    QTemporaryDir dir_;
    QByteArray saved_;
};

TEST_F(ConfigHome, ValuesLiveInAnIniFileUnderTheUsersConfigFolder)
{
    zq::RegistryStore store;
    ASSERT_TRUE(store.open());
    EXPECT_EQ(zq::RegistryStore::FilePath(), path(QStringLiteral("zqroom/registry.ini")));
    EXPECT_TRUE(store.write(QStringLiteral("ZQRoomColor"), QStringLiteral("15792383")));
    EXPECT_TRUE(store.write(QStringLiteral("ZQRoomData"), QStringLiteral("C:\\备份\\数据")));

    // The file is read while the store is still open, so this passes only if write has already
    // saved.
    QFile file(zq::RegistryStore::FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The section line comes first in the file, with the key's backslash written singly and not
    // escaped.
    EXPECT_TRUE(text.startsWith(QStringLiteral("[SOFTWARE\\ZQSOFTWARE]\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ZQRoomColor=15792383\n")));
}

TEST_F(ConfigHome, ValuesReadBackAsWritten)
{
    struct Case {
        const char* name;
        const char* value;
    };
    // The line break case holds a real CR LF and then a backslash followed by the letter n; the
    // two must not be confused on reading back. The path ends in a backslash, and "a=b" must not
    // be split at its own equals sign.
    const Case cases[] = {
        {"number", "255"},
        {"path with backslashes", "C:\\a\\b\\"},
        {"Chinese", "智能ABC输入法"},
        {"line breaks", "one\r\ntwo\\n"},
        {"equals sign", "a=b"},
        {"empty", ""},
    };
    zq::RegistryStore store;
    ASSERT_TRUE(store.open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        ASSERT_TRUE(store.write(name, QString::fromUtf8(c.value)));
        // A second store does the reading, so nothing held in the first can stand in for the saved
        // value.
        zq::RegistryStore again;
        ASSERT_TRUE(again.open());
        EXPECT_EQ(again.read(name), QString::fromUtf8(c.value));
    }
}

TEST_F(ConfigHome, ReplacingAValueKeepsTheOthers)
{
    zq::RegistryStore store;
    ASSERT_TRUE(store.open());
    // One name is the beginning of the other, so replacing A must match the whole name and leave
    // AB alone.
    store.write(QStringLiteral("A"), QStringLiteral("1"));
    store.write(QStringLiteral("AB"), QStringLiteral("2"));
    store.write(QStringLiteral("A"), QStringLiteral("3"));
    EXPECT_EQ(store.read(QStringLiteral("A")), QStringLiteral("3"));
    EXPECT_EQ(store.read(QStringLiteral("AB")), QStringLiteral("2"));
    EXPECT_EQ(store.read(QStringLiteral("missing")), QString());
}

TEST_F(ConfigHome, ValuesOfOtherSectionsAreNotTheKeys)
{
    // The folder is made by hand because the file has to exist before the store first opens it.
    QDir().mkpath(path(QStringLiteral("zqroom")));
    QFile file(path(QStringLiteral("zqroom/registry.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[OTHER]\nZQCharge=x.jpg\n[SOFTWARE\\ZQSOFTWARE]\nZQRoomImes=y\n");
    // Closing flushes the text to disk before the store reads it.
    file.close();
    zq::RegistryStore store;
    ASSERT_TRUE(store.open());
    EXPECT_EQ(store.read(QStringLiteral("ZQCharge")), QString());
    EXPECT_EQ(store.read(QStringLiteral("ZQRoomImes")), QStringLiteral("y"));
    // The name also exists under [OTHER]; the write must give the key its own value, read back as
    // z.jpg and not x.jpg.
    ASSERT_TRUE(store.write(QStringLiteral("ZQCharge"), QStringLiteral("z.jpg")));
    EXPECT_EQ(store.read(QStringLiteral("ZQCharge")), QStringLiteral("z.jpg"));
}

TEST_F(ConfigHome, AKeyThatCannotBeCreatedDoesNotOpen)
{
    // A file where the folder should be: nothing can be created there, even by root.
    QFile blocker(path(QStringLiteral("zqroom")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    zq::RegistryStore store;
    EXPECT_FALSE(store.open());
    // After a failed open the store can still be called: reads give empty text and writes report
    // failure.
    EXPECT_EQ(store.read(QStringLiteral("ZQRoomColor")), QString());
    EXPECT_FALSE(store.write(QStringLiteral("ZQRoomColor"), QStringLiteral("1")));
}

} // namespace
