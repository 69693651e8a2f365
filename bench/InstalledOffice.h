#pragma once

// An office for the benchmarks of the record windows: the schema installed into a
// temporary SQLite database, opened through the layer under the program's connection name
// and filled by the benchmark, with estates under the root and rooms spread over them;
// then opened once more bare for the baseline. And the walk over every cell of a dataset,
// as a grid reads it.

#include "BenchSupport.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "schema/SchemaTexts.h"

#include <QDir>
#include <QTemporaryDir>

namespace bench {

class InstalledOffice {
public:
    InstalledOffice()
    {
        const QString folder = QDir(dir_.path()).filePath(QStringLiteral("Database"));
        qputenv("ZQROOM_CONF", QDir(dir_.path()).filePath(QStringLiteral("zqroom.conf")).toUtf8());
        zq::Installer::CreateSqlite(folder, SchemaTexts());
        file_ = QDir(folder).filePath(QStringLiteral("ZQRoom.db"));
        zq::AliasConfig c;
        c.driver = QStringLiteral("SQLITE");
        c.path = folder;
        db_ = &zq::Database::OpenWith(Name(), c);
    }
    ~InstalledOffice()
    {
        if (bare_) sqlite3_close(bare_);
        zq::Database::Remove(Name());
    }
    InstalledOffice(const InstalledOffice&) = delete;
    InstalledOffice& operator=(const InstalledOffice&) = delete;

    static QString Name() { return QStringLiteral("ZQRoomDataBase"); }

    zq::Database& db() { return *db_; }

    // Estates "001"… under the root G001, named 小区1….
    void AddEstates(int estates)
    {
        db_->ExecRaw(QStringLiteral("WITH RECURSIVE e(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM e WHERE x < %1) "
                                    "INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) "
                                    "SELECT printf('%03d', x), 'G001', '小区' || x, x FROM e")
                         .arg(estates));
    }

    // Rooms R1… (number F<x>, resident 住户<x>) spread in turn over the first `estates`
    // estates.
    void AddRooms(int rooms, int estates)
    {
        db_->ExecRaw(QStringLiteral("WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r WHERE x < %1) "
                                    "INSERT INTO ZQ_ROOM_TABLE (ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, CLIENT_NAME, ROOM_ORDER, ROOM_ADD) "
                                    "SELECT 'R' || x, printf('%03d', (x % %2) + 1), 'F' || x, '住户' || x, printf('%06d', x), "
                                    "'小区' || ((x % %2) + 1) || '号楼' FROM r")
                         .arg(rooms)
                         .arg(estates));
    }

    // The bare connection, opened at its first use: after the fill is committed.
    sqlite3* bare()
    {
        if (!bare_) bare_ = OpenBare(file_);
        return bare_;
    }

private:
    QTemporaryDir dir_;
    QString file_;
    zq::Database* db_ = nullptr;
    sqlite3* bare_ = nullptr;
};

// Every cell read as the grid reads it; the cells that are not null.
inline qint64 WalkCells(zq::Dataset& ds)
{
    qint64 n = 0;
    for (int r = 0; r < ds.RecordCount(); ++r)
        for (const zq::Field* f : ds.Fields()) n += ds.CellValue(r, f->FieldNo()).isNull() ? 0 : 1;
    return n;
}

} // namespace bench
