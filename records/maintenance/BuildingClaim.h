#pragma once

#include <QString>

namespace zq {
class Database;
}

// What a building's delete and a project's save agree on, so that no project is left without
// its building (there is no foreign key: a restore replaces the tables one by one). Each runs
// in its transaction and first claims the building's row: PostgreSQL locks it (SELECT … FOR
// UPDATE) until the commit; an SQLite transaction holds the write lock from its start. The
// second of two then reads what the first committed.

// Claims the building for the caller's open transaction; false when no such building is
// stored (any more).
bool ClaimBuilding(zq::Database& db, const QString& buildingId);
// The building's projects as stored.
int ProjectCountOfBuilding(zq::Database& db, const QString& buildingId);
