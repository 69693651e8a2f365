#include "platform/db/Backend.h"
#include "platform/db/Errors.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zq::detail {
namespace {

// PostgreSQL type OIDs the layer distinguishes.
enum : int {
    OidBool = 16, OidBytea = 17, OidInt8 = 20, OidInt2 = 21, OidInt4 = 23, OidText = 25,
    OidFloat4 = 700, OidFloat8 = 701, OidBpchar = 1042, OidVarchar = 1043, OidDate = 1082,
    OidTimestamp = 1114, OidTimestampTz = 1184, OidNumeric = 1700,
};

DbErrorKind kindOf(const QString& state, const QString& text)
{
    if (state == QLatin1String("23505")) return DbErrorKind::KeyViolation;
    if (state == QLatin1String("23503")) return DbErrorKind::ReferencedRow;
    if (state == QLatin1String("22001") || state == QLatin1String("22003")) return DbErrorKind::ValueTooLarge;
    if (state == QLatin1String("23514"))
        return text.contains(QLatin1String("zqsize_")) ? DbErrorKind::ValueTooLarge : DbErrorKind::Other;
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01") || state == QLatin1String("40001"))
        return DbErrorKind::Locked;
    return DbErrorKind::Other;
}

[[noreturn]] void fail(const QSqlError& e, const QString& sql)
{
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    throw DbError(kindOf(e.nativeErrorCode(), text), e.nativeErrorCode(), text, sql);
}

QVariant toVariant(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Null: return QVariant();
    case Value::Type::Int: return QVariant(v.toInt());
    case Value::Type::Double: return QVariant(v.toDouble());
    case Value::Type::Text: return QVariant(v.toString());
    case Value::Type::Blob: return QVariant(v.toBlob());
    }
    return QVariant();
}

class PgStatement final : public Statement {
public:
    PgStatement(QSqlDatabase db, const QString& sql) : q_(db), sql_(sql)
    {
        q_.setForwardOnly(true);
        q_.setNumericalPrecisionPolicy(QSql::HighPrecision);
    }

    void bind(int index, const Value& v) override
    {
        if (binds_.size() <= index) binds_.resize(index + 1);
        binds_[index] = toVariant(v);
    }

    // A text without parameters runs as it stands: the server cannot prepare utility
    // statements (CREATE DATABASE, VACUUM, LOCK).
    void execute() override
    {
        bool ok;
        if (binds_.isEmpty()) {
            ok = q_.exec(sql_);
        } else {
            ok = q_.prepare(sql_);
            if (ok) {
                for (int i = 0; i < binds_.size(); ++i) q_.bindValue(i, binds_[i]);
                ok = q_.exec();
            }
        }
        if (!ok) fail(q_.lastError(), sql_);
        rec_ = q_.record();
    }

    bool next() override
    {
        if (!q_.isSelect()) return false;
        if (!q_.next()) return false;
        for (int i = 0; i < rec_.count(); ++i) cells_[i] = q_.value(i);
        return true;
    }

    int columnCount() override
    {
        const int n = q_.isSelect() ? int(rec_.count()) : 0;
        if (cells_.size() != n) cells_.resize(n);
        return n;
    }

    ColumnInfo column(int i) override
    {
        const QSqlField f = rec_.field(i);
        ColumnInfo c;
        c.name = f.name().toUpper();
        c.typeKnown = true;
        switch (f.typeID()) {
        case OidBool: c.type = FieldType::Boolean; break;
        case OidBytea: c.type = FieldType::Blob; break;
        case OidInt2: case OidInt4: case OidInt8: c.type = FieldType::Integer; break;
        case OidFloat4: case OidFloat8: c.type = FieldType::Float; break;
        case OidNumeric: c.type = FieldType::Numeric; c.scale = f.precision() > 0 ? f.precision() : 0; break;
        case OidDate: c.type = FieldType::Date; break;
        case OidTimestamp: case OidTimestampTz: c.type = FieldType::DateTime; break;
        case OidBpchar: case OidVarchar: c.type = FieldType::String; c.size = f.length() > 0 ? f.length() : 0; break;
        case OidText: c.type = FieldType::Memo; break;
        default: c.type = FieldType::Memo; c.typeKnown = false; break;
        }
        return c;
    }

