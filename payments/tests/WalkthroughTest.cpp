/*
 * Drives three payment statistics windows through a fixed set of bills and lines, checking row
 * counts, drawn rows and exported sheets on the way. Each dialog's answer is queued before the
 * call or click that opens it, because the test cannot go on while the dialog waits; a dialog
 * opened from another has its answer queued inside the outer one's. The windows are made by
 * CreateModuleWindow and deleted one after another, so each part starts without the last one's. At
 * the end no answer may be left over and ZQ_CLIENT_CHARGE_MONTH_TABLE must be empty.
 */
#include "payments/TClientSumChargeMoneyBillForm.h"
#include "payments/TShowClientPayMoneyBillForm.h"
#include "payments/TShowClientPayMoneyDetailForm.h"
#include "payments/TShowClientPayMoneyForm.h"
#include "payments/TSumClientPayChargeItemNameForm.h"
#include "payments/TSumClientPayMoneyBillForm.h"

#include "core/Registry.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/print/TPrevForm.h"
#include "payments/tests/StatisticsFixture.h"
#include "reports/TSelectPrintTableForm.h"
#include "platform/sheet/SheetReader.h"
#include "tests/support/GridPixels.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

using stattest::Bill;
using stattest::Line;

// A cashier's first look at a month of bills: the three windows as the menu opens them,
// a search, the rows behind a sum, a bill, the print catalogues and the ledger's two
// layouts, and the exports (screenshots: payments-walk-*.png).
class StatisticsWalkthrough : public StatisticsTest {
protected:
    void SetUp() override
    {
        // The base comes first: the database the rows go into belongs to it.
        StatisticsTest::SetUp();
        CurrentUserIsAdmin = true;
        addBills();
        stattest::AddChargeType(t.db(), "001", "水电类", 1);
        stattest::AddChargeType(t.db(), "002", "物业类", 2);
        for (const Line& l : {Line{"B1", 1, "水费", "001", "60"}, Line{"B1", 2, "管理费", "002", "40"},
                              Line{"B2", 1, "水费", "001", "50"}, Line{"B3", 1, "管理费", "002", "30"},
                              Line{"B4", 1, "水费", "001", "20"}, Line{"B5", 1, "管理费", "002", "7"},
                              Line{"B6", 1, "管理费", "002", "40"}})
            stattest::AddLine(t.db(), l);
    }
    // Runs also after a failed ASSERT has left the test early, when "1" may still be stored, and
    // so keeps both settings from reaching later tests.
    void TearDown() override
    {
        CurrentUserIsAdmin = false;
        WriteRegString(QStringLiteral("RepMoneyAccountList"), QString());
    }
    // Looks at the print catalogue, exports the list through it and closes it.
    std::function<void(QDialog&)> catalogue(const QString& shotName, const QString& file)
    {
        // Names are captured by value, as the handler runs after this method has returned.
        return [this, shotName, file](QDialog& d) {
            auto& print = dynamic_cast<TSelectPrintTableForm&>(d);
            show(&print);
            EXPECT_TRUE(print.Button_Excel->isEnabled());
            shot(&print, shotName);
            answers.onDialog([file](QDialog& f) {
                static_cast<QFileDialog&>(f).selectFile(file);
                f.accept();
            });
            click(print.Button_Excel);
            click(print.Button_Close);
        };
    }
    QTemporaryDir dir;
};

