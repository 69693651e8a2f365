/*
 * Checks that the database can be backed up into one container file and brought back from it, and
 * that a refused, failed or killed run leaves the data and folders as they should be. The fixture
 * sets up a test database, temporary folders, the logon globals and a main window. A responder
 * then answers the message boxes and file dialog while the commands run, and the tests compare the
 * texts shown, the rows and the files left on disk. The logon globals, the DM pointer, the stored
 * backup folder and an environment variable are shared by the whole process, so these tests cannot
 * run side by side in one process.
 */
#include "shell/BackupCommands.h"

#include "core/Globals.h"
#include "core/Registry.h"
#include "platform/db/Errors.h"
#include "platform/db/Schema.h"
#include "platform/db/TableUtils.h"
#include "schema/SchemaTexts.h"
#include "framework/windows/WindowKeeper.h"
#include "framework/windows/WindowRegistry.h"
#include "shell/TDM.h"
#include "shell/TMainForm.h"
#include "shell/TZQMain.h"
#include "shell/backup/TZQBackupFile.h"
#include "shell/tests/ShellFixture.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/time.h>
#include <memory>

namespace {

// The backup's path follows this prefix directly in the message, so the tests get the path by
// cutting off kDone.size() characters.
const QString kDone = QStringLiteral("数据库成功备份到：");
// This is the whole message when the backup has no document copy beside it. With a copy, further
// lines follow, so a test with attachments cannot compare for equality with this text alone.
const QString kRestored = QStringLiteral("备份的数据库文件已成功恢复,请关闭软件后再打开软件");
const QString kRestoreFailed = QStringLiteral("备份的数据库文件恢复失败");

// Counts the close requests a window receives.
class CloseCounter : public QObject {
public:
    int count = 0;

protected:
    // Returning false lets the event go on to the window, so counting does not change whether it
    // closes.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close) ++count;
        return false;
    }
};

