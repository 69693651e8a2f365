// Counter collections: 1,000 bills of 12 lines each (10 lines paying a charge due, 2 moving
// the period of one of the room's fixed items) collected one after the other on an estate
// of 20,000 rooms with 240,000 verified charges due. Each collection is CollectBill, one
// transaction: the room's balance read under a lock, the bill written over its loaded
// status, each line's paid and owed amounts or period worked out again from the stored
// rows, the room's new balance. Beside it the bare baseline: the same 14 writes of each
// bill (bill, 10 charges due, 2 fixed items, room) with their values worked out
// beforehand, in one transaction per bill, through the sqlite3 C API or libpq. Reports
// collections per second and the 99th percentile of one collection for both, and their
// ratios. SQLite always; PostgreSQL when ZQ_PG_PORT names a server (ZQ_PG_HOST, ZQ_PG_USER
// as for the tests; scripts/pg-server starts one). Run with --benchmark_counters_tabular=true.

#include "BenchSupport.h"

#include "core/Globals.h"
#include "core/TZQQuery.h"
#include "payments/BillStatus.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "schema/SchemaTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <libpq-fe.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kRooms = 20000;
// Lines per bill, and also charges due per room: 20,000 × 12 gives the 240,000.
constexpr int kItems = 12;
// Splits the item indexes in two: 0 to 9 are lines paying a charge due, 10 and 11 are lines moving
// a period. fill(), prepareBare() and check() all divide the lines at this number.
constexpr int kDueLines = 10;
// Must not exceed kRooms. The step in RoomOf() is an integer division, and at 0 every bill would
// fall on room 0.
constexpr int kBills = 1000;
const QString kName = QStringLiteral("ZQRoomDataBase");

QString Room(int r) { return QStringLiteral("R%1").arg(r, 11, 10, QLatin1Char('0')); }
QString Item(int i) { return QStringLiteral("收费项目%1").arg(i + 1, 2, 10, QLatin1Char('0')); }
// Six digits for the room and two for the item, so Ought(20, 3) is O00002003. The fixed widths
// keep the ids distinct while rooms stay below 1,000,000 and items below 100.
QString Ought(int r, int i) { return QStringLiteral("O%1%2").arg(r, 6, 10, QLatin1Char('0')).arg(i, 2, 10, QLatin1Char('0')); }
QString Bill(int b) { return QStringLiteral("B%1").arg(b, 11, 10, QLatin1Char('0')); }
// Spreads the bills evenly over the estate, 20 rooms apart: bill 3 belongs to room 60. No two
// bills share a room, so no collection starts from a balance another one has left.
int RoomOf(int b) { return b * (kRooms / kBills); }
// The cents run from 10 to 99, always two digits. Room 20, item 3 gives 20 + 3 and 20 % 90 + 10,
// so 23.30. Without the 10, a remainder of 5 would read as .5, which is fifty cents.
QString Money(int r, int i) { return QStringLiteral("%1.%2").arg(20 + i).arg(r % 90 + 10); }

using bench::PgAdmin;
using bench::PgConfig;

// One statement of the bare baseline with its values.
struct Write {
    int kind; // index into kBareSql
    std::vector<QString> values;
};

// Written once with ? for both databases; pgText() numbers the marks for PostgreSQL. It replaces
// every question mark, so none may appear here in another role. The order is fixed by Write::kind,
// and the loops and the statements_ array count on four entries.
const char* const kBareSql[] = {
    "UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET CLIENT_PAY_MODEL = ?, CLIENT_PAY_DATE = ?, CLIENT_PRIOR_SURPLUS = ?, "
    "CLIENT_SUM_PAY_MONEY = ?, CLIENT_REAL_PAY_MONEY = ?, CLIENT_CURRENTLY_SURPLUS = ?, NOTE = ?, EMPLOYEE_NAME_PAY = ?, "
    "STATUS = ?, VERIFY_NAME = ?, VERIFY_DATE = ? WHERE PAY_RECORD_ID = ? AND ROOM_RECORD_ID = ? AND STATUS = ?",
    "UPDATE ZQ_CLIENT_OUGHT_MONEY_TABLE SET CHARGE_PAY_MONEY = ?, CHARGE_OWE_MONEY = ? WHERE ROOM_RECORD_ID = ? AND "
    "CHARGE_OUGHT_ID = ?",
    "UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET PRIOR_START_DATE = ?, PRIOR_END_DATE = ?, CHARGE_AWAKE_DATE = ? WHERE "
    "ROOM_RECORD_ID = ? AND CHARGE_ITEM_NAME = ?",
    "UPDATE ZQ_ROOM_TABLE SET CLIENT_PAY_SURPLUS = ? WHERE ROOM_RECORD_ID = ?",
};

