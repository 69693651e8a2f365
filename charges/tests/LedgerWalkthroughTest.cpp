/*
 * Drives two charge windows in one long test and checks record counts, column titles and the
 * stored print layout on the way. SetUp gives three rooms three months of three charges, and the
 * counts checked later follow from that 3 x 3 x 3 grid. Dialog answers are queued before the click
 * that raises the dialog, because a modal dialog holds up the click until it is closed. TearDown
 * frees whichever windows the run got as far as opening.
 */
#include "charges/TClientMoneyAccountForm.h"
#include "charges/TSelectClientOughtChargeItemForm.h"
#include "charges/TSetAccountForm.h"
#include "charges/TSumClientOughtMoneyForm.h"
#include "charges/tests/ChargeWindowFixture.h"
#include "charges/tests/LedgerRows.h"
#include "core/Registry.h"
#include "core/Settings.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/print/TPrevForm.h"
#include "rooms/tests/RoomTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTreeWidgetItem>

namespace {

using ledgertest::AddDue;

// A new clerk's tour: the estate's statistics, one room's charges due, the ledger in every
// view and with the meter columns switched on, and a print in both layouts chosen in the
// preview. Every step is kept as a picture beside the test program.
class LedgerWalkthrough : public ChargeWindowTest {
protected:
    void SetUp() override
    {
        ChargeWindowTest::SetUp();
        grantStatisticsAndLedger();
        ledgertest::AddRegions(t.db());
        const char* months[] = {"2024年01月", "2024年02月", "2024年03月"};
        int reading = 100;
        // Readings run on across months and rooms in steps of 12: R1 has 100 to 112 in January and
        // 112 to 124 in February, and the ninth pass, R3 in March, ends at 208.
        for (const char* room : {"R1", "R2", "R3"}) {
            for (const char* month : months) {
                const QString start = QString::number(reading);
                const QString end = QString::number(reading + 12);
                reading += 12;
                AddDue(t.db(), {room, "A水费", month, QString(), "24", "24", "已审核", start, end, "12"});
                AddDue(t.db(), {room, "B物业费", month, QString(), "80.5", "0", "未审核"});
                AddDue(t.db(), {room, "C电费", month, QString(), "33.3", "10", "已审核", start, end, "37"});
            }
        }
        // AddDue was given a null client name, so the name is copied from the room's row here; a
        // charge whose room has no row would end up with NULL.
        t.db().Exec(QStringLiteral("UPDATE ZQ_CLIENT_OUGHT_MONEY_TABLE SET CLIENT_NAME = (SELECT R.CLIENT_NAME FROM "
                                   "ZQ_ROOM_TABLE R WHERE R.ROOM_RECORD_ID = ZQ_CLIENT_OUGHT_MONEY_TABLE.ROOM_RECORD_ID)"));
    }
    void TearDown() override
    {
        // Previews go first: if the ledger were deleted with them still attached, QObject would
        // delete them after the ledger's own members, its reports among them, had been destroyed.
        if (ledger)
            for (TPrevForm* p : ledger->findChildren<TPrevForm*>()) delete p;
        delete ledger.data();
        delete stats.data();
        ResetLedgerTitles();
    }
    void selectEast(TZQTreeView* tree)
    {
        QTreeWidgetItem* root = tree->topLevelItem(0);
        root->setExpanded(true);
        for (int i = 0; i < root->childCount(); ++i)
            if (tree->NodeId(root->child(i)) == QLatin1String("001")) tree->setCurrentItem(root->child(i));
    }

