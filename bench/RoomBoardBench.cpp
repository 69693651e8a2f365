// The room status board and the room statistics on 20,000 rooms: one estate of 50
// buildings of 400 rooms each, every room in one of three coloured statuses, on SQLite:
//
// - FillBoard: the board of the estate filled again (the child list, one statement per
//   building, the cells placed and coloured) and the grid painted. Beside it, the bare SQL
//   of the same statements on a plain sqlite3 connection: prepared, every row stepped and
//   every column read.
// - Statistics: the statistics of all rooms counted and summed by status and the grid
//   painted, beside the bare GROUP BY statement.
//
// Reports the medians (layer_ms, bare_ms) and their ratio. Run with
// --benchmark_counters_tabular=true.

#include "OffscreenMain.h"
#include "BenchSupport.h"
#include "InstalledOffice.h"

#include "core/Globals.h"
#include "core/MessageHooks.h"
#include "core/TreeCodes.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/grids/TZQStrGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "roomboard/BoardFill.h"
#include "roomboard/RoomStatistics.h"
#include "roomboard/TRoomPictureForm.h"
#include "roomboard/TRoomSumForm.h"
#include "schema/SchemaTexts.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidgetItemIterator>

#include <memory>

namespace {

// Loads generated rooms into the office database once, then times two windows against plain SQL
// over the same rows. Each benchmark first installs automatic answers to dialogs, opens its form
// and takes its SQL text from the database layer. It then passes runBeside a closure that
// refreshes the form and grabs its grid. runBeside pairs that closure with readBare on a second
// connection to the same file. After the timing, each benchmark counts what its window holds and
// turns a wrong count into an error.
constexpr int kBuildings = 50;
constexpr int kRoomsPerBuilding = 400;
constexpr int kRooms = kBuildings * kRoomsPerBuilding;

// The first call installs and fills the database; later calls return the same one without
// inserting again. Either benchmark can therefore run first, or alone.
zq::Database& database()
{
    static zq::Database* db = nullptr;
    if (db) return *db;
    db = &bench::InstallOffice();
    // One transaction spans the inserts, so SQLite does not commit each statement by itself. It
    // must be committed before the bare connection reads, since another connection sees only
    // committed rows.
    zq::Transaction t(*db);
    db->ExecRaw(QStringLiteral("INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) "
                               "VALUES ('001', 'G001', '阳光小区', 1)"));
    // The padded number fills %1 and the plain one both places of %2: b = 7 gives code 001007,
    // name 7号楼 and order 7.
    for (int b = 1; b <= kBuildings; ++b)
        db->ExecRaw(QStringLiteral("INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) "
                                   "VALUES ('001%1', '001', '%2号楼', %2)")
                        .arg(b, 3, 10, QLatin1Char('0'))
                        .arg(b));
    const char* statuses[][3] = {{"S1", "空置", "初始状态"}, {"S2", "入住", "中间状态"}, {"S3", "装修", "中间状态"}};
    const char* colours[] = {"clYellow", "clLime", "$00C0C0FF"};
    // Rooms store the status name, not its id, so these names must match the CASE in the room
    // insert below.
    for (int s = 0; s < 3; ++s)
        db->Exec(QStringLiteral("INSERT INTO ZQ_ROOM_STATUS_TABLE (ROOM_STATUS_ID, ROOM_STATUS, STATUS_TYPE, STATUS_COLOR, "
                                "STATUS_ORDER) VALUES (:I, :N, :T, :C, :O)"),
                 {{QStringLiteral("I"), QString::fromLatin1(statuses[s][0])},
                  {QStringLiteral("N"), QString::fromUtf8(statuses[s][1])},
                  {QStringLiteral("T"), QString::fromUtf8(statuses[s][2])},
                  {QStringLiteral("C"), QString::fromLatin1(colours[s])},
                  {QStringLiteral("O"), s == 0 ? 1 : 2}});
    // Integer division picks the building and the remainder the room. For i = 401: building 401 /
    // 400 + 1 = 2, so type 001002, room 1001, order 0010020001, and 401 % 3 = 2 gives 装修. Only two
    // arg() calls follow, filling %1 and %2, so printf formats such as %03d stay intact.
    db->ExecRaw(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1) "
        "INSERT INTO ZQ_ROOM_TABLE (ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, CLIENT_NAME, ROOM_ORDER, ROOM_ADD, "
        "ROOM_NUMBER_FIELD1, STATUS, CLIENT_PAY_SURPLUS, CREATE_NAME, CREATE_DATE) "
        "SELECT printf('E%06d', i), printf('001%03d', i / %2 + 1), printf('%d', 1000 + i % %2), '住户' || i, "
        "printf('001%03d%04d', i / %2 + 1, i % %2), printf('阳光小区%d号楼', i / %2 + 1), 80 + i % 40, "
        "CASE i % 3 WHEN 0 THEN '空置' WHEN 1 THEN '入住' ELSE '装修' END, i % 50, '管理员', '2024-01-01' FROM n")
                    .arg(kRooms)
                    .arg(kRoomsPerBuilding));
    // The board's and the statistics' rights for the user of the run, 5 rooms a row.
    for (int program : {7, 8})
        db->ExecRaw(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                                   "DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) "
                                   "VALUES ('B01', 1, %1, '是', '是', '是', '是', '是', '是', '是')")
                        .arg(program));
    db->ExecRaw(QStringLiteral("INSERT INTO SYS_ROOM_PICTURE_TABLE (USE_ID, COL_COUNT, COL_WIDTH) VALUES ('B01', 5, 83)"));
    t.commit();
    // Run after the rows are in, so that the query planner's statistics describe the full tables.
    db->ExecRaw(QStringLiteral("ANALYZE"));
    return *db;
}

