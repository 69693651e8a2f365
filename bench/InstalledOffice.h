#pragma once

// The office database a benchmark works on: the program's schema laid out on SQLite in a
// folder of the run's own and opened under the program's alias, with the settings file
// beside it, as the installer leaves a new office.

#include "platform/db/AliasConfig.h"
#include "platform/db/Database.h"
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

} // namespace bench
