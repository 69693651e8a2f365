// The batch generation of charges due: January for 20,000 rooms that carry 5 fixed charge
// items each, one run an item (the fixed items read with their rooms, the period's rows
// looked up, each room's figures worked out, 100,000 charges due written), beside a bare
// prepared insert of the same 100,000 rows with the same values, worked out beforehand,
// through the sqlite3 C API in one transaction; and (GenerateChargesDueWholeJob) beside a
// bare program doing the whole job through the C API: for each item in a transaction of
// its own, the fixed items read with their rooms in room order, the period's stored rows
// read into a hash by room and resident, each room's usage and money worked out in
// doubles rounded to the cent, and one prepared insert a row. Reports the medians of the
// runs (layer_ms, bare_ms) and their ratio. Run with --benchmark_counters_tabular=true.

#include "BenchSupport.h"

#include "charges/ChargeBatch.h"
#include "charges/ChargeDue.h"
#include "core/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "schema/SchemaTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QTemporaryDir>

#include <cmath>

namespace {

// The closing checks expect kRooms * kItems rows, so 20,000 × 5 = 100,000. The text main() adds to
// the report header spells the numbers out and does not follow these constants.
constexpr int kRooms = 20000;
// The index of an item also picks its kind in the fixture: 0 and 1 get the expression 102203, 0 to
// 2 get meter readings. Both the item record ids and the keys of the bare job put the index in as
// one digit, so their fixed length holds up to ten items.
constexpr int kItems = 5;
const QString kName = QStringLiteral("ZQRoomDataBase");

// Numbered from one, so index 0 gives 收费项目1. The same text ties the item record, the rooms' fixed
// items and the run together, since the bare job selects by CHARGE_ITEM_NAME.
QString ItemName(int i) { return QStringLiteral("收费项目%1").arg(i + 1); }

// Parameters of one run, shared by both sides: generate() hands them to the layer and
// bareWholeJob() takes its month, dates and limit date from them, so a change here reaches both.
ChargeBatchParameters January(int item)
{
    ChargeBatchParameters run;
    run.Month = QStringLiteral("2024年01月");
    run.ItemName = ItemName(item);
    run.StartDate = QStringLiteral("2024-01-01");
    run.EndDate = QStringLiteral("2024-01-31");
    run.Times = QStringLiteral("1");
    run.LimitDate = QStringLiteral("2024-02-15");
    // The rooms are filed under 001001 to 001040, all below this node. The bare query has the same
    // prefix written out as LIKE '001%', so the two must be changed together.
    run.NodeCode = QStringLiteral("001");
    run.NodeName = QStringLiteral("东区");
    // Two decimals, which the cents lambda of the bare job matches with its factor of 100.
    run.Rule = DecimalRule{2, QStringLiteral("四舍五入")};
    return run;
}

// Holds one temporary SQLite database and two connections to it: db_ for the layer and bare_ for
// the C API. Both sides write the same table, so empty() has to come before each generation or
// bare insert, and keepRows() has to follow a generation before bareInsert() has anything to
// write.
class Fixture {
public:
    Fixture()
    {
        const QString folder = QDir(dir_.path()).filePath(QStringLiteral("Database"));
        qputenv("ZQROOM_CONF", QDir(dir_.path()).filePath(QStringLiteral("zqroom.conf")).toUtf8());
        zq::Installer::CreateSqlite(folder, SchemaTexts());
        zq::AliasConfig c;
        c.driver = QStringLiteral("SQLITE");
        c.path = folder;
        db_ = &zq::Database::OpenWith(kName, c);
        // The bare job binds these two globals as CREATE_NAME and CREATE_DATE, so they have to be
        // set before any run.
        CurrentUserName = QStringLiteral("批处理员");
        WorkDate = QStringLiteral("2024-01-20");

        // Takes in about 120,000 inserts (20,000 rooms and 100,000 fixed items, plus the node and
        // the item records). Without it SQLite would commit each insert by itself.
        zq::Transaction t(*db_);
        db_->Exec(QStringLiteral("INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) "
                                 "VALUES ('001', 'G001', '东区', 1)"));
        for (int i = 0; i < kItems; ++i)
            db_->Exec(QStringLiteral("INSERT INTO ZQ_CHARGE_ITEM_TABLE (CHARGE_ITEM_RECORD_ID, CHARGE_TYPE_ID, CHARGE_ITEM_NAME, "
                                     "CHARGE_PRICE, CALCULATE_EXP) VALUES (:ID, '001', :NAME, 1.5, :EXP)"),
                      {{QStringLiteral("ID"), QStringLiteral("E24010100000%1").arg(i)},
                       {QStringLiteral("NAME"), ItemName(i)},
                       // Two of them with wear by coefficient.
                       {QStringLiteral("EXP"), i < 2 ? zq::Value(qint64(102203)) : zq::Value(qint64(102))}});
        for (int r = 0; r < kRooms; ++r) {
            // Padded to eleven digits after the R, so room 42 is R00000000042 and every key has
            // twelve characters.
            const QString room = QStringLiteral("R%1").arg(r, 11, 10, QLatin1Char('0'));
            db_->Exec(QStringLiteral("INSERT INTO ZQ_ROOM_TABLE (ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, CLIENT_NAME, ROOM_ORDER) "
                                     "VALUES (:ID, :TYPE, :ROOM, :CLIENT, :ORDER)"),
                      {{QStringLiteral("ID"), room},
                       {QStringLiteral("TYPE"), QStringLiteral("001%1").arg(r % 40 + 1, 3, 10, QLatin1Char('0'))},
                       {QStringLiteral("ROOM"), QString::number(r)},
                       {QStringLiteral("CLIENT"), QStringLiteral("住户%1").arg(r)},
                       {QStringLiteral("ORDER"), QStringLiteral("%1").arg(r, 6, 10, QLatin1Char('0'))}});
            for (int i = 0; i < kItems; ++i) {
                // Metered items with readings, the others flat.
                const bool metered = i < 3;
                // The readings differ by exactly the usage stored beside them. Room 100 starts at
                // 1000 + 100 % 97 = 1003, uses 100 % 13 = 9 and ends at 1012. A flat item has NULL
                // readings and a usage of 1. CHARGE_WEAR is not in the list, so the bare job reads
                // it as the column's default.
                db_->Exec(QStringLiteral("INSERT INTO ZQ_ROOM_CHARGE_ITEM_TABLE (ROOM_RECORD_ID, CHARGE_ITEM_NAME, CHARGE_TYPE_ID, "
                                         "CHARGE_START_DATE, CHARGE_END_DATE, CHARGE_START_DATA, CHARGE_END_DATA, CHARGE_MOVE_DATA, "
                                         "CHARGE_MONTH_NUMBER, CHARGE_PRICE, CHARGE_MODULUS, CHARGE_MIN_NUMBER, CHARGE_EXPLAIN) "
                                         "VALUES (:ROOM, :ITEM, '001', '2024-01-01', '2024-01-31', :S, :E, :U, 1, 1.35, 0.05, 5, '说明')"),
                          {{QStringLiteral("ROOM"), room},
                           {QStringLiteral("ITEM"), ItemName(i)},
                           {QStringLiteral("S"), metered ? zq::Value(qint64(1000 + r % 97)) : zq::Value()},
                           {QStringLiteral("E"), metered ? zq::Value(qint64(1000 + r % 97 + r % 13)) : zq::Value()},
                           {QStringLiteral("U"), metered ? zq::Value(qint64(r % 13)) : zq::Value(qint64(1))}});
            }
        }
        // Committed before the second connection opens, because another SQLite connection sees
        // committed rows only and could not write while this transaction held the lock.
        t.commit();
        bare_ = bench::OpenBare(QDir(folder).filePath(QStringLiteral("ZQRoom.db")));
        monthMeter_.SetDatabaseName(kName);
    }

