#pragma once

#include "platform/db/AliasConfig.h"
#include "platform/db/Params.h"
#include "platform/db/SqlText.h"
#include "platform/db/TableColumn.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace zq {

namespace detail {
class Connection;
class Statement;
class StatementCache;
struct CachedStatement;

// One use of a prepared statement. A statement of the connection's cache goes back to it,
// reset, when its lease ends; until then nobody else is given it.
class StatementLease {
public:
    StatementLease() = default;
    StatementLease(StatementLease&& o) noexcept : entry_(o.entry_) { o.entry_ = nullptr; }
    StatementLease& operator=(StatementLease&& o) noexcept;
    ~StatementLease() { release(); }
    StatementLease(const StatementLease&) = delete;
    StatementLease& operator=(const StatementLease&) = delete;

    Statement* get() const;
    Statement* operator->() const { return get(); }
    Statement& operator*() const { return *get(); }
    explicit operator bool() const { return entry_ != nullptr; }

private:
    friend class StatementCache;
    explicit StatementLease(CachedStatement* e) : entry_(e) {}
    void release();
    CachedStatement* entry_ = nullptr;
};

// A statement text as the connection runs it: rewritten for the dialect, its ":NAME"
// parameters turned into marks, their names in order.
struct PreparedText {
    QString text;       // what the engine is given
    QString marked;     // the caller's text with marks, before the dialect's rewriting
    QStringList names;
    bool cacheable = false;
    bool changesSchema = false;
    QString table;      // the table a CREATE, DROP or ALTER TABLE names; empty for any other
};
}

class Dataset;

// The result rows of a one-off select: names upper case, cells as Values.
struct ResultRows {
    QStringList columns;
    std::vector<std::vector<Value>> rows;

    bool isEmpty() const { return rows.empty(); }
    int columnIndex(const QString& name) const; // -1 when absent
};

// A database reached by name (the system's one is "ZQRoomDataBase") over the
// connection an alias describes. Databases live in a process-wide registry by name;
// datasets register with their database so that it can close them all.
class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (or returns the already open) database of this name on the alias.
    // Throws DbError(NotFound) when the alias is missing or the connection fails.
    static Database& Open(const QString& databaseName, const QString& alias);
    // Opens a database of this name on an explicit configuration (installer, tests).
    static Database& OpenWith(const QString& databaseName, const AliasConfig& config, bool create = false);
    static Database* Find(const QString& databaseName);
    // Throws DbError(NotFound) when no database of that name is open.
    static Database& ByName(const QString& databaseName);
    // Every database open now, by name.
    static QList<Database*> Opened();
    // Closes and forgets the database of that name (its datasets are closed first).
    static void Remove(const QString& databaseName);

    const QString& Name() const { return name_; }
    const AliasConfig& Config() const { return config_; }
    Dialect dialect() const;
    bool Connected() const { return bool(conn_); }
    // The folder that stands for the database folder (the alias's Path).
    const QString& Folder() const { return config_.path; }

    // Closes every registered dataset; without keepConnection also drops the
    // connection (a later statement reconnects).
    void CloseDatasets(bool keepConnection);
    // True when the database takes no writes: its file or folder is write-protected, or
    // the server runs read-only.
    bool ReadOnly();
    void Reconnect();

    // Runs a statement with ":NAME" parameters; returns the rows it changed. A text or a
    // value holding a NUL character is refused (ConvertError) before it reaches the engine.
    qint64 Exec(const QString& sql, const Params& params = {});
    // Runs a text as it stands: no parameter parsing, colons are text.
    qint64 ExecRaw(const QString& sql);
    // Exec of one write of a batch that may be refused alone (a row a constraint refuses):
    // the write leaves nothing behind and the caller's transaction goes on. SQLite undoes
    // a failed statement by itself; PostgreSQL, where a failure spoils the transaction,
    // runs the write under a savepoint of its own.
    qint64 ExecAlone(const QString& sql, const Params& params = {});
    ResultRows Select(const QString& sql, const Params& params = {});
    // First column of the first row, or a null Value.
    Value SelectValue(const QString& sql, const Params& params = {});

    // Writes the rows of `select` run on `source`, another database, into `table` of this
    // one ("INSERT
    // INTO table (columns) VALUES (...)" with a parameter per column), one row at a time
    // as the source gives them: the rows are never held together, however many. Runs in
    // the caller's transaction, if any; throws what the statements throw, or DbError when
    // the select has not one column per name. Returns the rows written.
    qint64 CopyRowsFrom(Database& source, const QString& select, const QString& table, const QStringList& columns);

    // Nested transactions: the outermost begins and commits, inner ones are savepoints.
    // With exclusive on SQLite the outermost transaction locks out every other connection.
    void StartTransaction(bool exclusive = false);
    void Commit();
    void Rollback();
    bool InTransaction() const { return depth_ > 0; }
    // Inside a transaction: claims `name` for the rest of it, so that no other connection
    // holds the same claim meanwhile; false when one does. On SQLite the transaction
    // already keeps every other writer out, and the claim always succeeds.
    bool Claim(const QString& name);
    // As Claim, but waits for a connection that holds the claim as long as a write waits
    // for another writer (5 s); false when it is still held then. A false leaves a
    // PostgreSQL transaction failed: the caller rolls it back. On SQLite the transaction's
    // start already waited for the other writer, and the claim always succeeds.
    bool ClaimWaiting(const QString& name);

    QStringList Tables();
    bool HasTable(const QString& table);
    bool HasColumn(const QString& table, const QString& column);
    // The columns of a table as laid out (name, type, size), in their order; empty when
    // there is no such table.
    QList<TableColumn> Columns(const QString& table);
    // The names of a table's indexes, upper case, those of its keys included.
    QStringList Indexes(const QString& table);

    // For the dataset layer: a prepared statement with parameters bound. Statements that
    // read or write rows come from the connection's cache; one that changes the schema
    // first lets go of the cached statements of its table.
    detail::StatementLease PrepareBound(const QString& sql, const Params& params, bool parseParams = true);
    // The text as the connection runs it (worked out once per text and kept), and a
    // statement for it with nothing bound.
    detail::PreparedText Prepared(const QString& sql, bool parseParams = true);
    detail::StatementLease Lease(const detail::PreparedText& text);
    // Statements kept by the connection's cache (for tests).
    int CachedStatements() const;
    detail::Connection& Conn();

    void RegisterDataset(Dataset* ds);
    void UnregisterDataset(Dataset* ds);

private:
    Database(QString name, AliasConfig config, bool create);
    void connect(bool create);
    // The connection as it stands: a transaction's statements never move to a new one.
    detail::Connection& Current();

    QString name_;
    AliasConfig config_;
    std::unique_ptr<detail::Connection> conn_;
    // Declared after the connection: its statements go first.
    std::unique_ptr<detail::StatementCache> cache_;
    QHash<QString, detail::PreparedText> texts_[2]; // by parseParams
    struct LastText {
        QString sql;
        detail::PreparedText prepared;
    };
    LastText last_[2];
    QList<Dataset*> datasets_;
    int depth_ = 0;
};

// Scoped transaction: rolls back unless commit() was called.
class Transaction {
public:
    explicit Transaction(Database& db) : db_(db) { db_.StartTransaction(); }
    ~Transaction()
    {
        if (!done_) {
            try { db_.Rollback(); } catch (...) {}
        }
    }
    void commit() { db_.Commit(); done_ = true; }
    bool committed() const { return done_; }

    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& db_;
    bool done_ = false;
};

} // namespace zq
