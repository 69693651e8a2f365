// The PostgreSQL connection, on libpq itself.
//
// Every statement runs through the extended protocol (PQexecParams), so one text is one
// statement: a value that breaks out of its quotes can never start a second one, and the
// parameters travel apart from the text. The session is set up at connect with
// standard_conforming_strings on (a backslash is an ordinary character in '...', whatever
// the server, database or role says) and the ISO date style the statements expect.
#include "platform/db/Backend.h"
#include "platform/db/Errors.h"

#include <libpq-fe.h>

#include <QByteArray>

#include <charconv>
#include <cstdlib>
#include <limits>
#include <vector>

namespace zq::detail {
namespace {

// PostgreSQL type OIDs the layer distinguishes.
enum : Oid {
    OidBool = 16, OidBytea = 17, OidInt8 = 20, OidInt2 = 21, OidInt4 = 23, OidText = 25,
    OidFloat4 = 700, OidFloat8 = 701, OidBpchar = 1042, OidVarchar = 1043, OidDate = 1082,
    OidTimestamp = 1114, OidTimestampTz = 1184, OidNumeric = 1700,
};

// Seconds libpq waits for a server to answer at connect: a server that accepts the
// connection but never answers must not hang the start-up.
constexpr const char* kConnectTimeout = "10";

// Session settings sent with the connection request; they override the server's,
// the database's and the role's defaults.
constexpr const char* kSessionOptions =
    "-c standard_conforming_strings=on -c DateStyle=ISO,MDY -c client_min_messages=warning";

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

[[noreturn]] void fail(PGconn* conn, const PGresult* res, const QString& sql)
{
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const char* message = res ? PQresultErrorMessage(res) : nullptr;
    QString text = QString::fromUtf8(message && *message ? message : PQerrorMessage(conn)).trimmed();
    const QString code = QString::fromLatin1(state ? state : "");
    throw DbError(kindOf(code, text), code, text, sql);
}

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Runs one statement through the extended protocol; throws on failure.
Result run(PGconn* conn, const QString& sql, const std::vector<Oid>& types = {},
           const std::vector<QByteArray>& values = {}, const std::vector<bool>& isNull = {},
           const std::vector<int>& formats = {})
{
    const QByteArray text = sql.toUtf8();
    const int n = int(values.size());
    std::vector<const char*> ptrs(n);
    std::vector<int> lengths(n);
    for (int i = 0; i < n; ++i) {
        ptrs[i] = isNull[i] ? nullptr : values[i].constData();
        lengths[i] = int(values[i].size());
    }
    Result res(PQexecParams(conn, text.constData(), n, n ? types.data() : nullptr, n ? ptrs.data() : nullptr,
                            n ? lengths.data() : nullptr, n ? formats.data() : nullptr, 0));
    const ExecStatusType st = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) fail(conn, res.get(), sql);
    return res;
}

// The layer's positional '?' marks as the server's $1, $2, ...; quoted literals,
// quoted names, dollar-quoted bodies and comments are copied as they stand.
QString numberedMarks(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 8);
    int n = 0;
    const qsizetype len = sql.size();
    for (qsizetype i = 0; i < len; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? len : end + 1;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1; // a doubled quote is two quoted runs back to back
        } else if (c == u'-' && i + 1 < len && sql[i + 1] == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? len : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'/' && i + 1 < len && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? len : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'$' && (i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == u'_'))) {
            qsizetype j = i + 1;
            while (j < len && (sql[j].isLetterOrNumber() || sql[j] == u'_') && !sql[j].isDigit()) ++j;
            if (j < len && sql[j] == u'$') {
                const QString tag = sql.mid(i, j - i + 1);
                const qsizetype end = sql.indexOf(tag, j + 1);
                const qsizetype stop = end < 0 ? len : end + tag.size();
                out += QStringView(sql).mid(i, stop - i);
                i = stop - 1;
            } else {
                out += c;
            }
        } else if (c == u'?') {
            out += u'$' + QString::number(++n);
        } else {
            out += c;
        }
    }
    return out;
}

class PgStatement final : public Statement {
public:
    PgStatement(PGconn* conn, const QString& sql) : conn_(conn), sql_(numberedMarks(sql)) {}

