// The record-card register and statistics on a large office: 20,000 rooms in the first 20
// of 200 estates, 200,000 repair requests (on the repair module's descriptor) and 200,000
// security events (records of an estate), each statement as the windows build it, opened
// through the query component with the column rules of the field table, beside the bare
// SQLite run of the same text (the dialect's rewriting applied, every cell read as a
// value):
//
// - RegisterRoot: every record with its room, ordered by the default order;
// - RegisterEstate: the records of one estate (a tree-code prefix on the rooms);
// - Statistics: per room, the count and the sums of six number columns;
// - EstateRegisterRoot: every event with its estate's name (left-joined), in the default
//   order (the start date, empty dates last);
// - EstateRegisterEstate: the events of one estate (a prefix on their own estate column);
// - ParkingRegisterRoot, ParkingRegisterEstate: the same on the parking module's own
//   descriptor and default field rows, 20,000 spaces in 50 estates (one in a hundred of an
//   estate deleted since).
//
// Each reports the medians of its runs (layer_ms, bare_ms) and their ratio. Run with
// --benchmark_counters_tabular=true.

#include "OffscreenMain.h"
#include "BenchSupport.h"
#include "recordcard/DescriptorBuilders.h"
#include "InstalledOffice.h"

#include "core/TZQQuery.h"
#include "core/TreeCodes.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"
#include "recordcard/RecordCardLists.h"
#include "recordcard/RecordCardFieldTable.h"
#include "recordcard/RecordCardOwner.h"
#include "records/parking/ClientParkingSpaceDescriptor.h"
#include "records/repairs/ClientDemandDescriptor.h"


#include <memory>

