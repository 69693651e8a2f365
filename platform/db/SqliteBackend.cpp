/*
 * Runs the program's database interfaces on SQLite. OpenSqlite opens a file as a connection, whose
 * prepare makes statements; a statement has its parameters bound, is executed, is moved on with
 * next and is then read by cell or by whole row. The catalogue queries for tables, columns and
 * indexes take that same path. Once a file is open, a checked SQLite error goes to fail, which
 * throws a DbError of the kind chosen by kindOf.
 */
#include "platform/db/Backend.h"
#include "platform/db/Errors.h"
#include "platform/db/RowCodec.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace zq::detail {
namespace {

DbErrorKind kindOf(int ext, const QString& text)
{
    switch (ext) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_ROWID:
        return DbErrorKind::KeyViolation;
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return DbErrorKind::ReferencedRow;
    case SQLITE_CONSTRAINT_CHECK:
        // SQLite puts the name of the failed constraint into its message, so a CHECK named with
        // this prefix is reported as a size error and other CHECKs are not.
        return text.contains(QLatin1String("zqsize_")) ? DbErrorKind::ValueTooLarge : DbErrorKind::Other;
    case SQLITE_TOOBIG:
        return DbErrorKind::ValueTooLarge;
    default:
        break;
    }
    // The low byte of an extended code is the primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY, so it counts as Locked.
    const int primary = ext & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return DbErrorKind::Locked;
    if (primary == SQLITE_READONLY)
        return DbErrorKind::ReadOnly;
    return DbErrorKind::Other;
}

[[noreturn]] void fail(sqlite3* db, const QString& sql)
{
    const int ext = sqlite3_extended_errcode(db);
    const QString text = QString::fromUtf8(sqlite3_errmsg(db));
    throw DbError(kindOf(ext, text), QString::number(ext), text, sql);
}

// CP936 width of a text, for the size checks that SQLite itself does not make.
void widthFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const unsigned char* p = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    int w = 0;
    for (int i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) { ++w; ++i; continue; }
        // The lead byte gives the length of the UTF-8 sequence, and a character beyond ASCII
        // counts 2 whatever its length. Bytes 41 E4 B8 AD give 1 for 41, then E4 skips three bytes
        // and adds 2, so the width is 3.
        int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        w += 2;
        i += len;
    }
    sqlite3_result_int(ctx, w);
}