    zq::Database& db() { return *db_; }
    // Run before the timers start. Rows left over would make bareWholeJob() skip their rooms, and
    // bareInsert() would write the same CHARGE_OUGHT_ID values a second time.
    void empty() { db_->Exec(QStringLiteral("DELETE FROM ZQ_CLIENT_OUGHT_MONEY_TABLE")); }

    // One call per item, adding up the rows each outcome reports as inserted. Any outcome other
    // than Generated ends the process, so a returned sum covers all the items.
    int generate()
    {
        int rows = 0;
        for (int i = 0; i < kItems; ++i) {
            const ChargeBatchOutcome out = GenerateChargesDue(monthMeter_, January(i));
            if (out.kind != ChargeBatchOutcome::Generated) qFatal("the generation of item %d failed", i);
            rows += out.Inserted;
        }
        return rows;
    }

    // The rows a generation wrote, as the bare insert is given them.
    void keepRows()
    {
        // Columns are named from ChargeDueColumns(), the list bareInsert() builds its statement
        // from. The values go over by position, so both must keep using the same list.
        const zq::ResultRows r = db_->Select(QStringLiteral("SELECT ") + ChargeDueColumns().join(QStringLiteral(", ")) +
                                             QStringLiteral(" FROM ZQ_CLIENT_OUGHT_MONEY_TABLE"));
        rows_ = r.rows;
    }

