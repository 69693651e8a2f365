// The bill register and the reversal of a paid bill, on SQLite:
//
// - OpenEstate: the register opened as the menu opens it (its find answered with all the
//   data, the order with the first choice), then, timed, a click on an estate of 1,000
//   rooms with 12 bills each (12,000 bills) until the list is drawn with its footers (the
//   count and the five amounts). Beside it, the bare SQL of the same statement on a plain sqlite3
//   connection: prepared, every row stepped and every cell read as a value.
// - ReverseBill: the status button of a room's bill list taking a paid 10-line bill of a
//   room with ten years of monthly bills back to "待收款" (each line's charge due summed
//   again over the room's 1,200 lines, the room's balance, the bill). Beside it, the bare
//   statements of the same writes in one transaction on a plain sqlite3 connection.
//
// Reports the medians (layer_ms, bare_ms) and their ratio. Run with
// --benchmark_counters_tabular=true.

#include "OffscreenMain.h"
#include "BenchSupport.h"
#include "InstalledOffice.h"

#include "core/Globals.h"
#include "core/MessageHooks.h"
#include "core/TZQQuery.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQTreeView.h"
#include "payments/BillLists.h"
#include "payments/BillStatus.h"
#include "payments/TClientPayMoneyForm.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "schema/SchemaTexts.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include <memory>

