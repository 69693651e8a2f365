#pragma once

#include <QString>

// The backup folder kept under a registry value ("ZQRoomData"). The value holds the
// folder without its trailing separator; both functions return it with one.

// The stored folder, confirmed by the user (`confirm`: "是否备份文件保存到:" + folder,
// No chooses another), or chosen in the folder dialog when none is stored or it was
// refused; a chosen folder is stored. Empty text when none is stored and none chosen,
// or when the registry key cannot be opened ("数据备份保存位置读取错误").
QString ChooseBackupFolder(const QString& valueName, bool confirm);

// The folder of `path` (the text before its last separator) when it exists. Otherwise,
// with `interactive`, offers to choose another, stores it and returns it when it exists;
// every refusal is explained in a hint box and gives empty text.
QString CheckBackupFolder(const QString& valueName, const QString& path, bool interactive);

// Where the folder and file dialogs open: the stored backup folder (`valueName`) when it
// exists, else the "backup" folder under the user's data folder, made when missing. Never
// the current folder, which may be the program's source tree.
QString DefaultBackupFolder(const QString& valueName = QStringLiteral("ZQRoomData"));
