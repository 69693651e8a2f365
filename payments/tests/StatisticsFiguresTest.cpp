// The figures of the bill statistics, the bill-line statistics and the receipt ledger, on
// screen, in the printed report and in the export: a room's bills and lines of amounts
// whose binary sum has a tail show, print and export the decimals the amounts add up to.
#include "payments/TClientSumChargeMoneyBillForm.h"
#include "payments/TSumClientPayChargeItemNameForm.h"
#include "payments/TSumClientPayMoneyBillForm.h"

#include "charges/ChargeLedger.h"
#include "charges/tests/LedgerRows.h"
#include "framework/grids/TZQNDBGrid.h"
#include "payments/tests/StatisticsFixture.h"
#include "tests/support/SavedGlobals.h"
#include "tests/support/StatisticsFigures.h"

#include <QPointer>
#include <QAbstractButton>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using stattest::Bill;
using stattest::Line;

// A room of estate 西区 per case, each with one bill and one line per amount.
class StatisticsFigures : public StatisticsTest {
protected:
    // Stores every amount twice, as a paid bill and as that bill's single line, so the bill sums,
    // the line sums and the ledger can all be held against the same expected texts.
    void SetUp() override
    {
        StatisticsTest::SetUp();
        CurrentUserIsAdmin = true;
        zqtest::InstallCatalogue(t);
        // The lines below refer to this type, and the ledger test finds its column by the type's
        // name.
        stattest::AddChargeType(t.db(), "001", "水电类", 1);
        int room = 0;
        for (const zqtest::FigureSum& c : zqtest::FigureSums()) {
            ++room;
            // Padded to eleven digits: room 1 becomes F00000000001. The leading F keeps these
            // records apart from the base fixture's rooms, which start with R and have no bills
            // here, so they add no rows to the sums.
            const QString id = QStringLiteral("F%1").arg(room, 11, 10, QLatin1Char('0'));
            roomtest::AddRoom(t.db(), {id, "002", QStringLiteral("2%1").arg(room, 2, 10, QLatin1Char('0')),
                                       QStringLiteral("住户%1").arg(room), {}, {}, {}});
            int n = 0;
            for (const char* amount : c.amounts) {
                // The room and the running number make the identifier unique: the second amount of
                // room 3 is bill F3-2.
                const QString bill = QStringLiteral("F%1-%2").arg(room).arg(++n);
                stattest::AddBill(t.db(), Bill{bill, id, QStringLiteral("住户%1").arg(room), "已付款", "2024-01-10",
                                               QString::fromLatin1(amount)});
                stattest::AddLine(t.db(), Line{bill, 1, "水费", "001", QString::fromLatin1(amount)});
            }
        }
    }
    // One text per room, in the order the rooms were added; the tests compare whole columns with
    // it, so the row order counts too. Adding as binary numbers would leave tails, as 0.1 + 0.2
    // gives 0.30000000000000004 instead of 0.3.
    static QStringList expected() { return zqtest::FigureSumTexts(); }

    QTemporaryDir dir;
    // Members are built before SetUp runs, so this sees the globals before CurrentUserIsAdmin is
    // changed.
    zqtest::SavedGlobals saved{DatabaseFolder, DataRootFolder, CurrentUserIsAdmin};
};