    QPointer<TSumClientOughtMoneyForm> stats;
    QPointer<TClientMoneyAccountForm> ledger;
};

TEST_F(LedgerWalkthrough, StatisticsDrillDownLedgerAndPrint)
{
    answers.onDialog(roomtest::FindAllData());
    answers.onDialog(choose(1));
    stats = static_cast<TSumClientOughtMoneyForm*>(CreateModuleWindow("SumClientOughtMoneyForm", {}));
    ASSERT_TRUE(stats);
    show(stats);
    selectEast(stats->ZQTreeView);
    // The region's 27 charges are grouped into 3 rows, so the drill-down on one of them lists 27 /
    // 3 = 9.
    ASSERT_EQ(stats->Query.RecordCount(), 3);
    shot(stats, QStringLiteral("ledger-walk-1-statistics"));
    stats->Query.SetRecNo(2);
    answers.onDialog([&](QDialog& d) {
        auto& detail = dynamic_cast<TSelectClientOughtChargeItemForm&>(d);
        show(&detail);
        EXPECT_EQ(detail.Query.RecordCount(), 9);
        shot(&detail, QStringLiteral("ledger-walk-2-drill-down"));
        click(detail.button_close);
    });
    click(stats->SpeedButton2);

    ledger = static_cast<TClientMoneyAccountForm*>(CreateModuleWindow("ClientMoneyAccountForm", {}));
    ASSERT_TRUE(ledger);
    show(ledger);
    ledger->resize(1200, 600);
    selectEast(ledger->ZQTreeView);
    // Charges of one room and month share a ledger row, their items side by side as columns: 3
    // rooms x 3 months = 9 rows from 27 charges.
    ASSERT_EQ(ledger->Query.RecordCount(), 9);
    shot(ledger, QStringLiteral("ledger-walk-3-due"));
    click(ledger->RadioButton2);
    shot(ledger, QStringLiteral("ledger-walk-4-paid"));
    click(ledger->RadioButton3);
    shot(ledger, QStringLiteral("ledger-walk-5-owed"));
    click(ledger->RadioButton1);
    answers.onDialog([&](QDialog& d) {
        auto& s = dynamic_cast<TSetAccountForm&>(d);
        show(&s);
        shot(&s, QStringLiteral("ledger-walk-6-settings"));
        // The click lands 6 pixels from the left, on the indicator, since the middle of a wide
        // check box can lie beyond the part that takes clicks. A click toggles, so the outcome
        // depends on how the boxes stood before.
        for (QCheckBox* box : s.CheckBoxes)
            if (box != s.CheckBoxes[4]) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        click(s.Button_Close);
    });
    click(ledger->Button_Other);
    EXPECT_EQ(LedgerTitles().mid(0, 4), (QStringList{"A水费前期表数", "A水费本期表数", "A水费用量", "A水费金额"}));
    shot(ledger, QStringLiteral("ledger-walk-7-meters"));

    // Portrait first (nothing in the registry), then landscape as chosen in the preview.
    WriteRegString(LedgerLayoutValue, QString());
    // The order of the names matters: the portrait pass picks choice 2, which stores 1, and the
    // second pass reads that 1 and opens in landscape.
    for (const char* layout : {"portrait", "landscape"}) {
        click(ledger->button_print);
        const QList<TPrevForm*> previews = ledger->findChildren<TPrevForm*>();
        ASSERT_EQ(previews.size(), 1);
        TPrevForm* preview = previews.front();
        const bool landscape = QLatin1String(layout) == QLatin1String("landscape");
        const zq::BandedReport& report = landscape ? ledger->RepMoneyAccountList : ledger->RepMoneyAccountListNew;
        EXPECT_TRUE(report.PageImage(1, 110).save(formtest::ShotPath(QStringLiteral("ledger-walk-8-page-%1.png").arg(
            QString::fromLatin1(layout)))));
        shot(preview, QStringLiteral("ledger-walk-9-preview-%1").arg(QString::fromLatin1(layout)));
        if (!landscape) {
            answers.onDialog(choose(2));
            click(preview->Button_Set);
            answers.clear();
        }
        // Without this the next pass would find two previews and fail its size check.
        delete preview;
    }
    EXPECT_EQ(ReadRegNumber(LedgerLayoutValue), QStringLiteral("1"));
}

} // namespace
