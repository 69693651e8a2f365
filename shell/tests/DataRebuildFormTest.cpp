/*
 * Runs the data repair window against a test database and checks its order of work: a hint, the
 * folder dialog, a copy of the database, then the rebuild of the tables. The fixture points the
 * globals DM and DatabaseFolder at its own TestDatabase, and a responder answers the dialogs in
 * place of a user. Answers have to be queued before the button is pressed, because the dialogs
 * open while the click is still running. The outcome is read from the recorded texts and titles,
 * the folder that took the copy, and the progress bar.
 */
#include "shell/TDataRebuildForm.h"

#include "core/Globals.h"
#include "framework/dialogs/TDirOpenForm.h"
#include "shell/TDM.h"
#include "shell/TErrorMsgForm.h"
#include "shell/backup/TZQBackupFile.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString BackupHint = QStringLiteral("修复前需要备份一下数据库文件,请选择保存备份文件的位置");
const QString Done = QStringLiteral("数据库文件修复完成");

class DataRebuildFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DM = new TDM;
        // DatabaseFolder is shared by the whole test program; TearDown puts the old value back so
        // that later tests do not see this fixture's folder.
        savedFolder_ = DatabaseFolder;
        DatabaseFolder = t.databaseFolder();
    }
    void TearDown() override
    {
        // The window goes before DM, so that nothing it does while being destroyed can meet a
        // deleted DM.
        form_.reset();
        delete DM;
        DM = nullptr;
        DatabaseFolder = savedFolder_;
    }

    TDataRebuildForm& form()
    {
        // The new window is built before reset deletes the old one, so both exist for a moment. A
        // reference from an earlier call dangles after this line.
        form_.reset(CreateForm<TDataRebuildForm>());
        return *form_;
    }

    // The folder dialog's answer: the copy's folder, or Cancel.
    void chooseFolder(bool choose)
    {
        // The lambda runs after chooseFolder has returned, so choose is captured by value.
        answers.onDialog([this, choose](QDialog& d) {
            if (!choose) {
                d.reject();
                return;
            }
            // The cast is unchecked: this answer has to meet the folder dialog, so it is queued
            // ahead of an answer for a later window.
            auto& dirs = static_cast<TDirOpenForm&>(d);
            dirs.SetDirectory(copies.path());
            dirs.button_ok->click();
        });
    }

    // Lists files and folders alike, since the copy is a folder with SQLite and a single file with
    // the server.
    QStringList copiesMade() const { return QDir(copies.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    // A table whose unique index no longer holds: its rebuild fails.
    void breakATable()
    {
        zq::Database& db = t.db();
        if (db.dialect() == zq::Dialect::Sqlite) {
            db.ExecRaw(QStringLiteral("CREATE TABLE BROKEN (A INTEGER)"));
            db.ExecRaw(QStringLiteral("CREATE INDEX BROKEN_A ON BROKEN (A)"));
            // The equal values go in while the index is still a plain one; a unique index would
            // refuse the second 1.
            db.ExecRaw(QStringLiteral("INSERT INTO BROKEN (A) VALUES (1), (1)"));
            // Lets the UPDATE change the stored text of the index without touching its entries.
            // Two rows with the key 1 then lie under an index declared unique, and building it
            // again fails.
            db.ExecRaw(QStringLiteral("PRAGMA writable_schema = ON"));
            db.ExecRaw(QStringLiteral(
                "UPDATE sqlite_master SET sql = 'CREATE UNIQUE INDEX BROKEN_A ON BROKEN (A)' WHERE name = 'BROKEN_A'"));
            db.ExecRaw(QStringLiteral("PRAGMA writable_schema = OFF"));
            db.CloseDatasets(false); // the next statement reconnects and reads the schema anew
            return;
        }
        // On the server: an index whose function fails once the session says so.
        db.ExecRaw(QStringLiteral(
            "CREATE FUNCTION ZQ_BROKEN(V TEXT) RETURNS INT IMMUTABLE LANGUAGE plpgsql AS "
            "$$ BEGIN IF current_setting('zq.broken', true) = 'on' THEN RAISE EXCEPTION 'broken'; END IF; RETURN 1; END $$"));
        db.ExecRaw(QStringLiteral("CREATE TABLE BROKEN (A VARCHAR(10))"));
        // The server calls the function for each row it puts into the index, and accepts it there
        // because it is declared IMMUTABLE.
        db.ExecRaw(QStringLiteral("CREATE INDEX BROKEN_A ON BROKEN (ZQ_BROKEN(A))"));
        // The setting is still unset: current_setting with true gives NULL instead of an error,
        // the IF is not met, and the row is indexed under 1.
        db.ExecRaw(QStringLiteral("INSERT INTO BROKEN (A) VALUES ('x')"));
        // Has to come last, or the INSERT above would fail already. SET holds for this session, so
        // the rebuild must run on the same connection to meet it.
        db.ExecRaw(QStringLiteral("SET zq.broken = 'on'"));
    }

    zqtest::TestDatabase t;
    QTemporaryDir copies;
    zqtest::ScopedResponder answers;
    std::unique_ptr<TDataRebuildForm> form_;
    QString savedFolder_;
};

TEST_F(DataRebuildFormTest, TheWindowShowsItsWarningAndHidesTheProgress)
{
    TDataRebuildForm& f = form();
    // Children of a window that is not shown report isVisible() as false, so without this the two
    // EXPECT_FALSE checks would pass whatever the window did.
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("数据修复管理窗口"));
    EXPECT_TRUE(f.Label1->text().startsWith(QStringLiteral("如果数据库文件损坏，可在此按修复按钮修复数据")));
    EXPECT_TRUE(f.Label1->isVisible());
    EXPECT_FALSE(f.Label2->isVisible());
    EXPECT_FALSE(f.PBProgressBar->isVisible());
    EXPECT_EQ(f.Button_ok->text(), QStringLiteral("修复"));
    EXPECT_EQ(f.Button_Close->text(), QStringLiteral("关闭"));
    f.hide();
}

