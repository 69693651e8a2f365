/*
 * Finds the INI file that describes the databases, reads and writes its section for an alias, and
 * words the message for a database that does not open. Nothing is cached: each operation looks the
 * file up again, so a changed environment variable counts from the next call, and a write goes
 * where a read would look. Reading refuses a section that cannot work, while writing checks no
 * values, so a bad section shows only at the next ReadAlias.
 */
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
    // applicationDirPath needs an application object; without one this place is passed over.
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zqroom.conf"));
        if (QFileInfo::exists(beside)) return beside;
    }
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("zqroom/zqroom.conf"));
}

std::optional<AliasConfig> ReadAlias(const QString& alias, QString* problem)
{
    // Cleared first, so that an empty text with no result means a missing file or section, and a
    // filled one a refused section.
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
    // The default replaces a missing key only: an empty Port= fails the conversion and is refused
    // for POSTGRES, as are 0 and 70000. For SQLITE a bad port is let through.
    const QString port = ini.value(QStringLiteral("Port"), QStringLiteral("5432")).toString().trimmed();
    bool portOk = false;
    c.port = port.toInt(&portOk);
    portOk = portOk && c.port >= 1 && c.port <= 65535;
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
    else if (c.isPostgres() && !portOk)
        refused = QStringLiteral("数据库连接参数错误：文件 %1 的 [%2] 中 Port=%3 不是端口号(1 到 65535 的整数)")
                      .arg(QDir::toNativeSeparators(file), alias, port);
    if (!refused.isEmpty()) {
        if (problem) *problem = refused;
        return std::nullopt;
    }
    return c;
}

QString AliasOpenProblem(const AliasConfig& c, const QString& nativeText, const QString& alias)
{
    const QString head = QStringLiteral("数据库连接参数错误：文件 %1 的 [%2] 中 ").arg(QDir::toNativeSeparators(ConfigFilePath()), alias);
    if (c.isPostgres())
        return head + QStringLiteral("Host=%1、Port=%2 的数据库服务器连接不上,数据库打不开(%3)").arg(c.host).arg(c.port).arg(nativeText);
    const QString folder = QDir::toNativeSeparators(c.path);
    // The plainest cause is looked for first; the engine's own text is used only when folder and
    // file are both there.
    if (!QFileInfo(c.path).isDir()) return head + QStringLiteral("Path=%1 的目录不存在,数据库打不开").arg(folder);
    if (!QFileInfo::exists(QDir(c.path).filePath(QStringLiteral("ZQRoom.db"))))
        return head + QStringLiteral("Path=%1 的目录里没有数据库文件 ZQRoom.db,数据库打不开").arg(folder);
    return head + QStringLiteral("Path=%1 的数据库打不开(%2)").arg(folder, nativeText);
}

bool WriteAlias(const AliasConfig& c, const QString& alias)
{
    const QString file = ConfigFilePath();
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSettings ini(file, QSettings::IniFormat);
    // Drops the old keys first, or Host and Port of an earlier POSTGRES section would stay when
    // SQLITE is written.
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
    // Writes to disk now, so that status() tells whether it worked.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

QString GetAliasPath(const QString& alias)
{
    const auto c = ReadAlias(alias);
    return c ? c->path : QString();
}

} // namespace zq
