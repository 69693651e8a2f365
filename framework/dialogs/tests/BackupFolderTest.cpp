/*
 * Checks how the backup folder is chosen and verified, with the stored setting, the message boxes
 * and the folder dialog all under the test's control. The fixture gives every test its own
 * configuration folder and a temporary root with two real folders in it. A test first stores a
 * value, then queues the answers, then calls the function; the order matters because the call
 * blocks on its questions and dialogs. Afterwards the result, the stored value and the texts shown
 * are compared.
 */
#include "framework/dialogs/BackupFolder.h"

#include "core/Registry.h"
#include "framework/dialogs/TDirOpenForm.h"
#include "tests/support/Responders.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A registry file of its own and a folder to back up into.
class BackupFolder : public ::testing::Test {
protected:
    // The variable must point at the temporary folder before the first registry access of a test,
    // so that the user's own settings are neither read nor changed.
    void SetUp() override
    {
        saved_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        QDir(root_.path()).mkdir("bak");
        QDir(root_.path()).mkdir("other");
    }
    // Also undoes the second change of the variable made by the test with the blocked folder.
    void TearDown() override { qputenv("XDG_CONFIG_HOME", saved_); }

    QString folder(const char* name) const { return QDir::toNativeSeparators(root_.path() + "/" + name); }
    // The functions return a folder with a closing separator, while the registry keeps it without
    // one; hence the two helpers for expected values.
    QString withSep(const char* name) const { return folder(name) + QDir::separator(); }
    // The folder dialog's answer: choose that folder, or cancel for null.
    void chooseInDialog(const char* name)
    {
        // The handler runs later, inside the modal call, so name is captured by value; the callers
        // pass string literals, which live long enough.
        answers.onDialog([this, name](QDialog& d) {
            if (!name) {
                d.reject();
                return;
            }
            auto& form = static_cast<TDirOpenForm&>(d);
            form.SetDirectory(folder(name));
            // Clicking the button sends the choice through the dialog's own OK handling instead of
            // closing it directly.
            form.button_ok->click();
        });
    }

    QTemporaryDir config_;
    QTemporaryDir root_;
    QByteArray saved_;
    zqtest::ScopedResponder answers;
};

