#include "platform/db/AliasConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace zq {

QString ConfigFilePath()
{
    const QString env = qEnvironmentVariable("ZQROOM_CONF");
    if (!env.isEmpty()) return env;
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zqroom.conf"));
        if (QFileInfo::exists(beside)) return beside;
    }
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("zqroom/zqroom.conf"));
}

std::optional<AliasConfig> ReadAlias(const QString& alias, QString* problem)
{
    if (problem) problem->clear();
    const QString file = ConfigFilePath();
    if (!QFileInfo::exists(file)) return std::nullopt;
    QSettings ini(file, QSettings::IniFormat);
    if (!ini.childGroups().contains(alias)) return std::nullopt;
    ini.beginGroup(alias);
    AliasConfig c;
    c.driver = ini.value(QStringLiteral("Driver")).toString().trimmed().toUpper();
    c.path = ini.value(QStringLiteral("Path")).toString();
    c.host = ini.value(QStringLiteral("Host")).toString();
    c.port = ini.value(QStringLiteral("Port"), 5432).toInt();
    c.database = ini.value(QStringLiteral("Database")).toString();
    c.user = ini.value(QStringLiteral("User")).toString();
    if (c.driver.isEmpty()) c.driver = QStringLiteral("SQLITE");
    QString refused;
    if (c.driver != QLatin1String("SQLITE") && c.driver != QLatin1String("POSTGRES"))
        refused = QStringLiteral("数据库连接参数错误：文件 %1 的 [%2] 中 Driver=%3 不是 SQLITE 或 POSTGRES")
                      .arg(QDir::toNativeSeparators(file), alias, c.driver);
    else if (c.path.trimmed().isEmpty())
        refused = QStringLiteral("数据库连接参数错误：文件 %1 的 [%2] 中没有 Path= (数据库目录)")
                      .arg(QDir::toNativeSeparators(file), alias);
    if (!refused.isEmpty()) {
        if (problem) *problem = refused;
        return std::nullopt;
    }
    return c;
}

bool WriteAlias(const AliasConfig& c, const QString& alias)
{
    const QString file = ConfigFilePath();
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSettings ini(file, QSettings::IniFormat);
    ini.remove(alias);
    ini.beginGroup(alias);
    ini.setValue(QStringLiteral("Driver"), c.driver);
    ini.setValue(QStringLiteral("Path"), c.path);
    if (c.isPostgres()) {
        ini.setValue(QStringLiteral("Host"), c.host);
        ini.setValue(QStringLiteral("Port"), c.port);
        ini.setValue(QStringLiteral("Database"), c.database);
        ini.setValue(QStringLiteral("User"), c.user);
    }
    ini.endGroup();
    ini.sync();
    return ini.status() == QSettings::NoError;
}

QString GetAliasPath(const QString& alias)
{
    const auto c = ReadAlias(alias);
    return c ? c->path : QString();
}

} // namespace zq