    // Writes whatever keepRows() stored last, keys included, and nothing at all if it has not run.
    // Only binding and inserting happen per row, with no figures worked out.
    void bareInsert()
    {
        const QStringList columns = ChargeDueColumns();
        QStringList marks;
        // One placeholder per column: three columns would give "?, ?, ?".
        for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        const QByteArray sql = QStringLiteral("INSERT INTO ZQ_CLIENT_OUGHT_MONEY_TABLE (%1) VALUES (%2)")
                                   .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
                                   .toUtf8();
        sqlite3_exec(bare_, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(bare_, sql.constData(), -1, &st, nullptr);
        for (const auto& row : rows_) {
            // Row columns count from 0 and SQLite parameters from 1, hence c + 1.
            for (int c = 0; c < int(row.size()); ++c) bench::BindBare(st, c + 1, row[c]);
            if (sqlite3_step(st) != SQLITE_DONE) qFatal("bare insert: %s", sqlite3_errmsg(bare_));
            // A stepped statement must be reset before it can be bound again. The old bindings
            // survive the reset, but the next row overwrites every one of them.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(bare_, "COMMIT", nullptr, nullptr, nullptr);
    }

    // What a plain program does for the same rows: item by item, its fixed items and the
    // period's stored rows read, the figures worked out, the rows inserted, committed.
    int bareWholeJob()
    {
        // The code below reads these columns by number: 0 room, 1 client, 2 charge type, 3 and 4
        // start date and reading, 5 and 6 end date and reading, 7 usage, 8 wear, 9 months, 10
        // price, 11 minimum, 12 explanation, 13 note. A column put in the middle shifts every
        // later index.
        const char* items = "SELECT A.ROOM_RECORD_ID, B.CLIENT_NAME, A.CHARGE_TYPE_ID, A.CHARGE_START_DATE, A.CHARGE_START_DATA, "
                            "A.CHARGE_END_DATE, A.CHARGE_END_DATA, A.CHARGE_MOVE_DATA, A.CHARGE_WEAR, A.CHARGE_MONTH_NUMBER, "
                            "A.CHARGE_PRICE, A.CHARGE_MIN_NUMBER, A.CHARGE_EXPLAIN, A.NOTE "
                            "FROM ZQ_ROOM_CHARGE_ITEM_TABLE A, ZQ_ROOM_TABLE B WHERE A.ROOM_RECORD_ID = B.ROOM_RECORD_ID "
                            "AND A.CHARGE_ITEM_NAME = ?1 AND B.ROOM_TYPE_ID LIKE '001%' "
                            "ORDER BY B.ROOM_ORDER,B.ROOM_ID,A.CHARGE_ITEM_ORDER,A.CHARGE_ITEM_NAME";
        const char* stored = "SELECT CHARGE_OUGHT_ID, ROOM_RECORD_ID, CLIENT_NAME, STATUS, CHARGE_PAY_MONEY "
                             "FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE CHARGE_MONTH = ?1 AND CHARGE_ITEM_NAME = ?2";
        const char* insert = "INSERT INTO ZQ_CLIENT_OUGHT_MONEY_TABLE (CHARGE_OUGHT_ID, ROOM_RECORD_ID, CHARGE_MONTH, "
                             "CLIENT_NAME, CHARGE_ITEM_NAME, CHARGE_TYPE_ID, CHARGE_START_DATE, CHARGE_START_DATA, "
                             "CHARGE_END_DATE, CHARGE_END_DATA, CHARGE_MOVE_DATA, CHARGE_MIN_NUMBER, CHARGE_WEAR, "
                             "CHARGE_MONTH_NUMBER, CHARGE_SUM_DATA, CHARGE_PRICE, CHARGE_MONEY, CHARGE_PAY_MONEY, "
                             "CHARGE_OWE_MONEY, CHARGE_EXPLAIN, CHARGE_LIMIT_DATE, STATUS, NOTE, CREATE_NAME, CREATE_DATE) "
                             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, "
                             "?21, ?22, ?23, ?24, ?25)";
        // A NULL column comes back as a null pointer with a length of 0 and turns into an empty
        // string, which bindText writes as NULL again.
        auto text = [](sqlite3_stmt* st, int c) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
        };
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b is gone when the
        // lambda returns, before the statement is stepped.
        auto bindText = [](sqlite3_stmt* st, int i, const QString& v) {
            if (v.isEmpty()) return void(sqlite3_bind_null(st, i));
            const QByteArray b = v.toUtf8();
            sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        };
        auto cents = [](double v) { return std::round(v * 100.0) / 100.0; };
        int written = 0;
        for (int i = 0; i < kItems; ++i) {
            const QByteArray item = ItemName(i).toUtf8();
            const ChargeBatchParameters run = January(i);
            // Takes the write lock before the stored rows are read, so no other connection can add
            // a charge between the lookup and the inserts.
            sqlite3_exec(bare_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            // Keyed by room, the separator 0x1F and the trimmed client name. The lookup further
            // down has to build its key the same way. The separator keeps the end of one part from
            // running into the start of the next.
            QHash<QString, QString> paid;
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(bare_, stored, -1, &st, nullptr);
            const QByteArray month = run.Month.toUtf8();
            // SQLITE_STATIC makes no copy, so month and item must outlive the statements they are
            // bound to. Both live until the end of this pass, after the finalize calls.
            sqlite3_bind_text(st, 1, month.constData(), int(month.size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 2, item.constData(), int(item.size()), SQLITE_STATIC);
            while (sqlite3_step(st) == SQLITE_ROW) paid.insert(text(st, 1) + QChar(0x1F) + text(st, 2).trimmed(), text(st, 4));
            sqlite3_finalize(st);
            sqlite3_stmt* ins = nullptr;
            sqlite3_prepare_v2(bare_, insert, -1, &ins, nullptr);
            sqlite3_prepare_v2(bare_, items, -1, &st, nullptr);
            sqlite3_bind_text(st, 1, item.constData(), int(item.size()), SQLITE_STATIC);
            // Counts the rows of this item for their keys. The key is B, the item's digit and
            // fourteen digits of n, 1 + 1 + 14 = 16 characters. Since n starts again at 0 for each
            // item, the item's digit is what keeps the keys of different items apart.
            int n = 0;
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QString room = text(st, 0), client = text(st, 1).trimmed();
                // A room and client with a stored charge for this month and item gets no second
                // one, and n does not advance.
                if (paid.contains(room + QChar(0x1F) + client)) continue;
                // One reading is enough to count as metered. This only decides where the charge's
                // dates come from, not how its amount is worked out.
                const bool metered = sqlite3_column_type(st, 4) != SQLITE_NULL || sqlite3_column_type(st, 6) != SQLITE_NULL;
                // A missing usage counts as 1 and so does a missing number of months below, while
                // sqlite3_column_double gives 0 for a NULL wear, price or minimum.
                const double move = sqlite3_column_type(st, 7) == SQLITE_NULL ? 1 : sqlite3_column_double(st, 7);
                const double wear = sqlite3_column_double(st, 8);
                const double times = sqlite3_column_type(st, 9) == SQLITE_NULL ? 1 : sqlite3_column_double(st, 9);
                const double price = sqlite3_column_double(st, 10);
                const double minimum = sqlite3_column_double(st, 11);
                // The minimum applies to usage plus wear before the months multiply it. With no
                // wear, room 100 has max(9, 5) × 1 = 9, and 9 × 1.35 = 12.15. A flat item with
                // usage 1 is raised to 5 and costs 6.75.
                const double sum = std::max(move + wear, minimum) * times;
                const double money = cents(sum * price);
                // Sixteen characters, as the key column holds.
                bindText(ins, 1, QStringLiteral("B%1%2").arg(i).arg(n++, 14, 10, QLatin1Char('0')));
                bindText(ins, 2, room);
                bindText(ins, 3, run.Month);
                bindText(ins, 4, client);
                bindText(ins, 5, run.ItemName);
                bindText(ins, 6, text(st, 2));
                // A metered charge keeps the dates of the room's own item, a flat one takes the
                // period of the run.
                bindText(ins, 7, metered ? text(st, 3) : run.StartDate);
                // Passes the reading on with its stored type, so the NULL of a flat item stays
                // NULL instead of becoming 0.
                sqlite3_bind_value(ins, 8, sqlite3_column_value(st, 4));
                bindText(ins, 9, metered ? text(st, 5) : run.EndDate);
                sqlite3_bind_value(ins, 10, sqlite3_column_value(st, 6));
                sqlite3_bind_double(ins, 11, move);
                sqlite3_bind_double(ins, 12, minimum);
                sqlite3_bind_double(ins, 13, wear);
                sqlite3_bind_double(ins, 14, times);
                sqlite3_bind_double(ins, 15, sum);
                sqlite3_bind_double(ins, 16, price);
                sqlite3_bind_double(ins, 17, money);
                // Nothing is paid on a new charge, so the amount owed, bound next, is the full
                // money.
                sqlite3_bind_double(ins, 18, 0);
                sqlite3_bind_double(ins, 19, money);
                bindText(ins, 20, text(st, 12));
                bindText(ins, 21, run.LimitDate);
                bindText(ins, 22, QStringLiteral("未审核"));
                bindText(ins, 23, text(st, 13));
                bindText(ins, 24, CurrentUserName);
                bindText(ins, 25, WorkDate);
                if (sqlite3_step(ins) != SQLITE_DONE) qFatal("bare insert: %s", sqlite3_errmsg(bare_));
                sqlite3_reset(ins);
                ++written;
            }
            sqlite3_finalize(st);
            sqlite3_finalize(ins);
            sqlite3_exec(bare_, "COMMIT", nullptr, nullptr, nullptr);
        }
        return written;
    }

private:
    // Declared first and therefore destroyed last, so the folder outlives the dataset and the kept
    // rows.
    QTemporaryDir dir_;
    zq::Database* db_ = nullptr;
    sqlite3* bare_ = nullptr;
    zq::Dataset monthMeter_;
    std::vector<std::vector<zq::Value>> rows_;
};

// Built on first use and shared by both benchmarks, so the 20,000 rooms are written once. Each
// benchmark therefore has to empty the charge table itself and not rely on what the other one
// left.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_GenerateChargesDue(benchmark::State& state)
{
    Fixture& f = fixture();
    f.empty();
    // An untimed generation supplies the rows that the bare insert will repeat.
    f.generate();
    f.keepRows();
    bench::Pair pair;
    int written = 0;
    pair.run(
        state,
        [&](QElapsedTimer& t) {
            // Emptying comes before t.start() on both sides, which keeps the deletion out of the
            // measured time.
            f.empty();
            t.start();
            written = f.generate();
        },
        [&](QElapsedTimer& t) {
            f.empty();
            t.start();
            f.bareInsert();
        });
    // Either side may have written last, so the layer generates once more and the count below is
    // of its rows, not of the bare insert's.
    f.empty();
    f.generate();
    const qint64 n = f.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_CLIENT_OUGHT_MONEY_TABLE")).toInt();
    // Compares the rows reported by the last timed generation and the rows really stored with
    // 100,000. A mismatch marks the benchmark as failed instead of letting a ratio over unequal
    // work stand.
    if (n != kRooms * kItems || written != kRooms * kItems)
        state.SkipWithError(QStringLiteral("%1 rows written, %2 stored").arg(written).arg(n).toStdString().c_str());
}

// With UseManualTime the library takes the time it is given for each iteration, not its own clock,
// so the emptying between runs does not count.
BENCHMARK(BM_GenerateChargesDue)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same generation beside a bare program doing the whole job (see above).
void BM_GenerateChargesDueWholeJob(benchmark::State& state)
{
    Fixture& f = fixture();
    bench::Pair pair;
    int written = 0, bareWritten = 0;
    pair.run(
        state,
        [&](QElapsedTimer& t) {
            f.empty();
            t.start();
            written = f.generate();
        },
        [&](QElapsedTimer& t) {
            f.empty();
            t.start();
            bareWritten = f.bareWholeJob();
        });
    f.empty();
    // Compares the number of rows on each side, not their amounts. A run on a table that was not
    // empty would show up here, since the bare job skips the rooms it finds stored.
    if (written != kRooms * kItems || bareWritten != kRooms * kItems)
        state.SkipWithError(QStringLiteral("%1 rows written, %2 by the bare program").arg(written).arg(bareWritten).toStdString().c_str());
}

BENCHMARK(BM_GenerateChargesDueWholeJob)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Takes the benchmark options out of argv. The context has to be added before the benchmarks
    // run, because the report prints it ahead of the results.
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("rooms", "20,000 rooms × 5 fixed charge items, January generated item by item");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