// Owns the test database, a window for each bill and a second, bare connection with its statements
// prepared. Both sides change the same rows, so reset() has to run before every pass of collect()
// or bare(), and check() after collect() but before the next reset().
class Fixture {
public:
    explicit Fixture(bool postgres) : postgres_(postgres)
    {
        const QString folder = QDir(dir_.path()).filePath(QStringLiteral("Database"));
        qputenv("ZQROOM_CONF", QDir(dir_.path()).filePath(QStringLiteral("zqroom.conf")).toUtf8());
        zq::AliasConfig c;
        if (postgres_) {
            // The process id in the name keeps benchmarks running side by side in databases of
            // their own. The drop that follows clears one left behind under the same id.
            pgName_ = QStringLiteral("zqbench_collect_%1").arg(QCoreApplication::applicationPid());
            PgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(pgName_));
            // PostgreSQL accepts an encoding that differs from the server's default only when the
            // database is copied from template0.
            PgAdmin(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(pgName_));
            c = PgConfig(pgName_);
            c.path = folder;
            QDir().mkpath(folder);
            zq::Installer::CreatePostgres(c, SchemaTexts());
        } else {
            zq::Installer::CreateSqlite(folder, SchemaTexts());
            c.driver = QStringLiteral("SQLITE");
            c.path = folder;
        }
        db_ = &zq::Database::OpenWith(kName, c);
        // Set before the windows are built and prepareBare() runs, since both copy these globals.
        CurrentUserName = QStringLiteral("收费员");
        WorkDate = QStringLiteral("2024-02-10");
        fill();
        if (postgres_) {
            // Collects statistics on the rows just filled in, so the planner knows the table sizes
            // for both sides before anything is timed.
            db_->ExecRaw(QStringLiteral("ANALYZE"));
            pg_ = PQconnectdb(QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                                  .arg(c.host)
                                  .arg(c.port)
                                  .arg(c.user, pgName_)
                                  .toUtf8()
                                  .constData());
            for (int k = 0; k < 4; ++k) {
                // The names w0 to w3 are what barePg() builds again from Write::kind. With no
                // parameter types given, the server infers them from the columns, so all values
                // can be sent as text.
                PGresult* r = PQprepare(pg_, ("w" + std::to_string(k)).c_str(), pgText(k).constData(), 0, nullptr);
                PQclear(r);
            }
        } else {
            bare_ = bench::OpenBare(QDir(folder).filePath(QStringLiteral("ZQRoom.db")));
            // Prepared once and kept until the destructor, so the bare times hold no parsing of
            // SQL.
            for (int k = 0; k < 4; ++k) sqlite3_prepare_v2(bare_, kBareSql[k], -1, &statements_[k], nullptr);
        }
        for (int b = 0; b < kBills; ++b) {
            // Allocated one by one because window points at the bill and lines beside it. The
            // vector may move its pointers as it grows, but the objects stay where they are.
            auto w = std::make_unique<Window>();
            w->bill.SetTableName(QStringLiteral("ZQ_CLIENT_PAY_MASTER_TABLE"));
            w->bill.SetSQL(QStringLiteral("SELECT * FROM ZQ_CLIENT_PAY_MASTER_TABLE WHERE PAY_RECORD_ID = :ID"));
            w->bill.GetParams() = zq::Params{{QStringLiteral("ID"), Bill(b)}};
            w->bill.CachedUpdates = true;
            w->bill.UserName = CurrentUserName;
            w->bill.WorkDate = WorkDate;
            w->lines.SetSQL(
                QStringLiteral("SELECT * FROM ZQ_CLIENT_PAY_DETAIL_TABLE WHERE PAY_RECORD_ID = :ID ORDER BY DETAIL_RECORD_ID"));
            w->lines.GetParams() = zq::Params{{QStringLiteral("ID"), Bill(b)}};
            w->window.Bill = &w->bill;
            w->window.Lines = &w->lines;
            w->window.Decimals = DecimalRule{2, QStringLiteral("四舍五入")};
            windows_.push_back(std::move(w));
        }
        prepareBare();
    }
    // Takes things down from the users to the used: the windows with their datasets, the prepared
    // statements, the bare connections, the layer's database, and last the PostgreSQL database
    // itself. sqlite3_close refuses to close a connection that still has unfinalized statements.
    ~Fixture()
    {
        windows_.clear();
        for (sqlite3_stmt* s : statements_)
            if (s) sqlite3_finalize(s);
        if (bare_) sqlite3_close(bare_);
        if (pg_) PQfinish(pg_);
        zq::Database::Remove(kName);
        // The name is set only for PostgreSQL, so an SQLite run skips the drop. FORCE ends any
        // session still connected, which would otherwise block it.
        if (!pgName_.isEmpty()) {
            // An exception leaving a destructor would end the program, so a failed drop is
            // swallowed and the database stays on the server.
            try {
                PgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgName_));
            } catch (...) {
            }
        }
    }

    // Back to the bills unpaid, the charges due owed, the periods of January, no balances.
    void reset()
    {
        zq::Transaction t(*db_);
        db_->Exec(QStringLiteral("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET STATUS = '待收款', CLIENT_PRIOR_SURPLUS = 0, "
                                 "CLIENT_CURRENTLY_SURPLUS = 0, VERIFY_NAME = NULL, VERIFY_DATE = NULL"));
        // The condition limits the update to what a pass has touched, 10,000 of the 240,000
        // charges due. The amount owed comes back from CHARGE_MONEY, which neither fill()'s later
        // steps nor the bare writes change.
        db_->Exec(QStringLiteral("UPDATE ZQ_CLIENT_OUGHT_MONEY_TABLE SET CHARGE_PAY_MONEY = 0, CHARGE_OWE_MONEY = CHARGE_MONEY "
                                 "WHERE CHARGE_PAY_MONEY <> 0"));
        db_->Exec(QStringLiteral("UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET PRIOR_START_DATE = '2024-01-01', PRIOR_END_DATE = "
                                 "'2024-01-31', CHARGE_AWAKE_DATE = '2024-02-01'"));
        db_->Exec(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET CLIENT_PAY_SURPLUS = 0 WHERE CLIENT_PAY_SURPLUS <> 0"));
        // Committed before the windows open again, so they load the restored rows and not those of
        // the last pass.
        t.commit();
        for (auto& w : windows_) {
            w->bill.CloseQuery();
            // All 1,000 bills and their lines are loaded here, outside the timers, so collect()
            // starts from windows that are already open.
            w->bill.OpenWithHooks();
            w->lines.Close();
            w->lines.Open();
        }
    }

    // Milliseconds of each collection.
    std::vector<double> collect()
    {
        std::vector<double> times;
        times.reserve(kBills);
        for (int b = 0; b < kBills; ++b) {
            QElapsedTimer t;
            t.start();
            // A refusal ends the process, because a bill left uncollected would make the pass look
            // faster than it was.
            if (!CollectBill(windows_[b]->window, collection(b))) qFatal("collection %d refused", b);
            // Nanoseconds to milliseconds: 2,500,000 becomes 2.5.
            times.push_back(t.nsecsElapsed() / 1e6);
        }
        return times;
    }

    // Takes the bills in the same order as collect() and times each one by itself, with the values
    // already laid out in writes_. It needs reset() first, since the bill's update looks for the
    // status 待收款.
    std::vector<double> bare()
    {
        std::vector<double> times;
        times.reserve(kBills);
        for (int b = 0; b < kBills; ++b) {
            QElapsedTimer t;
            t.start();
            if (postgres_) barePg(writes_[b]);
            else bareSqlite(writes_[b]);
            times.push_back(t.nsecsElapsed() / 1e6);
        }
        return times;
    }

    // What the collections wrote is what the bare writes write.
    QString check()
    {
        const zq::Value paid = db_->SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_CLIENT_PAY_MASTER_TABLE WHERE STATUS = '已付款'"));
        // Expects 10,000. A charge not yet collected still owes its full money and has nothing
        // paid, so it fails both conditions.
        const zq::Value dues = db_->SelectValue(
            QStringLiteral("SELECT COUNT(*) FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_OWE_MONEY = 0 AND CHARGE_PAY_MONEY > 0"));
        // Expects 2,000, two per bill. fill() and reset() end the periods on 2024-01-31, so only a
        // moved one has this date.
        const zq::Value moved = db_->SelectValue(
            QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_CHARGE_ITEM_TABLE WHERE PRIOR_END_DATE = '2024-02-29'"));
        // Half a unit is what each collection leaves over, the difference between the money
        // received and the sum due in collection().
        const zq::Value credit = db_->SelectValue(
            QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_TABLE WHERE CLIENT_PAY_SURPLUS = 0.5"));
        if (paid.toInt() != kBills || dues.toInt() != kBills * kDueLines || moved.toInt() != kBills * (kItems - kDueLines) ||
            credit.toInt() != kBills)
            return QStringLiteral("%1 paid, %2 charges due, %3 periods, %4 balances")
                .arg(paid.toInt())
                .arg(dues.toInt())
                .arg(moved.toInt())
                .arg(credit.toInt());
        // An empty string means that all four counts agree.
        return {};
    }

private:
    // window is declared last and so destroyed first, while the bill and lines it points to still
    // exist.
    struct Window {
        TZQQuery bill;
        zq::Dataset lines;
        TBillStatusWindow window;
    };

    static QByteArray pgText(int k)
    {
        QString s = QString::fromLatin1(kBareSql[k]);
        // Each turn replaces the first mark left, so the numbers follow the order of the text:
        // "CHARGE_PAY_MONEY = $1, CHARGE_OWE_MONEY = $2" and so on up to $4 in the second
        // statement.
        for (int n = 1; s.contains(QLatin1Char('?')); ++n) s.replace(s.indexOf(QLatin1Char('?')), 1, QStringLiteral("$%1").arg(n));
        return s.toUtf8();
    }

    // Adds the twelve lines in Decimal, free of binary rounding. Room 20 has 20.30 + 21.30 and so
    // on up to 31.30, together 309.60. The parsed value is used without a test, which relies on
    // Money() giving plain digits with one point.
    Decimal total(int r) const
    {
        Decimal sum;
        for (int i = 0; i < kItems; ++i) sum += *Decimal::parse(Money(r, i));
        return sum;
    }

    // What the collector would enter for bill b. The client hands over 0.5 more than the sum due,
    // so bill 1, on room 20, has 309.60 due, 310.10 received and 0.5 left as the new balance.
    // prepareBare() takes its amounts from here, but has the 0.5 written out, as does check().
    TBillCollection collection(int b) const
    {
        TBillCollection c;
        c.PayDate = QStringLiteral("2024-02-10");
        c.PayModel = QStringLiteral("现金");
        c.Collector = QStringLiteral("收费员");
        c.PayMoney = total(RoomOf(b));
        c.SumPayMoney = c.PayMoney;
        c.RealPayMoney = c.SumPayMoney + Decimal::fromUnits(5, 1);
        c.CurrentSurplus = Decimal::fromUnits(5, 1);
        return c;
    }

    // Fills the estate in one transaction. The values repeat the state that reset() restores, so
    // the first pass and the later ones start alike; a change to a period or a status has to be
    // made in both.
    void fill()
    {
        zq::Transaction t(*db_);
        db_->Exec(QStringLiteral("INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) "
                                 "VALUES ('001', 'G001', '东区', 1)"));
        for (int r = 0; r < kRooms; ++r) {
            const QString room = Room(r);
            db_->Exec(QStringLiteral("INSERT INTO ZQ_ROOM_TABLE (ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ADD, ROOM_ID, CLIENT_NAME, "
                                     "ROOM_ORDER, CLIENT_PAY_SURPLUS) VALUES (:ID, '001001', '东区1栋', :ROOM, :CLIENT, :ROOM, 0)"),
                      {{QStringLiteral("ID"), room},
                       {QStringLiteral("ROOM"), QString::number(r)},
                       {QStringLiteral("CLIENT"), QStringLiteral("住户%1").arg(r)}});
            // Only the items whose periods the bills move are stored as fixed items, two a room.
            for (int i = kDueLines; i < kItems; ++i)
                db_->Exec(QStringLiteral("INSERT INTO ZQ_ROOM_CHARGE_ITEM_TABLE (ROOM_RECORD_ID, CHARGE_ITEM_NAME, "
                                         "PRIOR_START_DATE, PRIOR_END_DATE, CHARGE_AWAKE_DATE) VALUES (:ROOM, :ITEM, "
                                         "'2024-01-01', '2024-01-31', '2024-02-01')"),
                          {{QStringLiteral("ROOM"), room}, {QStringLiteral("ITEM"), Item(i)}});
            // Every room gets all twelve charges due, also for items 10 and 11, which no bill line
            // refers to. They stay owed throughout and are not counted by check().
            for (int i = 0; i < kItems; ++i)
                db_->Exec(QStringLiteral("INSERT INTO ZQ_CLIENT_OUGHT_MONEY_TABLE (CHARGE_OUGHT_ID, ROOM_RECORD_ID, CHARGE_MONTH, "
                                         "CLIENT_NAME, CHARGE_ITEM_NAME, CHARGE_TYPE_ID, STATUS, CHARGE_START_DATE, "
                                         "CHARGE_END_DATE, CHARGE_MONEY, CHARGE_PAY_MONEY, CHARGE_OWE_MONEY) VALUES (:ID, "
                                         ":ROOM, '2024年01月', :CLIENT, :ITEM, '001', '已审核', '2024-01-01', '2024-01-31', "
                                         ":MONEY, 0, :MONEY)"),
                          {{QStringLiteral("ID"), Ought(r, i)},
                           {QStringLiteral("ROOM"), room},
                           {QStringLiteral("CLIENT"), QStringLiteral("住户%1").arg(r)},
                           {QStringLiteral("ITEM"), Item(i)},
                           {QStringLiteral("MONEY"), Money(r, i)}});
        }
        for (int b = 0; b < kBills; ++b) {
            const int r = RoomOf(b);
            // The local variable hides the member function of the same name, hence this->.
            const QString total = this->total(r).normalized().toString();
            db_->Exec(QStringLiteral("INSERT INTO ZQ_CLIENT_PAY_MASTER_TABLE (PAY_RECORD_ID, ROOM_RECORD_ID, CLIENT_PAY_ID, "
                                     "CLIENT_NAME, CLIENT_PAY_MONEY, CLIENT_SUM_PAY_MONEY, CLIENT_REAL_PAY_MONEY, STATUS) "
                                     "VALUES (:ID, :ROOM, :ID, :CLIENT, :MONEY, :MONEY, :MONEY, '待收款')"),
                      {{QStringLiteral("ID"), Bill(b)},
                       {QStringLiteral("ROOM"), Room(r)},
                       {QStringLiteral("CLIENT"), QStringLiteral("住户%1").arg(r)},
                       {QStringLiteral("MONEY"), total}});
            for (int i = 0; i < kItems; ++i) {
                const bool due = i < kDueLines;
                db_->Exec(QStringLiteral("INSERT INTO ZQ_CLIENT_PAY_DETAIL_TABLE (PAY_RECORD_ID, DETAIL_RECORD_ID, "
                                         "CHARGE_ITEM_NAME, CHARGE_OUGHT_ID, CHARGE_START_DATE, CHARGE_END_DATE, "
                                         "CURRENTLY_PAY_MONEY, CHARGE_REAL_MONEY) VALUES (:ID, :LINE, :ITEM, :OUGHT, :S, :E, "
                                         ":MONEY, :MONEY)"),
                          {{QStringLiteral("ID"), Bill(b)},
                           {QStringLiteral("LINE"), qint64(i + 1)},
                           {QStringLiteral("ITEM"), Item(i)},
                           {QStringLiteral("OUGHT"), due ? zq::Value(Ought(r, i)) : zq::Value()},
                           {QStringLiteral("S"), due ? zq::Value() : zq::Value(QStringLiteral("2024-02-01"))},
                           {QStringLiteral("E"), due ? zq::Value() : zq::Value(QStringLiteral("2024-02-29"))},
                           {QStringLiteral("MONEY"), Money(r, i)}});
            }
        }
        t.commit();
    }

    // Lays out the writes of each bill: 1 for the bill, 10 for charges due, 2 for fixed items and
    // 1 for the room, 14 in all. Worked out once in the constructor, so the bare passes only bind
    // and execute.
    void prepareBare()
    {
        for (int b = 0; b < kBills; ++b) {
            const int r = RoomOf(b);
            const TBillCollection c = collection(b);
            std::vector<Write> w;
            // Eleven new values, then the three that find the row: bill, room and the status 待收款
            // that the bill must still have.
            w.push_back({0,
                         {c.PayModel, c.PayDate, QStringLiteral("0"), c.SumPayMoney.normalized().toString(),
                          c.RealPayMoney.normalized().toString(), QStringLiteral("0.5"), QString(), c.Collector,
                          QStringLiteral("已付款"), CurrentUserName, WorkDate, Bill(b), Room(r), QStringLiteral("待收款")}});
            for (int i = 0; i < kDueLines; ++i)
                w.push_back({1, {Money(r, i), QStringLiteral("0"), Room(r), Ought(r, i)}});
            // The third date goes to CHARGE_AWAKE_DATE and is the day after the new period ends,
            // as 2024-02-01 follows 2024-01-31 in fill().
            for (int i = kDueLines; i < kItems; ++i)
                w.push_back({2, {QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"), QStringLiteral("2024-03-01"),
                                 Room(r), Item(i)}});
            w.push_back({3, {QStringLiteral("0.5"), Room(r)}});
            writes_.push_back(std::move(w));
        }
    }

    void bareSqlite(const std::vector<Write>& writes)
    {
        // Takes the write lock at once instead of at the first update.
        sqlite3_exec(bare_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const Write& w : writes) {
            sqlite3_stmt* st = statements_[w.kind];
            for (int i = 0; i < int(w.values.size()); ++i) bench::BindBare(st, i + 1, zq::Value(w.values[i]));
            if (sqlite3_step(st) != SQLITE_DONE) qFatal("bare write: %s", sqlite3_errmsg(bare_));
            // Needed before the next binding: the statement for charges due runs ten times in a
            // row within one bill.
            sqlite3_reset(st);
        }
        sqlite3_exec(bare_, "COMMIT", nullptr, nullptr, nullptr);
    }

    void barePg(const std::vector<Write>& writes)
    {
        PQclear(PQexec(pg_, "BEGIN"));
        for (const Write& w : writes) {
            // bytes owns the UTF-8 text and values only points into it, so bytes has to live until
            // PQexecPrepared returns.
            std::vector<QByteArray> bytes;
            std::vector<const char*> values;
            for (const QString& v : w.values) bytes.push_back(v.toUtf8());
            for (const QByteArray& b : bytes) values.push_back(b.constData());
            // Null lengths and formats tell libpq that every value is zero-terminated text; the
            // server converts it to the type of the column.
            PGresult* r = PQexecPrepared(pg_, ("w" + std::to_string(w.kind)).c_str(), int(values.size()), values.data(),
                                         nullptr, nullptr, 0);
            if (PQresultStatus(r) != PGRES_COMMAND_OK) qFatal("bare write: %s", PQerrorMessage(pg_));
            PQclear(r);
        }
        PQclear(PQexec(pg_, "COMMIT"));
    }

    bool postgres_;
    QTemporaryDir dir_;
    QString pgName_;
    zq::Database* db_ = nullptr;
    sqlite3* bare_ = nullptr;
    // Starts as null pointers, which is how the destructor skips them on PostgreSQL, where none
    // are prepared.
    sqlite3_stmt* statements_[4] = {};
    PGconn* pg_ = nullptr;
    std::vector<std::unique_ptr<Window>> windows_;
    std::vector<std::vector<Write>> writes_;
};

// Takes its own copy because it sorts. The index is p times the size, rounded down: 4,000 times at
// 0.99 give index 3960, the 3,961st smallest. The minimum keeps p = 1 from pointing past the end.
double Percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

double Sum(const std::vector<double>& v)
{
    double s = 0;
    for (double x : v) s += x;
    return s;
}

void Collections(benchmark::State& state, bool postgres)
{
    // Tested before the fixture is built, as that would try to create a database on the server.
    if (postgres && !bench::PostgresConfigured()) {
        state.SkipWithError("ZQ_PG_PORT is not set");
        return;
    }
    Fixture f(postgres);
    std::vector<double> runs, bareRuns, all, bareAll;
    // The two sides take turns at going first, so neither one profits every time from what the
    // other has already warmed up.
    bool layerFirst = true;
    for (auto _ : state) {
        std::vector<double> layer, bare;
        if (layerFirst) {
            f.reset();
            layer = f.collect();
            // Has to come before the next reset(), which undoes everything it counts.
            const QString wrong = f.check();
            if (!wrong.isEmpty()) state.SkipWithError(wrong.toStdString().c_str());
            f.reset();
            bare = f.bare();
        } else {
            f.reset();
            bare = f.bare();
            f.reset();
            layer = f.collect();
        }
        layerFirst = !layerFirst;
        // One pass is the sum of its 1,000 bills; the single times are kept as well, for the
        // percentiles.
        runs.push_back(Sum(layer));
        bareRuns.push_back(Sum(bare));
        all.insert(all.end(), layer.begin(), layer.end());
        bareAll.insert(bareAll.end(), bare.begin(), bare.end());
        // In seconds, as the library expects, and covering both sides together. The time column is
        // therefore not the layer's own time; the counters below tell the two apart.
        state.SetIterationTime((runs.back() + bareRuns.back()) / 1e3);
    }
    const double layerMs = bench::Median(runs), bareMs = bench::Median(bareRuns);
    // A median pass of 500 ms would give 1,000 / 0.5 = 2,000 collections a second.
    state.counters["per_s"] = kBills / (layerMs / 1e3);
    state.counters["bare_per_s"] = kBills / (bareMs / 1e3);
    state.counters["ratio"] = bareMs > 0 ? layerMs / bareMs : 0;
    // Taken over the bills of all passes together, not as a median of one percentile per pass.
    state.counters["p99_ms"] = Percentile(all, 0.99);
    state.counters["bare_p99_ms"] = Percentile(bareAll, 0.99);
    state.counters["p99_ratio"] = state.counters["bare_p99_ms"] > 0 ? Percentile(all, 0.99) / Percentile(bareAll, 0.99) : 0;
}

void BM_CollectSqlite(benchmark::State& state) { Collections(state, false); }
void BM_CollectPostgres(benchmark::State& state) { Collections(state, true); }

// An even number of iterations, so each side goes first equally often, twice out of four.
BENCHMARK(BM_CollectSqlite)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectPostgres)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Plain text that does not follow the constants above, so it has to be changed along with
    // them.
    benchmark::AddCustomContext("estate", "20,000 rooms, 240,000 verified charges due; 1,000 bills of 12 lines collected");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
