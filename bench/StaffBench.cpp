// The staff windows on a large company: 20,000 employees in 500 departments (50 on the
// first level with 9 below each), on an installed SQLite database, offscreen:
//
// - NodeSwitch: the employee register moving between two first-level departments (400
//   employees each with their sub-departments): the tree's selection, the list's
//   statement, the open, the grid laid out, one frame drawn;
// - PickerRootList: the employee picker reading every employee for the company root
//   (20,000 rows with their departments' names), one frame drawn.
//
// Each beside what a plain Qt program does for the same rows: the bare SQL of the same
// statement (as the connection runs it) stepped through the sqlite3 C API, every cell read
// into a table model as the value a program holding Qt types keeps, and one frame of a plain
// QTableView over it drawn, shaped and painted as the grid (bench/PlainView.h). Each reports
// the medians of its runs (layer_ms, bare_ms) and their ratio. Run with
// --benchmark_counters_tabular=true.

#include "BenchSupport.h"
#include "PlainView.h"
#include "InstalledOffice.h"

#include "core/Globals.h"
#include "core/MessageHooks.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "recordcard/RecordCardFieldTable.h"
#include "schema/SchemaTexts.h"
#include "staff/EmployeeCard.h"
#include "staff/TEmployeeForm.h"
#include "staff/TSelectEmployeeForm.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kFirstLevel = 50;
constexpr int kSecondLevel = 9;
constexpr int kEmployees = 20000;

zq::Database& database()
{
    static zq::Database* db = nullptr;
    if (db) return *db;
    db = &bench::InstallOffice();
    zq::Transaction t(*db);
    db->Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME) "
                            "VALUES ('G001', 'G002', 1, '金桥物业')"));
    QStringList codes;
    for (int i = 1; i <= kFirstLevel; ++i) {
        const QString code = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        db->Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME) "
                                "VALUES (:C, 'G001', :O, :N)"),
                 {{QStringLiteral("C"), code}, {QStringLiteral("O"), i}, {QStringLiteral("N"), QStringLiteral("部门%1").arg(i)}});
        codes << code;
        for (int k = 1; k <= kSecondLevel; ++k) {
            const QString child = code + QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'));
            db->Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME) "
                                    "VALUES (:C, :P, :O, :N)"),
                     {{QStringLiteral("C"), child},
                      {QStringLiteral("P"), code},
                      {QStringLiteral("O"), k},
                      {QStringLiteral("N"), QStringLiteral("小组%1-%2").arg(i).arg(k)}});
            codes << child;
        }
    }
    for (int e = 0; e < kEmployees; ++e) {
        const QString number = QStringLiteral("%1").arg(e + 1, 5, 10, QLatin1Char('0'));
        db->Exec(QStringLiteral("INSERT INTO ZQ_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
                                "EMPLOYEE_NAME, EMPLOYEE_ORDER_ID, EMPLOYEE_TEXT_FIELD1, EMPLOYEE_NUMBER_FIELD1) "
                                "VALUES (:C, :R, :I, :N, :O, :S, :M)"),
                 {{QStringLiteral("C"), codes[e % codes.size()]},
                  {QStringLiteral("R"), QStringLiteral("25%1").arg(e, 10, 10, QLatin1Char('0'))},
                  {QStringLiteral("I"), number},
                  {QStringLiteral("N"), QStringLiteral("员工%1").arg(e)},
                  {QStringLiteral("O"), e},
                  {QStringLiteral("S"), e % 2 ? QStringLiteral("男") : QStringLiteral("女")},
                  {QStringLiteral("M"), 100.5 + e % 7}});
    }
    t.commit();
    TRecordCardFieldTable(EmployeeCard()).Seed(true);
    db->ExecRaw(QStringLiteral("ANALYZE"));
    CurrentUserId = QStringLiteral("ADM");
    CurrentUserName = QStringLiteral("管理员");
    CurrentUserIsAdmin = true;
    CompanyName = QStringLiteral("金桥物业");
    ServerToday();
    return *db;
}

QTreeWidgetItem* node(TZQTreeView& tree, const QString& code)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if (tree.NodeId(*it) == code) return *it;
    return nullptr;
}

// The sort question of the register's first opening is left without a choice.
void answerWithoutChoice()
{
    SetModalResponder([](QDialog& d) { d.done(QDialog::Rejected); });
}

void BM_NodeSwitch(benchmark::State& state)
{
    database();
    answerWithoutChoice();
    std::unique_ptr<TEmployeeForm> form(CreateForm<TEmployeeForm>());
    form->show();
    QApplication::processEvents();
    TZQTreeView& tree = *form->ZQTreeView;
    QTreeWidgetItem* a = node(tree, QStringLiteral("010"));
    QTreeWidgetItem* b = node(tree, QStringLiteral("030"));
    sqlite3* bare = bench::OpenBare(bench::OfficeDatabaseFile());
    bench::PlainList plain(bare, *form->DBGrid1, form->Query.SQL());
    bool toA = true;
    QString lastSql;
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            QTreeWidgetItem* target = toA ? a : b;
            toA = !toA;
            clock.start();
            tree.setCurrentItem(target);
            form->DBGrid1->viewport()->repaint();
            lastSql = form->Query.SQL();
        },
        [&](QElapsedTimer& clock) {
            const QByteArray text = bench::PlainList::Text(lastSql.isEmpty() ? form->Query.SQL() : lastSql);
            clock.start();
            plain.Show(text);
        });
    state.counters["rows"] = form->Query.RecordCount();
    if (!plain.Matches(*form->DBGrid1)) state.SkipWithError("the plain view shows other cells");
    sqlite3_close(bare);
    SetModalResponder({});
}
BENCHMARK(BM_NodeSwitch)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

void BM_PickerRootList(benchmark::State& state)
{
    database();
    TSelectEmployeeForm picker;
    picker.Create();
    picker.show();
    QApplication::processEvents();
    sqlite3* bare = bench::OpenBare(bench::OfficeDatabaseFile());
    bench::PlainList plain(bare, *picker.DBGrid, picker.EmployeeList.SQL());
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            clock.start();
            // The box's click reads the list again, for the root and its whole subtree.
            picker.CheckBox1Click();
            picker.DBGrid->viewport()->repaint();
        },
        [&](QElapsedTimer& clock) {
            const QByteArray text = bench::PlainList::Text(picker.EmployeeList.SQL());
            clock.start();
            plain.Show(text);
        });
    state.counters["rows"] = picker.EmployeeList.RecordCount();
    if (!plain.Matches(*picker.DBGrid)) state.SkipWithError("the plain view shows other cells");
    sqlite3_close(bare);
    picker.hide();
}
BENCHMARK(BM_PickerRootList)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    zq::Database::Remove(QStringLiteral("ZQRoomDataBase"));
    return 0;
}
