/*
 * Builds a throwaway database for one test, on SQLite or PostgreSQL as the environment says, and
 * simulates failures of it: a read-only store, a lost session, a stopped server. The constructor
 * lays it out through the installer and opens the main connection; the destructor takes it down.
 * Creating, dropping or closing off the PostgreSQL database goes through a short-lived admin
 * connection to the server's postgres database, since a session cannot drop the database it is in.
 */
#include "tests/support/TestDatabase.h"

#include "platform/db/Schema.h"
#include "tests/support/TransactionGuard.h"
#include "schema/SchemaTexts.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace zqtest {
namespace {

zq::AliasConfig pgServer(const QString& database)
{
    zq::AliasConfig c;
    c.driver = QStringLiteral("POSTGRES");
    c.host = qEnvironmentVariable("ZQ_PG_HOST", QStringLiteral("127.0.0.1"));
    // Unset or not a number, the variable gives port 0.
    c.port = qEnvironmentVariableIntValue("ZQ_PG_PORT");
    c.user = qEnvironmentVariable("ZQ_PG_USER", QStringLiteral("zqtest"));
    c.database = database;
    return c;
}

} // namespace

bool UsePostgres() { return qEnvironmentVariable("ZQ_TEST_BACKEND") == QLatin1String("pg"); }

TestDatabase::TestDatabase() : TestDatabase(SchemaTexts()) {}

TestDatabase::TestDatabase(const QStringList& schemaTexts)
{
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    // Comes before the installer and the opening by alias, so that what they look up through this
    // variable is this test's folder.
    qputenv("ZQROOM_CONF", QDir(dir_.path()).filePath(QStringLiteral("zqroom.conf")).toUtf8());
    if (UsePostgres()) {
        static QAtomicInt counter;
        // The process id keeps parallel test programs apart and the counter the databases within
        // one: the first of process 4711 is zqt_4711_0.
        pgName_ = QStringLiteral("zqt_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
        {
            zq::Database& admin = zq::Database::OpenWith(QStringLiteral("ZQTestAdmin"), pgServer(QStringLiteral("postgres")));
            // An earlier run that did not clean up may have left a database under a process id now
            // used again.
            admin.ExecRaw(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(pgName_));
            admin.ExecRaw(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(pgName_));
            zq::Database::Remove(QStringLiteral("ZQTestAdmin"));
        }
        config_ = pgServer(pgName_);
        config_.path = QDir(dir_.path()).filePath(QStringLiteral("Database"));
        zq::Installer::CreatePostgres(config_, schemaTexts);
    } else {
        config_.driver = QStringLiteral("SQLITE");
        config_.path = QDir(dir_.path()).filePath(QStringLiteral("Database"));
        zq::Installer::CreateSqlite(config_.path, schemaTexts);
    }
    db_ = &zq::Database::Open(zq::kMainDatabase, zq::kMainAlias);
}

// Connections are removed here while the folder still exists, as dir_ is destroyed only after this
// body.
TestDatabase::~TestDatabase()
{
    for (const QString& n : extra_) zq::Database::Remove(n);
    zq::Database::Remove(zq::kMainDatabase);
    if (!pgName_.isEmpty()) {
        try {
            zq::Database& admin = zq::Database::OpenWith(QStringLiteral("ZQTestAdmin"), pgServer(QStringLiteral("postgres")));
            // FORCE ends sessions still on the database, which would otherwise make the drop fail.
            // Errors are swallowed because an exception leaving a destructor would end the whole
            // test program.
            admin.ExecRaw(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgName_));
            zq::Database::Remove(QStringLiteral("ZQTestAdmin"));
        } catch (...) {
        }
    }
}

void TestDatabase::close()
{
    zq::Database::Remove(zq::kMainDatabase);
    // db() must not be called from here until reopen(), as it dereferences this pointer.
    db_ = nullptr;
}

zq::Database& TestDatabase::reopen()
{
    // Another test database may have taken the name and the configuration meanwhile.
    qputenv("ZQROOM_CONF", QDir(dir_.path()).filePath(QStringLiteral("zqroom.conf")).toUtf8());
    // Opened from the kept config_ and not by alias, so it is this object's database again.
    db_ = &zq::Database::OpenWith(zq::kMainDatabase, config_);
    return *db_;
}

QString TestDatabase::programFolder() const { return dir_.path(); }
QString TestDatabase::databaseFolder() const { return config_.path; }

void TestDatabase::takeNoWrites(bool on)
{
    // Both settings belong to the session, so a connection from openSecond() can still write.
    if (UsePostgres())
        db().ExecRaw(on ? QStringLiteral("SET default_transaction_read_only = on") : QStringLiteral("SET default_transaction_read_only = off"));
    else
        db().ExecRaw(on ? QStringLiteral("PRAGMA query_only = ON") : QStringLiteral("PRAGMA query_only = OFF"));
}

QString TestDatabase::noWritesText()
{
    const zq::AliasConfig& c = db().Config();
    return UsePostgres() ? QStringLiteral("数据库服务器%1:%2上的数据库%3是只读的,数据不能保存").arg(c.host).arg(c.port).arg(c.database)
                         : QStringLiteral("数据库文件%1/ZQRoom.db是只读的,数据不能保存").arg(databaseFolder());
}

bool TestDatabase::loseConnectionAtWrite(const QString& table)
{
    if (!UsePostgres()) return false;
    // A sequence, not a row: what the ended session's transaction did is rolled back, the
    // sequence's step is not, so the cut comes once.
    db().ExecRaw(QStringLiteral("DROP SEQUENCE IF EXISTS zq_test_cut"));
    db().ExecRaw(QStringLiteral("CREATE SEQUENCE zq_test_cut"));
    // The first write draws 1 and ends its own session; the sleep keeps the statement from going
    // on before that takes hold. The next write draws 2 and passes.
    db().ExecRaw(QStringLiteral(
        "CREATE OR REPLACE FUNCTION zq_test_cut() RETURNS trigger AS $$ BEGIN "
        "IF nextval('zq_test_cut') = 1 THEN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(10); END IF; "
        "RETURN NULL; END $$ LANGUAGE plpgsql"));
    db().ExecRaw(QStringLiteral("DROP TRIGGER IF EXISTS zq_test_cut ON %1").arg(table));
    db().ExecRaw(QStringLiteral("CREATE TRIGGER zq_test_cut BEFORE INSERT OR UPDATE OR DELETE ON %1 FOR EACH STATEMENT "
                                "EXECUTE FUNCTION zq_test_cut()").arg(table));
    return true;
}

bool TestDatabase::serverDown(bool down)
{
    if (!UsePostgres()) return false;
    zq::Database& admin = zq::Database::OpenWith(QStringLiteral("ZQTestAdmin"), pgServer(QStringLiteral("postgres")));
    // New connections are refused before the old sessions are ended, so none can come back in
    // between. The sessions ended include those of openSecond().
    admin.ExecRaw(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS %2").arg(pgName_, down ? QStringLiteral("false") : QStringLiteral("true")));
    if (down)
        admin.Select(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = :NAME AND pid <> pg_backend_pid()"),
                   {{QStringLiteral("NAME"), pgName_}});
    zq::Database::Remove(QStringLiteral("ZQTestAdmin"));
    return true;
}

zq::Database& TestDatabase::openSecond(const QString& name)
{
    extra_ << name;
    MarkAnotherWorkstation(name);
    return zq::Database::OpenWith(name, config_);
}

} // namespace zqtest
