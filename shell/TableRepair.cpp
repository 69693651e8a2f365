#include "shell/TableRepair.h"

#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/TableUtils.h"

QString RepairSeparator() { return QString(51, QLatin1Char('-')); }

QStringList RepairTable(zq::Database& db, const QString& table)
{
    // The first verification only proves the table can be read: every table goes on to
    // be rebuilt, whatever it found.
    zq::TableUtils::Verify(db, table);
    try {
        // The name comes from the database's own table list.
        zq::TableUtils::RequireTable(db, table);
        db.Select(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table.toUpper()));
    } catch (const zq::DbError&) {
        return {table + QStringLiteral(" 数据文件数据结构错误，不能修复！"), RepairSeparator()};
    }
    bool sound = true;
    try {
        zq::TableUtils::Rebuild(db, table);
        // A rebuild that leaves the table damaged is no repair: it is reported as failed.
        sound = zq::TableUtils::Verify(db, table).isEmpty();
    } catch (const zq::DbError&) {
        sound = false;
    }
    if (sound) return {};
    return {table + QStringLiteral(" 数据文件修复失败！"), RepairSeparator()};
}
