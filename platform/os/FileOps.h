#pragma once

#include <QString>
#include <QStringList>

namespace zq {

// Deletes a file, or a folder with everything in it, without asking. False when the path
// is missing or something could not be deleted.
bool RemovePath(const QString& path);

// Copies a file or a folder with its contents, replacing files of the same name. Into an
// existing folder the source goes in under its own name; otherwise it becomes the target.
// False when the source is missing or something could not be copied.
bool CopyPath(const QString& source, const QString& target);

// The folder that holds `folder`: trailing separators dropped, then the last component.
QString ParentFolderOf(const QString& folder);

// Deletes the stray table files (".DB" and ".MB", any case, but "SYS_BACK_TABLE.DB")
// lying directly in a program folder. Only a folder holding the installer's marker file
// is touched; subfolders, links, other files and the names in `keep` (compared without
// case) are left alone. Returns how many files were deleted; failures are skipped.
int RemoveTableFiles(const QString& programFolder, const QString& markerName, const QStringList& keep = {});

// What the clerk is told of a file that could not be written, or opened for reading: the
// file named, and why as far as the folder tells ("不能创建文件"…",该文件夹不存在"). In place
// of the file layer's own English texts.
QString FileNotWrittenText(const QString& path);
QString FileNotOpenedText(const QString& path);

} // namespace zq
