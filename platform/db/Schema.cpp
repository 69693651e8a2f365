#include "platform/db/Schema.h"
#include "platform/db/AliasConfig.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <stdexcept>

namespace zq {
namespace {

// Splits at ';' outside quotes and comments; drops comments and empty statements.
QStringList splitStatements(const QString& text)
{
    QStringList out;
    QString cur;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < text.size()) {
                if (text[j] == c) {
                    if (j + 1 < text.size() && text[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            cur += QStringView(text).mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < text.size() && text[i + 1] == QLatin1Char('-')) {
            const int nl = text.indexOf(QLatin1Char('\n'), i);
            i = nl < 0 ? int(text.size()) : nl;
            cur += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char(';')) {
            if (!cur.trimmed().isEmpty()) out << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (!cur.trimmed().isEmpty()) out << cur.trimmed();
    return out;
}

QStringList splitTopLevel(const QString& s)
{
    QStringList out;
    int depth = 0, start = 0;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('(')) ++depth;
        else if (s[i] == QLatin1Char(')')) --depth;
        else if (s[i] == QLatin1Char(',') && depth == 0) { out << s.mid(start, i - start).trimmed(); start = i + 1; }
    }
    out << s.mid(start).trimmed();
    return out;
}

QString mapType(const QString& type, Dialect d)
{
    const QString t = type.toUpper();
    if (d == Dialect::Postgres) {
        if (t == QLatin1String("BLOB")) return QStringLiteral("BYTEA");
        if (t == QLatin1String("DOUBLE") || t == QLatin1String("FLOAT")) return QStringLiteral("DOUBLE PRECISION");
        if (t == QLatin1String("DATETIME")) return QStringLiteral("TIMESTAMP");
        if (t == QLatin1String("MEMO")) return QStringLiteral("TEXT");
    }
    return type;
}

const QRegularExpression& sizedText()
{
    static const QRegularExpression re(QStringLiteral("^(VAR)?CHAR\\s*\\(\\s*(\\d+)\\s*\\)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString createTable(const QString& stmt, Dialect d, QStringList& textColumns)
{
    static const QRegularExpression head(QStringLiteral("^CREATE\\s+TABLE\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*\\((.*)\\)\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = head.match(stmt);
    if (!m.hasMatch()) return stmt;
    const QString table = m.captured(1).toUpper();
    QStringList defs, checks;
    for (const QString& def : splitTopLevel(m.captured(2))) {
        const QString upper = def.toUpper();
        if (upper.startsWith(QLatin1String("PRIMARY KEY")) || upper.startsWith(QLatin1String("UNIQUE"))
            || upper.startsWith(QLatin1String("FOREIGN KEY")) || upper.startsWith(QLatin1String("CONSTRAINT"))
            || upper.startsWith(QLatin1String("CHECK"))) {
            defs << def;
            continue;
        }
        // NAME TYPE[(args)] rest
        static const QRegularExpression col(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\s+([A-Za-z]+(?:\\s*\\([^)]*\\))?)(.*)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
        const auto cm = col.match(def);
        if (!cm.hasMatch()) { defs << def; continue; }
        const QString name = cm.captured(1).toUpper();
        const QString type = cm.captured(2);
        defs << QStringLiteral("%1 %2%3").arg(name, mapType(type, d), cm.captured(3));
        const auto sm = sizedText().match(type);
        if (sm.hasMatch()) {
            textColumns << table + QLatin1Char('.') + name;
            checks << QStringLiteral("CONSTRAINT zqsize_%1_%2 CHECK (zq_width(%2) <= %3)").arg(table, name, sm.captured(2));
        }
    }
    return QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(table, (defs + checks).join(QStringLiteral(",\n  ")));
}

// On PostgreSQL a plain text index gets a twin in the "C" collation: the prefix ranges of
// the tree codes (see RewriteSql) compare in "C" and can use only that one, while equality
// tests and joins compare in the database's collation and can use only the plain index.
QStringList createIndex(const QString& stmt, Dialect d, const QStringList& textColumns)
{
    if (d != Dialect::Postgres) return {stmt};
    static const QRegularExpression re(QStringLiteral("^(CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+(\\w+)\\s+ON\\s+(\\w+)\\s*)\\(\\s*(\\w+)\\s*\\)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(stmt);
    if (!m.hasMatch() || stmt.contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive)) return {stmt};
    const QString key = m.captured(3).toUpper() + QLatin1Char('.') + m.captured(4).toUpper();
    if (!textColumns.contains(key)) return {stmt};
    return {stmt, QStringLiteral("CREATE INDEX %1_C ON %2 (%3 COLLATE \"C\")").arg(m.captured(2), m.captured(3), m.captured(4))};
}

const QString kPgWidthFunction = QStringLiteral(
    "CREATE OR REPLACE FUNCTION zq_width(t text) RETURNS integer LANGUAGE sql IMMUTABLE AS "
    "$$ SELECT length(t) + length(regexp_replace(t, '[\\x01-\\x7f]', '', 'g')) $$");

} // namespace

namespace Schema {

QStringList Statements(const QString& schemaText, Dialect dialect)
{
    QStringList out, textColumns;
    for (const QString& stmt : splitStatements(schemaText)) {
        const QString upper = stmt.left(40).toUpper().simplified();
        if (upper.startsWith(QLatin1String("CREATE TABLE")))
            out << createTable(stmt, dialect, textColumns);
        else if (upper.startsWith(QLatin1String("CREATE INDEX")) || upper.startsWith(QLatin1String("CREATE UNIQUE INDEX")))
            out << createIndex(stmt, dialect, textColumns);
        else
            out << stmt;
    }
    return out;
}

void Apply(Database& db, const QStringList& schemaTexts)
{
    Transaction t(db);
    if (db.dialect() == Dialect::Postgres) db.ExecRaw(kPgWidthFunction);
    for (const QString& text : schemaTexts)
        for (const QString& stmt : Statements(text, db.dialect())) db.ExecRaw(stmt);
    t.commit();
}

} // namespace Schema

namespace Installer {
namespace {

// The program folder (the one holding the database folder) gets DataFile/ and the marker
// that lets the start-up clean-up know it may tidy this folder; then the alias is written.
void finishInstall(const AliasConfig& config)
{
    if (!config.path.isEmpty()) {
        QDir().mkpath(config.path);
        QDir program(config.path);
        program.cdUp();
        QDir().mkpath(program.filePath(QStringLiteral("DataFile")));
        QFile marker(program.filePath(kProgramFolderMarker));
        if (marker.open(QIODevice::WriteOnly)) marker.write("zqroom program folder\n");
    }
    if (!WriteAlias(config))
        throw std::runtime_error(QStringLiteral("The configuration %1 cannot be written").arg(ConfigFilePath()).toStdString());
}

} // namespace

void CreateSqlite(const QString& databaseFolder, const QStringList& schemaTexts)
{
    if (databaseFolder.trimmed().isEmpty()) throw std::runtime_error("No database folder given");
    const QDir dir(QDir::cleanPath(QFileInfo(databaseFolder).absoluteFilePath()));
    if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        throw std::runtime_error(QStringLiteral("The folder %1 already exists and is not empty: nothing was changed")
                                     .arg(QDir::toNativeSeparators(dir.path())).toStdString());
    if (!QDir().mkpath(dir.path()))
        throw std::runtime_error(QStringLiteral("Cannot create the folder %1").arg(dir.path()).toStdString());
    const QString name = QStringLiteral("ZQInstall");
    AliasConfig config;
    config.driver = QStringLiteral("SQLITE");
    config.path = dir.path();
    try {
        Database& db = Database::OpenWith(name, config, true);
        db.ExecRaw(QStringLiteral("PRAGMA journal_mode = WAL"));
        Schema::Apply(db, schemaTexts);
        Database::Remove(name);
    } catch (const DbError& e) {
        Database::Remove(name);
        QFile::remove(dir.filePath(QStringLiteral("ZQRoom.db")));
        throw std::runtime_error(QStringLiteral("The database could not be laid out: %1\n%2").arg(e.nativeText(), e.sql()).toStdString());
    }
    finishInstall(config);
}

void CreatePostgres(const AliasConfig& config, const QStringList& schemaTexts)
{
    const QString name = QStringLiteral("ZQInstall");
    try {
        Database& db = Database::OpenWith(name, config);
        if (db.HasTable(QStringLiteral("SYS_ID_TABLE"))) {
            Database::Remove(name);
            throw std::runtime_error("The database already holds the system's tables: nothing was changed");
        }
        Schema::Apply(db, schemaTexts);
        Database::Remove(name);
    } catch (const DbError& e) {
        Database::Remove(name);
        throw std::runtime_error(QStringLiteral("The database could not be laid out: %1\n%2").arg(e.nativeText(), e.sql()).toStdString());
    }
    finishInstall(config);
}

} // namespace Installer
} // namespace zq
