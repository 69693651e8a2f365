#include "platform/db/TableUtils.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"

namespace zq::TableUtils {

QStringList ListTables(Database& db) { return db.Tables(); }

void RequireTable(Database& db, const QString& table)
{
    if (!db.HasTable(table))
        throw DbError(DbErrorKind::NotFound, QStringLiteral("table"), QStringLiteral("Table does not exist: %1").arg(table));
}

namespace {

// The refusal of exclusive use told apart from a write that waited for another writer: both
// are Locked, but only this one means that the table is open elsewhere.
[[noreturn]] void RefuseExclusive(const DbError& e)
{
    if (e.kind() != DbErrorKind::Locked) throw e;
    throw DbError(DbErrorKind::Locked, QString::fromLatin1(kExclusiveRefused), e.nativeText(), e.sql());
}

} // namespace

void BeginExclusive(Database& db, const QString& table)
{
    RequireTable(db, table);
    if (db.dialect() == Dialect::Sqlite) {
        // SQLite locks the whole file: an exclusive transaction keeps every other writer
        // and reader out until it ends.
        if (db.InTransaction())
            throw DbError(DbErrorKind::Locked, QString::fromLatin1(kExclusiveRefused),
                          QStringLiteral("Exclusive use inside a transaction"));
        try {
            db.StartTransaction(true);
        } catch (const DbError& e) {
            RefuseExclusive(e);
        }
        return;
    }
    db.StartTransaction();
    try {
        db.ExecRaw(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE NOWAIT").arg(table.toUpper()));
    } catch (const DbError& e) {
        db.Rollback();
        RefuseExclusive(e);
    } catch (...) {
        db.Rollback();
        throw;
    }
}

void Pack(Database& db, const QString& table)
{
    if (!table.isEmpty()) RequireTable(db, table);
    if (db.dialect() == Dialect::Sqlite)
        db.ExecRaw(QStringLiteral("VACUUM"));
    else
        db.ExecRaw(table.isEmpty() ? QStringLiteral("VACUUM") : QStringLiteral("VACUUM FULL %1").arg(table.toUpper()));
}

bool PacksWholeFile(Database& db) { return db.dialect() == Dialect::Sqlite; }

QString Verify(Database& db, const QString& table)
{
    if (!table.isEmpty()) RequireTable(db, table);
    if (db.dialect() == Dialect::Sqlite) {
        const ResultRows r = table.isEmpty() ? db.Select(QStringLiteral("PRAGMA integrity_check"))
                                             : db.Select(QStringLiteral("PRAGMA integrity_check(%1)").arg(table.toUpper()));
        QStringList problems;
        for (const auto& row : r.rows) {
            const QString s = row.empty() ? QString() : row[0].toString();
            if (s != QLatin1String("ok")) problems << s;
        }
        return problems.join(QLatin1Char('\n'));
    }
    // The server keeps its own files sound; reading the table through proves access.
    if (!table.isEmpty()) db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table.toUpper()));
    return {};
}

void Rebuild(Database& db, const QString& table)
{
    RequireTable(db, table);
    db.ExecRaw(db.dialect() == Dialect::Sqlite ? QStringLiteral("REINDEX %1").arg(table.toUpper())
                                               : QStringLiteral("REINDEX TABLE %1").arg(table.toUpper()));
}

void EmptyTable(Database& db, const QString& table)
{
    RequireTable(db, table);
    db.ExecRaw(QStringLiteral("DELETE FROM %1").arg(table.toUpper()));
}

} // namespace zq::TableUtils
