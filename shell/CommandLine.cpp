/*
 * Runs the one installer command found in the argument list and returns its exit code. When
 * several are given, the upgrade wins over the SQLite layout, and that wins over PostgreSQL. Each
 * branch first settles which database is meant, lets zq::Installer lay out or upgrade the schema
 * from SchemaTexts(), and then runs the install steps on the same database through a separate
 * named connection. Results go to stdout and problems to stderr: 2 stands for wrong usage or
 * configuration, 1 for an exception during the work.
 */
#include "shell/CommandLine.h"

#include "platform/db/AliasConfig.h"
#include "platform/db/Database.h"
#include "platform/db/InstallSteps.h"
#include "platform/db/Schema.h"
#include "schema/SchemaTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <optional>
#include <stdexcept>

namespace {

// Builds the configuration straight from the folder, without reading the alias file. A relative
// folder is resolved against the current directory: "data" under /srv gives "/srv/data".
zq::AliasConfig SqliteIn(const QString& folder)
{
    zq::AliasConfig c;
    c.driver = QStringLiteral("SQLITE");
    c.path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return c;
}

// What later folders lay out beside the tables of the database the configuration names.
void RunStepsOn(const zq::AliasConfig& config)
{
    const QString name = QStringLiteral("ZQRoomInstaller");
    zq::Database& db = zq::Database::OpenWith(name, config);
    QStringList lines;
    try {
        lines = zq::RunInstallSteps(db);
    } catch (...) {
        // The named connection is removed on failure as well, before the exception travels on to
        // RunInstallerCommand and becomes exit code 1.
        zq::Database::Remove(name);
        throw;
    }
    zq::Database::Remove(name);
    QTextStream out(stdout);
    for (const QString& line : lines) out << line << "\n";
}

} // namespace

int RunInstallerCommand(const QStringList& args)
{
    QTextStream err(stderr);
    const int sqlite = args.indexOf(QStringLiteral("--create-database"));
    const int pg = args.indexOf(QStringLiteral("--create-database-pg"));
    const int upgrade = args.indexOf(QStringLiteral("--upgrade-database"));
    if (sqlite < 0 && pg < 0 && upgrade < 0) return -1;
    try {
        if (upgrade >= 0) {
            std::optional<zq::AliasConfig> config;
            // FOLDER is optional here: a following argument that starts with "--" is not taken as
            // a folder, and the alias is read instead.
            if (upgrade + 1 < args.size() && !args[upgrade + 1].startsWith(QLatin1String("--"))) {
                config = SqliteIn(args[upgrade + 1]);
            } else {
                config = zq::ReadAlias();
                if (!config) {
                    err << "zqroom: " << zq::ConfigFilePath() << " has no [ZQARoomLink] section\n";
                    return 2;
                }
            }
            const zq::Schema::UpgradeReport report = zq::Installer::Upgrade(*config, SchemaTexts());
            {
                // The inner block destroys this stream, and so flushes it, before RunStepsOn
                // writes to stdout through a stream of its own; this keeps the schema lines ahead
                // of the step lines.
                QTextStream out(stdout);
                for (const QString& line : report.changes) out << line << "\n";
                for (const QString& line : report.kept) out << line << "\n";
            }
            RunStepsOn(*config);
            QTextStream(stdout) << (report.Changed() ? "The database was brought up to date\n" : "The database is up to date\n");
            return 0;
        }
        if (sqlite >= 0) {
            if (sqlite + 1 >= args.size()) {
                err << "usage: zqroom --create-database FOLDER\n";
                return 2;
            }
            zq::Installer::CreateSqlite(args[sqlite + 1], SchemaTexts());
            RunStepsOn(SqliteIn(args[sqlite + 1]));
            QTextStream(stdout) << "Database laid out in " << args[sqlite + 1] << "; alias written to "
                                << zq::ConfigFilePath() << "\n";
            return 0;
        }
        QString problem;
        const auto config = zq::ReadAlias(zq::kMainAlias, &problem);
        // A problem reported by the reader is printed in its own words, ahead of the general
        // message below.
        if (!problem.isEmpty()) {
            err << "zqroom: " << problem << "\n";
            return 2;
        }
        if (!config || !config->isPostgres()) {
            err << "zqroom: " << zq::ConfigFilePath()
                << " has no [ZQARoomLink] section with Driver=POSTGRES, Host, Port, Database and User\n";
            return 2;
        }
        zq::Installer::CreatePostgres(*config, SchemaTexts());
        RunStepsOn(*config);
        QTextStream(stdout) << "Database laid out in " << config->database << " on " << config->host << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << "zqroom: " << QString::fromStdString(e.what()) << "\n";
        return 1;
    }
}
