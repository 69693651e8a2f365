#pragma once

#include "platform/db/Database.h"

#include <QTemporaryDir>
#include <memory>

namespace zqtest {

// True when this test run goes against PostgreSQL (ZQ_TEST_BACKEND=pg).
bool UsePostgres();

// A fresh installed database for one test, open as "ZQRoomDataBase": SQLite in a
// temporary program folder, or a new database on the test PostgreSQL server. The
// engine configuration of the run points at it; everything is removed afterwards.
class TestDatabase {
public:
    TestDatabase();
    // A database laid out by the installer from these texts instead of the schema's.
    explicit TestDatabase(const QStringList& schemaTexts);
    ~TestDatabase();

    zq::Database& db() { return *db_; }
    // The program folder (holds Database/, DataFile/ and the marker).
    QString programFolder() const;
    QString databaseFolder() const;

    // Closes the main connection, so that the database file can be replaced, and opens it
    // again (also after another test database took the main name and the configuration).
    void close();
    zq::Database& reopen();

    // The main connection takes no more writes (on) or takes them again (off), as on a
    // write-protected file or a read-only server; and what the clerk is told then.
    void takeNoWrites(bool on);
    QString noWritesText();

    // PostgreSQL only (false on SQLite, which has no server to lose): the next write of
    // `table` by any session ends that session in the middle of its statement, once, as a
    // server that goes away does; the connection is made again at the next action.
    bool loseConnectionAtWrite(const QString& table);
    // PostgreSQL only (false on SQLite): the main connection's session ends and the server
    // takes no new one for this database (down), as a server that is stopped; or takes them
    // again (up).
    bool serverDown(bool down);

    // Opens a second, independent connection to the same database under another name,
    // as another workstation would.
    zq::Database& openSecond(const QString& name = QStringLiteral("ZQSecondWorkstation"));

private:
    QTemporaryDir dir_;
    zq::AliasConfig config_;
    QString pgName_;
    zq::Database* db_ = nullptr;
    QStringList extra_;
};

} // namespace zqtest