    Value::Type typeOf(int i) override
    {
        const QVariant& v = cells_[i];
        if (v.isNull()) return Value::Type::Null;
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        case QMetaType::Short: case QMetaType::Bool:
            return Value::Type::Int;
        case QMetaType::Double: case QMetaType::Float:
            return Value::Type::Double;
        case QMetaType::QByteArray:
            return Value::Type::Blob;
        default:
            return Value::Type::Text;
        }
    }
    qint64 intAt(int i) override { return cells_[i].toLongLong(); }
    double doubleAt(int i) override { return cells_[i].toDouble(); }
    QByteArrayView bytesAt(int i) override
    {
        const QVariant& v = cells_[i];
        switch (v.typeId()) {
        case QMetaType::QByteArray: buf_ = v.toByteArray(); break;
        case QMetaType::QDate: buf_ = v.toDate().toString(Qt::ISODate).toUtf8(); break;
        case QMetaType::QDateTime: buf_ = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8(); break;
        default: buf_ = v.toString().toUtf8(); break;
        }
        return QByteArrayView(buf_);
    }
    qint64 rowsAffected() override { return q_.numRowsAffected(); }

private:
    QSqlQuery q_;
    QString sql_;
    QSqlRecord rec_;
    QList<QVariant> binds_;
    QList<QVariant> cells_;
    QByteArray buf_;
};

class PgConnection final : public Connection {
public:
    explicit PgConnection(const PgParams& p)
    {
        static QAtomicInt counter;
        name_ = QStringLiteral("zq_pg_%1").arg(counter.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        db.setHostName(p.host);
        db.setPort(p.port);
        db.setDatabaseName(p.database);
        db.setUserName(p.user);
        // The password comes from PGPASSWORD or ~/.pgpass, read by libpq itself.
        if (!db.open()) {
            const QSqlError e = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            // Tagged as the SQLite connection tags a file it cannot open.
            throw DbError(DbErrorKind::NotFound, QStringLiteral("open"), e.text());
        }
        execDirect(QStringLiteral("SET DateStyle TO 'ISO, MDY'"));
        execDirect(QStringLiteral("SET client_min_messages TO WARNING"));
    }
    ~PgConnection() override
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }

    Dialect dialect() const override { return Dialect::Postgres; }

    std::unique_ptr<Statement> prepare(const QString& sql) override
    {
        return std::make_unique<PgStatement>(QSqlDatabase::database(name_, false), sql);
    }

    void execDirect(const QString& sql) override
    {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        if (!q.exec(sql)) fail(q.lastError(), sql);
    }

    QStringList tables() override
    {
        QStringList out;
        QSqlQuery q(QSqlDatabase::database(name_, false));
        const QString sql = QStringLiteral(
            "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
            "AND table_type = 'BASE TABLE' ORDER BY table_name");
        if (!q.exec(sql)) fail(q.lastError(), sql);
        while (q.next()) out << q.value(0).toString().toUpper();
        return out;
    }

    QList<TableColumn> tableColumns(const QString& table) override
    {
        QList<TableColumn> out;
        QSqlQuery q(QSqlDatabase::database(name_, false));
        const QString sql = QStringLiteral(
            "SELECT column_name, data_type, character_maximum_length, numeric_precision, numeric_scale, is_nullable "
            "FROM information_schema.columns WHERE table_schema = current_schema() AND table_name = lower(?) "
            "ORDER BY ordinal_position");
        q.prepare(sql);
        q.bindValue(0, table);
        if (!q.exec()) fail(q.lastError(), sql);
        while (q.next()) {
            QString declared = q.value(1).toString();
            if (!q.value(2).isNull())
                declared += QStringLiteral("(%1)").arg(q.value(2).toInt());
            else if (declared == QLatin1String("numeric") && !q.value(3).isNull())
                declared += QStringLiteral("(%1,%2)").arg(q.value(3).toInt()).arg(q.value(4).toInt());
            TableColumn c = DescribeColumn(q.value(0).toString(), declared);
            c.notNull = q.value(5).toString() == QLatin1String("NO");
            out << c;
        }
        return out;
    }

    QStringList indexes(const QString& table) override
    {
        QStringList out;
        QSqlQuery q(QSqlDatabase::database(name_, false));
        const QString sql = QStringLiteral(
            "SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() AND tablename = lower(?) ORDER BY indexname");
        q.prepare(sql);
        q.bindValue(0, table);
        if (!q.exec()) fail(q.lastError(), sql);
        while (q.next()) out << q.value(0).toString().toUpper();
        return out;
    }

private:
    QString name_;
};

} // namespace

std::unique_ptr<Connection> OpenPostgres(const PgParams& p) { return std::make_unique<PgConnection>(p); }

} // namespace zq::detail
