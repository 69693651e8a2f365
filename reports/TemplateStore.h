#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zq {
class Database;
}

namespace zq::reports {

// The template store: catalogue rows in SYS_PRINT_NAME_TABLE, template streams in the
// template data tables (SYS_PRINT_…_TABLE, PRINT_ID and the PRINT_TABLE blob) or in
// files named by PRINT_ID in a template folder.

// True when the identifier can name a file of the template folder: not empty, no path
// separator, no "..". Any other identifier names no file.
bool IsPlainTemplateId(const QString& printId);

// The template file of an identifier in a folder.
QString TemplateFilePath(const QString& folder, const QString& printId);

// True when the name is a template data table laid out in the database: SYS_PRINT_, a
// name of letters, digits and underscores, _TABLE.
bool IsTemplateTable(Database& db, const QString& table);

// The stream of the identifier's row of a template data table; nothing when the table is
// no template table or holds no such row. Database errors throw.
std::optional<QByteArray> ReadTemplateRow(Database& db, const QString& table, const QString& printId);

// Writes the stream into the identifier's row of a template data table: the row is
// updated when present, else added. Throws zq::DbError (NotFound) when the table is no
// template table, and what the statements throw; the caller's transaction, if any, holds
// the write.
void WriteTemplateRow(Database& db, const QString& table, const QString& printId, const QByteArray& stream);

} // namespace zq::reports
