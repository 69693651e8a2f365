// The figures of the bill statistics, the bill-line statistics and the receipt ledger, on
// screen, in the printed report and in the export: a room's bills and lines of amounts
// whose binary sum has a tail show, print and export the decimals the amounts add up to.
#include "payments/TClientSumChargeMoneyBillForm.h"
#include "payments/TSumClientPayChargeItemNameForm.h"
#include "payments/TSumClientPayMoneyBillForm.h"

#include "framework/grids/TZQNDBGrid.h"
#include "charges/ChargeLedger.h"
#include "charges/LedgerLayouts.h"
#include "payments/tests/StatisticsFixture.h"
#include "platform/print/BandedReport.h"
#include "tests/support/SavedGlobals.h"
#include "tests/support/StatisticsFigures.h"

#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using stattest::Bill;
using stattest::Line;

// A room of estate 西区 per case, each with one bill and one line per amount.
class StatisticsFigures : public StatisticsTest {
protected:
    void SetUp() override
    {
        StatisticsTest::SetUp();
        CurrentUserIsAdmin = true;
        zqtest::InstallCatalogue(t);
        stattest::AddChargeType(t.db(), "001", "水电类", 1);
        int room = 0;
        for (const zqtest::FigureSum& c : zqtest::FigureSums()) {
            ++room;
            const QString id = QStringLiteral("F%1").arg(room, 11, 10, QLatin1Char('0'));
            roomtest::AddRoom(t.db(), {id, "002", QStringLiteral("2%1").arg(room, 2, 10, QLatin1Char('0')),
                                       QStringLiteral("住户%1").arg(room), {}, {}, {}});
            int n = 0;
            for (const char* amount : c.amounts) {
                const QString bill = QStringLiteral("F%1-%2").arg(room).arg(++n);
                stattest::AddBill(t.db(), Bill{bill, id, QStringLiteral("住户%1").arg(room), "已付款", "2024-01-10",
                                               QString::fromLatin1(amount)});
                stattest::AddLine(t.db(), Line{bill, 1, "水费", "001", QString::fromLatin1(amount)});
            }
        }
    }
    static QStringList expected() { return zqtest::FigureSumTexts(); }
    static QStringList tails(const QStringList& texts) { return zqtest::BinaryTails(texts); }
    // The grid's column of `field`, the printed page's cells and the exported column under
    // the field's caption show the cases' sums, row by row.
    void expectEverywhere(const TZQNDBGrid& grid, const zq::Dataset& rows, const char* field,
                          const zqtest::PrintedFigures& printed)
    {
        SCOPED_TRACE(field);
        const zq::Field& f = rows.FieldByName(QString::fromLatin1(field));
        EXPECT_EQ(zqtest::ShownColumn(grid, grid.ColumnOfField(f.FieldName())), expected()) << "on screen";
        QStringList cells;
        for (int r = 0; r < rows.RecordCount(); ++r) cells << rows.CellText(r, f);
        EXPECT_EQ(cells, expected()) << "as text";
        for (const QString& sum : expected()) EXPECT_TRUE(printed.pageCells().contains(sum)) << "printed " << sum.toStdString();
        EXPECT_EQ(tails(printed.pageCells()), QStringList()) << "printed";
        EXPECT_EQ(printed.exportedColumn(f.DisplayLabel, rows.RecordCount()), expected()) << "exported";
    }

    QTemporaryDir dir;
    zqtest::SavedGlobals saved{DatabaseFolder, DataRootFolder, CurrentUserIsAdmin};
};

