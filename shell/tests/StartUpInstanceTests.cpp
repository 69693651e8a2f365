/*
 * Runs the real program as a child process on a test database and reads its stderr to see how
 * start-up went. The tests check which window opens first, that a second copy gives way to the
 * running one, and that no lock file or socket stays behind. A TestDatabase has to exist before a
 * ProgramProcess is made, because the child is given the configuration file path at that moment;
 * declared in that order, the program also ends before its database goes.
 */
#include "platform/db/AliasConfig.h"
#include "shell/ShellState.h"
#include "shell/SingleInstance.h"
#include "shell/tests/ShellFixture.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The program as a user starts it, on the test's database; message boxes and the windows
// it shows are written to stderr.
class ProgramProcess {
public:
    ProgramProcess()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child reads the same configuration file as this process, so rows added through the
        // test's database are the ones it finds.
        env.insert(QStringLiteral("ZQROOM_CONF"), zq::ConfigFilePath());
        env.insert(QStringLiteral("ZQROOM_NONINTERACTIVE"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ZQROOM_EXE), {});
    }
    ~ProgramProcess()
    {
        // The program waits in a window that nobody closes, so it is killed. The wait lets it end
        // before its lock is taken over below.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
        // A killed copy leaves its lock file and socket behind; taking them over and
        // letting go removes both, as the next real start would.
        SingleInstance(ProductTitle).Acquire();
    }

    // Waits until stderr holds the text (the splash alone stays 3 seconds).
    bool waitFor(const QString& text)
    {
        // The text gathered in err is kept between calls, so something written earlier is found at
        // once. The wait gives up after 20 seconds.
        QElapsedTimer clock;
        clock.start();
        while (!err.contains(text) && clock.elapsed() < 20000) {
            process.waitForReadyRead(200);
            err += QString::fromUtf8(process.readAllStandardError());
            // A program that has ended writes nothing more. Its last output was read just before,
            // so it still counts.
            if (process.state() == QProcess::NotRunning) break;
        }
        return err.contains(text);
    }

    QProcess process;
    QString err;
};

// The lock file and socket of the installation the test runs on.
QStringList instanceFiles()
{
    const QString key = SingleInstance(ProductTitle).Key();
    QStringList found;
    for (const QString& folder : {QDir::tempPath(), qEnvironmentVariable("XDG_RUNTIME_DIR")}) {
        // XDG_RUNTIME_DIR may be unset, and an empty path would make QDir list the current folder.
        if (folder.isEmpty()) continue;
        // Sockets are not regular files, and QDir lists them only with the System flag.
        for (const QString& name : QDir(folder).entryList({key + u'*'}, QDir::AllEntries | QDir::System | QDir::Hidden))
            found << QDir(folder).filePath(name);
    }
    return found;
}

void touch(const QString& path)
{
    // Opening for writing is enough to create the file. A failed ASSERT leaves only this function,
    // not the test that called it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(StartUpInstance, AdministratorsDecideBetweenLogonAndEnrolment)
{
    const struct {
        const char* name;
        bool admin;
        QString window;
    } cases[] = {
        {"an administrator: logon", true, QStringLiteral("窗口: 用户登陆窗口")},
        {"users but no administrator: enrolment", false, QStringLiteral("窗口: 注册窗口")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zqtest::TestDatabase t;
        shelltest::AddUser(t.db(), QStringLiteral("A01"), QStringLiteral("张三"), QStringLiteral("pass1"), c.admin);
        ProgramProcess program;
        EXPECT_TRUE(program.waitFor(c.window)) << program.err.toStdString();
    }
}

TEST(StartUpInstance, SecondCopyRefusesQuicklyAndDeletesNothing)
{
    zqtest::TestDatabase t;
    shelltest::AddUser(t.db(), QStringLiteral("A01"), QStringLiteral("张三"), QStringLiteral("pass1"), true);
    ProgramProcess first;
    ASSERT_TRUE(first.waitFor(QStringLiteral("窗口: 用户登陆窗口"))) << first.err.toStdString();

    // A stray table file the first copy's clean-up would delete at its start.
    const QString stray = QDir(t.programFolder()).filePath(QStringLiteral("STRAY.DB"));
    touch(stray);
    QProcess second;
    second.setProcessEnvironment(first.process.processEnvironment());
    QElapsedTimer clock;
    clock.start();
    // The clock already runs, so launching counts too. The splash alone stays 3 seconds, so a copy
    // gone within 2 has not sat through it.
    second.start(QStringLiteral(ZQROOM_EXE), {});
    ASSERT_TRUE(second.waitForFinished(2000));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    const QString err = QString::fromUtf8(second.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("程序已经运行"))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("窗口:")));
    EXPECT_TRUE(QFile::exists(stray));
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE")).toInt(), 1);
    EXPECT_EQ(first.process.state(), QProcess::Running);
}

TEST(StartUpInstance, LeavesNoLockOrSocketBehind)
{
    zqtest::TestDatabase t;
    shelltest::AddUser(t.db(), QStringLiteral("A01"), QStringLiteral("张三"), QStringLiteral("pass1"), true);
    {
        ProgramProcess program;
        ASSERT_TRUE(program.waitFor(QStringLiteral("窗口: 用户登陆窗口"))) << program.err.toStdString();
        // Finding the files while the program runs gives the empty list after the block its
        // meaning.
        EXPECT_FALSE(instanceFiles().isEmpty());
    }
    EXPECT_TRUE(instanceFiles().isEmpty()) << instanceFiles().join(u' ').toStdString();
}

} // namespace
