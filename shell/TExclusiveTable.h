#pragma once

#include <QString>

namespace zq {
class Database;
}

// One table of a database held for this connection alone, as the packer needs it: while
// it is open no other user can read or write the table (a second user's attempt fails at
// once with DbError(Locked) instead of waiting). Opening it inside a running transaction
// of the same database is refused. The table is released when closed or destroyed.
class TExclusiveTable {
public:
    explicit TExclusiveTable(zq::Database& database);
    ~TExclusiveTable();
    TExclusiveTable(const TExclusiveTable&) = delete;
    TExclusiveTable& operator=(const TExclusiveTable&) = delete;

    zq::Database& DataBase() const { return db_; }

    QString TableName;

    // Takes the table of TableName exclusively. Throws DbError(NotFound) when it is no
    // table of the database, DbError(Locked) when another user holds it.
    void Open();
    void Close();
    bool Active() const { return active_; }
    bool Exclusive() const { return active_; }

private:
    zq::Database& db_;
    bool active_ = false;
};
