/*
 * Generates the benchmark data inside the constructor, so a finished object means a filled
 * database. The estates, region nodes, buildings and projects go in under one transaction, each
 * later table deriving its parent keys by modulo from a row counter. After the commit the field
 * table is seeded and a second, plain SQLite connection is opened on the same file for the
 * comparison runs.
 */
#pragma once

// The large office of the building and maintenance-works benchmarks: 100 estates in a
// region tree of 2,000 nodes, 5,000 buildings (one in a hundred has lost its estate row),
// and with `projectsPerBuilding` the projects of each building (every tenth without a
// start date), in the installed office, with the bare connection beside it.

#include "BenchSupport.h"
#include "InstalledOffice.h"

#include "platform/db/Database.h"
#include "records/buildings/EdificeHost.h"

namespace bench {

constexpr int kEstates = 100;
// Must stay above kEstates, since the difference, 1,900 here, is the number of region rows
// inserted.
constexpr int kNodes = 2000; // the estates and the regions below them
// Buildings go round the estates: number 205 gets estate 006 and order 006003. Multiples of 100
// get the code 999 instead, which makes 50 of them and leaves estate 001 without buildings.
constexpr int kBuildings = 5000;

class EdificeOffice {
public:
    explicit EdificeOffice(int projectsPerBuilding = 0)
    {
        zq::Database& db = InstallOffice();
        zq::Transaction tx(db);
        AddEstates(db, kEstates);
        // Row 205 becomes node 006003 under 006. QString::arg also takes "%03" in the printf
        // formats for a marker, number 3; it survives because just two arguments are given, so a
        // third would corrupt the formats.
        db.ExecRaw(QStringLiteral("WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r WHERE x < %1) "
                                  "INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) "
                                  "SELECT printf('%03d%03d', (x % %2) + 1, x / %2 + 1), printf('%03d', (x % %2) + 1), "
                                  "'片区' || x, x / %2 + 1 FROM r")
                       .arg(kNodes - kEstates)
                       .arg(kEstates));
        // One building in a hundred has lost its estate row.
        db.ExecRaw(QStringLiteral("WITH RECURSIVE b(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM b WHERE x < %1) "
                                  "INSERT INTO ZQ_EDIFICE_TABLE (EDIFICE_RECORD_ID, ROOM_TYPE_ID, EDIFICE_NAME, EDIFICE_ORDER, "
                                  "EDIFICE_TEXT_FIELD1, EDIFICE_TEXT_FIELD2, EDIFICE_NUMBER_FIELD1, EDIFICE_NUMBER_FIELD2, "
                                  "EDIFICE_NUMBER_FIELD3, EDIFICE_NUMBER_FIELD4, EDIFICE_TEXT_NOTE, STATUS, CREATE_NAME, CREATE_DATE) "
                                  "SELECT 'N' || x, CASE WHEN x % 100 = 0 THEN '999' ELSE printf('%03d', (x % %2) + 1) END, "
                                  "x || '号楼', printf('%03d%03d', (x % %2) + 1, x / %2 + 1), '框架', '200' || (x % 10), "
                                  "(x % 30) + 1, (x % 6) + 1, (x % 900) * 12.5, (x % 200) + 20, '', "
                                  "CASE WHEN x % 2 = 0 THEN '已审核' ELSE '未审核' END, '管理员', '2024-01-01' FROM b")
                       .arg(kBuildings)
                       .arg(kEstates));
        // The guard is needed because the recursive query yields its first row whatever the limit.
        // Row x belongs to building x % 5000 + 1, so rows 0 and 5000 both go to N1, and since 10
        // divides 5000 the projects without a start date gather on the same buildings (N1, N11 and
        // so on).
        if (projectsPerBuilding > 0)
            db.ExecRaw(QStringLiteral("WITH RECURSIVE p(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM p WHERE x < %1 - 1) "
                                      "INSERT INTO ZQ_EDIFICE_PROJECT_TABLE (PROJECT_RECORD_ID, EDIFICE_RECORD_ID, PROJECT_NAME, "
                                      "PROJECT_START_DATE, PROJECT_START_TIME, PROJECT_END_DATE, PROJECT_TEXT_FIELD1, "
                                      "PROJECT_TEXT_FIELD2, PROJECT_TEXT_FIELD11, PROJECT_NUMBER_FIELD1, STATUS, CREATE_NAME, "
                                      "CREATE_DATE) "
                                      "SELECT 'N' || x, 'N' || ((x % %2) + 1), '工程' || x, "
                                      "CASE WHEN x % 10 = 0 THEN NULL ELSE date('2020-01-01', '+' || (x % 1500) || ' day') END, "
                                      "'08:00', date('2020-03-01', '+' || (x % 1500) || ' day'), '一建', '两年', "
                                      "'外墙维修', (x % 500) * 10.5, "
                                      "CASE WHEN x % 2 = 0 THEN '已审核' ELSE '未审核' END, '管理员', '2024-01-01' FROM p")
                           .arg(kBuildings * projectsPerBuilding)
                           .arg(kBuildings));
        tx.commit();
        SeedEdificeFieldTable();
        // Opened after the commit, as another connection can't see uncommitted rows.
        bare_ = OpenBare(OfficeDatabaseFile());
    }
    ~EdificeOffice() { sqlite3_close(bare_); }

    // Borrowed: the handle is closed with this object, so callers must not close it.
    sqlite3* bare() { return bare_; }

private:
    sqlite3* bare_ = nullptr;
};

} // namespace bench