// Runs through the ways to a folder. A refused question followed by a cancelled dialog gives an
// empty result and yet leaves "bak" stored, so result and storedAfter are separate columns.
TEST_F(BackupFolder, ChooseTakesTheStoredFolderOrAsksForOne)
{
    struct Case {
        const char* name;
        const char* stored;     // nullptr: none
        bool confirm;
        int answer;             // 1 Yes, 0 No, -1 no question
        const char* dialog;     // folder chosen, "" cancel, nullptr no dialog
        const char* result;     // folder name, nullptr empty
        const char* storedAfter;
        QStringList texts;
    };
    const QString confirmText = QStringLiteral("是否备份文件保存到:\r");
    const Case cases[] = {
        {"stored and confirmed", "bak", true, 1, nullptr, "bak", "bak", {"@confirm"}},
        {"stored, refused, another chosen", "bak", true, 0, "other", "other", "other", {"@confirm"}},
        {"stored, refused, dialog cancelled keeps it", "bak", true, 0, "", nullptr, "bak", {"@confirm"}},
        {"none stored, chosen", nullptr, true, -1, "other", "other", "other", {}},
        {"without confirm the stored one", "bak", false, -1, nullptr, "bak", "bak", {}},
        {"without confirm none stored", nullptr, false, -1, "bak", "bak", "bak", {"必须选择数据备份保存位置"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one responder, so texts from the case before would otherwise count here.
        answers.clear();
        // An empty string plays the part of no stored folder.
        WriteRegString("ZQRoomData", c.stored ? folder(c.stored) : QString());
        if (c.answer >= 0) answers.answer(c.answer ? MessageAnswer::Yes : MessageAnswer::No);
        // An empty name in the table means cancel, which chooseInDialog expects as null; a null
        // entry queues no handler at all.
        if (c.dialog) chooseInDialog(*c.dialog ? c.dialog : nullptr);
        EXPECT_EQ(ChooseBackupFolder("ZQRoomData", c.confirm), c.result ? withSep(c.result) : QString());
        EXPECT_EQ(ReadRegString("ZQRoomData"), c.storedAfter ? folder(c.storedAfter) : QString());
        QStringList texts;
        // The question contains the temporary folder's path, so "@confirm" is replaced by the full
        // text once the stored folder is known.
        for (const QString& t : c.texts)
            texts << (t == "@confirm" ? confirmText + folder(c.stored) + QStringLiteral(" ?") : t);
        EXPECT_EQ(answers.texts(), texts);
        // An answer left over would mean that the expected question was never asked.
        EXPECT_EQ(answers.pendingAnswers(), 0);
    }
}

// The path checked is that of a file inside the folder: "bak" plus a file name passes because
// "bak" exists, although the file does not. A missing folder is reported, or, when interactive,
// asked about first; No and a cancelled dialog end with the same second message.
TEST_F(BackupFolder, CheckReturnsAnExistingFolderOrOffersAnother)
{
    const QString gone = folder("gone");
    const QString where = QStringLiteral("指定保存数据备份文件的路径是:") + gone + QStringLiteral("\n\r");
    struct Case {
        const char* name;
        QString path;
        bool interactive;
        int answer;         // 1 Yes, 0 No, -1 no question
        const char* dialog; // chosen, "" cancel, nullptr none
        const char* result;
        QStringList texts;
        const char* storedAfter;
    };
    const Case cases[] = {
        {"existing folder, no question", withSep("bak") + "备份文件", true, -1, nullptr, "bak", {}, nullptr},
        {"missing, not interactive", gone + QDir::separator() + "x", false, -1, nullptr, nullptr,
         {where + "此路径不存在,不能保存数据备份文件"}, nullptr},
        {"missing, answered No", gone + QDir::separator() + "x", true, 0, nullptr, nullptr,
         {where + "此路径不存在,是否选择新的保存数据备份文件的路径 ?", "没有指定新的保存数据备份文件的路径\n\r不能备份数据"},
         nullptr},
        {"missing, dialog cancelled", gone + QDir::separator() + "x", true, 1, "", nullptr,
         {where + "此路径不存在,是否选择新的保存数据备份文件的路径 ?", "没有指定新的保存数据备份文件的路径\n\r不能备份数据"},
         nullptr},
        {"missing, another chosen and stored", gone + QDir::separator() + "x", true, 1, "other", "other",
         {where + "此路径不存在,是否选择新的保存数据备份文件的路径 ?"}, "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        WriteRegString("ZQRoomData", QString());
        if (c.answer >= 0) answers.answer(c.answer ? MessageAnswer::Yes : MessageAnswer::No);
        if (c.dialog) chooseInDialog(*c.dialog ? c.dialog : nullptr);
        EXPECT_EQ(CheckBackupFolder("ZQRoomData", c.path, c.interactive), c.result ? withSep(c.result) : QString());
        EXPECT_EQ(answers.texts(), c.texts);
        // A newly chosen folder is stored as well as returned; in the other cases the setting
        // stays empty.
        EXPECT_EQ(ReadRegString("ZQRoomData"), c.storedAfter ? folder(c.storedAfter) : QString());
        EXPECT_EQ(answers.pendingAnswers(), 0);
    }
}

TEST_F(BackupFolder, AKeyThatCannotBeOpenedIsReported)
{
    // A configuration folder that is a file: the key's file cannot be made.
    QTemporaryDir blocked;
    QFile file(blocked.path() + "/cfg");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // No directory can be created below a plain file, which makes the failure certain without
    // relying on access rights.
    qputenv("XDG_CONFIG_HOME", (blocked.path() + "/cfg").toUtf8());
    EXPECT_EQ(ChooseBackupFolder("ZQRoomData", true), QString());
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("数据备份保存位置读取错误")});
}

} // namespace
