/*
 * Passes file work on to the platform layer, where DeleteTableFiles also supplies the folder
 * marker and the database file to spare.
 */
#include "core/ShellFiles.h"

#include "platform/db/Schema.h"
#include "platform/os/FileOps.h"

bool DeleteFolder(const QString& path)
{
    return zq::RemovePath(path);
}

bool CopyFolder(const QString& source, const QString& target)
{
    return zq::CopyPath(source, target);
}

int DeleteTableFiles(const QString& programFolder)
{
    return zq::RemoveTableFiles(programFolder, zq::Installer::kProgramFolderMarker, {QStringLiteral("ZQRoom.db")});
}
