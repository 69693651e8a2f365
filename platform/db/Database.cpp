/*
 * Keeps the open databases in a process-wide registry and runs SQL over the connection each one
 * owns. A text goes through Prepared, which turns parameters into marks, rewrites it for the
 * dialect and remembers the result; Lease then takes a statement for it from the cache and
 * PrepareBound fills in the values. Exec, Select and SelectValue execute that lease and give it
 * back when they return. The statement cache belongs to the connection and is dropped before it.
 * The transaction depth decides between real transactions and savepoints, and whether a lost
 * connection may be replaced.
 */
#include "platform/db/Database.h"
#include "platform/db/Backend.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/RowCodec.h"
#include "platform/db/StatementCache.h"

#include <QDir>
#include <algorithm>
#include <QRegularExpression>
#include <cstring>
#include <map>

namespace zq {
namespace {

// Built on first use. The map owns the databases, and since each sits on the heap, references
// given out stay valid while other names are added or removed.
std::map<QString, std::unique_ptr<Database>>& registry()
{
    static std::map<QString, std::unique_ptr<Database>> r;
    return r;
}

// Registry keys are upper case, so names that differ only in case reach the same database.
QString key(const QString& name) { return name.toUpper(); }

const QString kNulRefused = QStringLiteral("输入的数据中含有无效的字符(NUL),不能保存或查找");

// The type is asked of each cell, not of its column, so one column may give an Int in one row and
// a Double in the next.
Value readCell(detail::Statement& st, int i)
{
    switch (st.typeOf(i)) {
    case Value::Type::Null: return Value();
    case Value::Type::Int: return Value(st.intAt(i));
    case Value::Type::Double: return Value(st.doubleAt(i));
    case Value::Type::Text: return Value(QString::fromUtf8(st.textAt(i)));
    case Value::Type::Blob: return Value::blob(st.blobAt(i).toByteArray());
    }
    return Value();
}

// Idle statements a connection keeps ready.
constexpr int kCachedStatements = 64;
// Texts whose rewritten form is kept; past this the memory starts afresh.
constexpr int kRememberedTexts = 512;

// Where the statement's first word starts: past blanks and comments.
qsizetype statementStart(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    for (;;) {
        while (i < n && text[i].isSpace()) ++i;
        // A "--" comment runs to the end of its line; without a line end the rest of the text is
        // comment. For "-- a\n SELECT" the break is at 4, the scan goes on from 5, skips the blank
        // and returns 6.
        if (i + 1 < n && text[i] == u'-' && text[i + 1] == u'-') {
            const qsizetype end = text.indexOf(u'\n', i);
            i = end < 0 ? n : end + 1;
        } else if (i + 1 < n && text[i] == u'/' && text[i + 1] == u'*') {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            return i;
        }
    }
}

// Statements that read or write rows are kept for their next use; anything else (a
// transaction, a pragma, a change of schema, VACUUM) is prepared for one use.
void classify(detail::PreparedText& p)
{
    const QStringView body = QStringView(p.text).mid(statementStart(p.text));
    qsizetype len = 0;
    while (len < body.size() && body[len].isLetter()) ++len;
    // Only letters count, so "SELECT*" still gives SELECT. A text that starts with a bracket or a
    // semicolon gives an empty word and is neither cached nor taken for a schema change.
    const QString word = body.left(len).toString().toUpper();
    p.cacheable = word == QLatin1String("SELECT") || word == QLatin1String("INSERT") || word == QLatin1String("UPDATE")
                  || word == QLatin1String("DELETE") || word == QLatin1String("WITH") || word == QLatin1String("REPLACE");
    p.changesSchema = word == QLatin1String("CREATE") || word == QLatin1String("DROP") || word == QLatin1String("ALTER");
    if (!p.changesSchema) return;
    // Any other change of schema (a view, a list of tables, a name with its schema) lets
    // go of every kept statement.
    static const QRegularExpression table(
        QStringLiteral("^(?:CREATE\\s+(?:TEMP(?:ORARY)?\\s+)?TABLE(?:\\s+IF\\s+NOT\\s+EXISTS)?|DROP\\s+TABLE(?:\\s+IF\\s+EXISTS)?|"
                       "ALTER\\s+TABLE(?:\\s+IF\\s+EXISTS)?(?:\\s+ONLY)?)\\s+\"?([A-Za-z_][A-Za-z0-9_]*)\"?(?:[\\s(;]|$)"),
        QRegularExpression::CaseInsensitiveOption);
    // Without a match captured(1) is empty. "DROP TABLE IF EXISTS Foo;" gives Foo, while "CREATE
    // TABLE a.b" and "CREATE INDEX" give nothing, which makes Lease clear the whole cache.
    p.table = table.match(body.toString()).captured(1);
}

} // namespace

namespace detail {
// Does not return: Prepared and PrepareBound go straight on after calling it and count on the
// throw to stop the statement.
void RefuseNul() { throw ConvertError(kNulRefused); }
}

// Case does not matter, and with two columns of one name the first is found.
int ResultRows::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Database::Database(QString name, AliasConfig config, bool create) : name_(std::move(name)), config_(std::move(config))
{
    connect(create);
}

// Datasets still registered are detached, not closed: no events run, and their pointer to this
// object is cleared so that a dataset destroyed later does not unregister from a dead database.
Database::~Database()
{
    for (Dataset* ds : datasets_) ds->DetachDatabase();
}

void Database::connect(bool create)
{
    // The cached statements belong to the connection about to be replaced, so they go first. If
    // opening throws during Reconnect, conn_ stays null and the next statement tries again.
    cache_.reset();
    for (int i = 0; i < 2; ++i) {
        texts_[i].clear();
        last_[i] = {};
    }
    if (config_.isPostgres()) {
        detail::PgParams p{config_.host, config_.port, config_.database, config_.user};
        conn_ = detail::OpenPostgres(p);
    } else {
        conn_ = detail::OpenSqlite(QDir(config_.path).filePath(QStringLiteral("ZQRoom.db")), create);
    }
    cache_ = std::make_unique<detail::StatementCache>(*conn_, kCachedStatements);
}

Database& Database::Open(const QString& databaseName, const QString& alias)
{
    // An open database wins over the alias: asking for the same name with another alias returns
    // the existing connection.
    if (Database* db = Find(databaseName)) return *db;
    QString problem;
    const auto config = ReadAlias(alias, &problem);
    // An alias that is there but cannot be read is reported as Other with its problem; one that is
    // simply missing is NotFound below.
    if (!config && !problem.isEmpty()) throw DbError(DbErrorKind::Other, QStringLiteral("config"), problem);
    if (!config)
        throw DbError(DbErrorKind::NotFound, QStringLiteral("alias"), QStringLiteral("Unknown database alias: %1").arg(alias));
    return OpenWith(databaseName, *config);
}

Database& Database::OpenWith(const QString& databaseName, const AliasConfig& config, bool create)
{
    // A database already open under the name is closed and destroyed before the new one connects,
    // so references to it end here. If connecting then fails, nothing stands under that name.
    Remove(databaseName);
    auto db = std::unique_ptr<Database>(new Database(databaseName, config, create));
    Database& ref = *db;
    registry()[key(databaseName)] = std::move(db);
    return ref;
}

Database* Database::Find(const QString& databaseName)
{
    auto it = registry().find(key(databaseName));
    return it == registry().end() ? nullptr : it->second.get();
}

QList<Database*> Database::Opened()
{
    QList<Database*> out;
    for (const auto& [name, db] : registry()) out << db.get();
    return out;
}

Database& Database::ByName(const QString& databaseName)
{
    if (Database* db = Find(databaseName)) return *db;
    throw DbError(DbErrorKind::NotFound, QStringLiteral("database"), QStringLiteral("Database not open: %1").arg(databaseName));
}

void Database::Remove(const QString& databaseName)
{
    auto it = registry().find(key(databaseName));
    if (it == registry().end()) return;
    // Closing comes before the erase so that the close events of the datasets still find a living
    // database.
    it->second->CloseDatasets(false);
    registry().erase(it);
}

Dialect Database::dialect() const { return config_.isPostgres() ? Dialect::Postgres : Dialect::Sqlite; }

void Database::CloseDatasets(bool keepConnection)
{
    // A copy, because the close handlers may register or unregister datasets while the loop runs.
    // Closed datasets stay registered and can be opened again.
    const QList<Dataset*> open = datasets_;
    for (Dataset* ds : open) ds->Close();
    if (!keepConnection) {
        // Statements go before their connection. An open transaction ends with the connection, so
        // the depth starts again at zero.
        cache_.reset();
        conn_.reset();
        depth_ = 0;
    }
}

void Database::Reconnect()
{
    if (!conn_) connect(false);
}

detail::Connection& Database::Conn()
{
    Reconnect();
    // Outside a transaction a connection the server dropped is made again; inside one the
    // transaction went with it, and its statements fail until it has ended.
    if (depth_ == 0) conn_->reviveIfLost();
    return *conn_;
}

detail::Connection& Database::Current()
{
    Reconnect();
    return *conn_;
}

bool Database::ReadOnly() { return Conn().readOnly(); }

detail::PreparedText Database::Prepared(const QString& sql, bool parseParams)
{
    // A loop runs one text again and again: the same characters (shared, so unchanged)
    // need no look-up.
    LastText& last = last_[parseParams ? 1 : 0];
    // The remembered copy keeps its buffer alive, so an equal address means the same text, not a
    // new one in reused memory. The null test keeps a freshly cleared entry from answering for an
    // empty text.
    if (sql.constData() == last.sql.constData() && sql.size() == last.sql.size() && !last.sql.isNull()) return last.prepared;
    // Two memories, because ":NAME" is a parameter in one and plain text in the other.
    QHash<QString, detail::PreparedText>& memory = texts_[parseParams ? 1 : 0];
    // A hit skips the NUL check below, which a text has to pass before it gets into the memory.
    const auto known = memory.constFind(sql);
    if (known != memory.cend()) {
        last = {sql, known.value()};
        return known.value();
    }
    // Both engines take a statement as a C string: a NUL would cut it, or a value, short.
    if (sql.contains(QChar(0))) detail::RefuseNul();
    ParsedSql parsed = ParseParams(sql, parseParams);
    detail::PreparedText p;
    p.text = RewriteSql(parsed.text, dialect());
    p.marked = std::move(parsed.text);
    p.names = std::move(parsed.names);
    classify(p);
    if (memory.size() >= kRememberedTexts) memory.clear();
    memory.insert(sql, p);
    last = {sql, p};
    return p;
}

detail::StatementLease Database::Lease(const detail::PreparedText& text)
{
    // Called before cache_ is touched: after CloseDatasets(false) there is no cache until the
    // connection is made again.
    Conn();
    // Cached statements of the table are let go before the change runs, so that none prepared for
    // the old layout is used after it.
    if (text.changesSchema) {
        if (text.table.isEmpty()) cache_->clear();
        else cache_->forgetTable(text.table);
    }
    return cache_->take(text.text, text.cacheable);
}

int Database::CachedStatements() const { return cache_ ? cache_->size() : 0; }

detail::StatementLease Database::PrepareBound(const QString& sql, const Params& params, bool parseParams)
{
    const detail::PreparedText prepared = Prepared(sql, parseParams);
    detail::StatementLease st = Lease(prepared);
    const QStringList& names = prepared.names;
    int hint = 0;
    for (int i = 0; i < names.size(); ++i) {
        // A parameter that is missing or was not given a value is an error and is not sent as
        // NULL. The lease already taken goes back as the exception unwinds.
        const Param* p = params.Find(names[i], &hint);
        if (!p || !p->IsBound())
            throw DbError(DbErrorKind::Other, QStringLiteral("param"),
                          QStringLiteral("Parameter %1 has no value").arg(names[i]), sql);
        const Value& v = p->AsValue();
        if (v.type() == Value::Type::Text) {
            // UTF-8 has a NUL byte for the NUL character and for nothing else.
            QByteArray utf8 = v.toString().toUtf8();
            if (std::memchr(utf8.constData(), 0, std::size_t(utf8.size()))) detail::RefuseNul();
            st->bindOwnedText(i, std::move(utf8));
        } else {
            st->bind(i, v);
        }
    }
    return st;
}

qint64 Database::Exec(const QString& sql, const Params& params)
{
    auto st = PrepareBound(sql, params);
    st->execute();
    return st->rowsAffected();
}

qint64 Database::ExecRaw(const QString& sql)
{
    auto st = PrepareBound(sql, {}, false);
    st->execute();
    return st->rowsAffected();
}

ResultRows Database::Select(const QString& sql, const Params& params)
{
    auto st = PrepareBound(sql, params);
    st->execute();
    ResultRows r;
    const int n = st->columnCount();
    for (int i = 0; i < n; ++i) r.columns << st->column(i).name;
    while (st->next()) {
        std::vector<Value> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) row.push_back(readCell(*st, i));
        r.rows.push_back(std::move(row));
    }
    return r;
}

