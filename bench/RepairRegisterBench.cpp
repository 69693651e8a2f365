// The repair register on SQLite, 50,000 repair requests of 20,000 rooms in 50 estates
// (1,000 requests an estate): the register opened as the menu opens it (its find answered
// with all the data) on the root; timed, a click on one estate until its 1,000 requests
// are drawn with the grid's count footer.
//
// Beside it, the bare SQL of the statement the click ran on a plain sqlite3 connection
// (prepared, every row stepped and every cell read as a value), and a plain Qt program
// doing the whole job (EstatePlainView: the same rows stepped into a table model, a plain
// QTableView shaped like the grid grabbed as the grid is, bench/PlainView.h; its connection
// has just read the root the click comes from, as the register's has). Reports the
// medians (layer_ms, bare_ms) and their ratio. Run with --benchmark_counters_tabular=true.

#include "BenchSupport.h"
#include "InstalledOffice.h"
#include "PlainView.h"

#include "core/Globals.h"
#include "core/MessageHooks.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/TZQChild.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "recordcard/RecordCardFieldTable.h"
#include "recordcard/TRecordCardRegisterForm.h"
#include "records/repairs/ClientDemandDescriptor.h"
#include "schema/SchemaTexts.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include <memory>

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
    db->ExecRaw(QStringLiteral(
                    "WITH RECURSIVE d(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM d WHERE x < %1) "
                    "INSERT INTO ZQ_CLIENT_DEMAND_TABLE (DEMAND_RECORD_ID, ROOM_RECORD_ID, DEMAND_ID, DEMAND_DATE, DEMAND_TIME, "
                    "DEMAND_TEXT_FIELD1, DEMAND_TEXT_FIELD11, DEMAND_NUMBER_FIELD1, DEMAND_NUMBER_FIELD2, DEMAND_NUMBER_FIELD3, "
                    "STATUS, CREATE_NAME, CREATE_DATE) "
                    "SELECT 'N' || substr('000000000000' || x, -12), 'R' || ((x % %2) + 1), printf('2024%06d', x), "
                    "printf('2024-%02d-%02d', (x % 12) + 1, (x % 28) + 1), '09:30', '师傅' || (x % 50), '漏水' || x, "
                    "(x % 97) * 0.25, (x % 13) * 10, CASE WHEN x % 3 = 0 THEN NULL ELSE x % 7 END, "
                    "CASE WHEN x % 2 = 0 THEN '已审核' ELSE '未审核' END, '管理员', '2024-01-01' FROM d")
                    .arg(kRequests)
                    .arg(kRooms));
    t.commit();
    db->ExecRaw(QStringLiteral("ANALYZE"));
    TRecordCardFieldTable(ClientDemandDescriptor()).Seed(true);
    return *db;
}

// What the click is measured beside: the bare select read cell by cell, or a plain Qt
// program doing the whole job (the same rows stepped into a table model and a plain
// QTableView shaped like the grid grabbed as the grid is, bench/PlainView.h).
enum class Beside { Select, PlainView };

void run(benchmark::State& state, Beside beside)
{
    zq::Database& db = database();
    CurrentUserId = QStringLiteral("B01");
    CurrentUserName = QStringLiteral("管理员");
    CurrentUserIsAdmin = true;
    SetMessageResponder([](const MessageRequest&) { return MessageAnswer::Ok; });
    SetModalResponder([](QDialog& d) {
        if (auto* find = dynamic_cast<TZQFindForm*>(&d))
            find->AllDataButton->click();
        else if (auto* sort = dynamic_cast<TSelectItemQueryForm*>(&d)) {
            sort->RadioGroup->SetItemIndex(1);
            sort->accept();
        } else
            d.reject();
    });
    sqlite3* bare = bench::OpenBare(bench::OfficeDatabaseFile());
    std::unique_ptr<TRecordCardRegisterForm> form;
    QString statement, fromStatement;
    long rows = 0;
    QString count;
    std::unique_ptr<bench::PlainList> plain;
    bench::Pair pair;
    pair.run(
        state,
        [&](QElapsedTimer& clock) {
            form.reset();
            TWindowContext context;
            form.reset(qobject_cast<TRecordCardRegisterForm*>(CreateModuleWindow(QStringLiteral("ClientDemandForm"), context)));
            form->resize(1200, 700);
            form->ZQChild->ShowCentred(0);
            QTreeWidgetItem* root = form->TreeView1->topLevelItem(0);
            root->setExpanded(true);
            QTreeWidgetItem* estate = root->child(6);
            // The click starts from the other node, its rows loaded outside the clock.
            form->TreeView1->setCurrentItem(root);
            fromStatement = form->Query.SQL();
            clock.start();
            form->TreeView1->setCurrentItem(estate);
            benchmark::DoNotOptimize(form->DBGrid1->grab());
            count = form->DBGrid1->FooterValue(form->DBGrid1->ColumnOfField(QStringLiteral("DEMAND_ID")));
            rows = form->Query.RecordCount();
            statement = form->Query.SQL();
        },
        [&](QElapsedTimer& clock) {
            const QString text = db.Prepared(statement).text;
            if (beside == Beside::PlainView) {
                // Shaped once on the grid as the first click left it.
                if (!plain) plain = std::make_unique<bench::PlainList>(bare, *form->DBGrid1, statement);
                const QByteArray utf8 = text.toUtf8();
                // It starts where the click starts: its connection has just read the node
                // the click comes from, as the register's has.
                benchmark::DoNotOptimize(bench::ReadAllBare(bare, db.Prepared(fromStatement).text));
                clock.start();
                plain->Show(utf8, true);
                return;
            }
            clock.start();
            benchmark::DoNotOptimize(bench::ReadAllBare(bare, text));
        });
    if (plain && !plain->Matches(*form->DBGrid1)) state.SkipWithError("the plain view shows other cells");
    plain.reset();
    form.reset();
    sqlite3_close(bare);
    state.counters["rows"] = double(rows);
    const long expected = kRequests / kEstates;
    if (rows != expected) state.SkipWithError("the register does not list the estate's requests");
    if (count != QString::number(expected)) state.SkipWithError("no count footer");
    SetModalResponder({});
    SetMessageResponder({});
}

void BM_RegisterEstate(benchmark::State& state) { run(state, Beside::Select); }
BENCHMARK(BM_RegisterEstate)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

void BM_RegisterEstatePlainView(benchmark::State& state) { run(state, Beside::PlainView); }
BENCHMARK(BM_RegisterEstatePlainView)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
