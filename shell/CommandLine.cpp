#include "shell/CommandLine.h"

#include "platform/db/AliasConfig.h"
#include "platform/db/Schema.h"
#include "schema/SchemaTexts.h"

#include <QTextStream>
#include <stdexcept>

int RunInstallerCommand(const QStringList& args)
{
    QTextStream err(stderr);
    const int sqlite = args.indexOf(QStringLiteral("--create-database"));
    const int pg = args.indexOf(QStringLiteral("--create-database-pg"));
    if (sqlite < 0 && pg < 0) return -1;
    try {
        if (sqlite >= 0) {
            if (sqlite + 1 >= args.size()) {
                err << "usage: zqroom --create-database FOLDER\n";
                return 2;
            }
            zq::Installer::CreateSqlite(args[sqlite + 1], SchemaTexts());
            QTextStream(stdout) << "Database laid out in " << args[sqlite + 1] << "; alias written to "
                                << zq::ConfigFilePath() << "\n";
            return 0;
        }
        QString problem;
        const auto config = zq::ReadAlias(zq::kMainAlias, &problem);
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
        QTextStream(stdout) << "Database laid out in " << config->database << " on " << config->host << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << "zqroom: " << QString::fromStdString(e.what()) << "\n";
        return 1;
    }
}
