/*
 * Walks one bill through its whole life in a single test, each step building on the one before:
 * charges due become lines, the lines a total, the total a collection, and the collection a
 * printed receipt. Dialogs are answered by handlers queued just before the click or key that opens
 * them. The database, the editor's dataset and the bill list's dataset are compared along the way,
 * and a picture is saved at each stage. A small widget takes the place of the bill list, because
 * the receipt is printed with that list's dataset at hand.
 */
#include "payments/tests/BillEditorFixture.h"

#include "charges/TSelectOughtChargeItemForm.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/windows/TZQChild.h"
#include "payments/TPOSPayForm.h"
#include "reports/TPreviewForm.h"
#include "reports/TSelectPrintTableForm.h"
#include "reports/TemplateStore.h"
#include "reports/tests/EngineTestSupport.h"
#include "tests/support/GridPixels.h"
#include "tests/support/PreviewLines.h"

#include <QFile>

namespace {

using namespace zq::reports;
using namespace zq::reports::test;

// The room's bill list as far as the receipt's template sees it: its bills in "Query".
class TBillListStandIn : public QWidget {
public:
    explicit TBillListStandIn(zq::Dataset& bills)
    {
        setObjectName(QStringLiteral("SelectClientPayMoneyBillForm"));
        ZQChild = new TZQChild(this);
        // The dataset stays the caller's; the widget only registers its address, so the dataset
        // has to outlive any printing done through it.
        ZQChild->AddDataSet(&bills);
    }
    TZQChild* ZQChild;
};

// A cashier's first bill: a room with two fixed items and a verified month, 新单, the two
// charges due taken as lines, 审核收款 to "已付款" at the counter (结帐), and the receipt
// previewed with its total in capitals (screenshots: payments-bill-walk-*.png).
class BillWalkthrough : public BillEditorTest {
protected:
    // The templates go to this test's own folder, which goes with it: the run-wide folder
    // is put back so that a later test (or a repeat) never writes into a removed folder.
    void SetUp() override
    {
        BillEditorTest::SetUp();
        // The folder is a global, so its old value is kept before it is pointed at this test's own
        // folder. Templates written later in the test land there.
        savedRoot_ = DataRootFolder;
        DataRootFolder = t.programFolder();
    }
    void TearDown() override
    {
        // The base class is torn down while the global still names this test's folder, and the old
        // value comes back last.
        BillEditorTest::TearDown();
        DataRootFolder = savedRoot_;
    }
    void shot(QWidget* w, const char* name)
    {
        EXPECT_TRUE(w->grab().save(formtest::ShotPath(QStringLiteral("payments-bill-walk-%1.png").arg(QString::fromLatin1(name)))));
    }

private:
    QString savedRoot_;
};

TEST_F(BillWalkthrough, ARoomsMonthBilledCollectedAndItsReceiptPreviewed)
{
    feetest::AddItem(t.db(), "电费", "", "0.5");
    feetest::AddFixedItem(t.db(), kRoom, "水费");
    feetest::AddFixedItem(t.db(), kRoom, "电费");
    // The two charges due, 30.5 and 20, make the 50.5 that the bill, the counter and the receipt
    // are checked against below.
    chargetest::AddChargeDue(t.db(), {.id = "D1", .item = "水费", .status = "已审核", .money = "30.5"});
    chargetest::AddChargeDue(t.db(), {.id = "D2", .item = "电费", .status = "已审核", .money = "20"});
    t.db().Exec("INSERT INTO ZQ_CLIENT_PAY_MODEL_TABLE (CLIENT_PAY_MODEL) VALUES ('现金')");
    // The receipt: the bill's number and resident, a row a line, the total and the total in
    // capitals.
    {
        QFile f(TemplateFilePath(DataRootFolder, QStringLiteral("SK240101000001")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(TemplateBytes({{{"物业收费收据"}, {"{单据编号}"}, {"{住户名称}"}},
                               {{"收费项目"}, {"实际应交"}, {""}},
                               {{"[收费项目]"}, {"[实际应交]", "#,##0.00"}, {""}},
                               {{"合计"}, {"<SUM(2)>", "#,##0.00"}, {"<SUM(2)>", "大写金额"}}},
                              {.pageHeight = 300, .pageWidth = 420}));
    }
    // PRINT_ID carries the same name as the template file written above, which ties the
    // catalogue's entry to its layout.
    t.db().Exec("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
                "VALUES ('SelectClientPayMoneyDetail', '收据', 'MD', 'SK240101000001')");

    open(TPayMoneyDetailForm::OpenMode::Show);
    TBillListStandIn list(bills);
    form->BillPrintFields = MakeRules<TPrintFields>({{"CLIENT_PAY_ID", "单据编号", "M"},
                                                     {"CLIENT_NAME", "住户名称", "M"},
                                                     {"CLIENT_PAY_MONEY", "交费金额", "M"}});
    shot(form, "1-no-bill");

    press(form, Qt::Key_F3);
    ASSERT_TRUE(form->NewBill);
    type(form->ZQDBComboEdit9, "现金");
    shot(form, "2-new-bill");

    // Two answers for one button press: the first picks from a list, the second works the window
    // of charges due that follows.
    answers.onDialog(choose(1));
    answers.onDialog([&](QDialog& d) {
        auto& picker = dynamic_cast<TSelectOughtChargeItemForm&>(d);
        show(&picker);
        EXPECT_EQ(picker.Query_Select.RecordCount(), 2);
        shot(&picker, "3-charges-due");
        click(picker.BitBtn1);
    });
    form->ZQDBComboEdit1->ButtonClick();
    ASSERT_EQ(form->Query.RecordCount(), 2);
    press(form, Qt::Key_F8);
    EXPECT_EQ(bill("CLIENT_PAY_MONEY"), "50.5");
    EXPECT_EQ(bill("STATUS"), "未审核");
    shot(form, "4-two-lines");

    answers.onDialog(status("已付款"));
    answers.onDialog([&](QDialog& d) {
        auto& counter = dynamic_cast<TPOSPayForm&>(d);
        show(&counter);
        counter.ZQEdit_Employee->setText(QStringLiteral("收费员"));
        // 60 is more than the 50.5 due, so the cash received does not hold up the collection.
        type(counter.ZQEdit_Receive, "60");
        shot(&counter, "5-counter");
        click(counter.Button_Ok);
    });
    click(form->button_Ok);
    EXPECT_EQ(bill("STATUS"), "已付款");
    EXPECT_EQ(text("SELECT SUM(CHARGE_OWE_MONEY) FROM ZQ_CLIENT_OUGHT_MONEY_TABLE"), "0") << "both charges due paid";
    EXPECT_EQ(bills.FieldByName("STATUS").AsString(), "已付款");
    shot(form, "6-paid");

    QStringList page;
    answers.onDialog([&](QDialog& d) {
        auto& select = dynamic_cast<TSelectPrintTableForm&>(d);
        show(&select);
        EXPECT_EQ(select.TemplateNames(), QStringList{"收据"});
        // Checked from inside the handler, as the editor has to keep its two lines drawn while the
        // catalogue is open in front of it.
        EXPECT_EQ(zqtest::DrawnRows(*form->DBGrid, 2), 2) << "the paid bill's lines stay shown behind the catalogue";
        shot(&select, "7-catalogue");
        // Preview is selected first, so that F12 leads to the preview window answered by the next
        // handler.
        click(select.Button_Pre);
        QTest::keyClick(&select, Qt::Key_F12);
    });
    answers.onDialog([&](QDialog& d) {
        auto& preview = dynamic_cast<TPreviewForm&>(d);
        preview.resize(900, 700);
        show(&preview);
        // The lines are copied out before the preview closes, since the window is not available to
        // the checks after the click.
        page << zqtest::PreviewLines(preview);
        shot(&preview, "8-receipt");
        preview.close();
    });
    click(form->Button_Print);
    const QString number = bills.FieldByName("CLIENT_PAY_ID").AsString();
    // value() gives an empty string for a line that was not printed, so a short page fails the
    // comparison and does not read past the list's end.
    EXPECT_EQ(page.value(0).toStdString(), ("物业收费收据|" + number + "|住户001").toStdString());
    EXPECT_EQ(page.value(2).toStdString(), "水费|30.50|");
    EXPECT_EQ(page.value(3).toStdString(), "电费|20.00|");
    EXPECT_EQ(page.value(4).toStdString(), "合计|50.50|伍拾元伍角整");
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

} // namespace
