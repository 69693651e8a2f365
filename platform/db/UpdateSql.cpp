/*
 * Holds the three update texts of a dataset and works out facts from them: the key fields from the
 * modify text's OLD_ parameters, and whether that text has the plain form that can be narrowed to
 * fewer columns. ForTable writes texts in that form, so with simple names and at least one column
 * and key Shape recognises them.
 */
#include "platform/db/UpdateSql.h"
#include "platform/db/SqlText.h"

#include <QRegularExpression>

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
    // Only what follows the last "where" is parsed, so an OLD_ parameter in the set part is no
    // key. With ID = :OLD_ID the key is ID.
    const int where = text.lastIndexOf(QLatin1String("where"), -1, Qt::CaseInsensitive);
    if (where < 0) return keys;
    for (const QString& name : ParseParams(text.mid(where)).names)
        if (name.startsWith(QLatin1String("OLD_")) && !keys.contains(name.mid(4))) keys << name.mid(4);
    return keys;
}

// plain is set last. An early return may leave columns or where already filled, so callers must
// test plain before using the rest.
ModifyShape UpdateSql::Shape() const
{
    ModifyShape shape;
    const QString text = Text(UpdateKind::Modify).simplified();
    static const QRegularExpression head(QStringLiteral("^update\\s+([A-Za-z_][A-Za-z0-9_]*)\\s+set\\s+(.*)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(text);
    if (!m.hasMatch()) return shape;
    const QString rest = m.captured(2);
    static const QRegularExpression where(QStringLiteral("\\swhere\\s"), QRegularExpression::CaseInsensitiveOption);
    const qsizetype at = rest.indexOf(where);
    if (at < 0) return shape;
    const QString sets = rest.left(at);
    // The match spans the 7 characters of " where ", as simplified has reduced the whitespace
    // around the word to one space on each side.
    shape.where = rest.mid(at + 7).trimmed();
    // Anything but "C = :C" items (an expression, a literal, a sub-select) keeps the text whole.
    static const QRegularExpression item(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*:([A-Za-z_][A-Za-z0-9_]*)\\s*$"));
    for (const QString& part : sets.split(QLatin1Char(','))) {
        const QRegularExpressionMatch im = item.match(part);
        if (!im.hasMatch() || im.captured(1).compare(im.captured(2), Qt::CaseInsensitive) != 0) return shape;
        shape.columns << im.captured(1).toUpper();
    }
    // A semicolon could start a second statement, so such a text is not taken as plain.
    if (shape.columns.isEmpty() || shape.where.isEmpty() || shape.where.contains(QLatin1Char(';'))) return shape;
    shape.table = m.captured(1);
    shape.plain = true;
    return shape;
}

UpdateSql UpdateSql::ForTable(const QString& table, const QStringList& columns, const QStringList& keys)
{
    UpdateSql u;
    u.KeyFields = keys;
    QStringList where;
    // keys must not be empty, or the modify and delete texts end in a bare "where". The OLD_ value
    // finds the row even when the key column itself is being changed.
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
