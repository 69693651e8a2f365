#pragma once

#include <QString>
#include <QStringList>

namespace zq {

class Database;

// Maintenance of the tables of one database.
namespace TableUtils {

QStringList ListTables(Database& db);

// The native code of the DbError(Locked) of a refused exclusive use (the table is in use
// elsewhere, or a transaction is open here): unlike a write that waited too long for
// another writer, it says that a table is still open.
inline constexpr const char* kExclusiveRefused = "exclusive";

// Takes the table for this connection alone until the returned transaction ends: a
// second user gets DbError(Locked) with the code kExclusiveRefused instead of the table.
// Call Commit() or Rollback() on the database to release.
void BeginExclusive(Database& db, const QString& table);

// Reclaims the space of deleted rows (all tables: SQLite packs the whole file).
void Pack(Database& db, const QString& table = {});
// True when one Pack of any table packs them all (SQLite keeps every table in one file).
bool PacksWholeFile(Database& db);

// Empty text when the table (or the whole file) is sound, else what is wrong.
QString Verify(Database& db, const QString& table = {});

// Rebuilds the indexes of a table.
void Rebuild(Database& db, const QString& table);

// Removes every row of a table, whose name must be a table of the database.
void EmptyTable(Database& db, const QString& table);

// Throws DbError(NotFound) unless `table` names a table of the database.
void RequireTable(Database& db, const QString& table);

} // namespace TableUtils
} // namespace zq
