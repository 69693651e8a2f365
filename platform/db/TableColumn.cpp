/*
 * Translates between the type text a database reports and the words of the schema. SplitDeclared
 * cuts a text into name and numbers, DescribeColumn maps the name to the schema's own, and
 * DeclaredType writes the result back: "character varying(20)" becomes VARCHAR with size 20, then
 * "VARCHAR(20)".
 */
#include "platform/db/TableColumn.h"

#include <QStringList>

namespace zq {

DeclaredParts SplitDeclared(const QString& declared)
{
    DeclaredParts parts;
    const QString d = declared.simplified().toUpper();
    const int open = d.indexOf(QLatin1Char('('));
    // What follows the closing parenthesis is dropped, so TIMESTAMP(6) WITHOUT TIME ZONE gives
    // TIMESTAMP.
    parts.base = (open < 0 ? d : d.left(open)).trimmed();
    if (open >= 0) {
        const int close = d.indexOf(QLatin1Char(')'), open);
        // For "NUMERIC(14, 2)" the parentheses stand at 7 and 13, so 5 characters from 8 on are
        // taken: "14, 2". Without a closing one the rest of the text is used.
        const QStringList args = d.mid(open + 1, (close < 0 ? d.size() : close) - open - 1).split(QLatin1Char(','));
        // A missing or non-numeric argument gives 0.
        parts.first = args.value(0).trimmed().toInt();
        parts.second = args.value(1).trimmed().toInt();
    }
    return parts;
}

// notNull keeps its default here, since the declared type does not tell it; the caller fills it
// in.
TableColumn DescribeColumn(const QString& name, const QString& declared)
{
    TableColumn c;
    c.name = name.toUpper();
    const DeclaredParts parts = SplitDeclared(declared);
    const QString& base = parts.base;
    auto arg = [&](int i) { return i == 0 ? parts.first : parts.second; };
    if (base == QLatin1String("VARCHAR") || base == QLatin1String("CHARACTER VARYING")) {
        c.type = QStringLiteral("VARCHAR");
        c.size = arg(0);
    } else if (base == QLatin1String("CHAR") || base == QLatin1String("CHARACTER") || base == QLatin1String("BPCHAR")) {
        c.type = QStringLiteral("CHAR");
        c.size = arg(0);
    } else if (base == QLatin1String("INTEGER") || base == QLatin1String("INT") || base == QLatin1String("SMALLINT")
               || base == QLatin1String("BIGINT")) {
        c.type = QStringLiteral("INTEGER");
    } else if (base == QLatin1String("NUMERIC") || base == QLatin1String("DECIMAL")) {
        c.type = QStringLiteral("NUMERIC");
        c.size = arg(0);
        c.scale = arg(1);
    } else if (base == QLatin1String("DOUBLE") || base == QLatin1String("DOUBLE PRECISION") || base == QLatin1String("FLOAT")
               || base == QLatin1String("REAL")) {
        c.type = QStringLiteral("DOUBLE");
    } else if (base == QLatin1String("DATE")) {
        c.type = QStringLiteral("DATE");
    } else if (base.startsWith(QLatin1String("TIMESTAMP")) || base == QLatin1String("DATETIME")) {
        c.type = QStringLiteral("TIMESTAMP");
    } else if (base == QLatin1String("TEXT") || base == QLatin1String("MEMO")) {
        c.type = QStringLiteral("TEXT");
    } else if (base == QLatin1String("BLOB") || base == QLatin1String("BYTEA")) {
        c.type = QStringLiteral("BLOB");
    } else {
        c.type = base;
    }
    return c;
}

QString DeclaredType(const TableColumn& column)
{
    if (column.type == QLatin1String("VARCHAR") || column.type == QLatin1String("CHAR"))
        return QStringLiteral("%1(%2)").arg(column.type).arg(column.size);
    // Without a precision the bare name is written; NUMERIC(14) comes back as NUMERIC(14,0).
    if (column.type == QLatin1String("NUMERIC") && column.size > 0)
        return QStringLiteral("NUMERIC(%1,%2)").arg(column.size).arg(column.scale);
    return column.type;
}

} // namespace zq
