// A workstation outlives a restart of its PostgreSQL server. The test runs a server of its
// own (scripts/pg-server), since it stops it under its open connections.
#include "platform/db/Database.h"
#include "platform/db/Errors.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <future>

using namespace zq;

namespace {

// Runs the steps in a shell that has read scripts/pg-server; the server's variables
// travel in the environment. Returns what the shell printed.
QString serverScript(const QString& steps, const QProcessEnvironment& env, bool* ok)
{
    QProcess p;
    p.setWorkingDirectory(QStringLiteral(ZQ_SOURCE_DIR));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral(". scripts/pg-server && ") + steps});
    *ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

class Reconnect : public ::testing::Test {
protected:
    void SetUp() override
    {
        bool ok = false;
        const QStringList started =
            serverScript(QStringLiteral("pg_server_start && echo \"$ZQ_PG_PORT $ZQ_PG_DIR\""), env_, &ok).split(QLatin1Char(' '));
        if (!ok || started.size() != 2) GTEST_SKIP() << "no PostgreSQL server could be started here";
        env_.insert(QStringLiteral("ZQ_PG_PORT"), started[0]);
        env_.insert(QStringLiteral("ZQ_PG_DIR"), started[1]);
        config_.driver = QStringLiteral("POSTGRES");
        config_.host = QStringLiteral("127.0.0.1");
        config_.port = started[0].toInt();
        config_.user = QStringLiteral("zqtest");
        config_.database = QStringLiteral("postgres");
        config_.path = started[1];
        running_ = true;
        Database& db = open(QStringLiteral("ZQReconnect"));
        db.ExecRaw(QStringLiteral("CREATE TABLE T_COUNTER (ID INTEGER PRIMARY KEY, N INTEGER NOT NULL)"));
        db.ExecRaw(QStringLiteral("INSERT INTO T_COUNTER VALUES (1, 0)"));
    }
    void TearDown() override
    {
        Database::Remove(QStringLiteral("ZQReconnect"));
        if (!running_) return;
        bool ok = false;
        serverScript(QStringLiteral("ZQ_PG_BIN=$(pg_bin_dir) && pg_server_stop"), env_, &ok);
    }

    Database& open(const QString& name) { return Database::OpenWith(name, config_); }
    void halt()
    {
        bool ok = false;
        serverScript(QStringLiteral("pg_server_halt"), env_, &ok);
        ASSERT_TRUE(ok) << "the server did not stop";
    }
    void resume()
    {
        bool ok = false;
        serverScript(QStringLiteral("pg_server_resume"), env_, &ok);
        ASSERT_TRUE(ok) << "the server did not start again";
    }
    void restart()
    {
        halt();
        resume();
    }

    static qint64 counter(Database& db) { return db.SelectValue(QStringLiteral("SELECT N FROM T_COUNTER WHERE ID = 1")).toInt(); }
    static void add(Database& db) { db.Exec(QStringLiteral("UPDATE T_COUNTER SET N = N + 1 WHERE ID = :ID"), {{QStringLiteral("ID"), 1}}); }

    QProcessEnvironment env_ = QProcessEnvironment::systemEnvironment();
    AliasConfig config_;
    bool running_ = false;
};

// Outside a transaction the next read and the next write run on a new session, the write
// that the old session had prepared on the server included.
TEST_F(Reconnect, TheNextReadAndWriteAfterARestartWork)
{
    Database& db = *Database::Find(QStringLiteral("ZQReconnect"));
    add(db);
    add(db); // prepared on the server at its second use
    ASSERT_EQ(counter(db), 2);
    restart();
    EXPECT_EQ(counter(db), 2);
    add(db);
    add(db);
    EXPECT_EQ(counter(db), 4);
    restart();
    add(db);
    EXPECT_EQ(counter(db), 5);
}

// A server still down refuses the action as a lost connection; once it is back the next
// action works.
TEST_F(Reconnect, AServerStillDownRefusesUntilItIsBack)
{
    Database& db = *Database::Find(QStringLiteral("ZQReconnect"));
    ASSERT_EQ(counter(db), 0);
    halt();
    try {
        add(db);
        ADD_FAILURE() << "a write reached a stopped server";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbErrorKind::ConnectionLost);
        EXPECT_EQ(e.nativeCode(), QStringLiteral("open"));
    }
    resume();
    add(db);
    EXPECT_EQ(counter(db), 1);
}

// Inside a transaction the restart fails the action, which is undone whole; the next
// action reconnects.
TEST_F(Reconnect, ATransactionCutByARestartIsRefusedAndTheNextActionWorks)
{
    Database& db = *Database::Find(QStringLiteral("ZQReconnect"));
    bool refused = false;
    try {
        Transaction t(db);
        add(db);
        restart();
        add(db);
        t.commit();
    } catch (const DbError& e) {
        refused = e.kind() == DbErrorKind::ConnectionLost;
    }
    EXPECT_TRUE(refused) << "refused as a lost connection";
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(counter(db), 0) << "nothing of the cut transaction is kept";
    add(db);
    EXPECT_EQ(counter(db), 1);
}

// A write the stop interrupts is refused and never sent again: after the restart it has
// not taken effect, and the next write takes effect once. The write is held inside the
// server (a trigger of this session sleeps) and the stop comes only once another session
// sees it held there: nothing can let it finish before the stop, and the stop cannot come
// before it is sent, however slow the machine.
TEST_F(Reconnect, AWriteInterruptedByTheStopIsRefusedAndNotRunAgain)
{
    Database& db = *Database::Find(QStringLiteral("ZQReconnect"));
    db.ExecRaw(QStringLiteral(
        "CREATE FUNCTION zq_hold_write() RETURNS trigger AS $$ BEGIN "
        "IF current_setting('zq.hold_write', true) = 'on' THEN PERFORM pg_sleep(120); END IF; RETURN NEW; END $$ "
        "LANGUAGE plpgsql"));
    db.ExecRaw(QStringLiteral("CREATE TRIGGER T_COUNTER_HOLD BEFORE UPDATE ON T_COUNTER FOR EACH ROW EXECUTE FUNCTION zq_hold_write()"));
    // Only this session's writes are held; the session made after the restart has no such
    // setting.
    db.ExecRaw(QStringLiteral("SET zq.hold_write = 'on'"));
    // Another session waits for the write to sleep in its trigger, then stops the server.
    auto stop = std::async(std::launch::async, [this] {
        bool ok = false;
        serverScript(QStringLiteral(
                         "for i in $(seq 1200); do "
                         "held=$(\"$(pg_bin_dir)/psql\" -h 127.0.0.1 -p \"$ZQ_PG_PORT\" -U zqtest -d postgres -tAc "
                         "\"SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event = 'PgSleep' AND query LIKE 'UPDATE T_COUNTER%'\"); "
                         "[ \"$held\" = 1 ] && break; sleep 0.05; done; "
                         "[ \"$held\" = 1 ] && pg_server_halt"),
                     env_, &ok);
        return ok;
    });
    bool refused = false;
    try {
        add(db);
    } catch (const DbError& e) {
        refused = e.kind() == DbErrorKind::ConnectionLost;
    }
    ASSERT_TRUE(stop.get()) << "the write was never seen held, or the server did not stop";
    EXPECT_TRUE(refused) << "the interrupted write was reported as done";
    resume();
    EXPECT_EQ(counter(db), 0) << "the interrupted write took effect";
    add(db);
    EXPECT_EQ(counter(db), 1);
}

} // namespace
