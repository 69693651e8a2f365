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

} // namespace Schema

// The installer. Both refuse to touch an existing database and throw
// std::runtime_error with a message for the user.
namespace Installer {

// Lays out a new SQLite database in `databaseFolder` (ZQRoom.db), the DataFile folder
// and the program-folder marker beside it, and writes the alias.
void CreateSqlite(const QString& databaseFolder, const QStringList& schemaTexts);

// Lays out the schema in the PostgreSQL database the configuration names and writes
// the alias.
void CreatePostgres(const AliasConfig& config, const QStringList& schemaTexts);

inline const QString kProgramFolderMarker = QStringLiteral(".zqroom-program-folder");

} // namespace Installer
} // namespace zq
