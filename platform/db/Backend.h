#pragma once

// The driver seam: everything above this talks to a Connection and its Statements,
// so the engine under a database can be swapped without touching callers.
// Private to platform/db.

#include "platform/db/FieldType.h"
#include "platform/db/SqlText.h"
#include "platform/db/TableColumn.h"
#include "platform/db/Value.h"

#include <QByteArrayView>
#include <QStringList>
#include <memory>
#include <vector>

namespace zq::detail {

struct ColumnInfo {
    QString name;      // upper case
    FieldType type = FieldType::Memo;
    int size = 0;      // declared text size, 0 when none
    int scale = 0;     // NUMERIC scale
    bool typeKnown = false; // false for expressions: the type follows the first value
};

class RowBuilder;
struct CellView;

// A prepared statement with positional '?' marks. One statement serves many uses (bind,
// execute, read, reset): the connection's cache hands it to one user at a time.
class Statement {
public:
    virtual ~Statement() = default;
    // 0-based. A text or blob is kept by the statement until it is bound again or reset.
    void bind(int index, const Value& v);
    // Binds UTF-8 bytes the statement keeps (a QByteArray ends in a NUL of its own).
    virtual void bindOwnedText(int index, QByteArray utf8);
    // Binds without copying: the bytes must stay put until the statement has executed.
    virtual void bindNull(int index) = 0;
    virtual void bindInt(int index, qint64 v) = 0;
    virtual void bindDouble(int index, double v) = 0;
    virtual void bindText(int index, QByteArrayView utf8) = 0;
    virtual void bindBlob(int index, QByteArrayView bytes) = 0;
    // Runs the statement; rows, when any, are then read with next().
    virtual void execute() = 0;
    // The same, but rows come from the engine one at a time as next() asks, so that a
    // result larger than memory can be read. Until its last row is read (or it is reset)
    // the statement holds its connection: run nothing else on it meanwhile.
    virtual void stream() { execute(); }
    virtual bool next() = 0;
    virtual int columnCount() = 0;
    virtual ColumnInfo column(int i) = 0;
    // Cell access of the current row. typeOf() gives the stored kind of the cell; textAt
    // and blobAt are asked only of a cell of that kind.
    virtual Value::Type typeOf(int i) = 0;
    virtual qint64 intAt(int i) = 0;
    virtual double doubleAt(int i) = 0;
    // UTF-8 bytes of a text cell, the bytes of a blob cell; valid until the next call on
    // the statement.
    virtual QByteArrayView textAt(int i) = 0;
    virtual QByteArrayView blobAt(int i) = 0;
    // The current row's cells, in one call: what the cell access above would give.
    virtual void readRow(RowBuilder& row) = 0;
    virtual qint64 rowsAffected() = 0;
    // Ends a use: rows and bound values are let go, so that the statement holds nothing
    // (no lock, no result) while it waits in the cache.
    virtual void reset() noexcept = 0;

protected:
    std::vector<QByteArray> held_; // texts and blobs bound from Values
};

class Connection {
public:
    virtual ~Connection() = default;
    virtual Dialect dialect() const = 0;
    // `sql` is already rewritten for the dialect and has '?' marks.
    virtual std::unique_ptr<Statement> prepare(const QString& sql) = 0;
    virtual void execDirect(const QString& sql) = 0;
    virtual QStringList tables() = 0;
    // The columns of a table as laid out, in their order; empty for no such table.
    virtual QList<TableColumn> tableColumns(const QString& table) = 0;
    // The names of the indexes of a table, upper case (those the engine makes for its
    // keys included).
    virtual QStringList indexes(const QString& table) = 0;
    // True when nothing can be written (a write-protected file, a read-only server).
    virtual bool readOnly() = 0;
    // Called outside a transaction before a statement is handed out: a connection the
    // server has dropped meanwhile (a restart, an administrator's command) is made again,
    // so that the statement runs on the new one. Nothing is sent to find out. Throws
    // DbError(NotFound, "open") when the server cannot be reached again.
    virtual void reviveIfLost() {}
};

std::unique_ptr<Connection> OpenSqlite(const QString& file, bool create);
struct PgParams {
    QString host;
    int port = 5432;
    QString database;
    QString user;
};
std::unique_ptr<Connection> OpenPostgres(const PgParams& p);

// Binds a cell of a packed row (a text holding a NUL is refused as RefuseNul says).
void BindCell(Statement& st, int index, const CellView& cell);

// Throws the ConvertError of a text or value holding a NUL character, which both engines
// would cut short.
[[noreturn]] void RefuseNul();

// Maps a declared column type ("VARCHAR(20)", "NUMERIC(14,2)", "DATE") to field type and sizes.
ColumnInfo ColumnFromDeclared(const QString& name, const QString& declared);

} // namespace zq::detail