// One compiled statement and the state of its run. Callers count parameters from 0 and SQLite from
// 1, hence the index + 1 in the binds. Text and blob bytes are bound without a copy, so they must
// stay alive and unchanged until the parameter is bound again or cleared.
class SqliteStatement final : public Statement {
public:
    SqliteStatement(sqlite3* db, const QString& sql) : db_(db), sql_(sql)
    {
        const QByteArray utf8 = sql.toUtf8();
        // The tail pointer is not asked for, so one text holds one statement. On failure stmt_
        // stays null and the throwing constructor leaves nothing to finalize.
        if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt_, nullptr) != SQLITE_OK)
            fail(db_, sql_);
        columns_ = sqlite3_column_count(stmt_);
    }
    ~SqliteStatement() override { sqlite3_finalize(stmt_); }

    void bindNull(int index) override { rewind(); check(sqlite3_bind_null(stmt_, index + 1)); }
    void bindInt(int index, qint64 v) override { rewind(); check(sqlite3_bind_int64(stmt_, index + 1, v)); }
    void bindDouble(int index, double v) override { rewind(); check(sqlite3_bind_double(stmt_, index + 1, v)); }
    void bindText(int index, QByteArrayView utf8) override
    {
        rewind();
        // A null pointer would bind NULL: an empty text stays an empty text.
        check(sqlite3_bind_text(stmt_, index + 1, utf8.data() ? utf8.data() : "", int(utf8.size()), SQLITE_STATIC));
    }
    void bindBlob(int index, QByteArrayView bytes) override
    {
        rewind();
        check(sqlite3_bind_blob(stmt_, index + 1, bytes.data() ? bytes.data() : "", int(bytes.size()), SQLITE_STATIC));
    }

    // Runs up to the first row, so an INSERT without result rows has done its work when this
    // returns. pending_ remembers that a row is already fetched and waits for next.
    void execute() override
    {
        sqlite3_reset(stmt_);
        done_ = pending_ = false;
        executed_ = true;
        pending_ = step();
        // A statement prepared again after a change of schema may have other columns.
        columns_ = sqlite3_column_count(stmt_);
    }

    bool next() override
    {
        if (!executed_) return false;
        if (pending_) { pending_ = false; return true; }
        // With two rows, execute fetches the first, next hands it over, the second next steps to
        // the other and the third gets SQLITE_DONE. Later calls stop here, because stepping a
        // finished statement would start it over.
        if (done_) return false;
        return step();
    }

    int columnCount() override { return columns_; }

    ColumnInfo column(int i) override
    {
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt_, i)).toUpper();
        const char* decl = sqlite3_column_decltype(stmt_, i);
        if (!decl) {
            ColumnInfo c;
            c.name = name;
            return c;
        }
        return ColumnFromDeclared(name, QString::fromUtf8(decl));
    }

    Value::Type typeOf(int i) override
    {
        switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_INTEGER: return Value::Type::Int;
        case SQLITE_FLOAT: return Value::Type::Double;
        case SQLITE_TEXT: return Value::Type::Text;
        case SQLITE_BLOB: return Value::Type::Blob;
        default: return Value::Type::Null;
        }
    }
    qint64 intAt(int i) override { return sqlite3_column_int64(stmt_, i); }
    double doubleAt(int i) override { return sqlite3_column_double(stmt_, i); }
    QByteArrayView textAt(int i) override
    {
        // Text before size, as the conversion may change the byte count. The view points into
        // SQLite's memory and ends with the next step or reset, so callers copy what they keep.
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return QByteArrayView(p, sqlite3_column_bytes(stmt_, i));
    }
    QByteArrayView blobAt(int i) override
    {
        const char* p = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
        return QByteArrayView(p, sqlite3_column_bytes(stmt_, i));
    }

    void readRow(RowBuilder& row) override
    {
        row.begin();
        for (int i = 0; i < columns_; ++i) {
            switch (sqlite3_column_type(stmt_, i)) {
            case SQLITE_INTEGER: row.addInt(sqlite3_column_int64(stmt_, i)); break;
            case SQLITE_FLOAT: row.addDouble(sqlite3_column_double(stmt_, i)); break;
            case SQLITE_TEXT: {
                const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
                row.addBytes(TagText, p, sqlite3_column_bytes(stmt_, i));
                break;
            }
            case SQLITE_BLOB: {
                const char* p = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
                row.addBytes(TagBlob, p, sqlite3_column_bytes(stmt_, i));
                break;
            }
            default: row.addNull(); break;
            }
        }
    }

    // The count belongs to the connection and is that of its latest INSERT, UPDATE or DELETE, so
    // read it before another statement runs.
    qint64 rowsAffected() override { return sqlite3_changes64(db_); }

    void reset() noexcept override
    {
        sqlite3_reset(stmt_);
        // Bindings go before held_, since SQLite may still point into the bytes held there.
        // rewind, by contrast, keeps the bindings, so a parameter not bound again retains its
        // value.
        sqlite3_clear_bindings(stmt_);
        held_.clear();
        pending_ = done_ = executed_ = false;
    }

private:
    // A statement run before takes new values only once it is reset.
    void rewind()
    {
        if (!executed_) return;
        sqlite3_reset(stmt_);
        pending_ = done_ = executed_ = false;
    }

    void check(int rc)
    {
        if (rc != SQLITE_OK) fail(db_, sql_);
    }

    bool step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        done_ = true;
        if (rc == SQLITE_DONE) return false;
        fail(db_, sql_);
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
    int columns_ = 0;
    bool pending_ = false;
    bool done_ = false;
    bool executed_ = false;
};

