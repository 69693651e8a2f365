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

// Width of a text in the CP936 code page: an ASCII character 1, any other 2.
int Cp936Width(const QString& text);

} // namespace zq