// Walks the whole tree and returns the first item with this code, or null when there is none, so
// callers must check before selecting it.
QTreeWidgetItem* node(TZQTreeView* tree, const QString& code)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (tree->NodeId(*it) == code) return *it;
    return nullptr;
}

// Prepares, steps and reads every column of each statement on the bare connection.
void readBare(sqlite3* bare, const std::vector<QByteArray>& texts)
{
    long bytes = 0;
    for (const QByteArray& text : texts) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(bare, text.constData(), int(text.size()), &st, nullptr);
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < columns; ++c) {
                // Reading the text first makes SQLite convert numbers to UTF-8, and the byte count
                // that follows measures that converted text.
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                bytes += sqlite3_column_bytes(st, c);
            }
        sqlite3_finalize(st);
    }
    benchmark::DoNotOptimize(bytes);
}

// Times `layer` (what the window does, ending with its grid painted) beside the bare
// statements.
template <class Layer>
void runBeside(benchmark::State& state, Layer&& layer, const std::vector<QByteArray>& texts)
{
    // Opened before and closed after the measurement, so connecting counts for neither side.
    sqlite3* bare = bench::OpenBare(bench::OfficeDatabaseFile());
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            clock.start();
            layer();
        },
        [&](QElapsedTimer& clock) {
            clock.start();
            readBare(bare, texts);
        });
    sqlite3_close(bare);
}

// Lets the forms run with nobody at the screen. Declare it before the form: locals are destroyed
// in reverse order, so the answers then outlast the form. The destructor clears both responders
// but leaves the current user set.
struct Responders {
    Responders()
    {
        // Must equal the USE_ID of the right and picture rows inserted in database().
        CurrentUserId = QStringLiteral("B01");
        CurrentUserName = QStringLiteral("管理员");
        SetMessageResponder([](const MessageRequest&) { return MessageAnswer::Ok; });
        SetModalResponder([](QDialog& d) {
            // The search dialog is answered through its own button; other modal dialogs are
            // rejected, so none waits for input.
            if (auto* find = dynamic_cast<TZQFindForm*>(&d)) find->AllDataButton->click();
            else d.reject();
        });
    }
    ~Responders()
    {
        SetModalResponder({});
        SetMessageResponder({});
    }
};

