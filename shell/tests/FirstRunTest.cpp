#include "framework/dialogs/BackupFolder.h"
#include "framework/dialogs/TDirOpenForm.h"
#include "platform/os/ChineseLocale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

// The standard buttons of every message box read in Chinese once Qt's translation is in.
TEST(FirstRun, StandardButtonsSpeakChinese)
{
    ASSERT_TRUE(zq::UseChineseLocale());
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示信息"), QStringLiteral("是否备份数据 ?"),
                    QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("是")))
        << box.button(QMessageBox::Yes)->text().toStdString();
    EXPECT_TRUE(box.button(QMessageBox::No)->text().contains(QStringLiteral("否")))
        << box.button(QMessageBox::No)->text().toStdString();
}

// The backup folder dialog and the restore's file dialog as a clerk sees them: Chinese
// captions, opened in the backup folder.
TEST(FirstRun, BackupAndRestoreDialogsAsSeen)
{
    ASSERT_TRUE(zq::UseChineseLocale());
    {
        TDirOpenForm folder;
        folder.show();
        QApplication::processEvents();
        EXPECT_TRUE(folder.grab().save(QStringLiteral(ZQ_ARTIFACT_DIR "/backup-folder-dialog.png")));
    }
    QFileDialog restore;
    restore.setOption(QFileDialog::DontUseNativeDialog);
    restore.setFileMode(QFileDialog::ExistingFile);
    restore.setDirectory(DefaultBackupFolder());
    restore.resize(640, 400);
    restore.show();
    QApplication::processEvents();
    EXPECT_EQ(QDir(restore.directory()).absolutePath(), QDir(DefaultBackupFolder()).absolutePath());
    EXPECT_TRUE(restore.grab().save(QStringLiteral(ZQ_ARTIFACT_DIR "/restore-file-dialog.png")));
}

} // namespace
