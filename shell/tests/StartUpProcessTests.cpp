#include "core/Globals.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "shell/ShellState.h"
#include "shell/TShowForm.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QProcessEnvironment environment(const QString& conf)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZQROOM_CONF"), conf);
    env.insert(QStringLiteral("ZQROOM_NONINTERACTIVE"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

TEST(StartUp, SplashSetsTheWorkingDateAndWaitsForItsTimer)
{
    WorkDate.clear();
    TShowForm splash;
    EXPECT_EQ(WorkDate, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(splash.size(), QSize(435, 257));
    EXPECT_EQ(splash.tmMainTimer->interval(), 3000);
    EXPECT_FALSE(splash.tmMainTimer->isActive());
    auto* title = splash.findChild<TZQ3DLabel*>(QStringLiteral("ZQ3DLabel1"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->Caption(), ProductTitle);

    splash.show();
    EXPECT_TRUE(splash.tmMainTimer->isActive());
    // The wait ends once the timer has fired.
    splash.tmMainTimer->setInterval(1);
    splash.WaitForTimer();
    EXPECT_FALSE(splash.tmMainTimer->isActive());
}

TEST(StartUp, MissingAliasShowsTheSetupMessageAndFails)
{
    QTemporaryDir dir;
    QProcess p;
    p.setProcessEnvironment(environment(dir.filePath(QStringLiteral("none.conf"))));
    p.start(QStringLiteral(ZQROOM_EXE), {});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_NE(p.exitCode(), 0);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("1.没有找到软件设置的数据库连接参数"))) << err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.conf"))));
}

TEST(StartUp, InstallerWritesTheAliasAndNeverOverwrites)
{
    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("zqroom.conf"));
    const QString folder = dir.filePath(QStringLiteral("Prog/Database"));
    QProcess p;
    p.setProcessEnvironment(environment(conf));
    p.start(QStringLiteral(ZQROOM_EXE), {QStringLiteral("--create-database"), folder});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("ZQRoom.db"))));
    EXPECT_TRUE(QFile(conf).open(QIODevice::ReadOnly));

    p.start(QStringLiteral(ZQROOM_EXE), {QStringLiteral("--create-database"), folder});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_NE(p.exitCode(), 0);
}

// The way ./run starts the program on an existing database: first the upgrade, through the
// alias or on a folder named.
TEST(StartUp, TheUpgradeBringsAnEarlierDatabaseUpToDateOnce)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Prog/Database"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("ZQRoom.db"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZQ_FIXTURE_DIR "/schema-v1/ZQRoom.db"), file));
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QString conf = dir.filePath(QStringLiteral("zqroom.conf"));
    QFile c(conf);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.write(QStringLiteral("[ZQARoomLink]\nDriver=SQLITE\nPath=%1\n").arg(folder).toUtf8());
    c.close();
    struct Case {
        const char* name;
        QStringList args;
        const char* says;
    } cases[] = {
        {"through the alias", {QStringLiteral("--upgrade-database")}, "The database was brought up to date"},
        {"again, on the folder", {QStringLiteral("--upgrade-database"), folder}, "The database is up to date"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QProcess p;
        p.setProcessEnvironment(environment(conf));
        p.start(QStringLiteral(ZQROOM_EXE), k.args);
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_TRUE(out.contains(QString::fromUtf8(k.says))) << out.toStdString();
    }

    QProcess none;
    none.setProcessEnvironment(environment(conf));
    none.start(QStringLiteral(ZQROOM_EXE), {QStringLiteral("--upgrade-database"), dir.filePath(QStringLiteral("Empty"))});
    ASSERT_TRUE(none.waitForFinished(30000));
    EXPECT_NE(none.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Empty"))));
}

} // namespace
