// The room register's batch operations on SQLite, each beside the bare inserts of the
// same rows:
//
// - CopyBuilding: "批量复制" of a building of 1,200 rooms under its estate, from the
//   copy's first node row to the last room saved (the clerk's answers are given at once).
//   Beside it, a bare sqlite3 connection inserts the new node and the same 1,200 room rows
//   with one prepared statement in one transaction; CopyBuildingWholeJob beside a bare
//   program doing the whole copy (the node, the source rooms read, each room's new
//   identifier looked for, the room inserted and read back, one transaction).
// - ImportRows: "开始导入" of a workbook of 999 rows of five columns into an empty
//   building, with the mapping already stored, from the button to the end of the run.
//   Beside it, the bare inserts of the 999 rooms the import writes. A node gives out at most
//   999 order numbers, one a room, so a full node is the most one import can file.
//
// What each run made is deleted before the next, outside the time. Reports the medians
// (layer_ms, bare_ms) and their ratio. Run with --benchmark_counters_tabular=true.

#include "OffscreenMain.h"
#include "BenchSupport.h"

#include "core/Globals.h"
#include "core/MessageHooks.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/sheet/XlsxWriter.h"
#include "rooms/TRegionPickerForm.h"
#include "rooms/TRoomForm.h"
#include "rooms/TSelectRoomExcelFieldForm.h"
#include "rooms/TSelectRoomExcelIntoForm.h"
#include "rooms/TSetRoomTypeForm.h"
#include "schema/SchemaTexts.h"
#include "shell/TErrorMsgForm.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidgetItemIterator>

#include <memory>

namespace {

// More than the 999 order numbers a node has, so 201 of the rooms go without one.
constexpr int kCopyRooms = 1200;
constexpr int kImportRows = 999;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString databaseFolder() { return QDir(folder().path()).filePath(QStringLiteral("Database")); }
QString databaseFile() { return QDir(databaseFolder()).filePath(QStringLiteral("ZQRoom.db")); }

// 阳光小区 001 with A栋 001001 (1,200 rooms) and the empty 二期 001002, the import's node.
zq::Database& database()
{
    // Built by the first benchmark that runs and shared by the others, which is why each deletes
    // what it made before it ends.
    static zq::Database* db = nullptr;
    if (db) return *db;
    qputenv("ZQROOM_CONF", QDir(folder().path()).filePath(QStringLiteral("zqroom.conf")).toUtf8());
    zq::Installer::CreateSqlite(databaseFolder(), SchemaTexts());
    zq::AliasConfig c;
    c.driver = QStringLiteral("SQLITE");
    c.path = databaseFolder();
    db = &zq::Database::OpenWith(zq::kMainDatabase, c);
    zq::Transaction t(*db);
    // A code has three digits a level and starts with its parent's code, so 001001 lies under 001;
    // selectNode relies on that to find the ancestors.
    db->ExecRaw(QStringLiteral("INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) VALUES "
                               "('001', 'G001', '阳光小区', 1), ('001001', '001', 'A栋', 1), ('001002', '001', '二期', 2)"));
    // Room 1 becomes S00001 with order 001001001 and area 81; rooms 1000 to 1200 get an empty
    // order. arg() takes printf's '%03d' for its own %3, but a single arg() replaces just the
    // lowest marker, %1. A second arg() chained here would overwrite the '%03d'.
    db->ExecRaw(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO ZQ_ROOM_TABLE (ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, CLIENT_NAME, ROOM_ORDER, ROOM_ADD, "
                               "ROOM_BUILD_AREA, ROOM_DATE_FIELD1, ROOM_TEXT_FIELD4, STATUS, CLIENT_PAY_SURPLUS, CREATE_NAME, CREATE_DATE) "
                               "SELECT printf('S%05d', i), '001001', printf('%04d', i), '住户' || i, CASE WHEN i <= 999 THEN printf('001001%03d', i) ELSE '' END, "
                               "'阳光小区A栋', 80 + i % 40, '2024-01-01', printf('139%08d', i), '入住', 12.5, '管理员', '2024-01-01' FROM n")
                    .arg(kCopyRooms));
    // The second column repeats the heads BM_ImportRows writes into its workbook, in the same
    // order; a head changed there has to be changed here too.
    db->ExecRaw(QStringLiteral("INSERT INTO ZQ_INTO_ROOM_FIELD_TABLE (TABLE_FIELD_NAME, EXCEL_FIELD_NAME, FIELD_ORDER) VALUES "
                               "('ROOM_ID', '房号', 0), ('CLIENT_NAME', '住户', 1), ('ROOM_BUILD_AREA', '面积', 2), "
                               "('ROOM_DATE_FIELD1', '入住日期', 3), ('ROOM_TEXT_FIELD4', '电话', 4)"));
    // The rights belong to B01, the user openRegister sets as the current one.
    db->ExecRaw(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                               "DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) "
                               "VALUES ('B01', 1, 1, '是', '是', '是', '是', '是', '是', '是')"));
    t.commit();
    // Gathers the planner's statistics once the rows are in; run on empty tables it would have
    // nothing to count.
    db->ExecRaw(QStringLiteral("ANALYZE"));
    return *db;
}

