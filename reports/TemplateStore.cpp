/*
 * Turns a template's PRINT_ID into stored bytes, either as a file path or as a blob in a template
 * table. The read and write functions both pass the table name through IsTemplateTable before it
 * enters a statement, while ids and blobs travel as parameters.
 */
#include "reports/TemplateStore.h"

#include "platform/db/Database.h"
#include "platform/db/Errors.h"

#include <QRegularExpression>

namespace zq::reports {

bool IsPlainTemplateId(const QString& printId)
{
    return !printId.isEmpty() && !printId.contains(QLatin1Char('/')) && !printId.contains(QLatin1Char('\\'))
           && !printId.contains(QLatin1String("..")) && !printId.contains(QChar(0));
}

// Trailing separators are dropped so that exactly one joins the parts: "/srv/r//" and "7" give
// "/srv/r/7". The id is not checked here; callers use IsPlainTemplateId for that.
QString TemplateFilePath(const QString& folder, const QString& printId)
{
    QString base = folder;
    while (base.size() > 1 && (base.endsWith(QLatin1Char('/')) || base.endsWith(QLatin1Char('\\'))))
        base.chop(1);
    return base + QLatin1Char('/') + printId;
}

bool IsTemplateTable(Database& db, const QString& table)
{
    // A table name cannot be bound like a value, hence the pattern. "SYS_PRINT_DATA_TABLE"
    // matches; the database is asked only after a match.
    static const QRegularExpression name(QStringLiteral("^SYS_PRINT_[A-Z0-9_]+_TABLE$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return name.match(table).hasMatch() && db.HasTable(table);
}

std::optional<QByteArray> ReadTemplateRow(Database& db, const QString& table, const QString& printId)
{
    if (!IsTemplateTable(db, table))
        return std::nullopt;
    const ResultRows rows = db.Select(QStringLiteral("SELECT PRINT_TABLE FROM ") + table.toUpper()
                                          + QStringLiteral(" WHERE PRINT_ID = :PRINT_ID"),
                                      {{QStringLiteral("PRINT_ID"), printId}});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.rows.front().front().toBlob();
}

void WriteTemplateRow(Database& db, const QString& table, const QString& printId, const QByteArray& stream)
{
    // Thrown before anything is written, whereas ReadTemplateRow answers the same case with
    // nullopt.
    if (!IsTemplateTable(db, table))
        throw DbError(DbErrorKind::NotFound, QStringLiteral("table"),
                      QStringLiteral("no template table %1").arg(table));
    const QString name = table.toUpper();
    // One statement: two workstations saving a template nobody stored before would both find
    // no row, and the second insert would collide.
    db.Exec(UpsertSql(name, {QStringLiteral("PRINT_ID")}, {QStringLiteral("PRINT_TABLE")}),
            {{QStringLiteral("PRINT_ID"), printId}, {QStringLiteral("PRINT_TABLE"), Value::blob(stream)}});
}

} // namespace zq::reports
