// The PostgreSQL connection, on libpq itself.
//
// Every statement runs through the extended protocol (PQexecParams), so one text is one
// statement: a value that breaks out of its quotes can never start a second one, and the
// parameters travel apart from the text. The session is set up at connect with
// standard_conforming_strings on (a backslash is an ordinary character in '...', whatever
// the server, database or role says) and the ISO date style the statements expect.
#include "platform/db/Backend.h"
#include "platform/db/Errors.h"
#include "platform/db/RowCodec.h"

#include <libpq-fe.h>

#include <QByteArray>

#include <poll.h>

#include <charconv>
#include <cstdlib>
#include <limits>
#include <memory>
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
    if (state == QLatin1String("25006")) return DbErrorKind::ReadOnly;
    // A connection failure, and a session the server ends (shut down, restarted, or
    // starting up and not taking sessions yet).
    if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") || state == QLatin1String("57P02") ||
        state == QLatin1String("57P03"))
        return DbErrorKind::ConnectionLost;
    return DbErrorKind::Other;
}

[[noreturn]] void fail(PGconn* conn, const PGresult* res, const QString& sql)
{
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const char* message = res ? PQresultErrorMessage(res) : nullptr;
    QString text = QString::fromUtf8(message && *message ? message : PQerrorMessage(conn)).trimmed();
    const QString code = QString::fromLatin1(state ? state : "");
    // A socket closed under the statement leaves no state to tell by; the connection does.
    const DbErrorKind kind = PQstatus(conn) == CONNECTION_BAD ? DbErrorKind::ConnectionLost : kindOf(code, text);
    throw DbError(kind, code, text, sql);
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

// True for a statement that writes rows and returns none: the one kind the connection
// prepares on the server for its next uses. A statement that returns rows is planned
// afresh at each use, so that a table laid out again by another workstation never meets
// a plan made for its old columns.
bool writesRowsOnly(const QString& sql)
{
    const QString head = sql.trimmed().left(6).toUpper();
    if (head != QLatin1String("INSERT") && head != QLatin1String("UPDATE") && head != QLatin1String("DELETE")) return false;
    return !sql.contains(QLatin1String("RETURNING"), Qt::CaseInsensitive);
}

// What the statements of one connection share: the connection, null once it is closed,
// and the names of server-side statements no longer wanted.
struct PgSession {
    PGconn* conn = nullptr;
    std::vector<QByteArray> unused;
    int serial = 0;
    // Counts the sessions made on the connection: a statement prepared on the server in
    // an earlier one prepares itself again.
    int generation = 0;

    // Outside a transaction only: a failing DEALLOCATE must never abort the caller's work.
    void releaseUnused()
    {
        if (unused.empty() || !conn || PQtransactionStatus(conn) != PQTRANS_IDLE) return;
        for (const QByteArray& name : unused) PQclear(PQexec(conn, "DEALLOCATE " + name));
        unused.clear();
    }
};

class PgStatement final : public Statement {
public:
    PgStatement(std::shared_ptr<PgSession> session, const QString& sql)
        : session_(std::move(session)), sql_(numberedMarks(sql)), text_(sql_.toUtf8()), reusable_(writesRowsOnly(sql))
    {
    }
    ~PgStatement() override
    {
        if (session_->conn)
            for (const Prepared& p : prepared_) session_->unused.push_back(p.name);
    }

    void bindNull(int index) override { slot(index, 0, nullptr, 0, 0); }

    void bindInt(int index, qint64 i) override
    {
        // Typed as a literal of that value would be: int4 when it fits, so that it
        // serves where an integer is asked for (SUBSTRING positions, LIMIT).
        const bool small = i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
        ownText(index, QByteArray::number(i), small ? OidInt4 : OidInt8);
    }

    void bindDouble(int index, double d) override
    {
        // The shortest text of the double as an exact numeric, as a written number is.
        QByteArray text;
        if (d != d) {
            text = "NaN";
        } else if (d == std::numeric_limits<double>::infinity()) {
            text = "Infinity";
        } else if (d == -std::numeric_limits<double>::infinity()) {
            text = "-Infinity";
        } else {
            char buf[40];
            const auto r = std::to_chars(buf, buf + sizeof buf, d);
            text = QByteArray(buf, int(r.ptr - buf));
        }
        ownText(index, text, OidNumeric);
    }

    // Untyped: the server reads it as the column or expression it meets needs. A text
    // parameter travels as a C string, so it is copied with its terminating NUL.
    void bindText(int index, QByteArrayView utf8) override { ownText(index, utf8.toByteArray(), 0); }
    void bindOwnedText(int index, QByteArray utf8) override { ownText(index, std::move(utf8), 0); }

    void bindBlob(int index, QByteArrayView bytes) override
    {
        slot(index, OidBytea, bytes.data() ? bytes.data() : "", int(bytes.size()), 1);
    }

    void execute() override
    {
        PGconn* conn = session_->conn;
        if (!conn) throw DbError(DbErrorKind::Other, QStringLiteral("closed"), QStringLiteral("The connection is closed"), sql_);
        finishStream();
        session_->releaseUnused();
        res_.reset();
        const int n = count_;
        const Oid* types = n ? types_.data() : nullptr;
        const char* const* values = n ? ptrs_.data() : nullptr;
        const int* lengths = n ? lengths_.data() : nullptr;
        const int* formats = n ? formats_.data() : nullptr;
        if (generation_ != session_->generation) {
            prepared_.clear();
            uses_ = 0;
            generation_ = session_->generation;
        }
        const QByteArray* name = reusable_ && uses_ > 0 ? preparedName(conn, n) : nullptr;
        if (name)
            res_.reset(PQexecPrepared(conn, name->constData(), n, values, lengths, formats, 0));
        else
            res_.reset(PQexecParams(conn, text_.constData(), n, types, values, lengths, formats, 0));
        ++uses_;
        const ExecStatusType st = res_ ? PQresultStatus(res_.get()) : PGRES_FATAL_ERROR;
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            const Result failed = std::move(res_);
            fail(conn, failed.get(), sql_);
        }
        row_ = -1;
        rows_ = 0;
        fieldTypes_.clear();
        if (st == PGRES_TUPLES_OK) {
            rows_ = PQntuples(res_.get());
            const int nf = PQnfields(res_.get());
            fieldTypes_.resize(nf);
            for (int i = 0; i < nf; ++i) fieldTypes_[i] = PQftype(res_.get(), i);
        }
    }

    void stream() override
    {
        PGconn* conn = session_->conn;
        if (!conn) throw DbError(DbErrorKind::Other, QStringLiteral("closed"), QStringLiteral("The connection is closed"), sql_);
        finishStream();
        session_->releaseUnused();
        res_.reset();
        const int n = count_;
        if (!PQsendQueryParams(conn, text_.constData(), n, n ? types_.data() : nullptr, n ? ptrs_.data() : nullptr,
                               n ? lengths_.data() : nullptr, n ? formats_.data() : nullptr, 0))
            fail(conn, nullptr, sql_);
        PQsetSingleRowMode(conn);
        ++uses_;
        fieldTypes_.clear();
        streaming_ = true;
        pending_ = fetch();
    }

    bool next() override
    {
        if (pending_) {
            pending_ = false;
            return true;
        }
        if (streaming_) return fetch();
        if (!res_ || row_ + 1 >= rows_) return false;
        ++row_;
        return true;
    }

    int columnCount() override { return res_ ? int(fieldTypes_.size()) : 0; }

    ColumnInfo column(int i) override
    {
        ColumnInfo c;
        c.name = QString::fromUtf8(PQfname(res_.get(), i)).toUpper();
        c.typeKnown = true;
        const int mod = PQfmod(res_.get(), i);
        switch (fieldTypes_[i]) {
        case OidBool: c.type = FieldType::Boolean; break;
        case OidBytea: c.type = FieldType::Blob; break;
        case OidInt2: case OidInt4: case OidInt8: c.type = FieldType::Integer; break;
        case OidFloat4: case OidFloat8: c.type = FieldType::Float; break;
        case OidNumeric:
            c.type = FieldType::Numeric;
            // Its declared digits, as SQLite's declared type gives them.
            c.size = mod >= 4 ? ((mod - 4) >> 16) & 0xffff : 0;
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
        switch (fieldTypes_[i]) {
        case OidBool: case OidInt2: case OidInt4: case OidInt8: return Value::Type::Int;
        case OidFloat4: case OidFloat8: return Value::Type::Double;
        case OidBytea: return Value::Type::Blob;
        default: return Value::Type::Text;
        }
    }

    qint64 intAt(int i) override
    {
        const char* s = PQgetvalue(res_.get(), row_, i);
        if (fieldTypes_[i] == OidBool) return *s == 't' ? 1 : 0;
        return integer(s, PQgetlength(res_.get(), row_, i));
    }

    double doubleAt(int i) override { return std::strtod(PQgetvalue(res_.get(), row_, i), nullptr); }

    QByteArrayView textAt(int i) override
    {
        const char* s = PQgetvalue(res_.get(), row_, i);
        const int len = PQgetlength(res_.get(), row_, i);
        return QByteArrayView(s, textLength(fieldTypes_[i], len));
    }

    QByteArrayView blobAt(int i) override
    {
        buf_ = unescaped(PQgetvalue(res_.get(), row_, i));
        return QByteArrayView(buf_);
    }

    void readRow(RowBuilder& row) override
    {
        PGresult* r = res_.get();
        const int nf = int(fieldTypes_.size());
        row.begin();
        for (int i = 0; i < nf; ++i) {
            if (PQgetisnull(r, row_, i)) { row.addNull(); continue; }
            const char* s = PQgetvalue(r, row_, i);
            const int len = PQgetlength(r, row_, i);
            switch (const Oid type = fieldTypes_[i]) {
            case OidBool: row.addInt(*s == 't' ? 1 : 0); break;
            case OidInt2: case OidInt4: case OidInt8: row.addInt(integer(s, len)); break;
            case OidFloat4: case OidFloat8: row.addDouble(std::strtod(s, nullptr)); break;
            case OidBytea: {
                const QByteArray b = unescaped(s);
                row.addBytes(TagBlob, b.constData(), b.size());
                break;
            }
            default: row.addBytes(TagText, s, textLength(type, len)); break;
            }
        }
    }

    qint64 rowsAffected() override
    {
        if (!res_) return 0;
        const char* n = PQcmdTuples(res_.get());
        return n && *n ? std::strtoll(n, nullptr, 10) : 0;
    }

    void reset() noexcept override
    {
        finishStream();
        res_.reset();
        fieldTypes_.clear();
        row_ = -1;
        rows_ = 0;
        count_ = 0;
        held_.clear();
        buf_.clear();
    }

private:
    struct Prepared {
        std::vector<Oid> types;
        QByteArray name;
    };

    void takeFieldTypes()
    {
        const int nf = PQnfields(res_.get());
        fieldTypes_.resize(nf);
        for (int i = 0; i < nf; ++i) fieldTypes_[i] = PQftype(res_.get(), i);
    }

    // The next result of a streamed statement: true for a row, false at the end.
    bool fetch()
    {
        PGconn* conn = session_->conn;
        res_.reset(PQgetResult(conn));
        const ExecStatusType st = res_ ? PQresultStatus(res_.get()) : PGRES_FATAL_ERROR;
        row_ = 0;
        rows_ = 0;
        if (st == PGRES_SINGLE_TUPLE) {
            rows_ = 1;
            if (fieldTypes_.empty()) takeFieldTypes();
            return true;
        }
        if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
            takeFieldTypes();
            finishStream();
            return false;
        }
        const Result failed = std::move(res_);
        finishStream();
        fail(conn, failed.get(), sql_);
    }

    // The rows not read yet are read and let go: the connection serves the next statement.
    void finishStream() noexcept
    {
        if (!streaming_) return;
        streaming_ = pending_ = false;
        if (PGconn* conn = session_->conn)
            while (PGresult* r = PQgetResult(conn)) PQclear(r);
    }

    static qint64 integer(const char* s, int len)
    {
        qint64 v = 0;
        std::from_chars(s, s + len, v);
        return v;
    }

    // Whole seconds of a timestamp, without fractions or zone: "yyyy-MM-dd HH:mm:ss".
    static int textLength(Oid type, int len)
    {
        return (type == OidTimestamp || type == OidTimestampTz) && len > 19 ? 19 : len;
    }

    static QByteArray unescaped(const char* s)
    {
        size_t n = 0;
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(s), &n);
        QByteArray out(reinterpret_cast<const char*>(raw), qsizetype(n));
        PQfreemem(raw);
        return out;
    }

    void slot(int index, Oid type, const char* value, int length, int format)
    {
        if (int(types_.size()) <= index) {
            types_.resize(index + 1, 0);
            ptrs_.resize(index + 1, nullptr);
            lengths_.resize(index + 1, 0);
            formats_.resize(index + 1, 0);
            own_.resize(index + 1);
        }
        types_[index] = type;
        ptrs_[index] = value;
        lengths_[index] = length;
        formats_[index] = format;
        count_ = std::max(count_, index + 1);
    }

    void ownText(int index, QByteArray text, Oid type)
    {
        if (int(own_.size()) <= index) own_.resize(index + 1);
        own_[index] = std::move(text);
        slot(index, type, own_[index].constData(), int(own_[index].size()), 0);
    }

    // The server-side statement for these parameter types, prepared at its first reuse;
    // null when none can serve (the types keep changing), and the text is sent whole.
    const QByteArray* preparedName(PGconn* conn, int n)
    {
        const std::vector<Oid> types(types_.begin(), types_.begin() + n);
        for (const Prepared& p : prepared_)
            if (p.types == types) return &p.name;
        if (prepared_.size() >= 4) return nullptr;
        const QByteArray name = "zq_s" + QByteArray::number(++session_->serial);
        const Result res(PQprepare(conn, name.constData(), text_.constData(), n, n ? types.data() : nullptr));
        if (!res || PQresultStatus(res.get()) != PGRES_COMMAND_OK) fail(conn, res.get(), sql_);
        prepared_.push_back({types, name});
        return &prepared_.back().name;
    }

    std::shared_ptr<PgSession> session_;
    QString sql_;
    QByteArray text_;
    bool reusable_;
    int generation_ = session_->generation;
    int uses_ = 0;
    int count_ = 0;
    std::vector<Oid> types_;
    std::vector<const char*> ptrs_;
    std::vector<int> lengths_;
    std::vector<int> formats_;
    std::vector<QByteArray> own_;
    std::vector<Prepared> prepared_;
    std::vector<Oid> fieldTypes_;
    Result res_;
    int row_ = -1;
    int rows_ = 0;
    bool streaming_ = false; // rows still to come from the server
    bool pending_ = false;   // a streamed row fetched, not yet given by next()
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
        session_->conn = conn_;
        setUpSession();
    }
    ~PgConnection() override
    {
        // A statement that outlives its connection must not reach for it.
        session_->conn = nullptr;
        PQfinish(conn_);
    }

    Dialect dialect() const override { return Dialect::Postgres; }

    std::unique_ptr<Statement> prepare(const QString& sql) override
    {
        return std::make_unique<PgStatement>(session_, sql);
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

    // A server that ends a session sends its last words and closes the socket: both are
    // waiting to be read when the connection is idle, so a look without blocking finds a
    // dropped connection before a statement is sent to it. A connection that goes in the
    // middle of a statement is never made again here: whether a write took effect is then
    // unknown, and the statement fails.
    void reviveIfLost() override
    {
        for (int i = 0; i < 4 && PQstatus(conn_) == CONNECTION_OK && readable(); ++i)
            if (!PQconsumeInput(conn_)) break;
        if (PQstatus(conn_) == CONNECTION_OK) return;
        PQreset(conn_);
        ++session_->generation;
        session_->unused.clear();
        if (PQstatus(conn_) != CONNECTION_OK)
            throw DbError(DbErrorKind::ConnectionLost, QStringLiteral("open"), QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
        setUpSession();
    }

private:
    // Once more in the session itself, which nothing can override.
    void setUpSession()
    {
        execDirect(QStringLiteral("SET standard_conforming_strings TO on"));
        execDirect(QStringLiteral("SET DateStyle TO 'ISO, MDY'"));
    }

    bool readable() const
    {
        pollfd p{PQsocket(conn_), POLLIN, 0};
        return p.fd >= 0 && poll(&p, 1, 0) > 0;
    }

    PGconn* conn_ = nullptr;
    std::shared_ptr<PgSession> session_ = std::make_shared<PgSession>();
};

} // namespace

std::unique_ptr<Connection> OpenPostgres(const PgParams& p) { return std::make_unique<PgConnection>(p); }

} // namespace zq::detail