namespace {

// Bills go to rooms R000000 to R000999; room R001000, one past this count, is kept for the
// reversal.
constexpr int kRooms = 1000;
// Bill i belongs to room i / 12 and falls i % 12 months after January 2024: bill 25 is room
// R000002's, dated 2024-02-15.
constexpr int kBillsPerRoom = 12;
constexpr int kMonths = 120; // the room whose bill is reversed: ten years
constexpr int kLines = 10;

// Fills the office database on the first call and hands the same one to both benchmarks
// afterwards, so neither may leave behind changes that the other counts on.
zq::Database& database()
{
    static zq::Database* db = nullptr;
    if (db) return *db;
    db = &bench::InstallOffice();
    // One transaction around all the inserts, so that the thousands of rows cost a single commit.
    zq::Transaction t(*db);
    db->ExecRaw(QStringLiteral("INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) "
                               "VALUES ('001', 'G001', '小区1', 1)"));
    // Makes 1,001 rooms, i from 0 to 1000. arg() fills the lowest-numbered marker, so with one
    // argument only %1 is replaced and the %06d reaches SQLite's printf as written.
    db->ExecRaw(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1) "
        "INSERT INTO ZQ_ROOM_TABLE (ROOM_RECORD_ID, ROOM_TYPE_ID, ROOM_ID, CLIENT_NAME, ROOM_ORDER, ROOM_ADD, "
        "CLIENT_PAY_SURPLUS) SELECT printf('R%06d', i), '001', printf('%d', 1000 + i), '住户' || i, printf('%06d', i), "
        "'小区1', 0 FROM n")
                    .arg(kRooms + 1));
    // The estate's bills.
    db->ExecRaw(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1) "
        "INSERT INTO ZQ_CLIENT_PAY_MASTER_TABLE (PAY_RECORD_ID, ROOM_RECORD_ID, CLIENT_PAY_ID, CLIENT_PAY_DATE, "
        "CLIENT_NAME, CLIENT_PAY_MODEL, CLIENT_PAY_MONEY, CLIENT_PRIOR_SURPLUS, CLIENT_SUM_PAY_MONEY, "
        "CLIENT_REAL_PAY_MONEY, CLIENT_CURRENTLY_SURPLUS, EMPLOYEE_NAME_PAY, STATUS, CREATE_NAME, CREATE_DATE) "
        "SELECT 'P' || substr('00000000000' || i, -11), printf('R%06d', i / %2), '2024' || substr('00000000' || i, -8), "
        "date('2024-01-15', '+' || (i % %2) || ' months'), '住户' || (i / %2), '现金', 100 + i % 97, 0.25, 99.75 + i % 97, "
        "100 + i % 97, 0.25, '收费员', CASE i % 3 WHEN 0 THEN '未审核' WHEN 1 THEN '待收款' ELSE '已付款' END, "
        "'收费员', '2024-01-01' FROM n")
                    .arg(kRooms * kBillsPerRoom)
                    .arg(kBillsPerRoom));
    // The room with ten years of paid monthly bills of ten charges due each.
    const QString room = QStringLiteral("R%1").arg(kRooms, 6, 10, QLatin1Char('0'));
    // Moves the room out of estate '001'; its 120 bills would otherwise join the 12,000 that the
    // register is checked against.
    db->ExecRaw(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET ROOM_TYPE_ID = '002' WHERE ROOM_RECORD_ID = '%1'").arg(room));
    db->ExecRaw(QStringLiteral("INSERT INTO ZQ_ROOM_TYPE_TABLE (ROOM_TYPE_ID, PRIOR_ID, ROOM_TYPE_NAME, ORDER_ID) "
                               "VALUES ('002', 'G001', '小区2', 2)"));
    // Bills M00000000000 to M00000000119, one a month from 2015-01-15, so the last is dated
    // 2024-12-15. Each is for 100, the sum of its ten lines of 10.
    db->ExecRaw(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1) "
        "INSERT INTO ZQ_CLIENT_PAY_MASTER_TABLE (PAY_RECORD_ID, ROOM_RECORD_ID, CLIENT_PAY_ID, CLIENT_PAY_DATE, CLIENT_NAME, "
        "CLIENT_PAY_MONEY, CLIENT_PRIOR_SURPLUS, CLIENT_SUM_PAY_MONEY, CLIENT_REAL_PAY_MONEY, CLIENT_CURRENTLY_SURPLUS, "
        "STATUS) SELECT 'M' || substr('00000000000' || i, -11), '%2', 'M' || substr('00000000000' || i, -11), date('2015-01-15', '+' || i || ' months'), "
        "'住户1000', 100, 0, 100, 100, 0, '已付款' FROM n")
                    .arg(kMonths)
                    .arg(room));
    // Charge i is item i % 10 of month i / 10. For i = 1199 that is month 119: year 2015 + 119 /
    // 12 = 2024, month 119 % 12 + 1 = 12, running from 2024-12-01 to 2024-12-31. The charges start
    // fully paid, which is also the state PayAgain puts back.
    db->ExecRaw(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1) "
        "INSERT INTO ZQ_CLIENT_OUGHT_MONEY_TABLE (CHARGE_OUGHT_ID, ROOM_RECORD_ID, CHARGE_MONTH, CLIENT_NAME, "
        "CHARGE_ITEM_NAME, CHARGE_TYPE_ID, STATUS, CHARGE_START_DATE, CHARGE_END_DATE, CHARGE_MONEY, CHARGE_PAY_MONEY, "
        "CHARGE_OWE_MONEY) SELECT 'O' || substr('00000000000' || i, -11), '%2', (2015 + (i / %3) / 12) || '年' || substr('0' || ((i / %3) % 12 + 1), -2) || '月', "
        "'住户1000', '项目' || (i % %3), '001', '已审核', date('2015-01-01', '+' || (i / %3) || ' months'), "
        "date('2015-01-01', '+' || (i / %3 + 1) || ' months', '-1 day'), 10, 10, 0 FROM n")
                    .arg(kMonths * kLines)
                    .arg(room)
                    .arg(kLines));
    db->ExecRaw(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1) "
        "INSERT INTO ZQ_CLIENT_PAY_DETAIL_TABLE (PAY_RECORD_ID, DETAIL_RECORD_ID, CHARGE_ITEM_NAME, CHARGE_TYPE_ID, "
        "CHARGE_OUGHT_ID, CURRENTLY_PAY_MONEY, CHARGE_REAL_MONEY) SELECT 'M' || substr('00000000000' || (i / %2), -11), i % %2 + 1, "
        "'项目' || (i % %2), '001', 'O' || substr('00000000000' || i, -11), 10, 10 FROM n")
                    .arg(kMonths * kLines)
                    .arg(kLines));
    db->ExecRaw(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                               "DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) "
                               "SELECT 'B01', P.COMPOSE_ID, P.PROGRAM_ID, '是', '是', '是', '是', '是', '是', '是' "
                               "FROM SYS_PROGRAM_TABLE P WHERE P.PROGRAM_NAME = '物业收费单据录入编辑'"));
    t.commit();
    // Gathers the planner's statistics once the rows are committed. They are stored in the file,
    // so the bare connections opened later plan with them too.
    db->ExecRaw(QStringLiteral("ANALYZE"));
    return *db;
}

