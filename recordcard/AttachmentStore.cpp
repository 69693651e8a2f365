#include "recordcard/AttachmentStore.h"

#include "core/Globals.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace attachments {

namespace {

QString programFolder()
{
    if (!DataRootFolder.isEmpty()) return DataRootFolder;
    // Before the main window has worked the folders out (tools, tests): the folder that
    // holds the database folder.
    if (zq::Database* db = zq::Database::Find(QStringLiteral("ZQRoomDataBase"))) {
        QDir dir(db->Folder());
        if (dir.cdUp()) return dir.absolutePath();
    }
    return {};
}

// Replaces `to` by `from` in one step: another program reading the file sees the old or
// the new one, never a half-written one.
bool replaceFile(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

constexpr QFile::Permissions kPrivate = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

// A file the clerk exports is one of the clerk's files, and a stored one lies in the folder
// every workstation shares: read and write as the user's mask (umask) gives a new file, as
// any other program's, and never executable.
QFile::Permissions userFilePermissions()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFile::Permissions p;
    if (mode & S_IRUSR) p |= QFile::ReadOwner | QFile::ReadUser;
    if (mode & S_IWUSR) p |= QFile::WriteOwner | QFile::WriteUser;
    if (mode & S_IRGRP) p |= QFile::ReadGroup;
    if (mode & S_IWGRP) p |= QFile::WriteGroup;
    if (mode & S_IROTH) p |= QFile::ReadOther;
    if (mode & S_IWOTH) p |= QFile::WriteOther;
    return p;
}

QTemporaryDir* browseFolder()
{
    // Made at the first browse, removed with its contents when the program ends.
    static std::unique_ptr<QTemporaryDir> dir = [] {
        const QString base = TempFolder.isEmpty() ? QDir::tempPath() : TempFolder;
        auto d = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("zqroom-XXXXXX")));
        return d;
    }();
    return dir->isValid() ? dir.get() : nullptr;
}

} // namespace

QString Folder()
{
    const QString root = programFolder();
    return root.isEmpty() ? QString() : QDir(root).filePath(QStringLiteral("DataFile"));
}

bool IsPlainId(const QString& rowId)
{
    if (rowId.isEmpty() || rowId.startsWith(QLatin1Char('.'))) return false;
    for (const QChar c : rowId)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 ||
            c.unicode() == 0x7F)
            return false;
    return true;
}

namespace {

// The folder's own names (the staged copies) and the plain ids alike.
QString joined(const QString& name) { return QDir(Folder()).filePath(name); }

} // namespace

QString PathOf(const QString& rowId) { return IsPlainId(rowId) ? joined(rowId) : QString(); }

bool Exists(const QString& rowId) { return IsPlainId(rowId) && QFileInfo::exists(PathOf(rowId)); }

bool EnsureFolder()
{
    const QString folder = Folder();
    if (folder.isEmpty()) return false;
    if (QFileInfo(folder).isDir()) return true;
    return QDir().mkpath(folder);
}

bool Remove(const QString& rowId)
{
    if (rowId.isEmpty()) return true;
    if (!IsPlainId(rowId)) return false;
    const QString path = PathOf(rowId);
    return !QFileInfo::exists(path) || QFile::remove(path);
}

QString SafeFileName(const QString& title)
{
    QString name = title;
    const int cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0) name = name.mid(cut + 1);
    if (name == QLatin1String(".") || name == QLatin1String("..")) return {};
    return name;
}

QString BrowseCopy(const QString& rowId, const QString& title)
{
    if (!IsPlainId(rowId)) return {};
    QTemporaryDir* dir = browseFolder();
    if (!dir) return {};
    QString name = SafeFileName(title);
    if (name.isEmpty()) name = rowId;
    const QString target = QDir(dir->path()).filePath(name);
    QFile::remove(target);
    if (!QFile::copy(PathOf(rowId), target)) return {};
    // A copy of an attachment is a document to look at, never a program to run.
    QFile::setPermissions(target, kPrivate);
    return target;
}

bool ExportTo(const QString& rowId, const QString& target)
{
    if (!IsPlainId(rowId)) return false;
    const QString source = PathOf(rowId);
    if (!QFileInfo::exists(source) || target.isEmpty()) return false;
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath()) return true;
    // Copied beside the target first: a failed copy leaves the file there as it was.
    const QString temp = target + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    if (!QFile::copy(source, temp)) {
        QFile::remove(temp);
        return false;
    }
    QFile::setPermissions(temp, userFilePermissions());
    if (!replaceFile(temp, target)) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

TStagedFile::~TStagedFile()
{
    if (!kept_) Undo();
}

bool TStagedFile::Stage(const QString& source, const QString& rowId)
{
    Undo();
    kept_ = false;
    rowId_.clear();
    if (!IsPlainId(rowId)) return false;
    rowId_ = rowId;
    // A name no record id takes (a plain id has no leading dot).
    temp_ = joined(QStringLiteral(".") + rowId + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128).left(8));
    if (!QFile::copy(source, temp_)) {
        QFile::remove(temp_);
        temp_.clear();
        return false;
    }
    QFile::setPermissions(temp_, userFilePermissions());
    return true;
}

bool TStagedFile::Place()
{
    if (temp_.isEmpty()) return false;
    const QString target = PathOf(rowId_);
    if (QFileInfo::exists(target)) {
        backup_ = temp_ + QStringLiteral(".old");
        if (!replaceFile(target, backup_)) {
            backup_.clear();
            return false;
        }
    }
    if (!replaceFile(temp_, target)) {
        if (!backup_.isEmpty()) replaceFile(backup_, target);
        backup_.clear();
        return false;
    }
    temp_.clear();
    placed_ = true;
    return true;
}

bool TStagedFile::Keep(const QString& rowId)
{
    bool ok = true;
    // A new id that is not plain has no path: the rename fails and says so.
    if (placed_ && rowId != rowId_) ok = replaceFile(PathOf(rowId_), PathOf(rowId));
    if (!backup_.isEmpty()) {
        if (rowId != rowId_) replaceFile(backup_, PathOf(rowId_));
        else QFile::remove(backup_);
    }
    backup_.clear();
    kept_ = true;
    placed_ = false;
    return ok;
}

void TStagedFile::Undo()
{
    if (!temp_.isEmpty()) QFile::remove(temp_);
    temp_.clear();
    if (placed_) {
        if (!backup_.isEmpty())
            replaceFile(backup_, PathOf(rowId_));
        else
            QFile::remove(PathOf(rowId_));
    }
    backup_.clear();
    placed_ = false;
}

} // namespace attachments
