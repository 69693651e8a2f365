#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace zq {

enum class Dialect { Sqlite, Postgres };

// A statement text with its ":NAME" parameters turned into positional "?" marks.
struct ParsedSql {
    QString text;
    QStringList names; // upper case, in order of appearance; a name may repeat
};

// Finds ":NAME" parameters outside quoted literals, quoted identifiers and comments.
// With parse off the text is taken as it stands and has no parameters.
ParsedSql ParseParams(const QString& sql, bool parse = true);

// Adapts a standard statement text to the backend without touching quoted literals:
// on SQLite SUBSTRING(x FROM a FOR b) becomes substr(x,a,b) and EXTRACT(YEAR|MONTH|DAY
// FROM x) an integer expression; on both backends a prefix test
// SUBSTRING(col FROM 1 FOR n) = 'L' (n the length of L) becomes a range on col, so
// that an index on col serves it.
QString RewriteSql(const QString& sql, Dialect dialect);

// 'text' with every inner single quote doubled.
QString QuoteLiteral(const QString& text);

// A LIKE pattern fragment matching `text` literally: the escape character, '%' and
// '_' are preceded by the escape character. Use with "LIKE ... ESCAPE '\'".
QString EscapeLike(const QString& text, QChar escape = QLatin1Char('\\'));

// The one way dates enter SQL texts: the quoted ISO literal 'YYYY-MM-DD'.
QString DateLiteral(const QDate& date);

// The write of a row by its key that two connections can run at once: "INSERT INTO table
// (keys…, values…) VALUES (:KEY…, :VALUE…) ON CONFLICT (keys…) DO UPDATE SET value =
// excluded.value, …", parameters named as the columns. The row is added, or when a row of
// that key is there (also one another connection has just added) its value columns are
// set and its other columns stay. Both backends run the text as it stands; the keys must
// be the table's primary key or a unique index of it, and there is one value column at least.
QString UpsertSql(const QString& table, const QStringList& keyColumns, const QStringList& valueColumns);

// " FOR UPDATE" on PostgreSQL, to end a select of rows a transaction is about to write, so
// that they stay as read until the commit; empty on SQLite, whose write transaction keeps
// every other writer out from its start.
QString RowLockClause(Dialect dialect);

// Width of a text in the CP936 code page: an ASCII character 1, any other 2.
int Cp936Width(const QString& text);

} // namespace zq
