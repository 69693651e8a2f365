#include "shell/TZQPackTable.h"

#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/TableUtils.h"
#include "shell/TExclusiveTable.h"

namespace {

[[noreturn]] void Refuse(const QString& text)
{
    throw zq::DbError(zq::DbErrorKind::Other, QStringLiteral("pack"), text);
}

bool IsBackupTable(const QString& name)
{
    const QString upper = name.toUpper();
    return upper == QLatin1String("SYS_BACK_TABLE") || upper == QLatin1String("SYS_BACK_TABLE.DB");
}

} // namespace

TZQPackTable::TZQPackTable(QObject* parent) : QObject(parent) {}

void TZQPackTable::PackAll()
{
    if (!DataBase) Refuse(QStringLiteral("维护数据库时表必须被打开"));
    zq::Database& db = *DataBase;
    // The flag lives for this run only, also when a table stops it.
    struct RunFlag {
        bool& flag;
        ~RunFlag() { flag = false; }
    } run{filePacked_};
    filePacked_ = false;
    TExclusiveTable table(db);
    for (const QString& name : zq::TableUtils::ListTables(db)) {
        if (IsBackupTable(name)) continue;
        table.Close();
        table.TableName = name;
        table.Open();
        PackTable(table);
    }
    table.Close();
}

void TZQPackTable::PackTable(TExclusiveTable& table)
{
    if (!table.Active()) Refuse(QStringLiteral("维护数据库时表必须被打开"));
    if (!table.Exclusive()) Refuse(QStringLiteral("表必须以独占方式打开"));
    zq::Database& db = table.DataBase();
    if (!db.HasTable(table.TableName)) Refuse(QStringLiteral("必须是Paradox 或 dBASE 数据库才能维护"));
    // Packing cannot run inside a transaction on either backend: the table is let go for
    // the pack and taken again after it, as the old engine closed and reopened it.
    table.Close();
    // SQLite keeps every table in one file and packs it whole: within one PackAll the
    // first table's pack serves the others, which are still taken exclusively in turn.
    if (!(filePacked_ && zq::TableUtils::PacksWholeFile(db))) {
        zq::TableUtils::Pack(db, table.TableName);
        filePacked_ = true;
    }
    table.Open();
}
