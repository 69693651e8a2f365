/*
 * Tests the ledger window from opening to print: how rights, the selected tree node, the view
 * buttons, the settings and a find change its rows, captions and totals. SetUp stores the same
 * four charges and turns the ledger switches off before a test opens the window. The helpers open,
 * select and settings drive the form, while lines and gridCaptions read back what it shows. Ledger
 * titles, parameters and the registry layout are kept outside the window, so the tests set or
 * reset them themselves.
 */
#include "charges/TClientMoneyAccountForm.h"
#include "charges/TSetAccountForm.h"
#include "charges/tests/ChargeWindowFixture.h"
#include "charges/tests/LedgerRows.h"
#include "core/Registry.h"
#include "core/Settings.h"
#include "framework/grids/FooterSum.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/print/TPrevForm.h"
#include "platform/sheet/SheetReader.h"
#include "rooms/tests/RoomTestSupport.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidgetItem>

namespace {

using ledgertest::AddDue;

class LedgerWindow : public ChargeWindowTest {
protected:
    void SetUp() override
    {
        ChargeWindowTest::SetUp();
        chargetest::GrantChargeRights(t.db(), "YYYY", "物业应收费用台帐管理");
        // 否 is off and 是 is on. The tests click boxes, which toggles them, so they need a known
        // start: from here one click means on.
        for (int i = 0; i < LedgerSwitchCount; ++i) SetParameter(LedgerSwitchName(LedgerSwitch(i)), QStringLiteral("否"));
        ledgertest::AddRegions(t.db());
        // The four charges make three ledger rows, since R1's two January items share one. The
        // amounts are due, then paid: of R1's January water 10 of 30 is paid, its property fee is
        // settled, and the other two charges are wholly unpaid.
        AddDue(t.db(), {"R1", "A水费", "2024年01月", "张三", "30", "10", "已审核", "100", "120", "20"});
        AddDue(t.db(), {"R1", "B物业费", "2024年01月", "张三", "50", "50", "未审核"});
        AddDue(t.db(), {"R1", "A水费", "2024年02月", "张三", "36", "0", "已审核", "120", "138", "18"});
        AddDue(t.db(), {"R2", "B物业费", "2024年01月", "李四", "40.5", "0", "未审核"});
    }
    void TearDown() override
    {
        for (TPrevForm* p : form ? form->findChildren<TPrevForm*>() : QList<TPrevForm*>()) delete p;
        delete form.data();
        ResetLedgerTitles();
    }
    void open()
    {
        form = static_cast<TClientMoneyAccountForm*>(CreateModuleWindow("ClientMoneyAccountForm", {}));
        ASSERT_TRUE(form);
        show(form);
    }
    // G001 is the root; other codes are looked for among its direct children. A code that matches
    // no child leaves the selection as it was.
    void select(const QString& code)
    {
        QTreeWidgetItem* root = form->ZQTreeView->topLevelItem(0);
        if (code == QLatin1String("G001")) return form->ZQTreeView->setCurrentItem(root);
        root->setExpanded(true);
        for (int i = 0; i < root->childCount(); ++i)
            if (form->ZQTreeView->NodeId(root->child(i)) == code) form->ZQTreeView->setCurrentItem(root->child(i));
    }
    QStringList lines() const { return ledgertest::LedgerLines(form->Query, LedgerTitles()); }
    // Opens the settings, clicks the boxes named (1 to 5) and closes it.
    void settings(std::vector<int> boxes)
    {
        // The handler is queued first and runs inside the click on Button_Other, which returns
        // once the dialog has closed. An empty list opens and closes the dialog without changing a
        // switch.
        answers.onDialog([this, boxes](QDialog& d) {
            auto& s = dynamic_cast<TSetAccountForm&>(d);
            show(&s);
            for (int b : boxes) {
                QCheckBox* box = s.CheckBoxes[size_t(b - 1)];
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
            }
            click(s.Button_Close);
        });
        click(form->Button_Other);
    }
    QStringList gridCaptions() const
    {
        QStringList out;
        for (const TFieldsData& r : *form->Query.FieldsData())
            if (r.Visible) out << r.Caption;
        return out;
    }

