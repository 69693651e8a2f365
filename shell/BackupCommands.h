#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class TMainForm;
namespace zq {
class Database;
}

// The backup and restore commands of the main window ("数据备份", "数据恢复") and the
// backup of its start-up offer.
//
// A backup container holds one file per table: every table of the main database is
// exported into a one-table SQLite file "<TABLE>.db" in a staging folder, and the
// container is made of that folder. A restore unpacks a container into a fresh staging
// folder, checks every file (a sound SQLite file holding just its table, named after a
// table of the database, with columns the table has) and only then replaces the rows of
// those tables in one transaction: a failed restore leaves the live data as they were,
// and a container made on SQLite restores into PostgreSQL and back. Tables the container
// does not hold are left alone.

// Backup folder (with its separator) + company name + "voradov" + "yyyy-mm-dd hh.mm" +
// "备份文件". Separators in the company name become "_", so that the file always lies
// in the backup folder.
QString BackupFileName(const QString& folder, const QString& companyName, const QDateTime& at);
// The same with "电子文档备份文件": the folder the attachments are copied to.
QString AttachmentCopyName(const QString& folder, const QString& companyName, const QDateTime& at);
// The attachment copy made with the backup `backupFile` ("…备份文件" → "…电子文档备份文件");
// empty for a file not named as a backup.
QString AttachmentCopyOf(const QString& backupFile);

// The table work of both commands, on any database: writes a container of every table of
// `db` under `fileName` (false, and no file of that name, when it could not be made), and
// restores one into `db` (false, and the data as they were, when the container is not a
// sound backup of tables `db` has). The staging folder lies in the database's folder.
// Errors of the container component itself are thrown as EZQBackupError.
bool WriteBackupContainer(zq::Database& db, const QString& fileName);
// A restore unpacks nothing when the staging folder's free space is below the
// container's stated total, and stops on an entry that holds more than it was listed
// with; either way the staging folder is removed and the data stay as they were.
bool RestoreBackupContainer(zq::Database& db, const QString& fileName);

// Removes what runs killed midway left in the database folder: their hidden staging
// folders (".zqbackup-…") and the provisional "….partial" containers they were writing.
// Runs that are still alive, here or on another workstation, are left alone. Every
// backup and restore, and the start-up, call it.
void RemoveStaleBackupRuns(const QString& databaseFolder);
// For tests: the free space of a folder, in bytes (-1 unknown); empty for the real one.
void SetFreeSpaceProbe(std::function<qint64(const QString& folder)> probe);

// `TMainForm.BackupDatabase`: true when the database was backed up.
bool BackupDatabase(TMainForm& main);
// `TMainForm.RestoreDatabase`: true when a container was restored; the current logon then
// ends, so that nothing is permitted until the program is started again.
bool RestoreDatabase(TMainForm& main);
// The backup of the start-up offer: the same work without the open-window check.
bool AutoBackupDatabase(TMainForm& main);

// Registers both commands under their action names ("BackupDatabase", "RestoreDatabase")
// and gives the main window its automatic backup.
void InstallBackupCommands(TMainForm& main);