TEST_F(StatisticsFigures, TheBillSumsShowPrintAndExportTheDecimalsOfTheirBills)
{
    answers.onDialog(roomtest::FindAllData());
    answers.onDialog(choose(1));
    QPointer<TSumClientPayMoneyBillForm> form =
        static_cast<TSumClientPayMoneyBillForm*>(CreateModuleWindow("SumClientPayMoneyBillForm", {}));
    ASSERT_TRUE(form);
    show(form);
    ASSERT_EQ(form->Query.RecordCount(), int(zqtest::FigureSums().size()));
    zqtest::PrintedFigures printed;
    answers.onDialog(zqtest::PrintAndExport(answers, QStringLiteral("物业收费单据统计报表"), dir.filePath("sums.xlsx"), printed));
    click(form->button_print);
    ASSERT_TRUE(printed.sheet.ok);
    for (const char* field : {"CLIENT_PAY_MONEY", "CLIENT_SUM_PAY_MONEY", "CLIENT_REAL_PAY_MONEY"})
        expectEverywhere(*form->DBGrid1, form->Query, field, printed);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    delete form.data();
}

TEST_F(StatisticsFigures, TheLineSumsShowPrintAndExportTheDecimalsOfTheirLines)
{
    answers.onDialog(roomtest::FindAllData());
    answers.onDialog(choose(1));
    QPointer<TSumClientPayChargeItemNameForm> form =
        static_cast<TSumClientPayChargeItemNameForm*>(CreateModuleWindow("SumClientPayChargeItemNameForm", {}));
    ASSERT_TRUE(form);
    show(form);
    ASSERT_EQ(form->QySum.RecordCount(), int(zqtest::FigureSums().size()));
    zqtest::PrintedFigures printed;
    answers.onDialog(zqtest::PrintAndExport(answers, QStringLiteral("物业收费明细统计报表"), dir.filePath("lines.xlsx"), printed));
    click(form->button_print);
    ASSERT_TRUE(printed.sheet.ok);
    for (const char* field : {"CHARGE_MONEY", "CHARGE_SUM_MONEY", "CHARGE_REAL_MONEY"})
        expectEverywhere(*form->DBGrid1, form->QySum, field, printed);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    delete form.data();
}

// The ledger adds its cells as decimals; its print and its export show the same figures.
TEST_F(StatisticsFigures, TheReceiptLedgerShowsPrintsAndExportsTheDecimalsOfItsLines)
{
    QPointer<TClientSumChargeMoneyBillForm> ledger =
        static_cast<TClientSumChargeMoneyBillForm*>(CreateModuleWindow("ClientSumChargeMoneyBillForm", {}));
    ASSERT_TRUE(ledger);
    show(ledger);
    ledger->ZQTreeView->setCurrentItem(node(*ledger->ZQTreeView, "002"));
    ASSERT_EQ(ledger->Query.RecordCount(), int(zqtest::FigureSums().size()));
    const int slot = int(ledger->Titles.indexOf(QStringLiteral("水电类金额")));
    ASSERT_GE(slot, 0) << "the type's column";
    const QString field = LedgerField(slot + 1);
    EXPECT_EQ(zqtest::ShownColumn(*ledger->DBGrid1, ledger->DBGrid1->ColumnOfField(field)), expected()) << "on screen";

    for (const LedgerLayout layout : {LedgerLayout::Landscape, LedgerLayout::Portrait}) {
        zq::BandedReport report;
        ASSERT_GE(PrepareLedgerReport(report, ledger->LedgerPrintFor(layout)), 1);
        QStringList printed;
        for (const zq::PlacedText& p : report.PageTexts(1)) printed << p.Text;
        for (const QString& sum : expected()) EXPECT_TRUE(printed.contains(sum)) << "printed " << sum.toStdString();
        EXPECT_EQ(tails(printed), QStringList()) << "printed";
    }

    const QString xlsx = dir.filePath("ledger.xlsx");
    answers.onDialog([&](QDialog& f) {
        static_cast<QFileDialog&>(f).selectFile(xlsx);
        f.accept();
    });
    click(ledger->button_check);
    zqtest::PrintedFigures exported;
    exported.sheet = sheettest::readXlsx(xlsx);
    ASSERT_TRUE(exported.sheet.ok);
    EXPECT_EQ(exported.exportedColumn(QStringLiteral("水电类金额"), ledger->Query.RecordCount()), expected()) << "exported";
    EXPECT_EQ(answers.pendingAnswers(), 0);
    delete ledger.data();
}

} // namespace
