#include "platform/db/UpdateSql.h"
#include "platform/db/SqlText.h"

namespace zq {

QString UpdateSql::Text(UpdateKind kind) const
{
    const QStringList& lines = kind == UpdateKind::Insert ? InsertSQL : kind == UpdateKind::Modify ? ModifySQL : DeleteSQL;
    return lines.join(QLatin1Char('\n'));
}

QStringList UpdateSql::Keys() const
{
    if (!KeyFields.isEmpty()) return KeyFields;
    QStringList keys;
    const QString text = Text(UpdateKind::Modify);
    const int where = text.lastIndexOf(QLatin1String("where"), -1, Qt::CaseInsensitive);
    if (where < 0) return keys;
    for (const QString& name : ParseParams(text.mid(where)).names)
        if (name.startsWith(QLatin1String("OLD_")) && !keys.contains(name.mid(4))) keys << name.mid(4);
    return keys;
}

UpdateSql UpdateSql::ForTable(const QString& table, const QStringList& columns, const QStringList& keys)
{
    UpdateSql u;
    u.KeyFields = keys;
    QStringList where;
    for (const QString& k : keys) where << QStringLiteral("  %1 = :OLD_%1").arg(k);
    const QString whereText = where.join(QStringLiteral(" and\n"));

    u.ModifySQL << QStringLiteral("update %1").arg(table) << QStringLiteral("set");
    for (int i = 0; i < columns.size(); ++i)
        u.ModifySQL << QStringLiteral("  %1 = :%1%2").arg(columns[i], i + 1 < columns.size() ? QStringLiteral(",") : QString());
    u.ModifySQL << QStringLiteral("where") << whereText;

    u.InsertSQL << QStringLiteral("insert into %1").arg(table);
    QStringList names, params;
    for (const QString& c : columns) { names << c; params << QLatin1Char(':') + c; }
    u.InsertSQL << QStringLiteral("  (%1)").arg(names.join(QStringLiteral(", ")));
    u.InsertSQL << QStringLiteral("values") << QStringLiteral("  (%1)").arg(params.join(QStringLiteral(", ")));

    u.DeleteSQL << QStringLiteral("delete from %1").arg(table) << QStringLiteral("where") << whereText;
    return u;
}

} // namespace zq
