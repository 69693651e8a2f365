#pragma once

// The office database a benchmark works on: the program's schema laid out on SQLite in a
// folder of the run's own and opened under the program's alias, with the settings file
// beside it, as the installer leaves a new office.

#include "platform/db/AliasConfig.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "schema/SchemaTexts.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace bench {

inline QTemporaryDir& RunFolder()
{
    static QTemporaryDir dir;
    return dir;
}

inline QString OfficeDatabaseFolder() { return QDir(RunFolder().path()).filePath(QStringLiteral("Database")); }

// The database file, for a bare connection beside the program's.
inline QString OfficeDatabaseFile() { return QDir(OfficeDatabaseFolder()).filePath(QStringLiteral("ZQRoom.db")); }

// Lays the schema out and opens it as the program's database; once a run.
inline zq::Database& InstallOffice()
{
    qputenv("ZQROOM_CONF", QDir(RunFolder().path()).filePath(QStringLiteral("zqroom.conf")).toUtf8());
    zq::Installer::CreateSqlite(OfficeDatabaseFolder(), SchemaTexts());
    zq::AliasConfig c;
    c.driver = QStringLiteral("SQLITE");
    c.path = OfficeDatabaseFolder();
    return zq::Database::OpenWith(zq::kMainDatabase, c);
}

// Estates "001"… under the root G001, named 小区1….
inline void AddEstates(zq::Database& db, int estates)
{
    db.ExecRaw(QStringLiteral("WITH RECURSIVE e(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM e WHERE x < %1) "
                              "INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) "
                              "SELECT printf('%03d', x), 'G001', '小区' || x, x FROM e")
                   .arg(estates));
}

// Rooms R1… (number F<x>, resident 住户<x>) spread in turn over the first `estates` estates.
inline void AddRooms(zq::Database& db, int rooms, int estates)
{
    db.ExecRaw(QStringLiteral("WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r WHERE x < %1) "
                              "INSERT INTO ZQ_ROOM_TABLE (ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, CLIENT_NAME, ROOM_ORDER, ROOM_ADD) "
                              "SELECT 'R' || x, printf('%03d', (x % %2) + 1), 'F' || x, '住户' || x, printf('%06d', x), "
                              "'小区' || ((x % %2) + 1) || '号楼' FROM r")
                   .arg(rooms)
                   .arg(estates));
}

// Every cell read as the grid reads it; the cells that are not null.
inline qint64 WalkCells(zq::Dataset& ds)
{
    qint64 n = 0;
    for (int r = 0; r < ds.RecordCount(); ++r)
        for (const zq::Field* f : ds.Fields()) n += ds.CellValue(r, f->FieldNo()).isNull() ? 0 : 1;
    return n;
}

} // namespace bench