TEST_F(StatisticsWalkthrough, TheBillsTheLinesAndTheLedgerOfAMonth)
{
    // The bill statistics, paid bills only, by place.
    answers.onDialog([&](QDialog& d) {
        shot(&d, "stats-walk-1-bill-search");
        roomtest::FindWhere("状态", "等于", "已付款")(d);
    });
    // Both the search and this choice are asked while the window is being made, so both answers
    // are queued before it.
    answers.onDialog(choose(1));
    QPointer<TSumClientPayMoneyBillForm> bills =
        static_cast<TSumClientPayMoneyBillForm*>(CreateModuleWindow("SumClientPayMoneyBillForm", {}));
    ASSERT_TRUE(bills);
    show(bills);
    EXPECT_EQ(bills->Query.RecordCount(), 4);
    shot(bills, "stats-walk-2-bill-sums");
    bills->Query.First();
    answers.onDialog([&](QDialog& d) {
        auto& behind = dynamic_cast<TShowClientPayMoneyBillForm&>(d);
        show(&behind);
        shot(&behind, "stats-walk-3-bills-behind");
        answers.onDialog([&](QDialog& b) {
            show(&b);
            shot(&b, "stats-walk-4-bill");
        });
        click(behind.button_Pay);
        answers.onDialog(catalogue("stats-walk-5-bills-print", dir.filePath("bills.xlsx")));
        click(behind.Button_Print);
    });
    click(bills->SpeedButton2);
    answers.onDialog([&](QDialog& d) {
        EXPECT_EQ(zqtest::DrawnRows(*bills->DBGrid1, 4), 4) << "the sums stay shown behind the catalogue";
        // Builds the handler and runs it at once on the dialog already open, so the row check
        // above happens while the catalogue is still up.
        catalogue("stats-walk-6-bill-sums-print", dir.filePath("sums.xlsx"))(d);
    });
    click(bills->button_print);
    for (const char* file : {"bills.xlsx", "sums.xlsx"}) {
        const zq::SheetResult read = zq::ReadFirstSheet(dir.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(read.Ok()) << file;
        EXPECT_EQ(read.sheet.Cell(0, 0).AsString(), "序号");
    }
    delete bills.data();

    // The bill lines summed by item, the lines behind a sum.
    answers.onDialog(roomtest::FindAllData());
    answers.onDialog(choose(1));
    QPointer<TSumClientPayChargeItemNameForm> lines =
        static_cast<TSumClientPayChargeItemNameForm*>(CreateModuleWindow("SumClientPayChargeItemNameForm", {}));
    ASSERT_TRUE(lines);
    show(lines);
    shot(lines, "stats-walk-7-line-sums");
    answers.onDialog([&](QDialog& d) {
        show(&d);
        shot(&d, "stats-walk-8-lines-behind");
    });
    click(lines->SpeedButton2);
    click(lines->RadioButton4);
    shot(lines, "stats-walk-9-lines");
    answers.onDialog(catalogue("stats-walk-10-lines-print", dir.filePath("lines.xlsx")));
    click(lines->button_print);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("lines.xlsx")));
    delete lines.data();

    // The ledger of 东区 by type, printed both ways and exported.
    QPointer<TClientSumChargeMoneyBillForm> ledger =
        static_cast<TClientSumChargeMoneyBillForm*>(CreateModuleWindow("ClientSumChargeMoneyBillForm", {}));
    ASSERT_TRUE(ledger);
    show(ledger);
    // The ledger is loaded for the node chosen, so the tree is set before the rows are counted.
    ledger->ZQTreeView->setCurrentItem(node(*ledger->ZQTreeView, "001"));
    EXPECT_EQ(ledger->Query.RecordCount(), 4);
    shot(ledger, "stats-walk-11-ledger");
    // The shots are named landscape for "1" and portrait for the empty text, which comes last and
    // leaves the setting cleared.
    for (const QString& stored : {QStringLiteral("1"), QString()}) {
        WriteRegString(QStringLiteral("RepMoneyAccountList"), stored);
        click(ledger->button_print);
        TPrevForm* preview = ledger->findChild<TPrevForm*>();
        ASSERT_TRUE(preview);
        shot(preview, stored.isEmpty() ? "stats-walk-13-ledger-portrait" : "stats-walk-12-ledger-landscape");
        // Deleted before the next round, or findChild could return the old preview instead of the
        // new one.
        delete preview;
    }
    answers.onDialog([&](QDialog& f) {
        static_cast<QFileDialog&>(f).selectFile(dir.filePath("ledger.xlsx"));
        f.accept();
    });
    click(ledger->button_check);
    const zq::SheetResult read = zq::ReadFirstSheet(dir.filePath("ledger.xlsx"));
    ASSERT_TRUE(read.Ok());
    // Four ledger rows, as counted above, and one heading row.
    EXPECT_EQ(read.sheet.RowCount(), 5);
    delete ledger.data();
    // An expected dialog that never opened leaves its answer in the queue and fails here.
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(stattest::Text(t.db(), "SELECT COUNT(*) FROM ZQ_CLIENT_CHARGE_MONTH_TABLE"), "0") << "nothing written";
}

} // namespace
