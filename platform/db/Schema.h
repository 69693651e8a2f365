#pragma once

#include "platform/db/SqlText.h"

#include <QString>
#include <QStringList>

namespace zq {

class Database;
struct AliasConfig;

// One schema text serves both backends. It holds CREATE TABLE, CREATE [UNIQUE] INDEX
// and INSERT statements separated by ';'. Column types are written VARCHAR(n), CHAR(n),
// INTEGER, NUMERIC(p,s), DOUBLE, DATE, TIMESTAMP, TEXT and BLOB; the installer maps
// them per backend and adds to every sized text column a check of its CP936 width,
// named zqsize_<table>_<column>, which the layer reports as "value too large".
namespace Schema {

// The statements of a schema text, adapted to the dialect.
QStringList Statements(const QString& schemaText, Dialect dialect);

// Runs every statement of the texts in one transaction.
void Apply(Database& db, const QStringList& schemaTexts);

// The name of the width check of a sized text column.
QString SizeCheckName(const QString& table, const QString& column);

// What an upgrade did, one line each.
struct UpgradeReport {
    QStringList changes; // tables, columns, indexes and install rows added, columns widened
    QStringList kept;    // columns laid out otherwise than the schema says, left as they are, and
                         // unique indexes the stored rows break, left out
    bool Changed() const { return !changes.isEmpty(); }
};

// Brings a database laid out by an earlier version up to date with the texts, in one
// transaction (a failing statement throws DbError and leaves everything as it was):
// missing tables, columns and indexes are added, a text or NUMERIC column the schema gives
// wider is widened with its rows kept, and an install row is added when no row of its key
// is there. No table, column or row is ever dropped or changed otherwise. A database that
// is up to date is not written to.
UpgradeReport Upgrade(Database& db, const QStringList& schemaTexts);

} // namespace Schema

// The installer. Both Create calls refuse to touch an existing database and throw
// std::runtime_error with a message for the user.
namespace Installer {

// Lays out a new SQLite database in `databaseFolder` (ZQRoom.db), the DataFile folder
// and the program-folder marker beside it, and writes the alias.
void CreateSqlite(const QString& databaseFolder, const QStringList& schemaTexts);

// Lays out the schema in the PostgreSQL database the configuration names and writes
// the alias.
void CreatePostgres(const AliasConfig& config, const QStringList& schemaTexts);

// Brings the database the configuration names, laid out by an earlier version, up to
// date (Schema::Upgrade). Throws std::runtime_error with a message for the user when there
// is no database of the system there or a statement fails; nothing is changed then.
Schema::UpgradeReport Upgrade(const AliasConfig& config, const QStringList& schemaTexts);

inline const QString kProgramFolderMarker = QStringLiteral(".zqroom-program-folder");

} // namespace Installer
} // namespace zq
