// The meter register on 20,000 rooms of 4 estates with 5 fixed charge items each (100,000
// rows), on SQLite:
//
// - OpenRegister: the register opened as the menu opens it, its find answered with all the
//   data, from the creation to the list drawn with its footers (the joined list of the
//   fixed items with their rooms, the sums of usage, wear, times, total usage and amount).
//   Beside it, the bare SQL of the same statement on a plain sqlite3 connection:
//   prepared, every row stepped and every cell read as a value.
//
// Reports the medians (layer_ms, bare_ms) and their ratio. Run with
// --benchmark_counters_tabular=true.

#include "OffscreenMain.h"
#include "BenchSupport.h"
#include "InstalledOffice.h"

#include "core/Globals.h"
#include "core/MessageHooks.h"
#include "fees/MeterRegister.h"
#include "fees/TRoomChargeItemNameForm.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/grids/TZQNDBGrid.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "schema/SchemaTexts.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kRooms = 20000;
constexpr int kItemsPerRoom = 5;

zq::Database& database()
{
    static zq::Database* db = nullptr;
    if (db) return *db;
    db = &bench::InstallOffice();
    zq::Transaction t(*db);
    for (int e = 1; e <= 4; ++e)
        db->ExecRaw(QStringLiteral("INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) "
                                   "VALUES ('%1', 'G001', '小区%2', %2)")
                        .arg(e, 3, 10, QLatin1Char('0'))
                        .arg(e));
    db->ExecRaw(QStringLiteral("INSERT INTO ZQ_CHARGE_TYPE_TABLE (CHARGE_TYPE_ID, PRIOR_ID, CHARGE_TYPE_NAME, ORDER_ID) "
                               "VALUES ('001', 'G001', '水电类', 1)"));
    db->ExecRaw(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1) "
        "INSERT INTO ZQ_ROOM_TABLE (ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, CLIENT_NAME, ROOM_ORDER, ROOM_ADD, "
        "ROOM_BUILD_AREA, CREATE_NAME, CREATE_DATE) "
        "SELECT printf('R%06d', i), printf('%03d', i % 4 + 1), printf('%d', 1000 + i), '住户' || i, printf('%06d', i), "
        "printf('小区%d', i % 4 + 1), 80 + i % 40, '管理员', '2024-01-01' FROM n")
                    .arg(kRooms));
    db->ExecRaw(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1) "
        "INSERT INTO ZQ_ROOM_CHARGE_ITEM_TABLE (ROOM_RECORD_ID, CHARGE_ITEM_NAME, CHARGE_CYCLE, CHARGE_TYPE_ID, "
        "CHARGE_START_DATE, CHARGE_START_DATA, CHARGE_END_DATE, CHARGE_END_DATA, CHARGE_MOVE_DATA, CHARGE_WEAR, "
        "CHARGE_MONTH_NUMBER, CHARGE_SUM_DATA, CHARGE_PRICE, CHARGE_MONEY, CHARGE_ITEM_ORDER, CREATE_NAME, CREATE_DATE) "
        "SELECT printf('R%06d', i / %2), printf('收费项目%d', i % %2), '1个月', '001', '2024-01-01', 1000 + i % 97, "
        "'2024-01-31', 1030 + i % 97 + i % 11, 30 + i % 11, 0.25, 1, 30.25 + i % 11, 2.5, 75.63 + i % 11 * 2.5, i % %2, "
        "'管理员', '2024-01-01' FROM n")
                    .arg(kRooms * kItemsPerRoom)
                    .arg(kItemsPerRoom));
    db->ExecRaw(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                               "DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) "
                               "VALUES ('B01', 1, 2, '是', '是', '是', '是', '是', '是', '是')"));
    t.commit();
    db->ExecRaw(QStringLiteral("ANALYZE"));
    return *db;
}

void BM_OpenRegister(benchmark::State& state)
{
    zq::Database& db = database();
    CurrentUserId = QStringLiteral("B01");
    CurrentUserName = QStringLiteral("管理员");
    SetMessageResponder([](const MessageRequest&) { return MessageAnswer::Ok; });
    SetModalResponder([](QDialog& d) {
        if (auto* find = dynamic_cast<TZQFindForm*>(&d)) find->AllDataButton->click();
        else d.reject();
    });
    const QByteArray bareText = db.Prepared(FixedItemListStatement({}, {})).text.toUtf8();
    sqlite3* bare = bench::OpenBare(bench::OfficeDatabaseFile());
    long rows = 0;
    QString footer;
    // The window of the run before goes before the clock starts.
    std::unique_ptr<TRoomChargeItemNameForm> form;
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            form.reset();
            clock.start();
            form.reset(CreateForm<TRoomChargeItemNameForm>());
            form->ZQChild->ShowCentred(0);
            benchmark::DoNotOptimize(form->DBGrid1->grab());
            footer = form->DBGrid1->FooterValue(form->DBGrid1->ColumnOfField(QStringLiteral("CHARGE_MONEY")));
            rows = form->Query.RecordCount();
        },
        [&](QElapsedTimer& clock) {
            clock.start();
            benchmark::DoNotOptimize(bench::ReadAllBare(bare, QString::fromUtf8(bareText)));
        });
    form.reset();
    sqlite3_close(bare);
    state.counters["rows"] = double(rows);
    if (rows != kRooms * kItemsPerRoom) state.SkipWithError("the register does not list every fixed item");
    if (footer.isEmpty()) state.SkipWithError("no amount footer");
    SetModalResponder({});
    SetMessageResponder({});
}
BENCHMARK(BM_OpenRegister)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();

} // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
