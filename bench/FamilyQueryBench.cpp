// The family query on a large office: 60,000 family members in 20,000 rooms of 20
// estates, its statement as the window builds it, opened through the query component with
// the column rules of the family field table, beside the bare SQLite run of the same text
// (the dialect's rewriting applied, every cell read as a value):
//
// - QueryRoot: every member with its room, as an administrator sees the root;
// - QueryEstate: the members of one estate (a tree-code prefix on the rooms).
//
// Each reports the medians of its runs (layer_ms, bare_ms) and their ratio. Run with
// --benchmark_counters_tabular=true.

#include "OffscreenMain.h"
#include "BenchSupport.h"
#include "InstalledOffice.h"

#include "core/TZQQuery.h"
#include "core/TreeCodes.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"
#include "recordcard/RecordCardFieldTable.h"
#include "recordcard/RecordCardLists.h"
#include "residents/FamilyColumns.h"
#include "residents/FamilyDescriptor.h"


namespace {

constexpr int kEstates = 20;
constexpr int kRooms = 20000;
constexpr int kMembers = 60000;

class Office {
public:
    Office()
    {
        zq::Database& db = bench::InstallOffice();
        zq::Transaction tx(db);
        bench::AddEstates(db, kEstates);
        bench::AddRooms(db, kRooms, kEstates);
        // Three members a room: a name, a sex and a relation picked, a birth date, an
        // identity number, a telephone and a note, as the default card keeps them.
        db.ExecRaw(QStringLiteral(
                         "WITH RECURSIVE m(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM m WHERE x < %1) "
                         "INSERT INTO ZQ_CLIENT_FAMILY_TABLE (FAMILY_RECORD_ID, ROOM_RECORD_ID, FAMILY_NAME, FAMILY_TEXT_FIELD1, "
                         "FAMILY_DATE_FIELD1, FAMILY_TEXT_FIELD2, FAMILY_TEXT_FIELD3, FAMILY_TEXT_FIELD4, FAMILY_TEXT_FIELD5, "
                         "FAMILY_TEXT_FIELD13, CREATE_NAME, CREATE_DATE) "
                         "SELECT substr('000000000000' || x, -12, 12), 'R' || ((x % %2) + 1), '成员' || x, CASE WHEN x % 2 = 0 THEN '男' ELSE '女' END, "
                         "date('1950-01-01', '+' || (x % 20000) || ' days'), '子女', '职员', "
                         "'110101' || substr('000000000000' || x, -12, 12), '139' || substr('00000000' || x, -8, 8), '备注' || x, '管理员', '2024-01-01' FROM m")
                         .arg(kMembers)
                         .arg(kRooms));
        tx.commit();
        TRecordCardFieldTable(FamilyDescriptor()).Seed(true);
        bare_ = bench::OpenBare(bench::OfficeDatabaseFile());
    }
    ~Office() { sqlite3_close(bare_); }

    sqlite3* bare() { return bare_; }

private:
    sqlite3* bare_ = nullptr;
};

Office& office()
{
    static Office o;
    return o;
}

void runPair(benchmark::State& state, const QString& nodeCondition)
{
    office();
    zq::Dataset fields;
    fields.SetSQL(FamilyDescriptor().FieldTableSelect());
    fields.Open();
    const TRecordCardColumns columns = residents::BuildFamilyQueryColumns(FieldRowsOf(fields), QString());
    const QString sql =
        residents::FamilyQuerySelect(QString(), nodeCondition, QStringLiteral(" ORDER BY B.ROOM_ORDER,B.ROOM_ID,A.FAMILY_NAME"));
    const QString bareText = zq::RewriteSql(sql, zq::Dialect::Sqlite);
    qint64 rows = 0;
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            zq::UpdateSql update;
            TZQQuery query;
            query.UpdateObject = &update;
            query.CachedUpdates = true;
            PrepareRecordQuery(query, FamilyDescriptor(), TRecordListKind::Register);
            query.SetFieldsData(columns.Rules);
            query.SetSQL(sql);
            clock.start();
            query.OpenWithHooks();
            benchmark::DoNotOptimize(bench::WalkCells(query));
            rows = query.RecordCount();
        },
        [&](QElapsedTimer& clock) {
            clock.start();
            benchmark::DoNotOptimize(bench::ReadAllBare(office().bare(), bareText));
        });
    state.counters["rows"] = double(rows);
}

void BM_QueryRoot(benchmark::State& state) { runPair(state, QString()); }
BENCHMARK(BM_QueryRoot)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_QueryEstate(benchmark::State& state)
{
    runPair(state, RoomTypeChildCondition(QStringLiteral("007"), 1, QStringLiteral("B")));
}
BENCHMARK(BM_QueryEstate)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

} // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