// The main window is held by pointer so that a test can throw it away and build another in the
// middle of a run, while the database and the folders stay.
class BackupCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config_.isValid());
        ASSERT_TRUE(backups_.isValid());
        savedConfig_ = qgetenv("XDG_CONFIG_HOME");
        // Must come before the first window and the first stored setting, so that configuration
        // written under this directory goes into the temporary folder and not into the account
        // running the tests.
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        zq::Database& db = t.db();
        shelltest::AddUser(db, QStringLiteral("A01"), QStringLiteral("张三"), QStringLiteral("pass1"), true);
        shelltest::AddUser(db, QStringLiteral("B02"), QStringLiteral("李四"), QStringLiteral("pass2"));
        // The company name becomes the start of the backup's file name, and the phone number is a
        // value that changeRows() alters, so that a second table shows whether a restore took
        // place.
        db.Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, COMPANY_PHONE) VALUES ('G001', :N, '0755-1')"),
                {{QStringLiteral("N"), QStringLiteral("测试物业公司")}});
        // These globals stand in for a logon. The restore test later checks that they no longer
        // name a user, and expectChangedRows() that a refused restore leaves them alone.
        CurrentUserId = QStringLiteral("A01");
        CurrentUserName = QStringLiteral("张三");
        CurrentUserIsAdmin = true;
        // Created before the main window and deleted after it in TearDown(), so the window never
        // lives without it.
        DM = new TDM;
        main_ = std::make_unique<TMainForm>();
        main_->installEventFilter(&closes);
        InstallBackupCommands(*main_);
        // Tests that want another target overwrite this setting. backUp() relies on whatever
        // folder is stored at that moment.
        WriteRegString(QStringLiteral("ZQRoomData"), backups_.path());
    }

    void TearDown() override
    {
        // The two command names are taken out of the registry by hand, so that the next test's
        // SetUp() registers them afresh.
        UnregisterWindow(QStringLiteral("BackupDatabase"));
        UnregisterWindow(QStringLiteral("RestoreDatabase"));
        main_.reset();
        delete DM;
        DM = nullptr;
        qputenv("XDG_CONFIG_HOME", savedConfig_);
    }

    TMainForm& main() { return *main_; }
    // The main window made anew, as the next start of the program makes it.
    void startAgain()
    {
        // The old window has to be gone before the new one is built. The assignment alone would
        // construct the second while the first still exists.
        main_.reset();
        main_ = std::make_unique<TMainForm>();
        InstallBackupCommands(*main_);
    }

    // A file under the name `name` gives a backup in `folder` made this minute or the next,
    // whichever minute the backup runs in.
    static void writeForThisMinuteAndNext(QString (*name)(const QString&, const QString&, const QDateTime&),
                                          const QString& folder, const QByteArray& content)
    {
        // Backup names carry the minute but not the seconds, so a backup started at 09.07.59 may
        // be named 09.08. Writing both names makes the collision certain whichever side of the
        // minute the run falls on.
        const QDateTime now = QDateTime::currentDateTime();
        for (const QDateTime& at : {now, now.addSecs(60)}) {
            // The name function is passed in, so the same helper can occupy either the container's
            // name or that of the attachment copy.
            QFile f(name(folder, CompanyName, at));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
    }

    // The files and folders the backup folder holds.
    QStringList inBackupFolder() const { return QDir(backups_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    // A backup into the stored folder, the attachments not copied; the container's path.
    QString backUp()
    {
        // The answers are used in the order they are queued: Yes to the backup, No to copying the
        // attachments. The second question comes only when the attachment folder exists, so a
        // leftover answer is not treated as an error here.
        zqtest::ScopedResponder responder;
        responder.answerYes().answerNo();
        EXPECT_TRUE(BackupDatabase(main()));
        const QStringList texts = responder.texts();
        EXPECT_TRUE(!texts.isEmpty() && texts.last().startsWith(kDone)) << texts.join(u'|').toStdString();
        // Gives an empty path if no message was shown. The expectation above has then already
        // failed, and the caller's own checks on the path fail too.
        return texts.isEmpty() ? QString() : texts.last().mid(kDone.size());
    }

    // Restores the file through the menu item, answering the dialog and the question.
    QStringList restore(const QString& file)
    {
        // The handler picks the file in the dialog, and the queued Yes goes to the question that
        // follows it. In the returned texts the question comes first and the outcome last, which
        // is why callers look at last() or mid(1).
        zqtest::ScopedResponder responder;
        responder.onDialog([&](QDialog& d) {
            static_cast<QFileDialog&>(d).selectFile(file);
            d.accept();
        });
        responder.answerYes();
        main().RunCommand(QStringLiteral("N54"));
        // Zero left over proves that the confirming question was really asked. A restore that went
        // ahead without asking would fail here.
        EXPECT_EQ(responder.pendingAnswers(), 0);
        return responder.texts();
    }

    QString userName(const QString& id)
    {
        return t.db().SelectValue(QStringLiteral("SELECT USE_NAME FROM SYS_USER_TABLE WHERE USE_ID = :ID"), {{QStringLiteral("ID"), id}}).toString();
    }
    int users() { return int(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE")).toInt()); }

    // Changes made after a backup, which a restore must undo.
    void changeRows()
    {
        zq::Database& db = t.db();
        // One update, one delete and one insert in the user table and an update in another table,
        // so that a restore which only adds, only overwrites or handles a single table is noticed.
        db.Exec(QStringLiteral("UPDATE SYS_USER_TABLE SET USE_NAME = '王五' WHERE USE_ID = 'A01'"));
        db.Exec(QStringLiteral("DELETE FROM SYS_USER_TABLE WHERE USE_ID = 'B02'"));
        shelltest::AddUser(db, QStringLiteral("C03"), QStringLiteral("赵六"), QStringLiteral("pass3"));
        db.Exec(QStringLiteral("UPDATE SYS_COMPANY_TABLE SET COMPANY_PHONE = '020-9'"));
    }

    // Shows that a refused restore touched nothing: the rows are still those left by changeRows(),
    // and the user is still logged on.
    void expectChangedRows()
    {
        EXPECT_EQ(userName(QStringLiteral("A01")), QStringLiteral("王五"));
        // Two users, less B02, plus C03, is two again. The count is the same before and after the
        // changes, so the names have to be checked as well.
        EXPECT_EQ(users(), 2);
        EXPECT_EQ(userName(QStringLiteral("C03")), QStringLiteral("赵六"));
        EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COMPANY_PHONE FROM SYS_COMPANY_TABLE")).toString(), QStringLiteral("020-9"));
        EXPECT_TRUE(CurrentUserIsAdmin);
        EXPECT_EQ(CurrentUserId, QStringLiteral("A01"));
    }

    zqtest::TestDatabase t;
    QTemporaryDir backups_;
    CloseCounter closes; // of the first main window

private:
    QTemporaryDir config_;
    // The value from before the test, put back in TearDown() so that later tests do not point at a
    // deleted folder.
    QByteArray savedConfig_;
    std::unique_ptr<TMainForm> main_;
};

// Every row of every table as text, in a stable order, to compare two databases.
QStringList contents(zq::Database& db)
{
    QStringList out;
    QStringList tables = db.Tables();
    // The two database systems may report table names in different case and order. Upper case and
    // sorting make the lists comparable.
    for (QString& table : tables) table = table.toUpper();
    tables.sort();
    for (const QString& table : tables) {
        const zq::ResultRows r = db.Select(QStringLiteral("SELECT * FROM %1").arg(table));
        QStringList rows;
        for (const auto& row : r.rows) {
            QStringList cells;
            // NULL gets a mark of its own, so that a NULL turned into an empty string by a backup
            // and restore shows up as a difference.
            for (const zq::Value& v : row) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            rows << cells.join(u'|');
        }
        // The SELECT has no ORDER BY, so the order of the rows means nothing and is evened out
        // here.
        rows.sort();
        // The column names go into the list too, so two tables with equal cells under different
        // columns do not compare as equal.
        out << table + QLatin1Char(':') + r.columns.join(u',');
        out << rows;
    }
    return out;
}

// The name is folder, company, fixed text, minute and ending. 09:07:42 becomes 09.07, with the
// seconds dropped and no colon. Characters that cannot stay in the name are replaced one for one
// by an underscore, so "../x\y/" becomes ".._x_y_" and cannot act as a path.
TEST(BackupFileNames, FolderCompanyDateAndEnding)
{
    const QDateTime at(QDate(2026, 3, 5), QTime(9, 7, 42));
    EXPECT_EQ(BackupFileName(QStringLiteral("/b/"), QStringLiteral("测试物业公司"), at),
              QStringLiteral("/b/测试物业公司voradov2026-03-05 09.07备份文件"));
    // A folder without its closing slash gets one, and an empty company name leaves just the fixed
    // part.
    EXPECT_EQ(BackupFileName(QStringLiteral("/b"), QString(), at), QStringLiteral("/b/voradov2026-03-05 09.07备份文件"));
    EXPECT_EQ(AttachmentCopyName(QStringLiteral("/b/"), QStringLiteral("测试物业公司"), at),
              QStringLiteral("/b/测试物业公司voradov2026-03-05 09.07电子文档备份文件"));
    // A company name cannot lead the file out of the backup folder.
    EXPECT_EQ(BackupFileName(QStringLiteral("/b/"), QStringLiteral("../x\\y/"), at), QStringLiteral("/b/.._x_y_voradov2026-03-05 09.07备份文件"));
    // Nor carry characters a clerk cannot type back into a file dialog.
    EXPECT_EQ(BackupFileName(QStringLiteral("/b/"), QStringLiteral("\"A\"*?<>|:\x7f物业"), at),
              QStringLiteral("/b/_A________物业voradov2026-03-05 09.07备份文件"));
}

TEST_F(BackupCommandsTest, ARestoreBringsBackTheRowsOfTheBackupAndEndsTheLogon)
{
    // Taken from B02 because changeRows() deletes that user. The hash found after the restore can
    // then only have come from the container.
    const QString password = t.db().SelectValue(QStringLiteral("SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = 'B02'")).toString();
    const QString file = backUp();
    ASSERT_EQ(QFileInfo(file).absolutePath(), QDir(backups_.path()).absolutePath());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("测试物业公司voradov")));
    EXPECT_TRUE(QFileInfo(file).fileName().endsWith(QStringLiteral("备份文件")));
    EXPECT_EQ(inBackupFolder(), QStringList{QFileInfo(file).fileName()}) << "no staging or partial file left";
    EXPECT_FALSE(main().ZQMain->BackupWindowOpen);

    changeRows();
    expectChangedRows();
    const QStringList texts = restore(file);
    // Two texts, the question and the result: no further message may appear between or after them.
    ASSERT_EQ(texts.size(), 2) << texts.join(u'|').toStdString();
    EXPECT_EQ(texts[0], QStringLiteral("如果进行恢复操作，备份文件以后进行的数据库操作的数据会丢失，\r\n是否用文件：\"") + file +
                            QStringLiteral("\" 恢复数据库 ?"));
    EXPECT_EQ(texts[1], kRestored);

    EXPECT_EQ(userName(QStringLiteral("A01")), QStringLiteral("张三"));
    EXPECT_EQ(userName(QStringLiteral("B02")), QStringLiteral("李四"));
    // C03 was added after the backup and must be gone. With A01 and B02 both found above, a count
    // of two leaves no room for it.
    EXPECT_EQ(users(), 2);
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COMPANY_PHONE FROM SYS_COMPANY_TABLE")).toString(), QStringLiteral("0755-1"));
    // The password hashes come back as they were: the restored users can log on.
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = 'B02'")).toString(), password);

    // No one is logged on any more: nothing is permitted until the program starts again.
    EXPECT_FALSE(CurrentUserIsAdmin);
    // The current user may match neither an ID nor a name among the restored rows. Otherwise
    // someone from the backup would count as logged on without giving a password.
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE WHERE USE_ID = :U OR USE_NAME = :U"),
                                 {{QStringLiteral("U"), CurrentUserId}})
                  .toInt(),
              0);
    EXPECT_FALSE(main().ZQMain->HasBrowseRight(QStringLiteral("系统管理"), QStringLiteral("数据备份"), CurrentUserId));
    EXPECT_FALSE(main().ZQMain->BackupWindowOpen);
    // The program closes once the clerk has read the message, as the message asks: no
    // command is left to answer with a refusal of rights.
    EXPECT_EQ(closes.count, 1);
}

