#pragma once

#include <QObject>
#include <QString>

namespace zq {
class Database;
}

// The data module: the one database connection of the system, "ZQRoomDataBase" on the
// alias "ZQARoomLink". Creating it only checks that the alias is configured; the main
// window's creation connects, and every query that names the database then uses it.
class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject* parent = nullptr);
    // Closes every dataset open on the database and disconnects.
    ~TDM() override;

    const QString DatabaseName;
    const QString AliasName;

    // Set when the alias is missing: start-up then ends without another window.
    bool StartupFailed = false;

    // Opens the connection (or returns the open one). Throws DbError when it fails.
    zq::Database& MainDatabase();
    // Closes every dataset and drops the connection; a later query reconnects.
    void Disconnect();

private:
    void DataModuleCreate();
    void DataModuleDestroy();
};

// The program's data module while it lives (null before start-up creates it).
extern TDM* DM;

// The set-up message shown when the alias is missing.
extern const QString SetupMessage;
