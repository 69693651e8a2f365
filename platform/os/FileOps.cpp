/*
 * Copies and deletes files and folders, and words the reason a file could not be written or
 * opened. Nothing is remembered between calls: each function that touches the disk looks at it
 * afresh. CopyPath settles the final destination and refuses a bad one before CopyInto recurses
 * through the tree. Failures come back as false or as a lower count.
 */
#include "platform/os/FileOps.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace zq {
namespace {

bool CopyInto(const QFileInfo& source, const QString& destination)
{
    if (source.isDir()) {
        if (!QDir().mkpath(destination))
            return false;
        // A failed entry does not stop the rest: the recursive call stands left of && and so runs
        // even when ok is already false.
        bool ok = true;
        const QDir dir(source.absoluteFilePath());
        // Hidden and system entries must be asked for, or the copy would silently lack them.
        // Without NoDotAndDotDot the recursion would enter the folder itself and its parent.
        const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries)
            ok = CopyInto(entry, QDir(destination).filePath(entry.fileName())) && ok;
        return ok;
    }
    // QFile::copy does not overwrite, so an existing file has to go first.
    if (QFileInfo::exists(destination) && !QFile::remove(destination))
        return false;
    return QFile::copy(source.absoluteFilePath(), destination);
}

} // namespace

// The first reason that fits wins, so a missing folder is reported before its permissions are
// looked at. The last text is the fallback when the disk shows no cause.
QString FileNotWrittenText(const QString& path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    QString why;
    if (!folder.isDir()) why = QStringLiteral("该文件夹不存在");
    else if (file.isDir()) why = QStringLiteral("已有同名的文件夹");
    else if (!folder.isWritable()) why = QStringLiteral("没有写入该文件夹的权限");
    else if (file.exists() && !file.isWritable()) why = QStringLiteral("该文件是只读的");
    else why = QStringLiteral("磁盘空间可能不够,或该文件正被其它程序使用");
    // Both arguments go into one arg call, so a path that itself contains %2 is not filled in by
    // the second.
    return QStringLiteral("不能创建文件\"%1\",%2").arg(QDir::toNativeSeparators(path), why);
}

QString FileNotOpenedText(const QString& path)
{
    const QFileInfo file(path);
    QString why;
    if (!file.exists()) why = QStringLiteral("该文件不存在");
    else if (file.isDir()) why = QStringLiteral("这是一个文件夹");
    else if (!file.isReadable()) why = QStringLiteral("没有读该文件的权限");
    else why = QStringLiteral("该文件正被其它程序使用");
    return QStringLiteral("不能打开文件\"%1\",%2").arg(QDir::toNativeSeparators(path), why);
}

bool RemovePath(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for one whose target is gone; the isSymLink test still
    // lets such a link be deleted.
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return false;
    // A link to a folder falls through to QFile::remove, which takes the link and leaves the
    // folder's contents.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

bool CopyPath(const QString& source, const QString& target)
{
    const QFileInfo from(source);
    if (source.isEmpty() || target.isEmpty() || !from.exists())
        return false;
    QString destination = target;
    if (QFileInfo(target).isDir())
        destination = QDir(target).filePath(from.fileName());
    // A folder copied into itself would never end.
    if (from.isDir()) {
        // The closing slashes make the test compare whole components: /data/ab does not count as
        // lying inside /data/a.
        const QString src = QDir(from.absoluteFilePath()).canonicalPath() + QLatin1Char('/');
        const QString dst = QFileInfo(destination).absoluteFilePath() + QLatin1Char('/');
        if (dst.startsWith(src))
            return false;
    }
    return CopyInto(from, destination);
}

// Works on the text alone: "/a/b//" gives "/a", "/a" gives "/", and a bare name without a
// separator gives an empty string.
QString ParentFolderOf(const QString& folder)
{
    QString f = QDir::fromNativeSeparators(folder);
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    const qsizetype last = f.lastIndexOf(QLatin1Char('/'));
    if (last < 0)
        return {};
    if (last == 0)
        return QStringLiteral("/");
    return f.left(last);
}

int RemoveTableFiles(const QString& programFolder, const QString& markerName, const QStringList& keep)
{
    const QDir dir(programFolder);
    if (programFolder.isEmpty() || markerName.isEmpty() || !dir.exists())
        return 0;
    const QFileInfo marker(dir.filePath(markerName));
    // isFile() is also true for a link to a file, so links are ruled out separately.
    if (!marker.isFile() || marker.isSymLink())
        return 0;
    int removed = 0;
    const auto entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isFile())
            continue;
        const QString upper = entry.fileName().toUpper();
        if (!upper.endsWith(QLatin1String(".DB")) && !upper.endsWith(QLatin1String(".MB")))
            continue;
        // The names are compared in upper case, so this exception holds however the file's name is
        // written.
        if (upper == QLatin1String("SYS_BACK_TABLE.DB"))
            continue;
        bool kept = false;
        for (const QString& k : keep)
            kept = kept || entry.fileName().compare(k, Qt::CaseInsensitive) == 0;
        if (kept)
            continue;
        if (QFile::remove(entry.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

} // namespace zq