// The containers are built from one good backup, each spoiled in one way, and restored in turn
// into the same database. As a refusal changes nothing, the rows need no resetting between the
// cases, and a case that did change them would make the later ones fail as well.
TEST_F(BackupCommandsTest, ABrokenContainerIsRefusedAndTheDataStayAsTheyAre)
{
    const QString good = backUp();
    // The good container unpacked, to make containers of spoiled table files.
    QTemporaryDir unpacked;
    {
        zq::TZQBackupFile reader;
        reader.setRestoreFullPath(true);
        ASSERT_TRUE(reader.Restore(good, unpacked.path() + QLatin1Char('/')));
    }
    // The cases below spoil, copy and remove files by these exact names. If the names differed,
    // those steps would miss their target and the cases would test something else.
    ASSERT_TRUE(QFileInfo::exists(unpacked.filePath(QStringLiteral("sys_user_table.db"))))
        << QDir(unpacked.path()).entryList().join(u'|').toStdString();
    ASSERT_TRUE(QFileInfo::exists(unpacked.filePath(QStringLiteral("sys_company_table.db"))));
    // Done after the good backup, so that restoring even the sound tables of a spoiled container
    // would show up as old rows coming back.
    changeRows();

    // Copies the unpacked files into a fresh folder, lets the caller spoil them and packs the
    // result with the ordinary writer. The container itself is therefore well formed and only its
    // contents are wrong, so the refusal has to come from checking the table files.
    const auto pack = [&](const QString& name, const std::function<void(const QString& folder)>& spoil) {
        QTemporaryDir source;
        for (const QString& f : QDir(unpacked.path()).entryList(QDir::Files)) QFile::copy(unpacked.filePath(f), source.filePath(f));
        spoil(source.path());
        zq::TZQBackupFile writer;
        const QString out = QDir(backups_.path()).filePath(name);
        EXPECT_TRUE(writer.Backup(source.path() + QLatin1Char('/'), out, true));
        return out;
    };
    // Returns nothing because a fatal gtest assertion can only be used in a function returning
    // void. pack() returns a path and so uses EXPECT instead.
    const auto overwrite = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };

    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray whole = goodFile.readAll();
    const QString cut = QDir(backups_.path()).filePath(QStringLiteral("cut"));
    // Half of the bytes keeps the header intact, so the error appears only when the reader runs
    // out of data.
    overwrite(cut, whole.left(whole.size() / 2));
    const QString notContainer = QDir(backups_.path()).filePath(QStringLiteral("notes.txt"));
    overwrite(notContainer, QByteArray("these are notes, not a backup"));

    // The pack() calls run while this array is being filled, so the containers all exist before
    // the first restore begins.
    const struct {
        const char* what;
        QString file;
        bool errorBox; // the container component reports the error itself
    } cases[] = {
        {"a container cut short", cut, true},
        {"a file that is no container", notContainer, true},
        {"one table file spoiled, the others sound",
         pack(QStringLiteral("spoiled"),
              [&](const QString& folder) { overwrite(QDir(folder).filePath(QStringLiteral("sys_company_table.db")), QByteArray(4096, 'x')); }),
         false},
        {"a file of a table the database does not have",
         pack(QStringLiteral("foreign"),
              [&](const QString& folder) {
                  // The added file is a valid table file. Only its name is wrong, and one such
                  // file is enough to refuse the whole container.
                  QFile::copy(QDir(folder).filePath(QStringLiteral("sys_company_table.db")), QDir(folder).filePath(QStringLiteral("NO_SUCH_TABLE.db")));
              }),
         false},
        {"a table file holding another table",
         pack(QStringLiteral("swapped"),
              [&](const QString& folder) {
                  // QFile::copy does not overwrite an existing file, so the old one has to go
                  // first. Without this the container would stay sound and the restore would
                  // succeed.
                  QFile::remove(QDir(folder).filePath(QStringLiteral("sys_company_table.db")));
                  QFile::copy(QDir(folder).filePath(QStringLiteral("sys_user_table.db")), QDir(folder).filePath(QStringLiteral("sys_company_table.db")));
              }),
         false},
        {"an empty container",
         pack(QStringLiteral("empty"),
              [&](const QString& folder) {
                  // The readme remains so that the container holds an entry but no table file.
                  // Restoring nothing must count as a failure, not as a success.
                  for (const QString& f : QDir(folder).entryList(QDir::Files)) QFile::remove(QDir(folder).filePath(f));
                  overwrite(QDir(folder).filePath(QStringLiteral("readme")), "x");
              }),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList texts = restore(c.file);
        EXPECT_FALSE(texts.contains(kRestored)) << texts.join(u'|').toStdString();
        // Where the container component reports its own error, the number of texts is checked
        // instead: the question and at least one message after it.
        if (!c.errorBox) EXPECT_EQ(texts.last(), kRestoreFailed);
        else EXPECT_GE(texts.size(), 2);
        expectChangedRows();
        EXPECT_FALSE(main().ZQMain->BackupWindowOpen);
        EXPECT_EQ(closes.count, 0) << "a failed restore leaves the program working";
        // The unpacked files are staged in a hidden folder inside the database folder, and it must
        // be gone after a failure too.
        EXPECT_TRUE(QDir(DatabaseFolder).entryList({QStringLiteral(".zqbackup-*")}, QDir::AllEntries | QDir::Hidden).isEmpty()) << "staging removed";
    }
    // The good container still restores.
    EXPECT_EQ(restore(good).last(), kRestored);
    EXPECT_EQ(users(), 2);
    EXPECT_EQ(userName(QStringLiteral("B02")), QStringLiteral("李四"));
}

