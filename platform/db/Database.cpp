#include "platform/db/Database.h"
#include "platform/db/Backend.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"

#include <QDir>
#include <map>

namespace zq {
namespace {

std::map<QString, std::unique_ptr<Database>>& registry()
{
    static std::map<QString, std::unique_ptr<Database>> r;
    return r;
}

QString key(const QString& name) { return name.toUpper(); }

const QString kNulRefused = QStringLiteral("输入的数据中含有无效的字符(NUL),不能保存或查找");

Value readCell(detail::Statement& st, int i)
{
    switch (st.typeOf(i)) {
    case Value::Type::Null: return Value();
    case Value::Type::Int: return Value(st.intAt(i));
    case Value::Type::Double: return Value(st.doubleAt(i));
    case Value::Type::Text: return Value(QString::fromUtf8(st.bytesAt(i)));
    case Value::Type::Blob: return Value::blob(st.bytesAt(i).toByteArray());
    }
    return Value();
}

} // namespace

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

Database::~Database()
{
    for (Dataset* ds : datasets_) ds->DetachDatabase();
}

void Database::connect(bool create)
{
    if (config_.isPostgres()) {
        detail::PgParams p{config_.host, config_.port, config_.database, config_.user};
        conn_ = detail::OpenPostgres(p);
    } else {
        conn_ = detail::OpenSqlite(QDir(config_.path).filePath(QStringLiteral("ZQRoom.db")), create);
    }
}

Database& Database::Open(const QString& databaseName, const QString& alias)
{
    if (Database* db = Find(databaseName)) return *db;
    QString problem;
    const auto config = ReadAlias(alias, &problem);
    if (!config && !problem.isEmpty()) throw DbError(DbErrorKind::Other, QStringLiteral("config"), problem);
    if (!config)
        throw DbError(DbErrorKind::NotFound, QStringLiteral("alias"), QStringLiteral("Unknown database alias: %1").arg(alias));
    return OpenWith(databaseName, *config);
}

Database& Database::OpenWith(const QString& databaseName, const AliasConfig& config, bool create)
{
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

Database& Database::ByName(const QString& databaseName)
{
    if (Database* db = Find(databaseName)) return *db;
    throw DbError(DbErrorKind::NotFound, QStringLiteral("database"), QStringLiteral("Database not open: %1").arg(databaseName));
}

void Database::Remove(const QString& databaseName)
{
    auto it = registry().find(key(databaseName));
    if (it == registry().end()) return;
    it->second->CloseDatasets(false);
    registry().erase(it);
}

Dialect Database::dialect() const { return config_.isPostgres() ? Dialect::Postgres : Dialect::Sqlite; }

void Database::CloseDatasets(bool keepConnection)
{
    const QList<Dataset*> open = datasets_;
    for (Dataset* ds : open) ds->Close();
    if (!keepConnection) {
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
    return *conn_;
}

bool Database::ReadOnly() { return Conn().readOnly(); }

std::unique_ptr<detail::Statement> Database::PrepareBound(const QString& sql, const Params& params, bool parseParams)
{
    // Both engines take a statement as a C string: a NUL would cut it, or a value, short.
    if (sql.contains(QChar(0))) throw ConvertError(kNulRefused);
    const ParsedSql parsed = ParseParams(sql, parseParams);
    const QString text = RewriteSql(parsed.text, dialect());
    auto st = Conn().prepare(text);
    for (int i = 0; i < parsed.names.size(); ++i) {
        const Param* p = params.Find(parsed.names[i]);
        if (!p || !p->IsBound())
            throw DbError(DbErrorKind::Other, QStringLiteral("param"),
                          QStringLiteral("Parameter %1 has no value").arg(parsed.names[i]), sql);
        const Value v = p->AsValue();
        if (v.type() == Value::Type::Text && v.toString().contains(QChar(0))) throw ConvertError(kNulRefused);
        st->bind(i, v);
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
    if (st->columnCount() == 0 || !st->next()) return Value();
    return readCell(*st, 0);
}

void Database::StartTransaction(bool exclusive)
{
    if (depth_ == 0)
        Conn().execDirect(dialect() == Dialect::Postgres ? QStringLiteral("BEGIN")
                          : exclusive                    ? QStringLiteral("BEGIN EXCLUSIVE")
                                                         : QStringLiteral("BEGIN IMMEDIATE"));
    else
        Conn().execDirect(QStringLiteral("SAVEPOINT zq_sp%1").arg(depth_));
    ++depth_;
}

void Database::Commit()
{
    if (depth_ == 0) return;
    --depth_;
    if (depth_ == 0)
        Conn().execDirect(QStringLiteral("COMMIT"));
    else
        Conn().execDirect(QStringLiteral("RELEASE SAVEPOINT zq_sp%1").arg(depth_));
}

void Database::Rollback()
{
    if (depth_ == 0) return;
    --depth_;
    if (depth_ == 0) {
        Conn().execDirect(QStringLiteral("ROLLBACK"));
    } else {
        Conn().execDirect(QStringLiteral("ROLLBACK TO SAVEPOINT zq_sp%1").arg(depth_));
        Conn().execDirect(QStringLiteral("RELEASE SAVEPOINT zq_sp%1").arg(depth_));
    }
}

QStringList Database::Tables() { return Conn().tables(); }

bool Database::HasTable(const QString& table)
{
    return Tables().contains(table, Qt::CaseInsensitive);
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
