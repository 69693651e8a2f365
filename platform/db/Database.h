#pragma once

#include "platform/db/AliasConfig.h"
#include "platform/db/Params.h"
#include "platform/db/SqlText.h"
#include "platform/db/TableColumn.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace zq {

namespace detail {
class Connection;
class Statement;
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
    ResultRows Select(const QString& sql, const Params& params = {});
    // First column of the first row, or a null Value.
    Value SelectValue(const QString& sql, const Params& params = {});

    // Nested transactions: the outermost begins and commits, inner ones are savepoints.
    // With exclusive on SQLite the outermost transaction locks out every other connection.
    void StartTransaction(bool exclusive = false);
    void Commit();
    void Rollback();
    bool InTransaction() const { return depth_ > 0; }

    QStringList Tables();
    bool HasTable(const QString& table);
    bool HasColumn(const QString& table, const QString& column);
    // The columns of a table as laid out (name, type, size), in their order; empty when
    // there is no such table.
    QList<TableColumn> Columns(const QString& table);
    // The names of a table's indexes, upper case, those of its keys included.
    QStringList Indexes(const QString& table);

    // For the dataset layer: a prepared statement with parameters bound.
    std::unique_ptr<detail::Statement> PrepareBound(const QString& sql, const Params& params, bool parseParams = true);
    detail::Connection& Conn();

    void RegisterDataset(Dataset* ds);
    void UnregisterDataset(Dataset* ds);

private:
    Database(QString name, AliasConfig config, bool create);
    void connect(bool create);

    QString name_;
    AliasConfig config_;
    std::unique_ptr<detail::Connection> conn_;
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

    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& db_;
    bool done_ = false;
};

} // namespace zq
