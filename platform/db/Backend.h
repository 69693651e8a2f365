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

namespace zq::detail {

struct ColumnInfo {
    QString name;      // upper case
    FieldType type = FieldType::Memo;
    int size = 0;      // declared text size, 0 when none
    int scale = 0;     // NUMERIC scale
    bool typeKnown = false; // false for expressions: the type follows the first value
};

// A prepared statement with positional '?' marks.
class Statement {
public:
    virtual ~Statement() = default;
    virtual void bind(int index, const Value& v) = 0; // 0-based
    // Runs the statement; rows, when any, are then read with next().
    virtual void execute() = 0;
    virtual bool next() = 0;
    virtual int columnCount() = 0;
    virtual ColumnInfo column(int i) = 0;
    // Cell access of the current row. typeOf() gives the stored kind of the cell.
    virtual Value::Type typeOf(int i) = 0;
    virtual qint64 intAt(int i) = 0;
    virtual double doubleAt(int i) = 0;
    // UTF-8 bytes of a text or blob cell; valid until the next call on the statement.
    virtual QByteArrayView bytesAt(int i) = 0;
    virtual qint64 rowsAffected() = 0;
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
};

std::unique_ptr<Connection> OpenSqlite(const QString& file, bool create);
struct PgParams {
    QString host;
    int port = 5432;
    QString database;
    QString user;
};
std::unique_ptr<Connection> OpenPostgres(const PgParams& p);

// Maps a declared column type ("VARCHAR(20)", "NUMERIC(14,2)", "DATE") to field type and sizes.
ColumnInfo ColumnFromDeclared(const QString& name, const QString& declared);

} // namespace zq::detail