// Walks the tree until a code matches and gives null when none does, which callers must expect.
QTreeWidgetItem* node(TZQTreeView* tree, const QString& code)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (tree->NodeId(*it) == code) return *it;
    return nullptr;
}

void selectNode(TZQTreeView* tree, const QString& code)
{
    // For 001001 this expands 001 and stops, since the node's own length ends the loop; for 001 it
    // expands nothing. The ancestors go first, top down, so that children a tree adds on expansion
    // are there when the next level is looked up.
    for (int len = 3; len < code.size(); len += 3)
        if (QTreeWidgetItem* p = node(tree, code.left(len))) p->setExpanded(true);
    tree->setCurrentItem(node(tree, code));
}

// The clerk's answers: every question Yes, the batch menu's entry, A栋 as the copy's
// source, the new node's name and position, the stored mapping as it is.
struct Clerk {
    int entry = 2;
    QString nodeName;
    // Follows the 1 and 2 that the seeded nodes under 001 already hold.
    int position = 3;
    void install()
    {
        SetMessageResponder([](const MessageRequest& r) {
            return r.kind == MessageKind::Question ? MessageAnswer::Yes : MessageAnswer::Ok;
        });
        // The responder keeps a pointer to this Clerk and reads its fields when a dialog opens. A
        // new nodeName therefore takes effect without another install(), but the Clerk must live
        // until the responder is replaced.
        SetModalResponder([this](QDialog& d) {
            if (auto* find = dynamic_cast<TZQFindForm*>(&d)) return find->AllDataButton->click();
            if (auto* menu = dynamic_cast<TSelectItemQueryForm*>(&d)) {
                menu->RadioGroup->SetItemIndex(entry - 1);
                return menu->Button_ok->click();
            }
            if (auto* source = dynamic_cast<TSelectCopyRegionForm*>(&d)) {
                selectNode(source->ZQTreeView1, QStringLiteral("001001"));
                return source->Button_ok->click();
            }
            if (auto* editor = dynamic_cast<TSetRoomTypeForm*>(&d)) {
                editor->ZQEdit1->setText(nodeName);
                editor->ZQEdit2->setText(QString::number(position));
                return editor->Button_Save->click();
            }
            if (auto* mapping = dynamic_cast<TSelectRoomExcelFieldForm*>(&d)) return mapping->Button_ok->click();
            // A dialog not foreseen above is turned down, so the run goes on instead of waiting
            // for a clerk.
            d.reject();
        });
    }
};

std::unique_ptr<TRoomForm> openRegister()
{
    CurrentUserId = QStringLiteral("B01");
    CurrentUserName = QStringLiteral("管理员");
    std::unique_ptr<TRoomForm> form(CreateForm<TRoomForm>());
    form->ZQChild->ShowCentred(0);
    return form;
}

// The order is a contract: the rows given to bareInsert list their values in it, and bareCopy
// overwrites columns by their position in it. A column added or moved means changing those places
// and the thirteen question marks.
const char* kRoomColumns = "ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, CLIENT_NAME, ROOM_ORDER, ROOM_ADD, ROOM_BUILD_AREA, "
                           "ROOM_DATE_FIELD1, ROOM_TEXT_FIELD4, STATUS, CLIENT_PAY_SURPLUS, CREATE_NAME, CREATE_DATE";