// The newest of the ten years' bills, M00000000119. The padding to 11 digits has to match the
// substr(..., -11) of the inserts, or no row is found.
const QString kLast = QStringLiteral("M%1").arg(kMonths - 1, 11, 10, QLatin1Char('0'));

void BM_OpenEstate(benchmark::State& state)
{
    zq::Database& db = database();
    CurrentUserId = QStringLiteral("B01");
    CurrentUserName = QStringLiteral("管理员");
    SetMessageResponder([](const MessageRequest&) { return MessageAnswer::Ok; });
    // Dialogs are answered in code because nobody is there to close them. Those other than the
    // find form are simply accepted as they come up.
    SetModalResponder([](QDialog& d) {
        if (auto* find = dynamic_cast<TZQFindForm*>(&d)) find->AllDataButton->click();
        else d.accept();
    });
    // Written out by hand, so it has to follow the filter and order the register uses for a picked
    // estate; otherwise the ratio compares two different queries.
    const QString statement = BillListSelect() + QStringLiteral(" AND SUBSTRING(ROOM_TYPE_ID FROM 1 FOR 3) = '001'") +
                              QStringLiteral(" ORDER BY B.ROOM_ORDER,B.ROOM_ID,A.CLIENT_NAME,A.CLIENT_PAY_DATE,A.CLIENT_PAY_ID");
    // SQLite has no SUBSTRING(x FROM a FOR b), so the bare side takes the text that Prepared gives
    // rather than the statement as written above.
    const QByteArray bareText = db.Prepared(statement).text.toUtf8();
    sqlite3* bare = bench::OpenBare(bench::OfficeDatabaseFile());
    long rows = 0;
    QString footer;
    std::unique_ptr<TClientPayMoneyForm> form;
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            // The register as the menu opens it, on the root; then the clock, and the estate
            // as the clerk picks it in the tree.
            form.reset();
            // The empty reset before this destroys the previous run's register first; with this
            // line alone the new form would be built while the old one still existed.
            form.reset(CreateForm<TClientPayMoneyForm>());
            form->ZQChild->ShowCentred(0);
            QTreeWidgetItem* root = form->ZQTreeView->topLevelItem(0);
            root->setExpanded(true);
            clock.start();
            // Nothing here names the estate: the first child is taken to be '001', and the row
            // count checked after the runs shows if it was not.
            form->ZQTreeView->setCurrentItem(root->child(0));
            // grab() paints the grid into a pixmap at once, which puts the drawing inside the
            // measured time without waiting for the event loop.
            benchmark::DoNotOptimize(form->DBGrid1->grab());
            // Still on the clock, as Pair reads the elapsed time only when the work returns.
            footer = form->DBGrid1->FooterValue(form->DBGrid1->ColumnOfField(QStringLiteral("CLIENT_PAY_MONEY")));
            rows = form->Query.RecordCount();
        },
        [&](QElapsedTimer& clock) {
            clock.start();
            benchmark::DoNotOptimize(bench::ReadAllBare(bare, QString::fromUtf8(bareText)));
        });
    // Destroyed while the responders are still set, so a dialog or message raised on closing would
    // still get its answer.
    form.reset();
    sqlite3_close(bare);
    state.counters["rows"] = double(rows);
    if (rows != kRooms * kBillsPerRoom) state.SkipWithError("the register does not list the estate's bills");
    // An empty footer would mean that the time was taken without the sums it is meant to include.
    if (footer.isEmpty()) state.SkipWithError("no amount footer");
    SetModalResponder({});
    SetMessageResponder({});
}
// Pair sets each iteration's time itself, as the sum of both sides, hence the manual time. With
// five runs the median is the third when sorted.
BENCHMARK(BM_OpenEstate)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// Puts the reversed bill back as paid, outside the clock.
void PayAgain(zq::Database& db)
{
    db.Exec(QStringLiteral("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET STATUS = '已付款' WHERE PAY_RECORD_ID = :ID"), {{"ID", kLast}});
    // Has no WHERE because the charges database() inserts all belong to this one room, at 10 each
    // and fully paid.
    db.Exec(QStringLiteral("UPDATE ZQ_CLIENT_OUGHT_MONEY_TABLE SET CHARGE_PAY_MONEY = 10, CHARGE_OWE_MONEY = 0"));
}

