#include "shell/OutdatedData.h"

#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/TableUtils.h"

namespace {

// The bills, the charges due and the year-end copies of the fee data.
const QStringList& FeeTables()
{
    static const QStringList tables = {
        QStringLiteral("ZQ_CLIENT_PAY_DETAIL_TABLE"),       QStringLiteral("ZQ_CLIENT_PAY_MASTER_TABLE"),
        QStringLiteral("ZQ_CLIENT_OUGHT_MONEY_TABLE"),      QStringLiteral("ZQ_ROOM_TABLE"),
        QStringLiteral("ZQ_ROOM_CHARGE_ITEM_TABLE"),        QStringLiteral("ZQ_ROOM_MASTER_FILE_TABLE"),
        QStringLiteral("ZQ_ROOM_MASTER_PICTURE_TABLE"),     QStringLiteral("ZQ_ROOM_NOTE_TABLE"),
        QStringLiteral("ZQ_YEAR_CARRY_FORWARD_TABLE"),      QStringLiteral("ZQ_YEAR_CLIENT_PAY_DETAIL_TABLE"),
        QStringLiteral("ZQ_YEAR_CLIENT_PAY_MASTER_TABLE"),  QStringLiteral("ZQ_YEAR_CLIENT_OUGHT_MONEY_TABLE"),
        QStringLiteral("ZQ_YEAR_CHARGE_TYPE_TABLE"),        QStringLiteral("ZQ_YEAR_ROOM_TABLE"),
        QStringLiteral("ZQ_YEAR_ROOM_TYPE_TABLE"),
    };
    return tables;
}

// Of the fee data, the rooms themselves and their attachments, which the fee-only option
// keeps.
bool IsRoomTable(const QString& table)
{
    static const QStringList rooms = {
        QStringLiteral("ZQ_ROOM_TABLE"),           QStringLiteral("ZQ_ROOM_CHARGE_ITEM_TABLE"),
        QStringLiteral("ZQ_ROOM_MASTER_FILE_TABLE"), QStringLiteral("ZQ_ROOM_MASTER_PICTURE_TABLE"),
        QStringLiteral("ZQ_ROOM_NOTE_TABLE"),      QStringLiteral("ZQ_YEAR_ROOM_TABLE"),
        QStringLiteral("ZQ_YEAR_ROOM_TYPE_TABLE"),
    };
    return rooms.contains(table);
}

const QStringList& DailyTables()
{
    static const QStringList tables = {
        QStringLiteral("ZQ_CLIENT_TRUCK_TABLE"),         QStringLiteral("ZQ_TRUCK_MASTER_FILE_TABLE"),
        QStringLiteral("ZQ_CLIENT_DEMAND_TABLE"),        QStringLiteral("ZQ_DEMAND_MASTER_FILE_TABLE"),
        QStringLiteral("ZQ_CLIENT_SECURITY_TABLE"),      QStringLiteral("ZQ_SECURITY_MASTER_FILE_TABLE"),
        QStringLiteral("ZQ_CLIENT_PARKING_SPACE_TABLE"), QStringLiteral("ZQ_PARKING_SPACE_MASTER_FILE_TABLE"),
        QStringLiteral("ZQ_EDIFICE_TABLE"),              QStringLiteral("ZQ_EDIFICE_MASTER_FILE_TABLE"),
        QStringLiteral("ZQ_EDIFICE_MASTER_PICTURE_TABLE"), QStringLiteral("ZQ_EDIFICE_PROJECT_TABLE"),
        QStringLiteral("ZQ_PROJECT_MASTER_FILE_TABLE"),
    };
    return tables;
}

} // namespace

QStringList OutdatedDataTables(int option)
{
    QStringList out;
    switch (option) {
    case 0:
        return FeeTables();
    case 1:
        for (const QString& t : FeeTables())
            if (!IsRoomTable(t)) out << t;
        return out;
    case 2:
        return DailyTables();
    case 3:
        return {QStringLiteral("ZQ_EMPLOYEE_TABLE"), QStringLiteral("ZQ_EMPLOYEE_MASTER_FILE_TABLE"),
                QStringLiteral("ZQ_EMPLOYEE_MASTER_PICTURE_TABLE")};
    case 4:
        // Everything, but the employees' attachment rows: their files go with the
        // attachment folder, the rows stay.
        return FeeTables() + DailyTables() + QStringList{QStringLiteral("ZQ_EMPLOYEE_TABLE")};
    default:
        return {};
    }
}

TOutdatedDataResult DeleteOutdatedData(zq::Database& db, int option)
{
    // Only names the database lists are ever put into a statement.
    const QStringList present = zq::TableUtils::ListTables(db);
    TOutdatedDataResult result;
    zq::Transaction all(db);
    for (const QString& table : OutdatedDataTables(option)) {
        if (!present.contains(table, Qt::CaseInsensitive)) {
            result.missing << table;
            continue;
        }
        // Each statement under its own savepoint: a failed one is undone alone, and on a
        // server the transaction stays usable for the rest.
        try {
            zq::Transaction one(db);
            zq::TableUtils::EmptyTable(db, table);
            one.commit();
            result.emptied << table;
        } catch (const zq::DbError&) {
            result.failed << table;
        }
    }
    all.commit();
    return result;
}

QString OutdatedDataMessage(const TOutdatedDataResult& result)
{
    if (result.missing.isEmpty() && result.failed.isEmpty()) return QStringLiteral("数据成功删除");
    // The clerk must not take rows that are still there for deleted.
    QStringList lines{QStringLiteral("数据没有全部删除")};
    if (!result.missing.isEmpty()) lines << QStringLiteral("以下数据表不存在,没有删除：") << result.missing;
    if (!result.failed.isEmpty()) lines << QStringLiteral("以下数据表删除失败,数据仍在：") << result.failed;
    return lines.join(QLatin1Char('\n'));
}