void BM_FillBoard(benchmark::State& state)
{
    zq::Database& db = database();
    const Responders answers;
    std::unique_ptr<TRoomPictureForm> board(CreateForm<TRoomPictureForm>());
    board->ZQChild->ShowCentred(0);
    board->Starting = false;
    QTreeWidgetItem* estate = node(board->ZQTreeView, QStringLiteral("001"));
    if (!estate) {
        state.SkipWithError("no estate in the tree");
        return;
    }
    // Selected before the clock starts, so work triggered by the selection is not timed.
    board->ZQTreeView->setCurrentItem(estate);
    std::vector<QByteArray> texts;
    texts.push_back(db.Prepared(QStringLiteral("SELECT ROOM_TYPE_ID,ROOM_TYPE_NAME,ORDER_ID FROM ZQ_ROOM_TYPE_TABLE WHERE "
                                               "PRIOR_ID = '001' ORDER BY ORDER_ID"))
                        .text.toUtf8());
    // Group 0 goes with an empty building code. With the child list and the 50 buildings, the bare
    // side runs 52 statements per measurement.
    texts.push_back(db.Prepared(QStringLiteral("SELECT * FROM ZQ_ROOM_TABLE WHERE ") +
                                roomboard::BoardGroupCondition(QStringLiteral("001"), false, 0, QString(), QString()) +
                                QStringLiteral(" ORDER BY ROOM_ORDER,ROOM_ID"))
                        .text.toUtf8());
    // The code is padded as in database(): b = 12 asks for 001012.
    for (int b = 1; b <= kBuildings; ++b)
        texts.push_back(db.Prepared(QStringLiteral("SELECT * FROM ZQ_ROOM_TABLE WHERE ") +
                                    roomboard::BoardGroupCondition(QStringLiteral("001"), false, b,
                                                                   QStringLiteral("001%1").arg(b, 3, 10, QLatin1Char('0')),
                                                                   QString()) +
                                    QStringLiteral(" ORDER BY ROOM_ORDER,ROOM_ID"))
                            .text.toUtf8());
    runBeside(
        state,
        [&] {
            board->RefreshBoard();
            // Grabbing renders the grid at once, which keeps the painting inside the timed closure
            // instead of leaving it to the event loop.
            benchmark::DoNotOptimize(board->ZQStrGrid1->grab());
        },
        texts);
    int rooms = 0;
    // Header cells share the list with room cells and must not be counted as rooms.
    for (const roomboard::BoardCell& c : board->Cells) rooms += c.IsHeader ? 0 : 1;
    state.counters["rooms"] = rooms;
    if (rooms != kRooms) state.SkipWithError("the board does not show its 20,000 rooms");
}
// Manual time reports the durations handed to the library, not the loop's wall time.
BENCHMARK(BM_FillBoard)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

void BM_Statistics(benchmark::State& state)
{
    zq::Database& db = database();
    const Responders answers;
    std::unique_ptr<TRoomSumForm> form(CreateForm<TRoomSumForm>());
    form->ZQChild->ShowCentred(0);
    const QByteArray text =
        db.Prepared(roomboard::RoomSumStatement(QString(), QStringLiteral(" ORDER BY B.STATUS"))).text.toUtf8();
    runBeside(
        state,
        [&] {
            form->RefreshQuery();
            benchmark::DoNotOptimize(form->DBGrid1->grab());
        },
        {text});
    state.counters["statuses"] = form->Query.RecordCount();
    // Statuses cycle with i % 3, so the 20,000 rooms form groups of 6,667, 6,667 and 6,666, one
    // record each.
    if (form->Query.RecordCount() != 3) state.SkipWithError("the statistics do not show the three statuses");
}
BENCHMARK(BM_Statistics)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

} // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