    void bind(int index, const Value& v) override
    {
        if (int(values_.size()) <= index) {
            values_.resize(index + 1);
            types_.resize(index + 1, 0);
            null_.resize(index + 1, true);
            formats_.resize(index + 1, 0);
        }
        null_[index] = v.isNull();
        formats_[index] = 0;
        switch (v.type()) {
        case Value::Type::Null:
            types_[index] = 0;
            values_[index].clear();
            break;
        case Value::Type::Int: {
            // Typed as a literal of that value would be: int4 when it fits, so that it
            // serves where an integer is asked for (SUBSTRING positions, LIMIT).
            const qint64 i = v.toInt();
            const bool small = i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
            types_[index] = small ? OidInt4 : OidInt8;
            values_[index] = QByteArray::number(i);
            break;
        }
        case Value::Type::Double: {
            // The shortest text of the double as an exact numeric, as a written number is.
            char buf[40];
            const double d = v.toDouble();
            const auto r = std::to_chars(buf, buf + sizeof buf, d);
            types_[index] = OidNumeric;
            values_[index] = d != d ? QByteArray("NaN") : QByteArray(buf, int(r.ptr - buf));
            if (d == std::numeric_limits<double>::infinity()) values_[index] = "Infinity";
            if (d == -std::numeric_limits<double>::infinity()) values_[index] = "-Infinity";
            break;
        }
        case Value::Type::Text:
            // Untyped: the server reads it as the column or expression it meets needs.
            types_[index] = 0;
            values_[index] = v.toString().toUtf8();
            break;
        case Value::Type::Blob:
            types_[index] = OidBytea;
            values_[index] = v.toBlob();
            formats_[index] = 1;
            break;
        }
    }

    void execute() override
    {
        res_ = run(conn_, sql_, types_, values_, null_, formats_);
        row_ = -1;
        rows_ = PQresultStatus(res_.get()) == PGRES_TUPLES_OK ? PQntuples(res_.get()) : 0;
    }

    bool next() override
    {
        if (!res_ || row_ + 1 >= rows_) return false;
        ++row_;
        return true;
    }

    int columnCount() override
    {
        return res_ && PQresultStatus(res_.get()) == PGRES_TUPLES_OK ? PQnfields(res_.get()) : 0;
    }

    ColumnInfo column(int i) override
    {
        ColumnInfo c;
        c.name = QString::fromUtf8(PQfname(res_.get(), i)).toUpper();
        c.typeKnown = true;
        const int mod = PQfmod(res_.get(), i);
        switch (PQftype(res_.get(), i)) {
        case OidBool: c.type = FieldType::Boolean; break;
        case OidBytea: c.type = FieldType::Blob; break;
        case OidInt2: case OidInt4: case OidInt8: c.type = FieldType::Integer; break;
        case OidFloat4: case OidFloat8: c.type = FieldType::Float; break;
        case OidNumeric:
            c.type = FieldType::Numeric;
            c.scale = mod >= 4 ? (mod - 4) & 0xffff : 0;
            break;
        case OidDate: c.type = FieldType::Date; break;
        case OidTimestamp: case OidTimestampTz: c.type = FieldType::DateTime; break;
        case OidBpchar: case OidVarchar: c.type = FieldType::String; c.size = mod >= 4 ? mod - 4 : 0; break;
        case OidText: c.type = FieldType::Memo; break;
        default: c.type = FieldType::Memo; c.typeKnown = false; break;
        }
        return c;
    }

    Value::Type typeOf(int i) override
    {
        if (PQgetisnull(res_.get(), row_, i)) return Value::Type::Null;
        switch (PQftype(res_.get(), i)) {
        case OidBool: case OidInt2: case OidInt4: case OidInt8: return Value::Type::Int;
        case OidFloat4: case OidFloat8: return Value::Type::Double;
        case OidBytea: return Value::Type::Blob;
        default: return Value::Type::Text;
        }
    }

    qint64 intAt(int i) override
    {
        const char* s = PQgetvalue(res_.get(), row_, i);
        if (PQftype(res_.get(), i) == OidBool) return *s == 't' ? 1 : 0;
        return std::strtoll(s, nullptr, 10);
    }

    double doubleAt(int i) override { return std::strtod(PQgetvalue(res_.get(), row_, i), nullptr); }

    QByteArrayView bytesAt(int i) override
    {
        const char* s = PQgetvalue(res_.get(), row_, i);
        const int len = PQgetlength(res_.get(), row_, i);
        switch (PQftype(res_.get(), i)) {
        case OidBytea: {
            size_t n = 0;
            unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(s), &n);
            buf_ = QByteArray(reinterpret_cast<const char*>(raw), qsizetype(n));
            PQfreemem(raw);
            return QByteArrayView(buf_);
        }
        case OidTimestamp: case OidTimestampTz:
            // Whole seconds, without fractions or zone: "yyyy-MM-dd HH:mm:ss".
            return QByteArrayView(s, len < 19 ? len : 19);
        default:
            return QByteArrayView(s, len);
        }
    }

    qint64 rowsAffected() override
    {
        if (!res_) return 0;
        const char* n = PQcmdTuples(res_.get());
        return n && *n ? std::strtoll(n, nullptr, 10) : 0;
    }

