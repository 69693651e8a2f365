#pragma once

#include <QString>

// Deletes a file or a folder with its contents, without asking; true on success.
bool DeleteFolder(const QString& path);
// Copies a file or folder to the target (into it when it is a folder), replacing files
// without asking; true on success.
bool CopyFolder(const QString& source, const QString& target);
// The start-up clean-up of stray ".DB" and ".MB" table files lying directly in the program
// folder (the folder that holds the database folder). Only a folder the installer made
// (it holds the program-folder marker) is touched, "SYS_BACK_TABLE.DB" and the database
// file are kept, and failures are skipped. Returns how many files went.
int DeleteTableFiles(const QString& programFolder);