// Each window of sums opened as the menu opens it on every bill, then printed from its
// default and exported through its catalogue.
TEST_F(StatisticsFigures, TheBillAndLineSumsShowPrintAndExportTheDecimalsOfTheirRows)
{
    // The two windows name their query differently, Query and QySum, so each case brings functions
    // that cast the window and pick out its rows, grid and print button. One set of checks then
    // serves both.
    struct Case {
        const char* name;
        const char* window;
        const char* templateName;
        std::vector<const char*> fields;
        std::function<TZQQuery&(QWidget*)> rows;
        std::function<TZQNDBGrid&(QWidget*)> grid;
        std::function<QAbstractButton*(QWidget*)> print;
    };
    const Case cases[] = {
        {"bill sums", "SumClientPayMoneyBillForm", "物业收费单据统计报表",
         {"CLIENT_PAY_MONEY", "CLIENT_SUM_PAY_MONEY", "CLIENT_REAL_PAY_MONEY"},
         [](QWidget* w) -> TZQQuery& { return static_cast<TSumClientPayMoneyBillForm*>(w)->Query; },
         [](QWidget* w) -> TZQNDBGrid& { return *static_cast<TSumClientPayMoneyBillForm*>(w)->DBGrid1; },
         [](QWidget* w) -> QAbstractButton* { return static_cast<TSumClientPayMoneyBillForm*>(w)->button_print; }},
        {"line sums", "SumClientPayChargeItemNameForm", "物业收费明细统计报表",
         {"CHARGE_MONEY", "CHARGE_SUM_MONEY", "CHARGE_REAL_MONEY"},
         [](QWidget* w) -> TZQQuery& { return static_cast<TSumClientPayChargeItemNameForm*>(w)->QySum; },
         [](QWidget* w) -> TZQNDBGrid& { return *static_cast<TSumClientPayChargeItemNameForm*>(w)->DBGrid1; },
         [](QWidget* w) -> QAbstractButton* { return static_cast<TSumClientPayChargeItemNameForm*>(w)->button_print; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both answers are queued before the window is created: first every row, then the first
        // sort order.
        answers.onDialog(roomtest::FindAllData());
        answers.onDialog(choose(1));
        // The guarded pointer turns null if the window deletes itself, which keeps the check and
        // the later delete valid.
        QPointer<QWidget> form = CreateModuleWindow(QString::fromLatin1(c.window), {});
        ASSERT_TRUE(form);
        show(form);
        // This refers to the window's own query and must not be used after the window is deleted.
        const zq::Dataset& rows = c.rows(form);
        // One row per room however many bills it has, so the amounts have been added up by the
        // time they are read.
        ASSERT_EQ(rows.RecordCount(), int(zqtest::FigureSums().size()));
        zqtest::PrintedFigures printed;
        // Queued before the click, since printing and exporting happen while the click is handled
        // and fill printed. The window's name in the file name gives each case its own workbook.
        answers.onDialog(zqtest::PrintAndExport(answers, QString::fromUtf8(c.templateName),
                                                dir.filePath(QString::fromLatin1(c.window) + ".xlsx"), printed));
        click(c.print(form));
        // The page and column checks below read this result, so the test stops here if the export
        // failed.
        ASSERT_TRUE(printed.sheet.ok);
        zqtest::ExpectPrinted(printed.pageCells(), expected());
        for (const char* field : c.fields) {
            SCOPED_TRACE(field);
            const zq::Field& f = rows.FieldByName(QString::fromLatin1(field));
            // The grid column is looked up by field name, so the check does not depend on the
            // column order.
            EXPECT_EQ(zqtest::ShownColumn(c.grid(form), c.grid(form).ColumnOfField(f.FieldName())), expected()) << "on screen";
            QStringList cells;
            // Takes the dataset's own text of each cell, apart from what the grid shows.
            for (int r = 0; r < rows.RecordCount(); ++r) cells << rows.CellText(r, f);
            EXPECT_EQ(cells, expected()) << "as text";
            // An exported column is found by its heading, so the field's display label has to
            // match the one in the sheet.
            EXPECT_EQ(printed.exportedColumn(f.DisplayLabel, rows.RecordCount()), expected()) << "exported";
        }
        EXPECT_EQ(answers.pendingAnswers(), 0);
        // Each window goes before the next case opens its own.
        delete form.data();
    }
}

// The ledger adds its cells as decimals; its print and its export show the same figures.
TEST_F(StatisticsFigures, TheReceiptLedgerShowsPrintsAndExportsTheDecimalsOfItsLines)
{
    QPointer<TClientSumChargeMoneyBillForm> ledger =
        static_cast<TClientSumChargeMoneyBillForm*>(CreateModuleWindow("ClientSumChargeMoneyBillForm", {}));
    ASSERT_TRUE(ledger);
    show(ledger);
    // Choosing the estate in the tree fills the ledger; all the rooms with bills belong to "002",
    // hence one row per case.
    ledger->ZQTreeView->setCurrentItem(node(*ledger->ZQTreeView, "002"));
    ASSERT_EQ(ledger->Query.RecordCount(), int(zqtest::FigureSums().size()));
    // A missing title gives -1, which the next check stops before it is turned into a field name.
    const int slot = int(ledger->Titles.indexOf(QStringLiteral("水电类金额")));
    ASSERT_GE(slot, 0) << "the type's column";
    // Titles count from 0 and ledger fields from 1, so slot 0 is the first field.
    const QString field = LedgerField(slot + 1);
    EXPECT_EQ(zqtest::ShownColumn(*ledger->DBGrid1, ledger->DBGrid1->ColumnOfField(field)), expected()) << "on screen";

    // Both page layouts must carry the same figures; only the first page of each is read.
    for (const LedgerLayout layout : {LedgerLayout::Landscape, LedgerLayout::Portrait})
        zqtest::ExpectPrinted(ledgertest::FirstPageTexts(ledger->LedgerPrintFor(layout)), expected());

    // Only the sheet is filled here, as no report is printed through the dialog; exportedColumn
    // then works as in the test above.
    zqtest::PrintedFigures exported;
    // In this window button_check is the button that starts the export.
    exported.sheet = zqtest::ExportThrough(answers, ledger->button_check, dir.filePath("ledger.xlsx"));
    ASSERT_TRUE(exported.sheet.ok);
    EXPECT_EQ(exported.exportedColumn(QStringLiteral("水电类金额"), ledger->Query.RecordCount()), expected()) << "exported";
    EXPECT_EQ(answers.pendingAnswers(), 0);
    delete ledger.data();
}

} // namespace