private:
    PGconn* conn_;
    QString sql_;
    std::vector<Oid> types_;
    std::vector<QByteArray> values_;
    std::vector<bool> null_;
    std::vector<int> formats_;
    Result res_;
    int row_ = -1;
    int rows_ = 0;
    QByteArray buf_;
};

class PgConnection final : public Connection {
public:
    explicit PgConnection(const PgParams& p)
    {
        const QByteArray host = p.host.toUtf8(), port = QByteArray::number(p.port > 0 ? p.port : 5432),
                         db = p.database.toUtf8(), user = p.user.toUtf8();
        // The password comes from PGPASSWORD or ~/.pgpass, read by libpq itself.
        const char* keys[] = {"host", "port", "dbname", "user", "connect_timeout", "options",
                              "client_encoding", "application_name", nullptr};
        const char* values[] = {host.isEmpty() ? nullptr : host.constData(), port.constData(),
                                db.isEmpty() ? nullptr : db.constData(), user.isEmpty() ? nullptr : user.constData(),
                                kConnectTimeout, kSessionOptions, "UTF8", "zqroom", nullptr};
        conn_ = PQconnectdbParams(keys, values, 0);
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            const QString text = conn_ ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed() : QStringLiteral("out of memory");
            PQfinish(conn_);
            conn_ = nullptr;
            // Tagged as the SQLite connection tags a file it cannot open.
            throw DbError(DbErrorKind::NotFound, QStringLiteral("open"), text);
        }
        // Once more in the session itself, which nothing can override.
        execDirect(QStringLiteral("SET standard_conforming_strings TO on"));
        execDirect(QStringLiteral("SET DateStyle TO 'ISO, MDY'"));
    }
    ~PgConnection() override { PQfinish(conn_); }

    Dialect dialect() const override { return Dialect::Postgres; }

    std::unique_ptr<Statement> prepare(const QString& sql) override
    {
        return std::make_unique<PgStatement>(conn_, sql);
    }

    // The layer's own fixed texts (transactions, savepoints, session settings).
    void execDirect(const QString& sql) override
    {
        Result res(PQexec(conn_, sql.toUtf8().constData()));
        const ExecStatusType st = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) fail(conn_, res.get(), sql);
    }

    QStringList tables() override
    {
        QStringList out;
        const Result res = run(conn_, QStringLiteral(
            "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
            "AND table_type = 'BASE TABLE' ORDER BY table_name"));
        for (int r = 0; r < PQntuples(res.get()); ++r) out << QString::fromUtf8(PQgetvalue(res.get(), r, 0)).toUpper();
        return out;
    }

    QList<TableColumn> tableColumns(const QString& table) override
    {
        QList<TableColumn> out;
        const Result res = run(conn_, QStringLiteral(
            "SELECT column_name, data_type, character_maximum_length, numeric_precision, numeric_scale, is_nullable "
            "FROM information_schema.columns WHERE table_schema = current_schema() AND table_name = lower($1) "
            "ORDER BY ordinal_position"), {0}, {table.toUtf8()}, {false}, {0});
        PGresult* r = res.get();
        for (int i = 0; i < PQntuples(r); ++i) {
            QString declared = QString::fromUtf8(PQgetvalue(r, i, 1));
            if (!PQgetisnull(r, i, 2)) declared += QStringLiteral("(%1)").arg(QString::fromLatin1(PQgetvalue(r, i, 2)));
            else if (declared == QLatin1String("numeric") && !PQgetisnull(r, i, 3))
                declared += QStringLiteral("(%1,%2)").arg(QString::fromLatin1(PQgetvalue(r, i, 3)),
                                                          QString::fromLatin1(PQgetvalue(r, i, 4)));
            TableColumn c = DescribeColumn(QString::fromUtf8(PQgetvalue(r, i, 0)), declared);
            c.notNull = QByteArray(PQgetvalue(r, i, 5)) == "NO";
            out << c;
        }
        return out;
    }

    bool readOnly() override
    {
        const Result res = run(conn_, QStringLiteral("SELECT current_setting('transaction_read_only')"));
        return PQntuples(res.get()) > 0 && QByteArray(PQgetvalue(res.get(), 0, 0)) == "on";
    }

    QStringList indexes(const QString& table) override
    {
        QStringList out;
        const Result res = run(conn_, QStringLiteral(
            "SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() AND tablename = lower($1) ORDER BY indexname"),
            {0}, {table.toUtf8()}, {false}, {0});
        for (int i = 0; i < PQntuples(res.get()); ++i) out << QString::fromUtf8(PQgetvalue(res.get(), i, 0)).toUpper();
        return out;
    }

private:
    PGconn* conn_ = nullptr;
};

} // namespace

std::unique_ptr<Connection> OpenPostgres(const PgParams& p) { return std::make_unique<PgConnection>(p); }

} // namespace zq::detail