// Both sides reverse the same bill in the same file, through the program's connection and through
// a bare one, so each run first puts the bill back as paid.
void BM_ReverseBill(benchmark::State& state)
{
    zq::Database& db = database();
    CurrentUserName = QStringLiteral("管理员");
    ServerToday();
    SetMessageResponder([](const MessageRequest&) { return MessageAnswer::Ok; });
    // Only the status picker is accepted, with the new status chosen; any other dialog is
    // rejected, so an unexpected question is not silently agreed to.
    SetModalResponder([](QDialog& d) {
        if (auto* picker = dynamic_cast<TSetStatusForm*>(&d)) {
            picker->ComboBox1->setCurrentText(QStringLiteral("待收款"));
            picker->accept();
        } else {
            d.reject();
        }
    });
    TZQQuery bill;
    zq::UpdateSql update;
    bill.UpdateObject = &update;
    bill.SetDatabaseName(zq::kMainDatabase);
    SetUpBillQuery(bill, {});
    bill.UserName = CurrentUserName;
    bill.WorkDate = WorkDate;
    zq::Dataset lines;
    lines.SetDatabaseName(zq::kMainDatabase);
    // The bill list the status button belongs to.
    QWidget list;
    // Holds plain pointers to the list, the query and the lines, which therefore have to live
    // until the last run is over.
    TBillStatusWindow w;
    w.Owner = &list;
    w.Bill = &bill;
    w.Lines = &lines;
    w.LoadLines = true;
    w.VerifyRight = true;
    sqlite3* bare = bench::OpenBare(bench::OfficeDatabaseFile());
    const QString room = QStringLiteral("R%1").arg(kRooms, 6, 10, QLatin1Char('0'));
    bool reversed = true;
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            // The run before, on either side, left the bill at "待收款". It has to be paid again
            // before the query below reads it, or there is nothing to reverse.
            PayAgain(db);
            bill.CloseQuery();
            bill.SetSQL(BillListSelect() + QStringLiteral(" AND A.PAY_RECORD_ID = :ID"));
            bill.ParamByName(QStringLiteral("ID")).SetAsString(kLast);
            bill.OpenWithHooks();
            clock.start();
            // The call stands left of && so that it runs every time; the other way round, one
            // failure would skip the work in all later runs and time nothing.
            reversed = ChangeListedBillStatus(w) && reversed;
        },
        [&](QElapsedTimer& clock) {
            PayAgain(db);
            clock.start();
            // The same writes: each line's charge due summed again, the bill, the room's balance.
            sqlite3_exec(bare, "BEGIN", nullptr, nullptr, nullptr);
            // Sums what other paid bills gave to the charge: ?1 is the room, ?2 the charge, ?3 the
            // bill left out. The sum is written twice because an UPDATE's right-hand sides see the
            // row's old values. With no other bill, SUM is null and COALESCE makes it 0, so the
            // charge ends with 0 paid and 10 - 0 = 10 owing.
            const QByteArray sum =
                QStringLiteral("UPDATE ZQ_CLIENT_OUGHT_MONEY_TABLE SET CHARGE_PAY_MONEY = (SELECT COALESCE(SUM("
                               "D.CURRENTLY_PAY_MONEY), 0) FROM ZQ_CLIENT_PAY_DETAIL_TABLE D, ZQ_CLIENT_PAY_MASTER_TABLE M "
                               "WHERE D.PAY_RECORD_ID = M.PAY_RECORD_ID AND M.ROOM_RECORD_ID = ?1 AND D.CHARGE_OUGHT_ID = ?2 "
                               "AND M.PAY_RECORD_ID <> ?3 AND M.STATUS = '已付款'), CHARGE_OWE_MONEY = CHARGE_MONEY - (SELECT "
                               "COALESCE(SUM(D.CURRENTLY_PAY_MONEY), 0) FROM ZQ_CLIENT_PAY_DETAIL_TABLE D, "
                               "ZQ_CLIENT_PAY_MASTER_TABLE M WHERE D.PAY_RECORD_ID = M.PAY_RECORD_ID AND M.ROOM_RECORD_ID = ?1 "
                               "AND D.CHARGE_OUGHT_ID = ?2 AND M.PAY_RECORD_ID <> ?3 AND M.STATUS = '已付款') "
                               "WHERE ROOM_RECORD_ID = ?1 AND CHARGE_OUGHT_ID = ?2")
                    .toUtf8();
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(bare, sum.constData(), -1, &st, nullptr);
            const QByteArray roomText = room.toUtf8();
            const QByteArray billText = kLast.toUtf8();
            for (int i = 0; i < kLines; ++i) {
                // The last bill's charges: (120 - 1) * 10 + i gives O00000001190 to O00000001199.
                const QByteArray ought = QStringLiteral("O%1").arg((kMonths - 1) * kLines + i, 11, 10, QLatin1Char('0')).toUtf8();
                sqlite3_bind_text(st, 1, roomText.constData(), -1, SQLITE_STATIC);
                // SQLITE_STATIC makes no copy, so the bytes must last through the step; ought is
                // made anew in each pass and bound again before the next one.
                sqlite3_bind_text(st, 2, ought.constData(), -1, SQLITE_STATIC);
                sqlite3_bind_text(st, 3, billText.constData(), -1, SQLITE_STATIC);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            // The old and the new bill amounts balance, so the room's surplus is set to itself:
            // the value stays, but the row is still written, as the comparison needs.
            const QByteArray rest =
                QStringLiteral("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET CLIENT_PRIOR_SURPLUS = 0, CLIENT_CURRENTLY_SURPLUS = 0, "
                               "CLIENT_REAL_PAY_MONEY = CLIENT_SUM_PAY_MONEY, STATUS = '待收款' WHERE PAY_RECORD_ID = '%1' "
                               "AND STATUS = '已付款'; UPDATE ZQ_ROOM_TABLE SET CLIENT_PAY_SURPLUS = CLIENT_PAY_SURPLUS "
                               "WHERE ROOM_RECORD_ID = '%2'; COMMIT")
                    .arg(kLast, room)
                    .toUtf8();
            // Runs the three statements in order, with the COMMIT last, so the cost of committing
            // counts in the bare time.
            sqlite3_exec(bare, rest.constData(), nullptr, nullptr, nullptr);
        });
    sqlite3_close(bare);
    if (!reversed) state.SkipWithError("the bill was not reversed");
    // The responders are global; emptying them keeps these answers from reaching whatever runs
    // next.
    SetModalResponder({});
    SetMessageResponder({});
}
BENCHMARK(BM_ReverseBill)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();

} // namespace

// The BENCHMARK lines have registered both benchmarks during static initialisation, before main
// starts.
int main(int argc, char** argv) { return bench::RunOffscreen(argc, argv); }
