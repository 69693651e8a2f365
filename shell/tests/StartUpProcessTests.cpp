/*
 * Follows the start-up of the program, mostly from outside: a test prepares a configuration file
 * in a temporary folder, runs the executable with environment() pointing at it, and judges the
 * exit code, the output and the files left. The cases go from a missing or wrong alias, through a
 * server that stays silent, to creating and upgrading a database from the command line. Only the
 * splash test works on a form inside the test process, and the frame test needs a real X desktop.
 */
#include "core/Globals.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "shell/ShellState.h"
#include "shell/TShowForm.h"
#include "tests/support/Desktop.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Starts from the system environment so that the child keeps the search paths it needs, then
// points it at the given configuration and away from the screen. A test that wants real windows
// replaces QT_QPA_PLATFORM afterwards.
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
    // Cleared first, so the date found below can only have been set while the splash was
    // constructed.
    WorkDate.clear();
    TShowForm splash;
    EXPECT_EQ(WorkDate, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(splash.size(), QSize(435, 257));
    EXPECT_EQ(splash.tmMainTimer->interval(), 3000);
    // Constructing the form sets the interval but does not start the timer; showing it does.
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
    // The folder exists but the file does not. The last check makes sure that a failed start does
    // not create it either.
    p.setProcessEnvironment(environment(dir.filePath(QStringLiteral("none.conf"))));
    p.start(QStringLiteral(ZQROOM_EXE), {});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_NE(p.exitCode(), 0);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("1.没有找到软件设置的数据库连接参数"))) << err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.conf"))));
}

TEST(StartUp, ABadAliasIsRefusedNamingTheFileAndTheKey)
{
    // The section is the whole text of the configuration file. The MYSQL case also has a Path that
    // leads nowhere, yet the driver is what its message has to name.
    struct Case {
        const char* name;
        const char* section;
        const char* key; // what the message names
    };
    // "%1" stands for the test's folder.
    const Case cases[] = {
        {"no Path", "[ZQARoomLink]\nDriver=SQLITE\n", "Path="},
        {"unknown Driver", "[ZQARoomLink]\nDriver=MYSQL\nPath=/nowhere\n", "Driver=MYSQL"},
        {"a Port that is no number", "[ZQARoomLink]\nDriver=POSTGRES\nHost=127.0.0.1\nPort=abc\nDatabase=zq\nUser=zq\nPath=%1\n",
         "Port=abc 不是端口号"},
        {"a Path folder that is missing", "[ZQARoomLink]\nDriver=SQLITE\nPath=%1/gone/Database\n", "Database 的目录不存在"},
        {"a Path folder without the database", "[ZQARoomLink]\nDriver=SQLITE\nPath=%1/empty\n", "没有数据库文件 ZQRoom.db"},
        {"a Port no server listens on", "[ZQARoomLink]\nDriver=POSTGRES\nHost=127.0.0.1\nPort=1\nDatabase=zq\nUser=zq\nPath=%1\n",
         "Host=127.0.0.1、Port=1 的数据库服务器连接不上"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // This folder is for the case of a Path without a database file in it. The folder "gone"
        // of another case is never made.
        QDir(dir.path()).mkdir(QStringLiteral("empty"));
        const QString conf = dir.filePath(QStringLiteral("zqroom.conf"));
        QFile f(conf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The folder's name is known only now, so it is filled in here: "Path=%1/empty" becomes
        // the temporary folder followed by "/empty". Texts without the mark stay as they are.
        f.write(QString::fromUtf8(c.section).replace(QStringLiteral("%1"), dir.path()).toUtf8());
        f.close();
        QProcess p;
        p.setProcessEnvironment(environment(conf));
        // Started from the temporary folder, the program would leave any file it made under a
        // relative name where the listing at the end of the loop finds it.
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(ZQROOM_EXE), {});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_NE(p.exitCode(), 0);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(err.contains(QDir::toNativeSeparators(conf))) << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.key))) << err.toStdString();
        // The prefix stands once for each message, so a count of 1 means the fault was not
        // reported a second time by a later step.
        EXPECT_EQ(err.count(QStringLiteral("提示信息: ")), 1) << "said once: " << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("1.没有找到软件设置的数据库连接参数"))) << err.toStdString();
        // Nothing was opened in the folder the program was started from.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("zqroom.conf")});
    }
}

// A server that takes the connection and never answers: the start-up ends with the open
// message once the connect timeout has passed, instead of hanging on the splash.
TEST(StartUp, AServerThatNeverAnswersEndsTheStartUp)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // The zeroed structure leaves the port at 0, which lets the system pick a free one at bind.
    // Thus the test cannot collide with a server already running on the machine.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 8), 0); // connections wait in the backlog, never accepted
    socklen_t len = sizeof addr;
    // Writes the port the system chose back into addr. It is in network byte order, hence the
    // ntohs wherever it is put into a text.
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);

    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("zqroom.conf"));
    QFile f(conf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[ZQARoomLink]\nDriver=POSTGRES\nHost=127.0.0.1\nPort=%1\nDatabase=zq\nUser=zq\nPath=%2\n")
                .arg(ntohs(addr.sin_port))
                .arg(dir.path())
                .toUtf8());
    f.close();
    QProcess p;
    p.setProcessEnvironment(environment(conf));
    p.start(QStringLiteral(ZQROOM_EXE), {});
    // The listener has to stay open during this wait: once it is closed, a connection would be
    // refused at once and the timeout would not be tried.
    const bool ended = p.waitForFinished(120000);
    // A failed ASSERT leaves the test, so the hung program is ended and the socket closed before
    // the result is judged.
    if (!ended) p.kill();
    ::close(listener);
    ASSERT_TRUE(ended) << "the start-up hung";
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("Port=%1 的数据库服务器连接不上").arg(ntohs(addr.sin_port)))) << err.toStdString();
}

