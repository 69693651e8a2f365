// The repair register on SQLite, 50,000 repair requests of 20,000 rooms in 50 estates
// (1,000 requests an estate): the register opened as the menu opens it (its find answered
// with all the data) on the root; timed, a click on one estate until its 1,000 requests
// are drawn with the grid's count footer.
//
// Beside it, the bare SQL of the statement the click ran and a plain Qt program doing the
// whole job (BM_RegisterEstatePlainView), as bench/RegisterClick.h sets them out. Reports
// the medians (layer_ms, bare_ms) and their ratio. Run with --benchmark_counters_tabular=true.

#include "OffscreenMain.h"
#include "RegisterClick.h"

#include "platform/db/Database.h"
#include "recordcard/RecordCardFieldTable.h"
#include "records/repairs/ClientDemandDescriptor.h"


namespace {

constexpr int kEstates = 50;
constexpr int kRooms = 20000;
constexpr int kRequests = 50000;

zq::Database& database()
{
    static zq::Database* db = nullptr;
    if (db) return *db;
    db = &bench::InstallOffice();
    zq::Transaction t(*db);
    bench::AddEstates(*db, kEstates);
    bench::AddRooms(*db, kRooms, kEstates);
    // Request x of room R((x % rooms) + 1), so that each estate has a thousand.
    // Dates by date(): arg() would take printf's '%02d' for its own %2.
    db->ExecRaw(QStringLiteral(
                    "WITH RECURSIVE d(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM d WHERE x < %1) "
                    "INSERT INTO ZQ_CLIENT_DEMAND_TABLE (DEMAND_RECORD_ID, ROOM_RECORD_ID, DEMAND_ID, DEMAND_DATE, DEMAND_TIME, "
                    "DEMAND_TEXT_FIELD1, DEMAND_TEXT_FIELD11, DEMAND_NUMBER_FIELD1, DEMAND_NUMBER_FIELD2, DEMAND_NUMBER_FIELD3, "
                    "STATUS, CREATE_NAME, CREATE_DATE) "
                    "SELECT 'N' || substr('000000000000' || x, -12), 'R' || ((x % %2) + 1), printf('2024%06d', x), "
                    "date('2024-01-01', '+' || (x % 12) || ' months', '+' || (x % 28) || ' days'), '09:30', '师傅' || (x % 50), '漏水' || x, "
                    "(x % 97) * 0.25, (x % 13) * 10, CASE WHEN x % 3 = 0 THEN NULL ELSE x % 7 END, "
                    "CASE WHEN x % 2 = 0 THEN '已审核' ELSE '未审核' END, '管理员', '2024-01-01' FROM d")
                    .arg(kRequests)
                    .arg(kRooms));
    t.commit();
    db->ExecRaw(QStringLiteral("ANALYZE"));
    TRecordCardFieldTable(ClientDemandDescriptor()).Seed(true);
    return *db;
}

void run(benchmark::State& state, bench::Beside beside)
{
    bench::RunRegisterClick(state, database(),
                            {QStringLiteral("ClientDemandForm"), QStringLiteral("DEMAND_ID"), false, kRequests / kEstates,
                             "the register does not list the estate's requests"},
                            beside);
}

void BM_RegisterEstate(benchmark::State& state) { run(state, bench::Beside::Select); }
BENCHMARK(BM_RegisterEstate)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

void BM_RegisterEstatePlainView(benchmark::State& state) { run(state, bench::Beside::PlainView); }
BENCHMARK(BM_RegisterEstatePlainView)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

} // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
