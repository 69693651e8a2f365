// The security-event register on SQLite, 100,000 events in 50 estates (2,000 an estate):
//
// - Root: the register opened as the menu opens it (its find answered with all the data,
//   the order with the event time), standing on an estate; then, timed, a click on the
//   root until the grid of every event is drawn with its count footer.
// - Estate: the same register on the root; timed, a click on one estate until its 2,000
//   events are drawn.
//
// Beside each, the bare SQL of the statement the click ran; the estate's click also beside
// a plain Qt program doing the whole job (BM_RegisterEstatePlainView), as
// bench/RegisterClick.h sets them out. Reports the medians (layer_ms, bare_ms) and their
// ratio. Run with --benchmark_counters_tabular=true.

#include "OffscreenMain.h"
#include "RegisterClick.h"

#include "platform/db/Database.h"
#include "recordcard/RecordCardFieldTable.h"
#include "records/security/ClientSecurityDescriptor.h"


namespace {

constexpr int kEstates = 50;
constexpr int kEvents = 100000;

zq::Database& database()
{
    static zq::Database* db = nullptr;
    if (db) return *db;
    db = &bench::InstallOffice();
    zq::Transaction t(*db);
    bench::AddEstates(*db, kEstates);
    // One event in ten has not ended yet; a third are verified.
    // Dates by date(): arg() would take printf's '%02d' for its own %2.
    db->ExecRaw(QStringLiteral(
                    "WITH RECURSIVE d(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM d WHERE x < %1) "
                    "INSERT INTO ZQ_CLIENT_SECURITY_TABLE (SECURITY_RECORD_ID, ROOM_TYPE_ID, SECURITY_ID, SECURITY_START_DATE, "
                    "SECURITY_START_TIME, SECURITY_END_DATE, SECURITY_END_TIME, SECURITY_EMPLOYEE_NAME, SECURITY_TEXT_FIELD9, "
                    "SECURITY_TEXT_FIELD10, SECURITY_TEXT_NOTE, STATUS, CREATE_NAME, CREATE_DATE) "
                    "SELECT 'N' || substr('000000000000' || x, -12), printf('%03d', (x % %2) + 1), printf('2024%06d', x), "
                    "date('2024-01-01', '+' || (x % 12) || ' months', '+' || (x % 28) || ' days'), '21:30', "
                    "CASE WHEN x % 10 = 0 THEN NULL ELSE date('2024-01-01', '+' || (x % 12) || ' months', '+' || (x % 28) || ' days') END, '23:00', "
                    "'保安' || (x % 40), '巡逻发现' || x, '已处理', '备注' || x, "
                    "CASE WHEN x % 3 = 0 THEN '已审核' ELSE '未审核' END, '管理员', '2024-01-01' FROM d")
                    .arg(kEvents)
                    .arg(kEstates));
    t.commit();
    db->ExecRaw(QStringLiteral("ANALYZE"));
    TRecordCardFieldTable(ClientSecurityDescriptor()).Seed(true);
    return *db;
}

enum class Click { Root, Estate };

void run(benchmark::State& state, Click click, bench::Beside beside = bench::Beside::Select)
{
    const bool root = click == Click::Root;
    bench::RunRegisterClick(state, database(),
                            {QStringLiteral("ClientSecurityForm"), QStringLiteral("SECURITY_ID"), root,
                             root ? kEvents : kEvents / kEstates, "the register does not list the node's events"},
                            beside);
}

void BM_RegisterRoot(benchmark::State& state) { run(state, Click::Root); }
BENCHMARK(BM_RegisterRoot)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_RegisterEstate(benchmark::State& state) { run(state, Click::Estate); }
BENCHMARK(BM_RegisterEstate)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

void BM_RegisterEstatePlainView(benchmark::State& state) { run(state, Click::Estate, bench::Beside::PlainView); }
BENCHMARK(BM_RegisterEstatePlainView)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

} // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
