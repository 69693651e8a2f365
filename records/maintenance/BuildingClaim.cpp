/*
 * Reads a building's row with the dialect's row lock clause, and counts the building's projects.
 */
#include "records/maintenance/BuildingClaim.h"

#include "platform/db/Database.h"
#include "platform/db/SqlText.h"

bool ClaimBuilding(zq::Database& db, const QString& buildingId)
{
    // The clause comes last, after the WHERE; an unknown id selects no row, so the claim returns
    // false.
    const QString sql = QStringLiteral("SELECT EDIFICE_RECORD_ID FROM ZQ_EDIFICE_TABLE WHERE EDIFICE_RECORD_ID = :ID") +
                        zq::RowLockClause(db.dialect());
    return !db.Select(sql, {{QStringLiteral("ID"), buildingId}}).isEmpty();
}

int ProjectCountOfBuilding(zq::Database& db, const QString& buildingId)
{
    return db.SelectValue(QStringLiteral("SELECT COUNT(PROJECT_RECORD_ID) FROM ZQ_EDIFICE_PROJECT_TABLE WHERE EDIFICE_RECORD_ID = :ID"),
                          {{QStringLiteral("ID"), buildingId}})
        .toInt();
}
