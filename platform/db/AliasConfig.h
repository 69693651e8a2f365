#pragma once

#include <QString>
#include <optional>

namespace zq {

// One alias of the engine configuration file zqroom.conf: an INI section named after
// the alias. Driver SQLITE: Path is the database folder. Driver POSTGRES: Host, Port,
// Database, User, and Path the shared folder that stands for the database folder.
// A password is never kept here: libpq reads PGPASSWORD or ~/.pgpass.
struct AliasConfig {
    QString driver; // "SQLITE" or "POSTGRES"
    QString path;
    QString host;
    int port = 5432;
    QString database;
    QString user;

    bool isPostgres() const { return driver.compare(QLatin1String("POSTGRES"), Qt::CaseInsensitive) == 0; }
};

inline const QString kMainAlias = QStringLiteral("ZQARoomLink");
inline const QString kMainDatabase = QStringLiteral("ZQRoomDataBase");

// ZQROOM_CONF when set; else zqroom.conf next to the executable when it exists; else
// zqroom/zqroom.conf in the user's configuration folder.
QString ConfigFilePath();

// The alias's section of the configuration file; nothing when the file or the section is
// missing. A section that cannot work is refused too, with `problem` (when given) naming
// the file and the key: no Path= (the database would open in whatever folder the program
// was started from), a Driver other than SQLITE or POSTGRES (none given means SQLITE) or,
// for POSTGRES, a Port that is no port number (none given means 5432).
std::optional<AliasConfig> ReadAlias(const QString& alias = kMainAlias, QString* problem = nullptr);
// The user's text for an alias whose database does not open, naming the file and the
// keys: the server of Host and Port that does not answer, the Path folder that is missing
// or holds no database file; `nativeText` is the engine's own reason.
QString AliasOpenProblem(const AliasConfig& config, const QString& nativeText, const QString& alias = kMainAlias);
// Writes (or replaces) the alias section; returns false when the file cannot be written.
bool WriteAlias(const AliasConfig& config, const QString& alias = kMainAlias);

// The physical folder of an alias, or empty text when the alias is unknown.
QString GetAliasPath(const QString& alias);

} // namespace zq