// The bare inserts of `rooms` rows in one transaction: 13 columns a room.
template <class RowOf>
void bareInsert(sqlite3* bare, int rooms, RowOf rowOf)
{
    // Takes the write lock at once, and keeps the rows in one commit rather than one for each row.
    sqlite3_exec(bare, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const QByteArray sql = QStringLiteral("INSERT INTO ZQ_ROOM_TABLE (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)")
                               .arg(QString::fromLatin1(kRoomColumns))
                               .toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(bare, sql.constData(), int(sql.size()), &st, nullptr);
    for (int i = 0; i < rooms; ++i) {
        const std::vector<zq::Value> row = rowOf(i);
        for (int c = 0; c < int(row.size()); ++c) bench::BindBare(st, c + 1, row[c]);
        if (sqlite3_step(st) != SQLITE_DONE) qFatal("bare insert: %s", sqlite3_errmsg(bare));
        // Without the reset the next row's binds would be refused, since the statement has been
        // stepped.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(bare, "COMMIT", nullptr, nullptr, nullptr);
}

// What a plain program does for the whole copy, in one transaction: the new node, the
// source building's rooms read in order, and for each room its new identifier, order number
// and place, a look whether the identifier is taken, the insert and a read-back.
void bareCopy(sqlite3* bare)
{
    sqlite3_exec(bare, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_exec(bare, "INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) "
                       "VALUES ('001003', '001', '副本', 3)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *source = nullptr, *check = nullptr, *insert = nullptr, *back = nullptr;
    // The empty order sorts before any number, so the source starts with rooms 1000 to 1200,
    // followed by 0001. Copy 1 is thus room 1000, and room 0001 becomes copy 202.
    const QByteArray select = QStringLiteral("SELECT %1 FROM ZQ_ROOM_TABLE WHERE ROOM_TYPE_ID = '001001' ORDER BY ROOM_ORDER, ROOM_ID")
                                  .arg(QString::fromLatin1(kRoomColumns))
                                  .toUtf8();
    const QByteArray into = QStringLiteral("INSERT INTO ZQ_ROOM_TABLE (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)")
                                .arg(QString::fromLatin1(kRoomColumns))
                                .toUtf8();
    sqlite3_prepare_v2(bare, select.constData(), -1, &source, nullptr);
    sqlite3_prepare_v2(bare, "SELECT ROOM_RECORD_ID FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = ?", -1, &check, nullptr);
    sqlite3_prepare_v2(bare, into.constData(), -1, &insert, nullptr);
    sqlite3_prepare_v2(bare, "SELECT 1 FROM ZQ_ROOM_TABLE WHERE ROOM_RECORD_ID = ?", -1, &back, nullptr);
    const int columns = sqlite3_column_count(source);
    // The loop inserts into the table it is reading. The new rows carry 001003, so the select's
    // condition on 001001 keeps them from coming back as sources.
    for (int i = 0; sqlite3_step(source) == SQLITE_ROW; ++i) {
        const QByteArray id = QStringLiteral("E24050607%1").arg(i + 1, 7, 10, QLatin1Char('0')).toUtf8();
        // Index 0 gives 001003001 and index 998 gives 001003999; after that the numbers are used
        // up and the order is left empty.
        const QByteArray order = i < 999 ? QStringLiteral("001003%1").arg(i + 1, 3, 10, QLatin1Char('0')).toUtf8() : QByteArray();
        sqlite3_bind_text(check, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        // A row here means a room already has the identifier, as it would if an earlier run's
        // rooms had not been deleted.
        if (sqlite3_step(check) == SQLITE_ROW) qFatal("bare copy: the identifier is taken");
        sqlite3_reset(check);
        // The whole source row is taken over first; the binds below then replace the identifier,
        // node, order, place and surplus, so they have to come after this line.
        for (int c = 0; c < columns; ++c) sqlite3_bind_value(insert, c + 1, sqlite3_column_value(source, c));
        // SQLITE_TRANSIENT makes SQLite copy the bytes, as the array lives for one pass of the
        // loop; the literals below stay put and can be bound as static.
        sqlite3_bind_text(insert, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, "001003", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 5, order.constData(), int(order.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 6, "阳光小区副本", -1, SQLITE_STATIC);
        // The source rooms hold 12.5 in this column; a copied room starts with 0.
        sqlite3_bind_int64(insert, 11, 0);
        if (sqlite3_step(insert) != SQLITE_DONE) qFatal("bare copy: %s", sqlite3_errmsg(bare));
        sqlite3_reset(insert);
        sqlite3_bind_text(back, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(back) != SQLITE_ROW) qFatal("bare copy: the room is not there");
        sqlite3_reset(back);
    }
    for (sqlite3_stmt* st : {source, check, insert, back}) sqlite3_finalize(st);
    sqlite3_exec(bare, "COMMIT", nullptr, nullptr, nullptr);
}

void copyBuilding(benchmark::State& state, bool wholeJob)
{
    zq::Database& db = database();
    Clerk clerk;
    clerk.install();
    std::unique_ptr<TRoomForm> form = openRegister();
    sqlite3* bare = bench::OpenBare(databaseFile());
    // Read once, outside the clock, for the plain inserts; bareCopy does its own reading because
    // that is part of the whole job.
    const zq::ResultRows originals =
        db.Select(QStringLiteral("SELECT %1 FROM ZQ_ROOM_TABLE WHERE ROOM_TYPE_ID = '001001' ORDER BY ROOM_ORDER, ROOM_ID")
                      .arg(QString::fromLatin1(kRoomColumns)));
    // Leaves the seeded nodes and A栋's rooms and nothing else, so the next copy can be filed under
    // 001003 again, the code that both the count and the bare side use.
    auto clean = [&db] {
        db.ExecRaw(QStringLiteral("DELETE FROM ZQ_ROOM_TABLE WHERE ROOM_TYPE_ID NOT IN ('001001')"));
        db.ExecRaw(QStringLiteral("DELETE FROM ZQ_ROOM_TYPE_TABLE WHERE ROOM_TYPE_ID NOT IN ('001', '001001', '001002')"));
    };
    int round = 0;
    long copied = 0;
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            clean();
            form->LastCode.clear();
            selectNode(form->ZQTreeView, QStringLiteral("001"));
            clerk.nodeName = QStringLiteral("副本%1").arg(++round);
            clock.start();
            form->button_save->click();
            copied = db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_TABLE WHERE ROOM_TYPE_ID = '001003'")).toInt();
        },
        [&](QElapsedTimer& clock) {
            clean();
            clock.start();
            if (wholeJob) return bareCopy(bare);
            sqlite3_exec(bare, "INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) "
                               "VALUES ('001003', '001', '副本', 3)",
                         nullptr, nullptr, nullptr);
            bareInsert(bare, kCopyRooms, [&](int i) {
                // A copy, so that the rows read at the start stay as they were for the next run.
                // The indexes are zero-based here: 0, 1, 5 and 10 are parameters 1, 2, 6 and 11 in
                // bareCopy.
                std::vector<zq::Value> row = originals.rows[i];
                row[0] = zq::Value(QStringLiteral("E24050607%1").arg(i + 1, 7, 10, QLatin1Char('0')));
                row[1] = zq::Value(QStringLiteral("001003"));
                row[5] = zq::Value(QStringLiteral("阳光小区副本"));
                row[10] = zq::Value(qint64(0));
                return row;
            });
        });
    clean();
    sqlite3_close(bare);
    state.counters["rooms"] = double(copied);
    // Checks the layer's last run; a copy that stopped early would otherwise pass as a fast one.
    if (copied != kCopyRooms) state.SkipWithError("the copy did not make 1,200 rooms");
    // The form goes while the responders still stand, so a dialog raised on its way out gets an
    // answer.
    form.reset();
    SetModalResponder({});
    SetMessageResponder({});
}
void BM_CopyBuilding(benchmark::State& state) { copyBuilding(state, false); }
BENCHMARK(BM_CopyBuilding)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_CopyBuildingWholeJob(benchmark::State& state) { copyBuilding(state, true); }
BENCHMARK(BM_CopyBuildingWholeJob)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_ImportRows(benchmark::State& state)
{
    zq::Database& db = database();
    const QString workbook = QDir(folder().path()).filePath(QStringLiteral("rooms.xlsx"));
    {
        zq::XlsxWriter sheet(workbook, QStringLiteral("物业"));
        const char* heads[] = {"房号", "住户", "面积", "入住日期", "电话"};
        for (int c = 0; c < 5; ++c) sheet.WriteText(0, c, QString::fromUtf8(heads[c]));
        for (int i = 1; i <= kImportRows; ++i) {
            sheet.WriteText(i, 0, QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0')));
            sheet.WriteText(i, 1, QStringLiteral("住户%1").arg(i));
            sheet.WriteNumber(i, 2, 60 + i % 50 + 0.25);
            // Row 1 gets 2024-02-15 and row 12 gets 2024-01-15, so the month stays between 01 and
            // 12.
            sheet.WriteText(i, 3, QStringLiteral("2024-%1-15").arg(i % 12 + 1, 2, 10, QLatin1Char('0')));
            // Written as a number, while the bare side stores the same digits as text. Eleven
            // digits do not fit a 32-bit integer, hence the double here and the LL there.
            sheet.WriteNumber(i, 4, 13900000000.0 + i);
        }
        sheet.Close();
    }
    Clerk clerk;
    clerk.install();
    std::unique_ptr<TRoomForm> form = openRegister();
    selectNode(form->ZQTreeView, QStringLiteral("001002"));
    sqlite3* bare = bench::OpenBare(databaseFile());
    auto clean = [&db] { db.ExecRaw(QStringLiteral("DELETE FROM ZQ_ROOM_TABLE WHERE ROOM_TYPE_ID = '001002'")); };
    long imported = 0;
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            clean();
            form->LastCode.clear();
            // Reads the node again after the delete, so the register does not hold on to the rooms
            // of the last run.
            form->QueryRooms();
            TSelectRoomExcelIntoForm importer;
            importer.Create();
            importer.RoomTypeId = QStringLiteral("001002");
            // The importer gets the form's own query by pointer, so the form must outlive it; here
            // the importer ends with each run.
            importer.RoomQuery = &form->Query;
            // Takes the first three rules of the form's list, which must hold at least that many
            // for the range to be valid.
            form->Query.SetInsertData(MakeRules<TInsertData>(
                std::vector<TInsertData>(form->RoomInsertData->begin(), form->RoomInsertData->begin() + 3)));
            importer.OpenExcelFile(workbook);
            clock.start();
            importer.Button_Into->click();
            imported = importer.Imported;
        },
        [&](QElapsedTimer& clock) {
            clean();
            clock.start();
            bareInsert(bare, kImportRows, [](int i) {
                // Counts from one to match the workbook's rows: r = 1 gives E2405060700001, order
                // 001002001, area 61.25, date 2024-02-15 and telephone 13900000001.
                const int r = i + 1;
                return std::vector<zq::Value>{zq::Value(QStringLiteral("E24050607%1").arg(r, 5, 10, QLatin1Char('0'))),
                                              zq::Value(QStringLiteral("001002")),
                                              zq::Value(QStringLiteral("R%1").arg(r, 5, 10, QLatin1Char('0'))),
                                              zq::Value(QStringLiteral("住户%1").arg(r)),
                                              zq::Value(QStringLiteral("001002%1").arg(r, 3, 10, QLatin1Char('0'))),
                                              zq::Value(QStringLiteral("阳光小区二期")),
                                              zq::Value(60 + r % 50 + 0.25),
                                              zq::Value(QStringLiteral("2024-%1-15").arg(r % 12 + 1, 2, 10, QLatin1Char('0'))),
                                              zq::Value(QString::number(13900000000LL + r)),
                                              zq::Value(QStringLiteral("未审核")),
                                              zq::Value(qint64(0)),
                                              zq::Value(QStringLiteral("管理员")),
                                              zq::Value(QStringLiteral("2024-05-06"))};
            });
        });
    clean();
    sqlite3_close(bare);
    state.counters["rows"] = double(imported);
    if (imported != kImportRows) state.SkipWithError("the import did not take every row");
    form.reset();
    SetModalResponder({});
    SetMessageResponder({});
}
BENCHMARK(BM_ImportRows)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