    QPointer<TClientMoneyAccountForm> form;
};

// "设 置" changes switches every ledger shares: it follows the add right as loaded for the
// user, not the hidden add button before the rights are read.
TEST_F(LedgerWindow, TheSettingsFollowTheAddRight)
{
    // The first two cases differ in the first letter alone, and it moves the settings button. The
    // last two letters change together, so these cases do not tell which of them governs print and
    // which export.
    struct Case {
        const char* name;
        const char* rights;
        bool settings, print, exportButton;
    } const cases[] = {
        {"every right", "YYYY", true, true, true},
        {"no add right", "NYYY", false, true, true},
        {"browse only", "NYNN", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chargetest::GrantChargeRights(t.db(), c.rights, "物业应收费用台帐管理");
        open();
        EXPECT_EQ(form->Button_Other->isEnabled(), c.settings);
        EXPECT_EQ(form->button_print->isEnabled(), c.print);
        EXPECT_EQ(form->button_check->isEnabled(), c.exportButton);
        // The next case needs a window created after its rights were stored, so this one is
        // deleted; the QPointer turns null by itself.
        delete form.data();
    }
}

// The root shows the whole company's ledger; a region its rows, a region without charges
// due an empty ledger under its captions; each view its amounts; every switch that
// changes rebuilds, closing without a change does not.
TEST_F(LedgerWindow, TheRootTheViewsAndEverySwitchRebuild)
{
    AddDue(t.db(), {"R9", "B物业费", "2024年01月", "赵六", "7"});
    open();
    EXPECT_EQ(gridCaptions(), (QStringList{"费用年月", "物业地址", "A水费", "B物业费", "合计金额"}));
    EXPECT_EQ(lines(), (QStringList{"2024年01月|东区101 张三|30|50|80", "2024年02月|东区101 张三|36||36",
                                    "2024年01月|东区102 李四||40.5|40.5", "2024年01月|西区901 赵六||7|7"}));
    EXPECT_EQ(form->ZQ3DLabel1->text(), QStringLiteral("查找条件："));
    // Emptying the west after the window has opened also shows that selecting a node reads the
    // charges again.
    t.db().Exec("DELETE FROM ZQ_CLIENT_OUGHT_MONEY_TABLE WHERE ROOM_RECORD_ID = 'R9'");
    select("002");
    EXPECT_EQ(form->Query.RecordCount(), 0);
    EXPECT_EQ(gridCaptions(), (QStringList{"费用年月", "物业地址", "合计金额"})) << "no column without a caption";
    select("001");
    EXPECT_EQ(gridCaptions(), (QStringList{"费用年月", "物业地址", "A水费", "B物业费", "合计金额"}));
    EXPECT_EQ(lines(), (QStringList{"2024年01月|东区101 张三|30|50|80", "2024年02月|东区101 张三|36||36",
                                    "2024年01月|东区102 李四||40.5|40.5"}));
    // 80 + 36 + 40.5, the total column over the three rows of the east.
    EXPECT_EQ(GetFooterSum(*form->DBGrid1, QStringLiteral("SUM_DATA35")), QStringLiteral("156.5"));
    click(form->RadioButton3);
    // Owed is due less paid: 30 - 10 = 20 and 50 - 50 = 0, total 20. A settled item shows 0,
    // whereas an item the room was not charged for stays blank.
    EXPECT_EQ(lines().value(0), QStringLiteral("2024年01月|东区101 张三|20|0|20"));
    click(form->RadioButton2);
    EXPECT_EQ(lines().value(0), QStringLiteral("2024年01月|东区101 张三|10|50|60"));
    click(form->RadioButton1);

    // Each switch in turn: a charge due added meanwhile shows only when the ledger is built
    // again.
    for (int box = 1; box <= LedgerSwitchCount; ++box) {
        SCOPED_TRACE(box);
        // R3 has no charge before the loop and gets a new month on each pass, 2024年01月 for box 1
        // and 2024年02月 for box 2, so a rebuild adds exactly one row.
        AddDue(t.db(), {"R3", "B物业费", QStringLiteral("2024年%1月").arg(box, 2, 10, QLatin1Char('0')), "王五", "1"});
        // Counted after the insert but before a rebuild, so the new row is not in it yet.
        const int before = form->Query.RecordCount();
        settings({});
        EXPECT_EQ(form->Query.RecordCount(), before) << "nothing changed: no rebuild";
        settings({box});
        EXPECT_EQ(form->Query.RecordCount(), before + 1);
        EXPECT_EQ(GetParameter(LedgerSwitchName(LedgerSwitch(box - 1))), QStringLiteral("是"));
        // Switch 2 splits an item with meter readings into four columns: previous reading, current
        // reading, usage and amount. The property fee has no readings and keeps its single column.
        // mid(2, 5) skips the period and the address.
        if (box == 2) {
            EXPECT_EQ(gridCaptions().mid(2, 5),
                      (QStringList{"A水费前期表数", "A水费本期表数", "A水费用量", "A水费金额", "B物业费"}));
        }
    }
    EXPECT_TRUE(CurrentLedgerSwitches().PrintAmounts);
    // No answer left over means that the queued settings dialogs really opened, so an unchanged
    // count after settings({}) is not just a dialog that failed to appear.
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

// A find on 已审核 keeps the cells and narrows the rows and their totals; the ledger exports
// with its view's title and without the columns whose name shows "SUM".
TEST_F(LedgerWindow, FindAndExport)
{
    open();
    select("002");
    // button_check is the export button. On an empty ledger it ends in a message, so no answer for
    // a file dialog is queued here.
    click(form->button_check);
    EXPECT_EQ(answers.texts().value(0), QStringLiteral("没有住户物业收费数据,不能导出"));
    select("001");
    answers.onDialog(roomtest::FindWhere(QStringLiteral("状态"), QStringLiteral("等于"), QStringLiteral("已审核")));
    click(form->button_find);
    // The 50 for property is unverified: its cell stays in R1's January row but drops out of the
    // total, 30 instead of 80. R2 has nothing verified, so its row goes.
    EXPECT_EQ(lines(), (QStringList{"2024年01月|东区101 张三|30|50|30", "2024年02月|东区101 张三|36||36"}));
    EXPECT_TRUE(form->ZQ3DLabel1->text().startsWith(QStringLiteral("查找条件：")));
    EXPECT_TRUE(form->ZQ3DLabel1->text().contains(QStringLiteral("已审核")));

    QTemporaryDir dir;
    struct Case {
        QRadioButton* view;
        QString title;
    } const cases[] = {{form->RadioButton1, "住户物业应收费用数据"},
                       {form->RadioButton2, "住户物业已收应收费用数据"},
                       {form->RadioButton3, "住户物业未收应收费用数据"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        click(c.view);
        const QString file = dir.filePath(QStringLiteral("ledger%1.xlsx").arg(++n));
        answers.onDialog([file](QDialog& f) {
            static_cast<QFileDialog&>(f).selectFile(file);
            f.accept();
        });
        click(form->button_check);
        EXPECT_EQ(form->ZQExcel.ReportName, c.title);
        const zq::SheetResult read = zq::ReadFirstSheet(file);
        ASSERT_TRUE(read.Ok()) << read.reason.toStdString();
        EXPECT_EQ(read.sheet.name, c.title);
        QStringList header;
        // Rows are counted from the end because the find leaves two: the last three are the
        // header, January and February, whatever stands above them. This also shows that switching
        // the view keeps the find.
        for (const zq::SheetCell& cell : read.sheet.rows.at(read.sheet.RowCount() - 3)) header << cell.AsString();
        EXPECT_EQ(header, (QStringList{"序号", "费用年月", "物业地址", "A水费", "B物业费", "合计金额"}));
        QStringList first;
        for (const zq::SheetCell& cell : read.sheet.rows.at(read.sheet.RowCount() - 2)) first << cell.AsString();
        EXPECT_EQ(first.mid(0, 3), (QStringList{"1", "2024年01月", "东区101 张三"}));
    }
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

// The print: the registry's layout, the preview's layout choice written back, the title
// by node and view, and the pages kept as pictures.
TEST_F(LedgerWindow, PrintsInTheLayoutTheRegistryNames)
{
    open();
    click(form->RadioButton3);
    EXPECT_EQ(form->LedgerPrintFor(LedgerLayout::Portrait).Title, QStringLiteral("物业未收应收费用台帐"));
    select("002");
    click(form->button_print);
    EXPECT_TRUE(form->findChildren<TPrevForm*>().isEmpty()) << "an empty ledger prints nothing";
    select("001");
    EXPECT_EQ(form->LedgerPrintFor(LedgerLayout::Portrait).Title, QStringLiteral("东区物业未收应收费用台帐"));
    click(form->RadioButton1);

    // rowsPerPage doubles as the mark of the expected layout: 22 is landscape and uses
    // RepMoneyAccountList, 35 is portrait and uses RepMoneyAccountListNew.
    struct Case {
        const char* name;
        QString value;
        int rowsPerPage;
        QString file;
    } const cases[] = {
        {"registry 1: landscape", "1", 22, "ledger-landscape"},
        {"absent: portrait", {}, 35, "ledger-portrait"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRegString(LedgerLayoutValue, c.value);
        click(form->button_print);
        const QList<TPrevForm*> previews = form->findChildren<TPrevForm*>();
        ASSERT_EQ(previews.size(), 1);
        TPrevForm* preview = previews.front();
        const zq::BandedReport& report = c.rowsPerPage == 22 ? form->RepMoneyAccountList : form->RepMoneyAccountListNew;
        EXPECT_EQ(report.RowsPerPage, c.rowsPerPage);
        EXPECT_EQ(preview->LayoutIndex, c.rowsPerPage == 22 ? 1 : 0);
        EXPECT_TRUE(preview->Button_Set->isVisible());
        EXPECT_TRUE(report.PageLines(1).contains(QStringLiteral("东区物业应收费用台帐")));
        EXPECT_TRUE(report.PageLines(1).contains(QStringLiteral("合计：")));
        // A room's two months are told apart on paper by their period.
        const QString page = report.PageLines(1).join(QLatin1Char('|'));
        EXPECT_TRUE(report.PageLines(1).contains(QStringLiteral("费用年月"))) << page.toStdString();
        EXPECT_TRUE(report.PageLines(1).contains(QStringLiteral("2024年01月"))) << page.toStdString();
        EXPECT_TRUE(report.PageLines(1).contains(QStringLiteral("2024年02月"))) << page.toStdString();
        EXPECT_TRUE(report.PageImage(1, 96).save(formtest::ShotPath(c.file + QStringLiteral(".png"))));
        // The preview's choice goes to the registry for the next print.
        answers.onDialog(choose(c.rowsPerPage == 22 ? 1 : 2));
        click(preview->Button_Set);
        // Each pass picks the opposite layout, and choice n is stored as n - 1: landscape started
        // from 1 and picks 1, giving 0; portrait started from nothing and picks 2, giving 1. The
        // stored value therefore differs from what the pass wrote before printing.
        EXPECT_EQ(ReadRegNumber(LedgerLayoutValue), c.rowsPerPage == 22 ? QStringLiteral("0") : QStringLiteral("1"));
        EXPECT_EQ(answers.texts().value(0), QStringLiteral("请关闭打印预览窗口后，再重新打开"));
        answers.clear();
        delete preview;
    }
}

} // namespace

namespace {

// The other ledger opens the switches through the registry and learns from the result
// whether any changed.
TEST_F(LedgerWindow, TheSwitchesThroughTheRegistryAnswerWhetherOneChanged)
{
    // The switches keep their state from case to case: box 3 stays on after the second one, which
    // the check after the loop reads as PrintReadings. In the last case two clicks cancel out.
    struct Case {
        const char* name;
        std::vector<int> boxes;
        bool changed;
    } const cases[] = {
        {"closed without a click", {}, false},
        {"one switch on", {3}, true},
        {"on and off again", {4, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.onDialog([this, &c](QDialog& d) {
            auto& s = dynamic_cast<TSetAccountForm&>(d);
            show(&s);
            for (int b : c.boxes) {
                QCheckBox* box = s.CheckBoxes[size_t(b - 1)];
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
            }
            // F12 closes the dialog in the case that expects acceptance as well, so Accepted()
            // reports a change and not the key used.
            press(&s, Qt::Key_F12);
        });
        TWindowContext context;
        EXPECT_EQ(ShowModalWindow(QStringLiteral("SetAccountForm"), context).Accepted(), c.changed);
    }
    EXPECT_TRUE(CurrentLedgerSwitches().PrintReadings);
    EXPECT_FALSE(CurrentLedgerSwitches().PrintUsage);
}

} // namespace

namespace {

// A region with more items than columns says so, naming the region, and shows the empty
// ledger.
TEST_F(LedgerWindow, TooManyItemsNamesTheRegionAndEmptiesTheLedger)
{
    // One item more than the ledger has columns, all in one room and month, numbered I01, I02 and
    // so on so that they stay distinct.
    for (int i = 1; i <= LedgerItemColumns + 1; ++i)
        AddDue(t.db(), {"R9", QStringLiteral("I%1").arg(i, 2, 10, QLatin1Char('0')), "2024年01月", "赵六", "1"});
    open();
    // The root takes the west's items too: it says so under its own name.
    EXPECT_EQ(answers.texts().value(0), QStringLiteral("物业地址：物业项目\n物业收费项目太多，不能生成物业收费台帐"));
    // Drops the root's message, so that the text at index 0 is the one raised by the west.
    answers.clear();
    select("002");
    EXPECT_EQ(answers.texts().value(0), QStringLiteral("物业地址：西区\n物业收费项目太多，不能生成物业收费台帐"));
    EXPECT_EQ(form->Query.RecordCount(), 0);
    EXPECT_EQ(gridCaptions(), (QStringList{"费用年月", "物业地址", "合计金额"}));
    click(form->button_print);
    EXPECT_TRUE(form->findChildren<TPrevForm*>().isEmpty());
}

} // namespace
