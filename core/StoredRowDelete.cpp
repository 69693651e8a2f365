/*
 * Deletes a record's row and turns the number of rows removed into an outcome, which
 * RefusedDeleteText puts into words. At a count of 0 DeleteStoredRow asks RowStored, whose
 * condition, when built by ById, tests the identifier alone: a row whose status has changed is
 * still found and counts as Changed, not Gone.
 */
#include "core/StoredRowDelete.h"

#include "core/SaveTexts.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"

TStoredRow TStoredRow::ById(const QString& table, const QString& column, const QString& id)
{
    TStoredRow row{table, column + QStringLiteral(" = :ZQROWID"), {}};
    row.params.ParamByName(QStringLiteral("ZQROWID")).SetAsString(id);
    return row;
}

bool RowStored(zq::Database& db, const TStoredRow& row, bool hold)
{
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(row.table, row.condition);
    // The lock clause must follow the WHERE condition, so it is appended last.
    if (hold) sql += zq::RowLockClause(db.dialect());
    return !db.Select(sql, row.params).isEmpty();
}

TRowDelete DeleteStoredRow(zq::Database& db, const QString& sql, const zq::Params& params, const TStoredRow& row)
{
    const qint64 removed = db.Exec(sql, params);
    if (removed == 1) return TRowDelete::Deleted;
    if (removed > 1) return TRowDelete::Several;
    // Read in the same transaction: what another workstation committed before the delete
    // ran is what the statement missed.
    return RowStored(db, row) ? TRowDelete::Changed : TRowDelete::Gone;
}

QString RefusedDeleteText(TRowDelete outcome)
{
    switch (outcome) {
    case TRowDelete::Deleted:
        return {};
    case TRowDelete::Changed:
        return ChangedByOtherText;
    case TRowDelete::Gone:
        return DeletedByOtherText;
    case TRowDelete::Several:
        return QStringLiteral("数据删除过程发生错误");
    }
    return {};
}
