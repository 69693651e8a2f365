// The figures of the charges-due statistics and of the charges-due ledger, on screen, in
// the printed report and in the ledger's export: a room's charges due of amounts whose binary sum
// has a tail show, print and export the decimals the amounts add up to.
#include "charges/ChargeLedger.h"
#include "charges/TClientMoneyAccountForm.h"
#include "charges/TSumClientOughtMoneyForm.h"
#include "charges/tests/ChargeWindowFixture.h"
#include "charges/tests/LedgerRows.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/print/TPrevForm.h"
#include "rooms/tests/RoomTestSupport.h"
#include "tests/support/SavedGlobals.h"
#include "tests/support/StatisticsFigures.h"

#include <QPointer>
#include <QTemporaryDir>

namespace {

// The rooms R1, R2, R3 and R9, one a case: its amounts as charges due of one period, each
// of an item of its own.
class ChargeFigures : public ChargeWindowTest {
protected:
    void SetUp() override
    {
        ChargeWindowTest::SetUp();
        grantStatisticsAndLedger();
        zqtest::InstallCatalogue(t);
        ledgertest::AddRegions(t.db());
        const char* const rooms[] = {"R1", "R2", "R3", "R9"};
        int room = 0;
        for (const zqtest::FigureSum& c : zqtest::FigureSums()) {
            int item = 0;
            for (const char* amount : c.amounts)
                ledgertest::AddDue(t.db(), {QString::fromLatin1(rooms[room]), QStringLiteral("项目%1").arg(++item), "2024年01月",
                                            QStringLiteral("住户"), QString::fromLatin1(amount)});
            ++room;
        }
    }
    void TearDown() override
    {
        ResetLedgerTitles();
    }

    QTemporaryDir dir;
    zqtest::SavedGlobals saved{DatabaseFolder, DataRootFolder};
};

TEST_F(ChargeFigures, TheStatisticsShowAndPrintTheDecimalsOfTheirChargesDue)
{
    answers.onDialog(roomtest::FindAllData());
    answers.onDialog([](QDialog& d) { d.done(QDialog::Rejected); });
    QPointer<TSumClientOughtMoneyForm> form =
        static_cast<TSumClientOughtMoneyForm*>(CreateModuleWindow("SumClientOughtMoneyForm", {}));
    ASSERT_TRUE(form);
    show(form);
    ASSERT_EQ(form->Query.RecordCount(), int(zqtest::FigureSums().size()));
    zqtest::PrintedFigures printed;
    // Its catalogue has no export.
    answers.onDialog(zqtest::PrintAndExport(answers, QStringLiteral("物业应收费用统计报表"), QString(), printed));
    click(form->button_print);
    const QStringList sums = zqtest::FigureSumTexts();
    for (const char* name : {"CHARGE_MONEY", "CHARGE_OWE_MONEY"}) {
        SCOPED_TRACE(name);
        const zq::Field& f = form->Query.FieldByName(QString::fromLatin1(name));
        EXPECT_EQ(zqtest::ShownColumn(*form->DBGrid1, form->DBGrid1->ColumnOfField(f.FieldName())), sums) << "on screen";
    }
    zqtest::ExpectPrinted(printed.pageCells(), sums);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    delete form.data();
}

TEST_F(ChargeFigures, TheLedgerShowsPrintsAndExportsTheDecimalsOfItsRows)
{
    QPointer<TClientMoneyAccountForm> form =
        static_cast<TClientMoneyAccountForm*>(CreateModuleWindow("ClientMoneyAccountForm", {}));
    ASSERT_TRUE(form);
    show(form);
    ASSERT_EQ(form->Query.RecordCount(), int(zqtest::FigureSums().size()));
    const QStringList sums = zqtest::FigureSumTexts();
    const QString total = LedgerField(LedgerItemColumns + 1);
    EXPECT_EQ(zqtest::ShownColumn(*form->DBGrid1, form->DBGrid1->ColumnOfField(total)), sums) << "on screen";

    for (const LedgerLayout layout : {LedgerLayout::Landscape, LedgerLayout::Portrait})
        zqtest::ExpectPrinted(ledgertest::FirstPageTexts(form->LedgerPrintFor(layout)), sums);

    zqtest::PrintedFigures exported;
    exported.sheet = zqtest::ExportThrough(answers, form->button_check, dir.filePath("ledger.xlsx"));
    ASSERT_TRUE(exported.sheet.ok);
    EXPECT_EQ(exported.exportedColumn(QStringLiteral("合计金额"), form->Query.RecordCount()), sums) << "exported";
    EXPECT_EQ(answers.pendingAnswers(), 0);
    for (TPrevForm* p : form->findChildren<TPrevForm*>()) delete p;
    delete form.data();
}

} // namespace