TEST_F(BackupCommandsTest, AContainerHoldingMoreThanItSaysOrTooLittleRoomIsRefusedBeforeAnythingIsReplaced)
{
    const QString good = backUp();
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    QByteArray bytes = goodFile.readAll();
    goodFile.close();
    // The header's total (after the title length and the empty title) cut to 1000 bytes:
    // the tables inflate far beyond it.
    ASSERT_EQ(bytes.left(4), QByteArray(4, '\0'));
    // The total is stored with its lowest byte first: 0xE8 is 232 and 0x03 counts 256 each, so 232
    // + 768 = 1000.
    const QByteArray small("\xE8\x03\x00\x00", 4);
    // Skips the four bytes of the title length. Four bytes replace four, so everything behind the
    // header keeps its place and the total is the only thing wrong.
    bytes.replace(4, 4, small);
    const QString lying = QDir(backups_.path()).filePath(QStringLiteral("lying"));
    {
        QFile f(lying);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    changeRows();

    QStringList texts = restore(lying);
    // mid(1) leaves out the confirming question. What remains is the container component's own
    // message, then the general failure text.
    EXPECT_EQ(texts.mid(1), (QStringList{QStringLiteral("无效的备份文件"), kRestoreFailed}));
    expectChangedRows();
    EXPECT_TRUE(QDir(DatabaseFolder).entryList({QStringLiteral(".zqbackup-*")}, QDir::AllEntries | QDir::Hidden).isEmpty()) << "staging removed";

    // A sound container, but the folder has less room than its header's total.
    qint64 total = 0;
    qint32 count = 0;
    ASSERT_TRUE(zq::TZQBackupFile::ReadHeader(good, total, count));
    QStringList probed;
    // Reports one byte less than the header asks for, the tightest case that must still be
    // refused. It also notes which folder was asked about.
    SetFreeSpaceProbe([&](const QString& folder) {
        probed << folder;
        return total - 1;
    });
    texts = restore(good);
    // The probe refers to local variables and stays set until replaced, so it is taken out before
    // they go out of scope. The last restore in this test would otherwise be refused as well.
    SetFreeSpaceProbe({});
    EXPECT_EQ(texts.mid(1), QStringList{kRestoreFailed});
    ASSERT_EQ(probed.size(), 1);
    // Room must be measured where the files are unpacked, in the database folder or below it, and
    // not where the container lies, which may be another disk.
    EXPECT_TRUE(probed[0].startsWith(QDir(t.db().Folder()).absolutePath())) << probed[0].toStdString();
    expectChangedRows();
    EXPECT_TRUE(QDir(DatabaseFolder).entryList({QStringLiteral(".zqbackup-*")}, QDir::AllEntries | QDir::Hidden).isEmpty()) << "staging removed";

    EXPECT_EQ(restore(good).last(), kRestored);
    EXPECT_EQ(userName(QStringLiteral("B02")), QStringLiteral("李四"));
}

// Sets up one staging folder for each state a run can leave behind and checks which ones the next
// run clears away. Folders go when their run is surely dead. Those that may belong to a run still
// going on, here or on another workstation, stay.
TEST_F(BackupCommandsTest, WhatARunKilledMidwayLeftIsRemovedByTheNextRunAndAtStartUp)
{
    const QString folder = t.db().Folder();
    // The lock of a run of this machine, as the run itself writes it, but naming the
    // process `pid` (and, for another workstation, another machine).
    auto lockOf = [&](qint64 pid, bool otherMachine) {
        // Takes a real lock and edits its text, so the format is the one the Qt in use writes. The
        // first line holds the process number and the third the machine's name, followed by a
        // machine id where Qt writes one.
        QTemporaryDir scratch;
        QLockFile own(scratch.filePath(QStringLiteral("l")));
        EXPECT_TRUE(own.tryLock(0));
        QFile f(scratch.filePath(QStringLiteral("l")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = f.readAll().split('\n');
        lines[0] = QByteArray::number(pid);
        if (otherMachine) {
            lines[2] = "another-workstation";
            if (lines.size() > 3) lines[3] = "0123456789abcdef";
        }
        return lines.join('\n');
    };
    qint64 dead = 0;
    {
        QProcess gone;
        gone.start(QStringLiteral("true"), {});
        ASSERT_TRUE(gone.waitForStarted());
        // Read while the process is still known to Qt, since processId() gives 0 once it has
        // finished. After the wait the number belongs to a process that is certainly gone.
        dead = gone.processId();
        ASSERT_TRUE(gone.waitForFinished());
    }
    // Builds a staging folder as a killed run leaves it. The unfinished container lies outside it,
    // in the backup folder, so the note named "partial" holds its path, and the cleaning up can
    // find it from there.
    auto staging = [&](const QString& name, const QByteArray& lock, const QString& partial = {}) {
        const QString dir = QDir(folder).filePath(name);
        EXPECT_TRUE(QDir().mkpath(dir + QStringLiteral("/files")));
        if (!lock.isEmpty()) {
            QFile f(QDir(dir).filePath(QStringLiteral("run.lock")));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(lock);
        }
        if (!partial.isEmpty()) {
            QFile note(QDir(dir).filePath(QStringLiteral("partial")));
            EXPECT_TRUE(note.open(QIODevice::WriteOnly));
            note.write(partial.toUtf8());
            QFile p(partial);
            EXPECT_TRUE(p.open(QIODevice::WriteOnly));
            p.write("half a container");
        }
        return dir;
    };
    const QString partial = QDir(backups_.path()).filePath(QStringLiteral("测试物业公司voradov2026-01-01 10.00备份文件.partial"));
    staging(QStringLiteral(".zqbackup-dead"), lockOf(dead, false), partial);
    const QString old = staging(QStringLiteral(".zqbackup-old"), {});
    // Made long ago without its lock: a run that died before it took it.
    const timeval long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
    // Has to come after the folder is filled, because creating an entry inside would set its time
    // to now. The time given is 1,000,000,000 seconds after the start of 1970, in September 2001.
    ASSERT_EQ(::utimes(QFile::encodeName(old).constData(), long_ago), 0);
    // No lock either, but just created: this may be a run that has not yet come to taking its
    // lock, so it must be left alone.
    staging(QStringLiteral(".zqbackup-starting"), {});
    // The process number means nothing on this machine, as the lock names another one. Whether
    // that run is still alive cannot be told from here, so its folder stays.
    staging(QStringLiteral(".zqbackup-elsewhere"), lockOf(dead, true));
    const QString alive = staging(QStringLiteral(".zqbackup-alive"), {});
    // Held by the test itself until unlock(), so the folder counts as that of a run still at work.
    QLockFile running(QDir(alive).filePath(QStringLiteral("run.lock")));
    ASSERT_TRUE(running.tryLock(0));
    auto left = [&] {
        QStringList names = QDir(folder).entryList({QStringLiteral(".zqbackup-*")}, QDir::Dirs | QDir::Hidden);
        names.sort();
        return names;
    };

    const QString file = backUp();
    // The dead and the old folder are gone, and so is the one this backup made for itself.
    EXPECT_EQ(left(), (QStringList{".zqbackup-alive", ".zqbackup-elsewhere", ".zqbackup-starting"}));
    EXPECT_FALSE(QFileInfo::exists(partial));
    EXPECT_EQ(inBackupFolder(), QStringList{QFileInfo(file).fileName()});

    // unlock() removes the lock file. A lock naming the dead process is then written in its place,
    // which turns the live run into a killed one for the start-up check.
    running.unlock();
    {
        QFile f(QDir(alive).filePath(QStringLiteral("run.lock")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lockOf(dead, false));
    }
    startAgain();
    EXPECT_EQ(left(), (QStringList{".zqbackup-elsewhere", ".zqbackup-starting"}));
    staging(QStringLiteral(".zqbackup-dead2"), lockOf(dead, false));
    EXPECT_EQ(restore(file).last(), kRestored);
    EXPECT_EQ(left(), (QStringList{".zqbackup-elsewhere", ".zqbackup-starting"})) << "the restore cleans up too";
}

// The steps share one database and change the stored folder as they go, so each sets the folder it
// needs before it runs a backup.
TEST_F(BackupCommandsTest, FolderChoiceAttachmentsAndAFailedBackup)
{
    const QString attachments = QDir(DataRootFolder).filePath(QStringLiteral("DataFile"));
    ASSERT_TRUE(QDir().mkpath(attachments));
    {
        QFile f(QDir(attachments).filePath(QStringLiteral("合同.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("contract");
    }

    // The database folder chosen: the backup goes into the folder above it.
    WriteRegString(QStringLiteral("ZQRoomData"), QDir::cleanPath(DatabaseFolder));
    {
        // Hidden entries are included, so a staging folder left behind would show up as well as a
        // stray container.
        const QStringList before = QDir(DatabaseFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        zqtest::ScopedResponder responder;
        responder.answerYes().answerNo();
        ASSERT_TRUE(BackupDatabase(main()));
        const QString file = responder.texts().last().mid(kDone.size());
        EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(DataRootFolder).absolutePath());
        EXPECT_TRUE(QFileInfo(file).isFile());
        EXPECT_EQ(QDir(DatabaseFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before) << "nothing written there";
        QFile::remove(file);
    }

    // Attachments copied on Yes; no question without the attachment folder.
    WriteRegString(QStringLiteral("ZQRoomData"), backups_.path());
    {
        zqtest::ScopedResponder responder;
        responder.answerYes().answerYes();
        ASSERT_TRUE(BackupDatabase(main()));
        const QStringList texts = responder.texts();
        ASSERT_EQ(texts.size(), 3) << texts.join(u'|').toStdString();
        EXPECT_EQ(texts[1], QStringLiteral("是否备份电子文件 ?"));
        const QString file = texts[2].mid(kDone.size());
        EXPECT_EQ(texts[2], kDone + file);
        // The copy has the backup's name with a longer ending: the last four characters are cut
        // off and the ending for documents is put on.
        const QString copy = file.chopped(QStringLiteral("备份文件").size()) + QStringLiteral("电子文档备份文件");
        EXPECT_TRUE(QFileInfo(QDir(copy).filePath(QStringLiteral("合同.txt"))).isFile());
    }
    // A copy that cannot be made: the backup stands, and the clerk is told to copy this
    // installation's own DataFile folder by hand.
    {
        QTemporaryDir blocked;
        WriteRegString(QStringLiteral("ZQRoomData"), blocked.path());
        // Empty files take the names the copy's folder would need, so that folder cannot be
        // created. The container has a different ending and is not hindered.
        writeForThisMinuteAndNext(&AttachmentCopyName, blocked.path(), QByteArray());
        zqtest::ScopedResponder responder;
        responder.answerYes().answerYes();
        ASSERT_TRUE(BackupDatabase(main()));
        const QStringList texts = responder.texts();
        ASSERT_EQ(texts.size(), 3) << texts.join(u'|').toStdString();
        // In this message more text follows the path on a new line, so only the part up to the
        // first line break is the path.
        const QString file = texts[2].mid(kDone.size()).section(QStringLiteral("\r\n"), 0, 0);
        EXPECT_EQ(texts[2], kDone + file + QStringLiteral("\r\nvoradov电子文档需要手工备份,如果要备份电子文档请将") +
                                QDir::toNativeSeparators(attachments) + QStringLiteral("目录下的文件复制到其他地方保存起来"));
        WriteRegString(QStringLiteral("ZQRoomData"), backups_.path());
    }
    // With the folder gone there is nothing to copy, so the second question must not appear and
    // the texts drop from three to two.
    ASSERT_TRUE(QDir(attachments).removeRecursively());
    {
        zqtest::ScopedResponder responder;
        responder.answerYes();
        ASSERT_TRUE(BackupDatabase(main()));
        const QStringList texts = responder.texts();
        ASSERT_EQ(texts.size(), 2) << texts.join(u'|').toStdString();
        EXPECT_TRUE(texts[1].startsWith(kDone));
    }

    // A backup of the same minute replaces the earlier file of that name.
    {
        QTemporaryDir again;
        WriteRegString(QStringLiteral("ZQRoomData"), again.path());
        writeForThisMinuteAndNext(&BackupFileName, again.path(), "old");
        zqtest::ScopedResponder responder;
        responder.answerYes();
        ASSERT_TRUE(BackupDatabase(main()));
        QFile file(responder.texts().last().mid(kDone.size()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_NE(file.readAll(), QByteArray("old"));
        // Two names were occupied and the backup took over one of them, so the folder still holds
        // two files. Three would mean a new name was used or a partial file was left.
        EXPECT_EQ(QDir(again.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
    }

    // A backup that cannot take its name fails and leaves no file behind.
    QTemporaryDir blocked;
    WriteRegString(QStringLiteral("ZQRoomData"), blocked.path());
    const QDateTime now = QDateTime::currentDateTime();
    // Folders stand where the container should go. Unlike the old files in the step above, a
    // folder cannot be replaced by a file, so the backup has to fail at the very end.
    for (const QDateTime& at : {now, now.addSecs(60)}) ASSERT_TRUE(QDir().mkpath(BackupFileName(blocked.path(), CompanyName, at)));
    const QStringList before = QDir(blocked.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    zqtest::ScopedResponder responder;
    responder.answerYes();
    EXPECT_FALSE(BackupDatabase(main()));
    EXPECT_EQ(responder.texts().last(), QStringLiteral("数据备份失败"));
    EXPECT_EQ(QDir(blocked.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    EXPECT_FALSE(main().ZQMain->BackupWindowOpen);
}

// The documents are not in the container: a restore names the copy made with its backup
// and says to copy it into DataFile. The file dialog calls a backup a backup, as the clerk
// reads it in the dialog's list with the windows kept as the program keeps them (every file
// dialog then lists its files the office's way).
TEST_F(BackupCommandsTest, ARestoreNamesTheDocumentCopyMadeWithItsBackup)
{
    KeepWindowsInPlace();
    const QString attachments = QDir(DataRootFolder).filePath(QStringLiteral("DataFile"));
    ASSERT_TRUE(QDir().mkpath(attachments));
    {
        QFile f(QDir(attachments).filePath(QStringLiteral("合同.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("contract");
    }
    QString file;
    {
        zqtest::ScopedResponder responder;
        responder.answerYes().answerYes();
        ASSERT_TRUE(BackupDatabase(main()));
        file = responder.texts().last().mid(kDone.size());
        EXPECT_EQ(responder.messages().back().kind, MessageKind::Info);
    }
    const QString copy = AttachmentCopyOf(file);
    ASSERT_TRUE(QFileInfo(copy).isDir());

    zqtest::ScopedResponder responder;
    QString type, copyType, date;
    responder.onDialog([&](QDialog& d) {
        auto& dialog = static_cast<QFileDialog&>(d);
        // The columns as the clerk reads them in the list, once the dialog has looked at the
        // folder: what the list's view shows, through whatever stands between it and the files.
        auto* model = dialog.findChild<QFileSystemModel*>();
        // "treeView" is the name Qt's own file dialog gives its detailed list. The dialog must
        // therefore be Qt's and not the platform's for this lookup to work.
        auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_TRUE(model && list);
        const auto shown = [&](const QString& path, int column) {
            // The index belongs to the file model, but the view may show that model through a
            // proxy. Mapping it across gives the text the clerk sees and not the raw one below.
            QModelIndex at = model->index(path, column);
            if (auto* proxy = qobject_cast<QAbstractProxyModel*>(list->model())) at = proxy->mapFromSource(at);
            return at.data().toString();
        };
        // The file model gathers its details on another thread, and they arrive only while events
        // are processed. The loop waits at most 100 times 20 ms, about two seconds, and the checks
        // below fail if nothing has come by then.
        for (int i = 0; i < 100 && (shown(file, 2).isEmpty() || shown(copy, 2).isEmpty()); ++i) QTest::qWait(20);
        // In Qt's file model column 2 is the type and column 3 the date of the last change.
        type = shown(file, 2);
        copyType = shown(copy, 2);
        date = shown(file, 3);
        dialog.selectFile(file);
        d.accept();
    });
    responder.answerYes();
    main().RunCommand(QStringLiteral("N54"));
    // A name ends like "09.07备份文件", so a plain look at the last dot would take "07备份文件" for the
    // extension and show that as the type.
    EXPECT_EQ(type.toStdString(), "备份文件") << "not the tail of the time stamp taken for an extension";
    EXPECT_EQ(copyType.toStdString(), "电子文档备份文件");
    EXPECT_EQ(date, QFileInfo(file).lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
        << "the whole date, as every file dialog of the program shows it: " << date.toStdString();
    const QStringList texts = responder.texts();
    ASSERT_EQ(texts.size(), 2) << texts.join(u'|').toStdString();
    // The folder named is this installation's own DataFile, wherever it lies.
    EXPECT_EQ(texts[1], kRestored + QStringLiteral("\r\n与该备份同时备份的电子文档在：") + QDir::toNativeSeparators(copy) +
                            QStringLiteral("\r\n电子文档没有恢复,请将该目录下的文件复制到") + QDir::toNativeSeparators(attachments) +
                            QStringLiteral("目录"));
    EXPECT_EQ(responder.messages().back().kind, MessageKind::Info);
    // A name without the ending of a backup has no copy belonging to it, and the answer is an
    // empty path.
    EXPECT_EQ(AttachmentCopyOf(QStringLiteral("/b/x.db")), QString());
}

TEST_F(BackupCommandsTest, ATableHeldElsewhereStopsTheBackupBeforeAnyFileIsWritten)
{
    zq::Database& other = t.openSecond();
    // Without this SQLite could wait for the other connection to let go before reporting the lock.
    // With zero it reports at once.
    if (t.db().dialect() == zq::Dialect::Sqlite) t.db().ExecRaw(QStringLiteral("PRAGMA busy_timeout = 0"));
    zq::TableUtils::BeginExclusive(other, QStringLiteral("SYS_USER_TABLE"));
    {
        zqtest::ScopedResponder responder;
        responder.answerYes();
        // The error passes through to the caller instead of becoming a failure message. The checks
        // below make sure that the open flag and the staging folder are cleared on this way out
        // too.
        EXPECT_THROW(BackupDatabase(main()), zq::DbError);
        EXPECT_EQ(responder.pendingAnswers(), 0);
    }
    EXPECT_TRUE(inBackupFolder().isEmpty());
    EXPECT_FALSE(main().ZQMain->BackupWindowOpen);
    EXPECT_TRUE(QDir(DatabaseFolder).entryList({QStringLiteral(".zqbackup-*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
    // Ends the other connection's transaction, so the table is free again before the fixture is
    // taken down.
    other.Rollback();
}

TEST_F(BackupCommandsTest, TheProgramRegistersBothCommandsAndTheAutomaticBackup)
{
    for (const QString& name : {QStringLiteral("BackupDatabase"), QStringLiteral("RestoreDatabase")}) {
        // Starts as the wrong kind, so a lookup that reports success without filling it in does
        // not pass.
        TWindowKind kind = TWindowKind::Module;
        EXPECT_TRUE(RegisteredKind(name, kind) && kind == TWindowKind::Command) << name.toStdString();
    }
    EXPECT_TRUE(main().MenuItem(QStringLiteral("N3"))->isEnabled());
    EXPECT_TRUE(main().MenuItem(QStringLiteral("N54"))->isEnabled());
    ASSERT_TRUE(main().AutoBackup);

    // The start-up offer runs the backup.
    {
        zqtest::ScopedResponder responder;
        // Three answers, in order: Yes to the offer at start-up, Yes to the backup's own question
        // and No to the attachments. The success message is therefore the fourth text.
        responder.answerYes().answerYes().answerNo();
        main().show();
        const QStringList texts = responder.texts();
        ASSERT_GE(texts.size(), 4) << texts.join(u'|').toStdString();
        EXPECT_EQ(texts[0], QStringLiteral("是否备份数据 ?"));
        EXPECT_TRUE(texts[3].startsWith(kDone));
        main().hide();
    }
    EXPECT_EQ(inBackupFolder().size(), 1);

    // A module window open: both commands wait.
    auto* window = new QWidget(&main(), Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    main().ZQMain->RegisterChild(QStringLiteral("RoomForm"), window, {}, QStringLiteral("物业资料录入编辑"));
    zqtest::ScopedResponder responder;
    EXPECT_FALSE(BackupDatabase(main()));
    EXPECT_FALSE(RestoreDatabase(main()));
    // The same refusal comes once from each command. No answers are queued and no file dialog may
    // open, so the check has to come before any question.
    EXPECT_EQ(responder.texts(), QStringList(2, QStringLiteral("请先关闭其它的窗口")));
    EXPECT_TRUE(responder.dialogs().isEmpty());
    delete window;
}

} // namespace

namespace {

// On the PostgreSQL run: a container made on SQLite restores into PostgreSQL, and one made
// there restores into SQLite, with every row alike.
TEST_F(BackupCommandsTest, ASqliteBackupRestoresIntoPostgresqlAndBack)
{
    if (t.db().dialect() != zq::Dialect::Postgres) GTEST_SKIP() << "needs the PostgreSQL test server";
    QTemporaryDir folder;
    zq::AliasConfig config;
    config.driver = QStringLiteral("SQLITE");
    config.path = folder.path();
    zq::Database& lite = zq::Database::OpenWith(QStringLiteral("ZQBackupSqliteSide"), config, true);
    // Closes the connection on every way out, including a failed ASSERT, which returns early.
    // Declared after the temporary folder, it is destroyed first, so the database file is closed
    // before its folder is deleted.
    struct Closer {
        ~Closer() { zq::Database::Remove(QStringLiteral("ZQBackupSqliteSide")); }
    } closer;
    // The SQLite side needs the same tables as the server, since a container with a table the
    // target does not have is refused.
    zq::Schema::Apply(lite, SchemaTexts());
    shelltest::AddUser(lite, QStringLiteral("S01"), QStringLiteral("单机用户"), QStringLiteral("pass"), true);
    // The phone number is left NULL on purpose, and contents() would show it if it arrived as an
    // empty string.
    lite.Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, COMPANY_NAME, COMPANY_PHONE) VALUES ('G001', '单机公司', NULL)"));

    const QString fromLite = QDir(backups_.path()).filePath(QStringLiteral("lite"));
    ASSERT_TRUE(WriteBackupContainer(lite, fromLite));
    // The two databases must differ at first, or the equality after the restore would prove
    // nothing.
    ASSERT_NE(contents(lite), contents(t.db()));
    ASSERT_TRUE(RestoreBackupContainer(t.db(), fromLite));
    EXPECT_EQ(contents(t.db()), contents(lite));
    EXPECT_EQ(userName(QStringLiteral("S01")), QStringLiteral("单机用户"));

    // New values on the server, including a phone number where NULL was, give the way back
    // something to carry. Restoring the old SQLite rows again would not pass.
    t.db().Exec(QStringLiteral("UPDATE SYS_USER_TABLE SET USE_NAME = '服务器用户'"));
    t.db().Exec(QStringLiteral("UPDATE SYS_COMPANY_TABLE SET COMPANY_PHONE = '0755-2'"));
    const QString fromServer = QDir(backups_.path()).filePath(QStringLiteral("server"));
    ASSERT_TRUE(WriteBackupContainer(t.db(), fromServer));
    ASSERT_TRUE(RestoreBackupContainer(lite, fromServer));
    EXPECT_EQ(contents(lite), contents(t.db()));
    EXPECT_EQ(lite.SelectValue(QStringLiteral("SELECT COMPANY_PHONE FROM SYS_COMPANY_TABLE")).toString(), QStringLiteral("0755-2"));
}

} // namespace