namespace {

constexpr int kEstates = 200;
constexpr int kRoomEstates = 20;
constexpr int kRooms = 20000;
constexpr int kRecords = 200000;
constexpr int kEvents = 200000;
constexpr int kParkingEstates = 50;
constexpr int kSpaces = 20000;

// The repair requests: the module's own descriptor and default field rows.
const TRecordCardDescriptor& repairs() { return ClientDemandDescriptor(); }

// The security events as their module describes them to the engine.
const TRecordCardDescriptor& events()
{
    static const TRecordCardDescriptor d = [] {
        TRecordCardDescriptor d;
        d.Stem = QStringLiteral("ClientSecurity");
        d.ColumnPrefix = QStringLiteral("SECURITY_");
        d.MainTable = QStringLiteral("ZQ_CLIENT_SECURITY_TABLE");
        d.RecordIdColumn = QStringLiteral("SECURITY_RECORD_ID");
        d.KeyColumn = QStringLiteral("SECURITY_ID");
        d.NoteColumn = QStringLiteral("SECURITY_TEXT_NOTE");
        d.Owner = TCardOwnerKind::Estate;
        d.DateTimePairs = {{QStringLiteral("SECURITY_START_DATE_TIME"), QStringLiteral("SECURITY_START_DATE"),
                            QStringLiteral("SECURITY_START_TIME")},
                           {QStringLiteral("SECURITY_END_DATE_TIME"), QStringLiteral("SECURITY_END_DATE"),
                            QStringLiteral("SECURITY_END_TIME")}};
        d.Catalogue = BuildCatalogue(CatalogueLayout(d, QStringLiteral("ZQ_SECURITY_TEXT_FIELD%1_TABLE")));
        d.HasStatus = d.OwnerChosenOnCard = d.Widening = true;
        d.FieldTable = QStringLiteral("SYS_CLIENT_SECURITY_FIELD_TABLE");
        d.FileTable = QStringLiteral("ZQ_SECURITY_MASTER_FILE_TABLE");
        d.DefaultSort = QStringLiteral(" ORDER BY SECURITY_START_DATE,SECURITY_ID");
        d.DefaultRows = {
            CardFieldRow("SECURITY_ID", "事件编号", "String", "T", 20, 13, 1, "是"),
            CardFieldRow("SECURITY_START_DATE_TIME", "事件时间", "String", "D", 17, 17, 2, "是"),
            CardFieldRow("SECURITY_END_DATE_TIME", "结束时间", "String", "D", 17, 17, 3),
            CardFieldRow("SECURITY_TEXT_FIELD9", "事件说明", "String", "DT", 50, 40, 5),
            CardFieldRow("SECURITY_TEXT_FIELD10", "处理结果", "String", "DT", 160, 60, 9),
            CardFieldRow("SECURITY_NUMBER_FIELD1", "损失金额", "Float", "T", 10, 10, 13),
            CardFieldRow("SECURITY_TEXT_NOTE", "备注", "String", "T", 160, 80, 33),
        };
        return d;
    }();
    return d;
}

class Office {
public:
    Office()
    {
        zq::Database& db = bench::InstallOffice();
        zq::Transaction tx(db);
        bench::AddEstates(db, kEstates);
        bench::AddRooms(db, kRooms, kRoomEstates);
        // Dates by date(): arg() would take printf's '%02d' for its own %2.
        db.ExecRaw(QStringLiteral(
                         "WITH RECURSIVE d(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM d WHERE x < %1) "
                         "INSERT INTO ZQ_CLIENT_DEMAND_TABLE (DEMAND_RECORD_ID, ROOM_RECORD_ID, DEMAND_ID, DEMAND_DATE, DEMAND_TIME, "
                         "DEMAND_TEXT_FIELD1, DEMAND_TEXT_FIELD11, DEMAND_NUMBER_FIELD1, DEMAND_NUMBER_FIELD2, DEMAND_NUMBER_FIELD3, "
                         "DEMAND_NUMBER_FIELD4, DEMAND_NUMBER_FIELD5, DEMAND_NUMBER_FIELD6, STATUS, CREATE_NAME, CREATE_DATE) "
                         "SELECT 'A' || x, 'R' || ((x % %2) + 1), printf('2024%06d', x), "
                         "date('2024-01-01', '+' || (x % 12) || ' months', '+' || (x % 28) || ' days'), '09:30', '师傅' || (x % 50), '漏水' || x, "
                         "(x % 97) * 0.25, (x % 13) * 10, CASE WHEN x % 3 = 0 THEN NULL ELSE x % 7 END, 1.5, 0.1, -0.1, "
                         "CASE WHEN x % 2 = 0 THEN '已审核' ELSE '未审核' END, '管理员', '2024-01-01' FROM d")
                         .arg(kRecords)
                         .arg(kRooms));
        // One event in ten has no start date yet; they sort last.
        db.ExecRaw(QStringLiteral(
                         "WITH RECURSIVE d(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM d WHERE x < %1) "
                         "INSERT INTO ZQ_CLIENT_SECURITY_TABLE (SECURITY_RECORD_ID, ROOM_TYPE_ID, SECURITY_ID, SECURITY_START_DATE, "
                         "SECURITY_START_TIME, SECURITY_END_DATE, SECURITY_END_TIME, SECURITY_TEXT_FIELD9, SECURITY_TEXT_FIELD10, "
                         "SECURITY_NUMBER_FIELD1, STATUS, CREATE_NAME, CREATE_DATE) "
                         "SELECT 'A' || x, printf('%03d', (x % %2) + 1), printf('2024%06d', x), "
                         "CASE WHEN x % 10 = 0 THEN NULL ELSE date('2024-01-01', '+' || (x % 12) || ' months', '+' || (x % 28) || ' days') END, '21:30', "
                         "date('2024-01-01', '+' || (x % 12) || ' months', '+' || (x % 28) || ' days'), '23:00', '巡逻发现' || x, '已处理', (x % 97) * 0.25, "
                         "CASE WHEN x % 2 = 0 THEN '已审核' ELSE '未审核' END, '管理员', '2024-01-01' FROM d")
                         .arg(kEvents)
                         .arg(kEstates));
        // Estate 999 is no node of the tree: its spaces list at the root alone.
        db.ExecRaw(QStringLiteral(
                         "WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < %1) "
                         "INSERT INTO ZQ_CLIENT_PARKING_SPACE_TABLE (PARKING_RECORD_ID, ROOM_TYPE_ID, PARKING_ID, "
                         "PARKING_START_DATE, PARKING_START_TIME, PARKING_TEXT_FIELD1, PARKING_TEXT_FIELD2, PARKING_TEXT_FIELD3, "
                         "PARKING_TEXT_FIELD4, PARKING_TEXT_FIELD5, PARKING_ROOM_ADD, STATUS, CREATE_NAME, CREATE_DATE) "
                         "SELECT 'A' || x, CASE WHEN x % 100 = 0 THEN '999' ELSE printf('%03d', (x % %2) + 1) END, "
                         "printf('P%06d', x), CASE WHEN x % 10 = 0 THEN NULL ELSE date('2024-01-01', '+' || (x % 12) || ' months', "
                         "'+' || (x % 28) || ' days') END, '08:00', '地下' || (x % 3) || '层', '京A' || x, '白色', '车主' || x, "
                         "'1380000' || x, '小区' || ((x % %2) + 1) || '号楼 住户' || x, "
                         "CASE WHEN x % 2 = 0 THEN '已审核' ELSE '未审核' END, '管理员', '2024-01-01' FROM s")
                         .arg(kSpaces)
                         .arg(kParkingEstates));
        tx.commit();
        TRecordCardFieldTable(repairs()).Seed(true);
        TRecordCardFieldTable(events()).Seed(true);
        TRecordCardFieldTable(ClientParkingSpaceDescriptor()).Seed(true);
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

// The statement of a window, its rules from the field table, as the window builds them.
struct Statement {
    QString sql;
    TRecordCardColumns columns;
};

Statement statementOf(const TRecordCardDescriptor& d, TRecordListKind kind, const QString& nodeCondition)
{
    office();
    zq::Dataset fields;
    fields.SetSQL(d.FieldTableSelect());
    fields.Open();
    Statement s;
    s.columns = BuildRecordCardColumns(d, FieldRowsOf(fields), kind);
    const QString order = kind == TRecordListKind::Statistics ? d.StatisticsSort : EmptyDatesLast(d, d.DefaultSort);
    s.sql = RecordSelect(d, kind, QString(), nodeCondition, QString(), order);
    return s;
}

void runPair(benchmark::State& state, const TRecordCardDescriptor& d, TRecordListKind kind, const QString& nodeCondition)
{
    const Statement s = statementOf(d, kind, nodeCondition);
    const QString bareText = zq::RewriteSql(s.sql, zq::Dialect::Sqlite);
    qint64 rows = 0;
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            zq::UpdateSql update;
            TZQQuery query;
            query.UpdateObject = &update;
            query.CachedUpdates = true;
            PrepareRecordQuery(query, d, kind);
            query.SetFieldsData(s.columns.Rules);
            query.SetSQL(s.sql);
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

void BM_RegisterRoot(benchmark::State& state) { runPair(state, repairs(), TRecordListKind::Register, QString()); }
BENCHMARK(BM_RegisterRoot)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_RegisterEstate(benchmark::State& state)
{
    runPair(state, repairs(), TRecordListKind::Register, RoomTypeChildCondition(QStringLiteral("007"), 1, QStringLiteral("B")));
}
BENCHMARK(BM_RegisterEstate)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

void BM_Statistics(benchmark::State& state) { runPair(state, repairs(), TRecordListKind::Statistics, QString()); }
BENCHMARK(BM_Statistics)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_EstateRegisterRoot(benchmark::State& state) { runPair(state, events(), TRecordListKind::Register, QString()); }
BENCHMARK(BM_EstateRegisterRoot)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_EstateRegisterEstate(benchmark::State& state)
{
    runPair(state, events(), TRecordListKind::Register, OwnerNodeCondition(events(), QStringLiteral("007"), 1));
}
BENCHMARK(BM_EstateRegisterEstate)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();

void BM_ParkingRegisterRoot(benchmark::State& state)
{
    runPair(state, ClientParkingSpaceDescriptor(), TRecordListKind::Register, QString());
}
BENCHMARK(BM_ParkingRegisterRoot)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_ParkingRegisterEstate(benchmark::State& state)
{
    const TRecordCardDescriptor& d = ClientParkingSpaceDescriptor();
    runPair(state, d, TRecordListKind::Register, OwnerNodeCondition(d, QStringLiteral("007"), 1));
}
BENCHMARK(BM_ParkingRegisterEstate)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();

} // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