class SqliteConnection final : public Connection {
public:
    SqliteConnection(const QString& file, bool create)
    {
        // One connection serves one thread (the program runs its statements on the main
        // thread): no mutex around every call.
        const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
        const QByteArray path = file.toUtf8();
        if (sqlite3_open_v2(path.constData(), &db_, flags, nullptr) != SQLITE_OK) {
            // SQLite usually leaves a handle even when opening fails, and its message must be read
            // before the close. The close has to be here, as no destructor runs after a throwing
            // constructor.
            const QString text = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
            sqlite3_close(db_);
            db_ = nullptr;
            throw DbError(DbErrorKind::NotFound, QStringLiteral("open"), text + QStringLiteral(": ") + file);
        }
        sqlite3_extended_result_codes(db_, 1);
        // A lock held by another connection is waited for up to 5000 ms before SQLITE_BUSY comes
        // back and becomes Locked.
        sqlite3_busy_timeout(db_, 5000);
        sqlite3_create_function(db_, "zq_width", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, widthFunction,
                                nullptr, nullptr);
        // SQLite leaves foreign keys unchecked by default and the setting lasts only for the
        // connection; without it no ReferencedRow error would come up.
        execDirect(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    // Unlike sqlite3_close, this form accepts statements still open and frees the handle once the
    // last of them is finalized.
    ~SqliteConnection() override { sqlite3_close_v2(db_); }

    Dialect dialect() const override { return Dialect::Sqlite; }

    std::unique_ptr<Statement> prepare(const QString& sql) override
    {
        return std::make_unique<SqliteStatement>(db_, sql);
    }

    void execDirect(const QString& sql) override
    {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            sqlite3_free(err);
            fail(db_, sql);
        }
    }

    QStringList tables() override
    {
        QStringList out;
        // The underscore is a LIKE wildcard: unescaped, the pattern for SQLite's own tables would
        // also hide a table called sqlitex1.
        auto st = prepare(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
        st->execute();
        while (st->next())
            out << QString::fromUtf8(st->textAt(0));
        return out;
    }

    QList<TableColumn> tableColumns(const QString& table) override
    {
        QList<TableColumn> out;
        auto st = prepare(QStringLiteral("SELECT name, type, \"notnull\" FROM pragma_table_info(?) ORDER BY cid"));
        st->bind(0, Value(table));
        st->execute();
        while (st->next()) {
            TableColumn c = DescribeColumn(QString::fromUtf8(st->textAt(0)),
                                           QString::fromUtf8(st->textAt(1)));
            c.notNull = st->intAt(2) != 0;
            out << c;
        }
        return out;
    }

    QStringList indexes(const QString& table) override
    {
        QStringList out;
        auto st = prepare(QStringLiteral("SELECT name FROM pragma_index_list(?) ORDER BY name"));
        st->bind(0, Value(table));
        st->execute();
        while (st->next()) out << QString::fromUtf8(st->textAt(0)).toUpper();
        return out;
    }

    bool readOnly() override
    {
        // SQLite opens a write-protected file for reading without a word; a folder that
        // cannot take the journal fails every write just the same.
        if (sqlite3_db_readonly(db_, "main") == 1) return true;
        const char* file = sqlite3_db_filename(db_, "main");
        if (!file || !*file) return false;
        const QFileInfo info(QString::fromUtf8(file));
        return !QFileInfo(info.absolutePath()).isWritable();
    }

private:
    sqlite3* db_ = nullptr;
};

} // namespace

std::unique_ptr<Connection> OpenSqlite(const QString& file, bool create)
{
    return std::make_unique<SqliteConnection>(file, create);
}

// Maps a declared type to a field type by the first test that fits. Several tests look for a part
// of the name: BIGINT is an Integer by INT, CHARACTER VARYING(20) a String of size 20 by CHAR. A
// name that fits none, TEXT included, becomes a Memo, still with typeKnown set.
ColumnInfo ColumnFromDeclared(const QString& name, const QString& declared)
{
    ColumnInfo c;
    c.name = name;
    c.typeKnown = true;
    const DeclaredParts parts = SplitDeclared(declared);
    const QString& base = parts.base;
    auto arg = [&](int i) { return i == 0 ? parts.first : parts.second; };
    if (base.contains(QLatin1String("CHAR"))) {
        c.type = FieldType::String;
        c.size = arg(0);
    } else if (base.contains(QLatin1String("INT"))) {
        c.type = FieldType::Integer;
    } else if (base == QLatin1String("NUMERIC") || base == QLatin1String("DECIMAL")) {
        c.type = FieldType::Numeric;
        c.size = arg(0);
        c.scale = arg(1);
    } else if (base.contains(QLatin1String("REAL")) || base.contains(QLatin1String("FLOA"))
               || base.contains(QLatin1String("DOUB"))) {
        c.type = FieldType::Float;
    } else if (base == QLatin1String("DATE")) {
        c.type = FieldType::Date;
    } else if (base.startsWith(QLatin1String("TIMESTAMP")) || base == QLatin1String("DATETIME")) {
        c.type = FieldType::DateTime;
    } else if (base.startsWith(QLatin1String("BOOL"))) {
        c.type = FieldType::Boolean;
    } else if (base == QLatin1String("BLOB") || base == QLatin1String("BYTEA")) {
        c.type = FieldType::Blob;
    } else {
        c.type = FieldType::Memo;
    }
    return c;
}

} // namespace zq::detail
