/*
 * Lets a test put rows into a table by naming just the columns it cares about. InsertRow takes the
 * given values first, then reads the table's columns from the database and fills the remaining NOT
 * NULL ones by type, and binds everything as numbered parameters of one INSERT.
 */
#include "tests/support/TestRows.h"

#include <QDate>

namespace zqtest {

void EnsureTable(zq::Database& db, const QString& table, const QString& columns)
{
    if (!db.HasTable(table)) db.ExecRaw(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns));
}

void InsertRow(zq::Database& db, const QString& table, const QList<QPair<QString, zq::Value>>& values)
{
    // Shared by all tables for the whole run, so fillers change from call to call.
    static int serial = 0;
    ++serial;
    QStringList names;
    zq::Params params;
    auto given = [&](const QString& column) {
        for (const auto& v : values)
            if (v.first.compare(column, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    for (const auto& v : values) {
        names << v.first.toUpper();
        // The parameter number is the column's position in names, counted from 1; the fillers
        // below carry on the same count.
        params.ParamByName(QStringLiteral("P%1").arg(names.size())).SetValue(v.second);
    }
    for (const zq::TableColumn& c : db.Columns(table)) {
        if (given(c.name) || !c.notNull) continue;
        zq::Value filler;
        if (c.type == QLatin1String("INTEGER") || c.type == QLatin1String("NUMERIC") || c.type == QLatin1String("DOUBLE"))
            filler = zq::Value(qint64(serial));
        else if (c.type == QLatin1String("DATE"))
            filler = zq::Value(QDate(2000, 1, 1).addDays(serial).toString(Qt::ISODate));
        else if (c.type == QLatin1String("TIMESTAMP"))
            filler = zq::Value(QDate(2000, 1, 1).addDays(serial).toString(Qt::ISODate) + QStringLiteral(" 00:00:00"));
        else if (c.type == QLatin1String("BLOB"))
            filler = zq::Value::blob(QByteArray::number(serial));
        else {
            const QString text = QString::number(serial);
            // Keeps the last digits, the ones that change fastest: serial 123 in a column of width
            // 2 becomes "23".
            filler = zq::Value(c.size > 0 ? text.right(c.size) : text);
        }
        names << c.name;
        params.ParamByName(QStringLiteral("P%1").arg(names.size())).SetValue(filler);
    }
    // Nothing given and nothing required: an INSERT with an empty column list would not be valid
    // SQL.
    if (names.isEmpty()) {
        db.ExecRaw(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table));
        return;
    }
    QStringList marks;
    for (int i = 1; i <= names.size(); ++i) marks << QStringLiteral(":P%1").arg(i);
    db.Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')), params);
}

} // namespace zqtest