TEST(StartUp, InstallerWritesTheAliasAndNeverOverwrites)
{
    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("zqroom.conf"));
    // Neither "Prog" nor "Database" exists yet, so the installer has to make the folders as well
    // as the database file.
    const QString folder = dir.filePath(QStringLiteral("Prog/Database"));
    QProcess p;
    p.setProcessEnvironment(environment(conf));
    p.start(QStringLiteral(ZQROOM_EXE), {QStringLiteral("--create-database"), folder});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("ZQRoom.db"))));
    EXPECT_TRUE(QFile(conf).open(QIODevice::ReadOnly));

    // The same command again, now that database and alias exist, has to fail. A QProcess that has
    // finished can be started anew and keeps its environment.
    p.start(QStringLiteral(ZQROOM_EXE), {QStringLiteral("--create-database"), folder});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_NE(p.exitCode(), 0);
}

// The names the window manager shows in the frames, of the program's process, read from
// the X server: window id -> _NET_WM_NAME.
QStringList windowNamesOf(qint64 pid)
{
    // xdotool prints one window id on each line, and xprop is then asked for the title of each. If
    // the search does not finish, the list stays empty; a window whose query does not finish is
    // passed over.
    QStringList names;
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--pid"), QString::number(pid)});
    if (!search.waitForFinished(10000)) return names;
    for (const QString& id : QString::fromLatin1(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        QProcess prop;
        prop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), id.trimmed(), QStringLiteral("_NET_WM_NAME")});
        if (!prop.waitForFinished(10000)) continue;
        const QString line = QString::fromUtf8(prop.readAllStandardOutput()).trimmed();
        const int quote = line.indexOf(u'"');
        // The title stands between the first quote and the one at the end. In
        // _NET_WM_NAME(UTF8_STRING) = "注册窗口" the first quote is at 28 and the line has 34
        // characters, so mid(29, 4) gives the four characters of the title. A window without the
        // property gives a line without quotes and is skipped.
        if (quote >= 0 && line.endsWith(u'"')) names << line.mid(quote + 1, line.size() - quote - 2);
    }
    return names;
}

// A window's frame reads the window's own caption, nothing appended: the frames of small
// dialogs have no room for more. The frame's text is the window manager's, so this runs on
// the desktop only; offscreen no frame shows a title.
TEST(StartUp, AFrameShowsTheWindowsOwnCaption)
{
    if (!zqtest::OnDesktop()) GTEST_SKIP() << "no window manager frames the windows offscreen";
    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("zqroom.conf"));
    // A newly created database is needed here because it has no administrator, which decides the
    // window that opens.
    QProcess install;
    install.setProcessEnvironment(environment(conf));
    install.start(QStringLiteral(ZQROOM_EXE), {QStringLiteral("--create-database"), dir.filePath(QStringLiteral("Prog/Database"))});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    QProcessEnvironment env = environment(conf);
    // Replaces the offscreen value set by environment(), since only a window on the X server gets
    // a frame.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZQROOM_EXE), {});
    // No administrator yet: the enrolment window is the first to wait for the clerk.
    const QString announced = QStringLiteral("窗口: 注册窗口");
    QString err;
    QStringList names;
    // The announcement on stderr can come before the X server knows the title, so the names are
    // asked for again in each round until the title turns up. 300 rounds of up to 100 ms give
    // about 30 seconds, plus the time the two tools take.
    for (int i = 0; i < 300 && !names.contains(QStringLiteral("注册窗口")); ++i) {
        p.waitForReadyRead(100);
        err += QString::fromUtf8(p.readAllStandardError());
        if (err.contains(announced)) names = windowNamesOf(p.processId());
    }
    // The names are already gathered, and ending the program before the checks keeps a failed
    // ASSERT from leaving it to run on.
    p.kill();
    p.waitForFinished(10000);
    ASSERT_TRUE(err.contains(announced)) << err.toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("注册窗口"))) << names.join(u'|').toStdString();
    for (const QString& name : names) EXPECT_FALSE(name.contains(QStringLiteral("物业管理系统"))) << name.toStdString();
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
    // QFile::copy carries the permissions of its source over, so a read-only fixture would give a
    // database that cannot be upgraded.
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QString conf = dir.filePath(QStringLiteral("zqroom.conf"));
    QFile c(conf);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.write(QStringLiteral("[ZQARoomLink]\nDriver=SQLITE\nPath=%1\n").arg(folder).toUtf8());
    c.close();
    // The order of the cases matters: the first run does the upgrade, and the second, on the same
    // file, has to find nothing left to do. The two messages differ in wording, so neither can
    // pass for the other.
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

    // A folder that does not exist is an error for the upgrade, which must not create it or lay
    // out a new database there.
    QProcess none;
    none.setProcessEnvironment(environment(conf));
    none.start(QStringLiteral(ZQROOM_EXE), {QStringLiteral("--upgrade-database"), dir.filePath(QStringLiteral("Empty"))});
    ASSERT_TRUE(none.waitForFinished(30000));
    EXPECT_NE(none.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Empty"))));
}

} // namespace
