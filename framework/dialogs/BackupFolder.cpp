/*
 * Settles which folder backups go to, with a folder text under a registry value as the state
 * shared between calls. A folder picked in the dialog loses its trailing separator before it is
 * written there. The choosing and checking functions put the separator back on what they return,
 * and an empty result from them means that no folder was settled.
 */
#include "framework/dialogs/BackupFolder.h"

#include "core/MessageBoxes.h"
#include "core/TextHelpers.h"
#include "framework/dialogs/TOpenDirDialog.h"
#include "platform/os/RegistryStore.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString KeyError = QStringLiteral("数据备份保存位置读取错误");

// Trimming comes first, so a blank after the last separator does not hide it. "/data/backup//"
// becomes "/data/backup", while the size test leaves "/" whole.
QString WithoutSeparator(const QString& folder)
{
    QString f = QDir::toNativeSeparators(folder.trimmed());
    // A root is its separator: it keeps it.
    while (f.size() > 1 && (f.endsWith(QLatin1Char('/')) || f.endsWith(QLatin1Char('\\')))) f.chop(1);
    return f;
}

// The folder the user picks in the folder dialog, without its separator; empty when
// the dialog was cancelled.
QString AskForFolder()
{
    TOpenDirDialog dialog;
    if (!dialog.Execute()) return {};
    return WithoutSeparator(dialog.Directory());
}

} // namespace

QString ChooseBackupFolder(const QString& valueName, bool confirm)
{
    zq::RegistryStore key;
    if (!key.open()) {
        ShowHintBoxFor(nullptr, KeyError);
        return {};
    }
    QString folder = key.read(valueName).trimmed();
    // With `confirm`, answering No clears the folder and so leads into the dialog below, the same
    // path as when none is stored. Without it a stored folder is taken unasked.
    if (confirm) {
        if (!folder.isEmpty() && !AskYesNo(QStringLiteral("是否备份文件保存到:\r") + folder)) folder.clear();
    } else if (folder.isEmpty()) {
        ShowHintBoxFor(nullptr, QStringLiteral("必须选择数据备份保存位置"));
    }
    if (folder.isEmpty()) {
        folder = AskForFolder();
        // Cancelling returns before the write, so a folder the user refused stays stored.
        if (folder.isEmpty()) return {};
        key.write(valueName, folder);
    }
    return TOpenDirDialog::WithSeparator(folder);
}

QString CheckBackupFolder(const QString& valueName, const QString& path, bool interactive)
{
    const QString native = QDir::toNativeSeparators(path);
    // Either separator counts, whichever stands last: "/data/backup/a.zip" gives "/data/backup". A
    // path without one gives an empty folder and is handled like a missing one.
    const int last = std::max(native.lastIndexOf(QLatin1Char('/')), native.lastIndexOf(QLatin1Char('\\')));
    const QString folder = last < 0 ? QString() : native.left(last);
    if (!folder.isEmpty() && IsFolder(folder)) return TOpenDirDialog::WithSeparator(folder);

    const QString where = QStringLiteral("指定保存数据备份文件的路径是:") + folder + QStringLiteral("\n\r");
    if (!interactive) {
        ShowHintBox(where + QStringLiteral("此路径不存在,不能保存数据备份文件"));
        return {};
    }
    QString chosen;
    if (AskYesNo(where + QStringLiteral("此路径不存在,是否选择新的保存数据备份文件的路径"))) chosen = AskForFolder();
    if (chosen.isEmpty()) {
        ShowHintBox(QStringLiteral("没有指定新的保存数据备份文件的路径\n\r不能备份数据"));
        return {};
    }
    zq::RegistryStore key;
    if (!key.open()) {
        ShowHintBoxFor(nullptr, KeyError);
        return {};
    }
    // The write comes before the existence test, so the choice stays stored even when the call
    // ends with empty text.
    key.write(valueName, chosen);
    if (IsFolder(chosen)) return TOpenDirDialog::WithSeparator(chosen);
    ShowHintBox(QStringLiteral("选择的保存数据备份文件的路径是:") + chosen + QStringLiteral("\n\r") +
                QStringLiteral("此路径不存在,不能保存数据备份文件"));
    return {};
}

QString DefaultBackupFolder(const QString& valueName)
{
    zq::RegistryStore key;
    if (key.open()) {
        const QString stored = key.read(valueName).trimmed();
        // This result has forward slashes and gets no trailing separator, unlike those of the two
        // functions above.
        if (!stored.isEmpty() && IsFolder(stored)) return QDir::fromNativeSeparators(stored);
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/zqroom/backup");
    QDir().mkpath(folder);
    return folder;
}