Value Database::SelectValue(const QString& sql, const Params& params)
{
    auto st = PrepareBound(sql, params);
    st->execute();
    // No row, no column and a null cell all give the same null Value. Rows after the first are not
    // read.
    if (st->columnCount() == 0 || !st->next()) return Value();
    return readCell(*st, 0);
}

qint64 Database::CopyRowsFrom(Database& source, const QString& select, const QString& table, const QStringList& columns)
{
    const int n = int(columns.size());
    // PostgreSQL answers every statement across the network: rows go in batches of a
    // hundred, each one INSERT with a row of values per row, within the bound on
    // parameters of one statement.
    const int batch = dialect() == Dialect::Postgres && n > 0 ? std::clamp(65535 / n, 1, 100) : 1;
    // Marks are numbered across the whole batch: with 3 columns the second row gets :P3, :P4 and
    // :P5, the same r * n + i that write binds.
    auto insertFor = [&](int rows) {
        QStringList values;
        for (int r = 0; r < rows; ++r) {
            QStringList marks;
            for (int i = 0; i < n; ++i) marks << QStringLiteral(":P%1").arg(r * n + i);
            values << QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        return Prepared(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
    };
    // With 20 columns a PostgreSQL batch is 100 rows (65535 / 20 = 3276, cut to 100); with 1000
    // columns it is 65.
    const detail::PreparedText full = insertFor(batch);
    detail::StatementLease writer = Lease(full);
    detail::StatementLease reader = source.PrepareBound(select, {}, false);
    // Takes the place of execute() for this reader; the rows then come one by one from next().
    reader->stream();
    if (reader->columnCount() != n)
        throw DbError(DbErrorKind::Other, QStringLiteral("columns"),
                      QStringLiteral("%1 columns to copy into %2 columns").arg(reader->columnCount()).arg(n), select);
    detail::RowBuilder row(n);
    std::vector<QByteArray> held; // the batch's rows: blobs are bound where they lie
    held.reserve(std::size_t(batch));
    qint64 copied = 0;
    auto write = [&](detail::Statement& st) {
        for (int r = 0; r < int(held.size()); ++r)
            for (int i = 0; i < n; ++i) detail::BindCell(st, r * n + i, detail::CellAt(held[r], i));
        // The rows in held must outlive this call, since bound blobs point into them; they are
        // cleared only afterwards.
        st.execute();
        copied += qint64(held.size());
        held.clear();
    };
    while (reader->next()) {
        // Packed first: a backend may give one cell's bytes only until it is asked for another.
        reader->readRow(row);
        held.push_back(row.finish());
        if (int(held.size()) == batch) write(*writer);
    }
    // The last, shorter batch needs a statement of its own size: 250 rows make two full batches
    // and one of 50. With a batch of one nothing is left here.
    if (!held.empty()) {
        detail::StatementLease rest = Lease(insertFor(int(held.size())));
        write(*rest);
    }
    return copied;
}

qint64 Database::ExecAlone(const QString& sql, const Params& params)
{
    if (dialect() != Dialect::Postgres || !InTransaction()) return Exec(sql, params);
    // At this depth the Transaction is a savepoint; when Exec throws, its destructor rolls back to
    // it and the outer transaction can go on.
    Transaction t(*this);
    const qint64 changed = Exec(sql, params);
    t.commit();
    return changed;
}

void Database::StartTransaction(bool exclusive)
{
    // Only the outermost start may move to a new connection. `exclusive` matters only here and on
    // SQLite. The depth grows after the statement has succeeded, so a failed BEGIN is not counted.
    if (depth_ == 0)
        Conn().execDirect(dialect() == Dialect::Postgres ? QStringLiteral("BEGIN")
                          : exclusive                    ? QStringLiteral("BEGIN EXCLUSIVE")
                                                         : QStringLiteral("BEGIN IMMEDIATE"));
    else
        Current().execDirect(QStringLiteral("SAVEPOINT zq_sp%1").arg(depth_));
    ++depth_;
}

void Database::Commit()
{
    if (depth_ == 0) return;
    // Lowered first so that the number matches the savepoint's: one started at depth 1 is zq_sp1,
    // and the depth is back at 1 when it is released.
    --depth_;
    if (depth_ == 0)
        Current().execDirect(QStringLiteral("COMMIT"));
    else
        Current().execDirect(QStringLiteral("RELEASE SAVEPOINT zq_sp%1").arg(depth_));
}

void Database::Rollback()
{
    if (depth_ == 0) return;
    --depth_;
    if (depth_ == 0) {
        Current().execDirect(QStringLiteral("ROLLBACK"));
    } else {
        // Rolling back to a savepoint undoes its work but leaves it defined; the release removes
        // it.
        Current().execDirect(QStringLiteral("ROLLBACK TO SAVEPOINT zq_sp%1").arg(depth_));
        Current().execDirect(QStringLiteral("RELEASE SAVEPOINT zq_sp%1").arg(depth_));
    }
}

bool Database::Claim(const QString& name)
{
    if (dialect() != Dialect::Postgres) return true;
    // The try form answers at once, and PostgreSQL frees the lock when the transaction ends. The
    // lock is on a hash, so two names that hash alike share one claim.
    return SelectValue(QStringLiteral("SELECT pg_try_advisory_xact_lock(hashtext(:NAME))"), {{QStringLiteral("NAME"), name}})
        .toInt() != 0;
}

bool Database::ClaimWaiting(const QString& name)
{
    if (dialect() != Dialect::Postgres) return true;
    ExecRaw(QStringLiteral("SET LOCAL lock_timeout = '5s'"));
    try {
        SelectValue(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(:NAME))"), {{QStringLiteral("NAME"), name}});
    } catch (const DbError& e) {
        // Only a lock timeout means the claim is held elsewhere; other errors go to the caller.
        if (e.kind() != DbErrorKind::Locked) throw;
        return false;
    }
    // SET LOCAL would last to the end of the transaction, so the timeout is put back for the
    // statements after the claim.
    ExecRaw(QStringLiteral("SET LOCAL lock_timeout TO DEFAULT"));
    return true;
}

QStringList Database::Tables() { return Conn().tables(); }

// One name looked up in the catalog, not the whole list read and sorted: a grid without a
// saved layout asks for its layout table on every open.
bool Database::HasTable(const QString& table)
{
    // Views are not counted. PostgreSQL looks only in the current schema, and SQLite's own sqlite_
    // tables are left out.
    const QString sql = dialect() == Dialect::Postgres
        ? QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                         "AND table_type = 'BASE TABLE' AND upper(table_name) = upper(:NAME)")
        : QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = :NAME COLLATE NOCASE "
                         "AND lower(substr(name, 1, 7)) <> 'sqlite_'");
    return !Select(sql, {{QStringLiteral("NAME"), table}}).rows.empty();
}

bool Database::HasColumn(const QString& table, const QString& column)
{
    for (const auto& c : Conn().tableColumns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QList<TableColumn> Database::Columns(const QString& table) { return Conn().tableColumns(table); }

QStringList Database::Indexes(const QString& table) { return Conn().indexes(table); }

void Database::RegisterDataset(Dataset* ds)
{
    if (!datasets_.contains(ds)) datasets_.append(ds);
}

void Database::UnregisterDataset(Dataset* ds) { datasets_.removeAll(ds); }

} // namespace zq
