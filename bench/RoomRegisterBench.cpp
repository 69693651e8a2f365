// The room register on 50,000 rooms in 5 estates of 2 buildings each (10,000 rooms an
// estate), every room in one of three coloured statuses, on SQLite:
//
// - SelectEstate: a click on an estate in the register's tree, from the click to the grid
//   drawn: the register's statement run on the room query, the grid filled and its cells
//   painted in the status colours (the register takes turns between two estates, so that
//   every click reads). Beside it, the bare SQL of the same statement on a plain sqlite3
//   connection: prepared, every row stepped and every column read as text.
//
// Reports the medians (layer_ms, bare_ms) and their ratio. Run with
// --benchmark_counters_tabular=true.

#include "OffscreenMain.h"
#include "BenchSupport.h"
#include "InstalledOffice.h"

#include "core/Globals.h"
#include "core/MessageHooks.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "core/TreeCodes.h"
#include "rooms/RoomRegisterQueries.h"
#include "rooms/TRoomForm.h"
#include "schema/SchemaTexts.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidgetItemIterator>

#include <memory>

namespace {

constexpr int kRooms = 50000;
constexpr int kRoomsPerBuilding = 5000;

// The installed database with the rooms, their nodes and statuses, open as the program's.
zq::Database& database()
{
    static zq::Database* db = nullptr;
    if (db) return *db;
    db = &bench::InstallOffice();
    zq::Transaction t(*db);
    for (int e = 1; e <= 5; ++e) {
        db->ExecRaw(QStringLiteral("INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) "
                                   "VALUES ('%1', 'G001', '小区%2', %2)")
                        .arg(e, 3, 10, QLatin1Char('0'))
                        .arg(e));
        for (int b = 1; b <= 2; ++b)
            db->ExecRaw(QStringLiteral("INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) "
                                       "VALUES ('%1%2', '%1', '%3栋', %3)")
                            .arg(e, 3, 10, QLatin1Char('0'))
                            .arg(b, 3, 10, QLatin1Char('0'))
                            .arg(b));
    }
    const char* statuses[][3] = {{"S1", "空置", "初始状态"}, {"S2", "入住", "中间状态"}, {"S3", "装修", "中间状态"}};
    const char* colours[] = {"clYellow", "clLime", "$00C0C0FF"};
    for (int s = 0; s < 3; ++s)
        db->Exec(QStringLiteral("INSERT INTO ZQ_ROOM_STATUS_TABLE (ROOM_STATUS_ID, ROOM_STATUS, STATUS_TYPE, STATUS_COLOR, "
                                "STATUS_ORDER) VALUES (:I, :N, :T, :C, :O)"),
                 {{QStringLiteral("I"), QString::fromLatin1(statuses[s][0])},
                  {QStringLiteral("N"), QString::fromUtf8(statuses[s][1])},
                  {QStringLiteral("T"), QString::fromUtf8(statuses[s][2])},
                  {QStringLiteral("C"), QString::fromLatin1(colours[s])},
                  {QStringLiteral("O"), s == 0 ? 1 : 2}});
    db->ExecRaw(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1) "
        "INSERT INTO ZQ_ROOM_TABLE (ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, CLIENT_NAME, ROOM_ORDER, ROOM_ADD, "
        "ROOM_BUILD_AREA, ROOM_INSIDE_AREA, ROOM_PUBLIC_AREA, ROOM_TEXT_FIELD1, ROOM_TEXT_FIELD2, STATUS, "
        "CLIENT_PAY_SURPLUS, CREATE_NAME, CREATE_DATE) "
        "SELECT printf('E%06d', i), printf('%03d%03d', i / %2 / 2 + 1, i / %2 % 2 + 1), printf('%d', 1000 + i % %2), "
        "'住户' || i, printf('%03d%03d%04d', i / %2 / 2 + 1, i / %2 % 2 + 1, i % %2), "
        "printf('小区%d%d栋', i / %2 / 2 + 1, i / %2 % 2 + 1), 80 + i % 40, 70 + i % 30, 10 + i % 10, '住宅', "
        "printf('%d', 1000 + i % 7 * 100), CASE i % 3 WHEN 0 THEN '空置' WHEN 1 THEN '入住' ELSE '装修' END, 0, "
        "'管理员', '2024-01-01' FROM n")
                    .arg(kRooms)
                    .arg(kRoomsPerBuilding));
    // The room register's rights for the user of the run.
    db->ExecRaw(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                               "DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) "
                               "VALUES ('B01', 1, 1, '是', '是', '是', '是', '是', '是', '是')"));
    t.commit();
    db->ExecRaw(QStringLiteral("ANALYZE"));
    return *db;
}

QTreeWidgetItem* node(TZQTreeView* tree, const QString& code)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (tree->NodeId(*it) == code) return *it;
    return nullptr;
}

void BM_SelectEstate(benchmark::State& state)
{
    zq::Database& db = database();
    CurrentUserId = QStringLiteral("B01");
    CurrentUserName = QStringLiteral("管理员");
    // The search at the register's opening asks for all rooms.
    SetMessageResponder([](const MessageRequest&) { return MessageAnswer::Ok; });
    SetModalResponder([](QDialog& d) {
        if (auto* find = dynamic_cast<TZQFindForm*>(&d)) find->AllDataButton->click();
        else d.reject();
    });
    std::unique_ptr<TRoomForm> form(CreateForm<TRoomForm>());
    form->ZQChild->ShowCentred(0);
    QTreeWidgetItem* estates[] = {node(form->ZQTreeView, QStringLiteral("001")), node(form->ZQTreeView, QStringLiteral("002"))};
    if (!estates[0] || !estates[1]) {
        state.SkipWithError("no estates in the tree");
        return;
    }
    const QString sql = RoomRegisterStatement(form->FindCondition, RoomTypeChildCondition(QStringLiteral("001"), 1, QStringLiteral("A")));
    const QByteArray bareText = db.Prepared(sql).text.toUtf8();
    sqlite3* bare = bench::OpenBare(bench::OfficeDatabaseFile());
    int turn = 0;
    long rows = 0;
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            QTreeWidgetItem* estate = estates[turn++ % 2];
            clock.start();
            form->ZQTreeView->setCurrentItem(estate);
            benchmark::DoNotOptimize(form->DBGrid1->grab());
            rows = form->Query.RecordCount();
        },
        [&](QElapsedTimer& clock) {
            clock.start();
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(bare, bareText.constData(), int(bareText.size()), &st, nullptr);
            long bytes = 0;
            const int columns = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < columns; ++c) {
                    benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                    bytes += sqlite3_column_bytes(st, c);
                }
            sqlite3_finalize(st);
            benchmark::DoNotOptimize(bytes);
        });
    sqlite3_close(bare);
    state.counters["rooms"] = double(rows);
    if (rows != kRooms / 5) state.SkipWithError("an estate does not list its 10,000 rooms");
    form.reset();
    SetModalResponder({});
    SetMessageResponder({});
}
BENCHMARK(BM_SelectEstate)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

} // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
