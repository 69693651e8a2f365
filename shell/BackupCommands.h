#pragma once

#include <QDateTime>
#include <QString>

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

// The table work of both commands, on any database: writes a container of every table of
// `db` under `fileName` (false, and no file of that name, when it could not be made), and
// restores one into `db` (false, and the data as they were, when the container is not a
// sound backup of tables `db` has). The staging folder lies in the database's folder.
// Errors of the container component itself are thrown as EZQBackupError.
bool WriteBackupContainer(zq::Database& db, const QString& fileName);
bool RestoreBackupContainer(zq::Database& db, const QString& fileName);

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