TEST_F(DataRebuildFormTest, WithoutACopyNothingIsRepaired)
{
    struct Case {
        const char* name;
        bool choose;
        bool databaseFolder;
        bool byEsc;
    } cases[] = {
        {"folder dialog cancelled", false, true, false},
        {"Esc presses the repair, then cancelled", false, true, true},
        {"no database folder", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        // In the last case the folder dialog is accepted, so it is the missing source folder that
        // has to stop the repair, not a Cancel.
        DatabaseFolder = c.databaseFolder ? t.databaseFolder() : t.databaseFolder() + QStringLiteral("-gone");
        TDataRebuildForm& f = form();
        chooseFolder(c.choose);
        if (c.byEsc) {
            f.show();
            // A plain QDialog closes on Escape; here the key has to lead to the same hint and
            // folder dialog as the button.
            QTest::keyClick(&f, Qt::Key_Escape);
        } else {
            f.Button_ok->click();
        }
        EXPECT_EQ(answers.texts(), QStringList{BackupHint});
        EXPECT_EQ(answers.dialogs().size(), 1);
        EXPECT_TRUE(copiesMade().isEmpty());
        EXPECT_EQ(answers.pendingAnswers(), 0);
    }
}

TEST_F(DataRebuildFormTest, TheDatabaseFolderIsCopiedAsideThenEveryTableRebuilt)
{
    const int users = t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE")).toInt();
    TDataRebuildForm& f = form();
    chooseFolder(true);
    f.Button_ok->click();

    ASSERT_EQ(copiesMade().size(), 1);
    const QString copy = copiesMade().first();
    // Checks the form of the name, not the time in it, so the test does not depend on the clock.
    // The time has a dot, as in 14.07, where Windows file names allow no colon.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^物业管理系统数据修复前\\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d备份文件$"))
                    .match(copy)
                    .hasMatch())
        << copy.toStdString();
    const QString target = QDir::toNativeSeparators(QDir(copies.path()).filePath(copy));
    EXPECT_EQ(answers.texts(), (QStringList{BackupHint, QStringLiteral("数据库文件成功备份到：") + target, Done}));
    // Only the repair's own message: no message window.
    EXPECT_EQ(answers.dialogs().size(), 1);
    if (t.db().dialect() == zq::Dialect::Sqlite) {
        // entryList sorts by name unless told otherwise, so the two lists can be compared
        // directly. File names are compared, not contents.
        const QStringList original = QDir(t.databaseFolder()).entryList(QDir::Files);
        EXPECT_EQ(QDir(target).entryList(QDir::Files), original);
    } else {
        // The server's folder holds no table: the copy is a backup container of every
        // table, which unpacks into one file per table.
        ASSERT_TRUE(QFileInfo(target).isFile());
        QTemporaryDir unpacked;
        zq::TZQBackupFile component;
        ASSERT_TRUE(component.Restore(target, unpacked.path()));
        QStringList expected;
        for (const QString& table : t.db().Tables()) expected << table.toLower() + QStringLiteral(".db"); // stored names are lower case
        // Sorted once the suffix is on, and the files below by the same rule: QDir's order need
        // not agree with that of QStringList.
        expected.sort();
        QStringList files = QDir(unpacked.path()).entryList(QDir::Files);
        files.sort();
        EXPECT_EQ(files, expected);
    }
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE")).toInt(), users);
    // This window was never shown, so isVisible() would be false for both widgets; isHidden()
    // tells whether the widget itself was hidden.
    EXPECT_TRUE(f.PBProgressBar->isHidden());
    EXPECT_FALSE(f.Label1->isHidden());
}

TEST_F(DataRebuildFormTest, ATableThatCannotBeRebuiltIsListedInTheMessageWindowAndTheRestGoOn)
{
    breakATable();
    TDataRebuildForm& f = form();
    chooseFolder(true);
    QStringList lines;
    // Second in the queue, behind the folder dialog's answer. The lines are copied out while the
    // message window is still open.
    answers.onDialog([&lines](QDialog& d) {
        lines = static_cast<TErrorMsgForm&>(d).Lines();
        d.reject();
    });
    f.Button_ok->click();

    EXPECT_EQ(lines, (QStringList{QStringLiteral("BROKEN 数据文件修复失败！"), QString(51, QLatin1Char('-'))}));
    EXPECT_EQ(answers.dialogs().last(), QStringLiteral("信息显示窗口"));
    EXPECT_FALSE(answers.texts().contains(Done));
    EXPECT_EQ(answers.pendingAnswers(), 0);
    // The bar counts from 0: with 40 tables it ends at 39. Reaching the maximum shows that the run
    // went on to the last table despite BROKEN.
    EXPECT_EQ(f.PBProgressBar->maximum(), t.db().Tables().size() - 1);
    EXPECT_EQ(f.PBProgressBar->value(), f.PBProgressBar->maximum());
}

} // namespace
