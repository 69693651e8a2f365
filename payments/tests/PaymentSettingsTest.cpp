/*
 * Checks the late-fee dialog, the charge settings dialog and the loading of the bill switches.
 * They are tied together by global run values: the late-fee dialog starts from LateFeeRate, the
 * settings dialog shows the globals and on saving updates both them and the stored parameters, and
 * LoadPaymentSwitches fills others from the store. Both fixtures therefore hold a Globals member
 * that resets the values after a test. The late-fee dialog is shown and driven directly, while the
 * settings dialog runs modally and is handled by an answer queued beforehand.
 */
#include "payments/PaymentSettings.h"
#include "payments/TSetAmercefForm.h"
#include "payments/TSetNoteForm.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/windows/WindowRegistry.h"
#include "framework/windows/tests/FormSupport.h"
#include "payments/tests/StatusRows.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The reset sits in the destructor, so it runs even when an ASSERT ends a test early. Values go
// back to fixed defaults, not to what they were before the test; another global changed by these
// tests has to be added here.
struct Globals {
    ~Globals()
    {
        LateFeeRate = 0;
        AutoLateFee = CarryForwardJiao = CarryForwardFen = false;
        YearlyBillNumbers = LockBillDateAndNumber = AllowUnderpayment = false;
    }
};

class LateFee : public ::testing::Test {
protected:
    // Must be set before dialog() is called, because the dialog takes its preset rate from this
    // global.
    void SetUp() override { LateFeeRate = 0.003; }
    // limit fills the start date and pay the end date, so the days run from the deadline to the
    // payment.
    std::unique_ptr<TSetAmercefForm> dialog(const QString& limit, const QString& pay, const QString& money,
                                            int decimals = 2)
    {
        std::unique_ptr<TSetAmercefForm> f(CreateForm<TSetAmercefForm>());
        f->Preset(QStringLiteral("水费"), decimals, QStringLiteral("四舍五入"), limit, pay, money);
        formtest::ShowActive(f.get());
        return f;
    }
    Globals keep;
    zqtest::ScopedResponder answers;
};

TEST_F(LateFee, DaysAndFeeFollowTheInputs)
{
    // The fee is days × money × rate: 1 January to 1 February is 31 days, and 31 × 200 × 0.003 =
    // 18.6, shown as 18.60 or 18.6 depending on decimals. Payment on the deadline counts zero
    // days, whereas payment before it, or a missing deadline, leaves the days blank; the fee is
    // zero in each of these.
    struct Case {
        const char* name;
        const char* limit;
        const char* pay;
        const char* money;
        int decimals;
        const char* days;
        const char* fee;
    } cases[] = {
        {"31 days of 200 at 0.003", "2024-01-01", "2024-02-01", "200", 2, "31.00", "18.60"},
        {"at one decimal", "2024-01-01", "2024-02-01", "200", 1, "31.00", "18.6"},
        {"paid on the deadline", "2024-03-05", "2024-03-05", "200", 2, "0.00", "0.00"},
        {"paid before the deadline: no days", "2024-03-05", "2024-03-01", "200", 2, "", "0.00"},
        {"no deadline", "", "2024-03-01", "200", 2, "", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = dialog(c.limit, c.pay, c.money, c.decimals);
        EXPECT_EQ(f->windowTitle(), "水费");
        EXPECT_EQ(f->ZQEdit_Rate->text(), "0.003");
        EXPECT_EQ(f->ZQEdit_Days->text(), c.days);
        EXPECT_EQ(f->AmercefText(), c.fee);
        EXPECT_EQ(f->focusWidget(), f->ZQEdit_StartDate);
    }
    // A half-typed date keeps the last count; another rate recomputes the fee, which the
    // operator may still type over.
    auto f = dialog("2024-01-01", "2024-02-01", "200");
    f->ZQEdit_EndDate->setText("2024-02-");
    EXPECT_EQ(f->ZQEdit_Days->text(), "31.00");
    // Ten days now; the rate change below then gives 10 × 200 × 0.01 = 20.00.
    f->ZQEdit_EndDate->setText("2024-01-11");
    EXPECT_EQ(f->ZQEdit_Days->text(), "10.00");
    f->ZQEdit_Rate->setText("0.01");
    EXPECT_EQ(f->AmercefText(), "20.00");
    f->ZQEdit_Amercef->setText("15");
    QTest::mouseClick(f->Button_ok, Qt::LeftButton);
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(f->AmercefText(), "15");
    EXPECT_TRUE(answers.texts().isEmpty());
}

// A rate and a fee of an amount column's whole width are kept whole, preset or typed.
TEST_F(LateFee, KeepsRatesAndFeesWhole)
{
    // 31 days of 20000 at 0.00033333 is 206.6646, hence 206.66. A rate cut to 0.0003 would give
    // 186.00, so the fee itself shows whether the digits survived.
    struct Case {
        const char* name;
        double preset;     // the run's late-fee rate
        const char* rate;  // typed over it; null: as preset
        const char* fee;   // typed over the computed one; null: as computed
        const char* shownRate;
        const char* shownFee;
    } cases[] = {
        {"a preset rate of eight decimals", 0.00033333, nullptr, nullptr, "0.00033333", "206.66"},
        {"the same rate typed", 0.003, "0.00033333", nullptr, "0.00033333", "206.66"},
        {"a fee of twelve digits and fen typed", 0.003, nullptr, "123456789012.12", "0.003", "123456789012.12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LateFeeRate = c.preset;
        auto f = dialog("2024-01-01", "2024-02-01", "20000");
        // Sends key events instead of calling setText, since a QLineEdit applies its validator to
        // typed input but not to text set from code.
        auto typeOver = [](QLineEdit* e, const char* text) {
            e->setFocus();
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Backspace);
            formtest::TypeText(e, QString::fromUtf8(text));
        };
        // The rate goes first: changing it recomputes the fee and would overwrite one typed
        // earlier.
        if (c.rate) typeOver(f->ZQEdit_Rate, c.rate);
        if (c.fee) typeOver(f->ZQEdit_Amercef, c.fee);
        EXPECT_EQ(f->ZQEdit_Rate->text(), c.shownRate);
        QTest::mouseClick(f->Button_ok, Qt::LeftButton);
        EXPECT_EQ(f->result(), QDialog::Accepted);
        EXPECT_EQ(f->AmercefText(), c.shownFee);
    }
}

TEST_F(LateFee, ConfirmRefusesMissingAndReversedDates)
{
    const QString dateFormat = QStringLiteral("错误的日期格式，正确的日期格式是如：2000-12-28，它表示2000年12月28日");
    struct Case {
        const char* name;
        const char* start;
        const char* end;
        const char* fee;
        QString message;
        const char* focus;
    } cases[] = {
        {"no start", "", "2024-02-01", "1", "必须输入起始日期", "ZQEdit_StartDate"},
        {"a start that is no date", "2024-02-30", "2024-03-01", "1", dateFormat, "ZQEdit_StartDate"},
        {"no end", "2024-01-01", " ", "1", "必须输入终止日期", "ZQEdit_EndDate"},
        {"an end that is no date", "2024-01-01", "abc", "1", dateFormat, "ZQEdit_EndDate"},
        {"the end before the start", "2024-03-05", "2024-03-01", "1", "必须输入起始日期必须大于必须输入终止日期",
         "ZQEdit_StartDate"},
        {"no fee", "2024-01-01", "2024-02-01", "", "必须输入滞纳金额", "ZQEdit_Amercef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = dialog(c.start, c.end, "200");
        // Set after the dialog has computed its own fee. The date cases carry a fee of 1 so that a
        // missing fee cannot be what refuses them; the last case blanks it.
        f->ZQEdit_Amercef->setText(c.fee);
        // Drops the messages of earlier cases, so the comparison below also proves that a single
        // message was shown.
        answers.clear();
        // Esc confirms, as 确定 does.
        QTest::keyClick(f.get(), Qt::Key_Escape);
        EXPECT_EQ(answers.texts(), QStringList{c.message});
        EXPECT_EQ(f->focusWidget()->objectName(), c.focus);
        EXPECT_TRUE(f->isVisible());
    }
    auto f = dialog("2024-01-01", "2024-02-01", "200");
    QTest::mouseClick(f->Button_Close, Qt::LeftButton);
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_TRUE(f->grab().save(formtest::ShotPath("payments-status-late-fee.png")));
}

class ChargeSettings : public ::testing::Test {
protected:
    void SetUp() override { ServerToday(); }
    zqtest::TestDatabase t;
    zqtest::ScopedResponder answers;
    Globals keep;
};

TEST_F(ChargeSettings, SavesTheRateAndCarryForwardAndTheRunFollows)
{
    ASSERT_TRUE(IsWindowRegistered("SetNoteForm"));
    // Nothing is stored yet, so the rate and check mark the dialog shows must come from these
    // globals.
    LateFeeRate = 0.002;
    CarryForwardFen = true;
    answers.onDialog([](QDialog& d) {
        auto& f = dynamic_cast<TSetNoteForm&>(d);
        EXPECT_EQ(f.ZQEdit_Rate->text(), "0.002");
        EXPECT_TRUE(f.CheckBox_Fen->isChecked());
        EXPECT_FALSE(f.CheckBox_AutoAmercef->isVisible());
        EXPECT_FALSE(f.RadioButton1->isChecked() || f.RadioButton2->isChecked());
        // Either carry-forward, not both.
        f.CheckBox_Jiao->click();
        EXPECT_FALSE(f.CheckBox_Fen->isChecked());
        f.CheckBox_Fen->click();
        EXPECT_FALSE(f.CheckBox_Jiao->isChecked());
        // Leaves Jiao on and Fen off, the reverse of the starting state, so the saved values below
        // cannot be mistaken for the old ones.
        f.CheckBox_Jiao->click();
        f.ZQEdit_Rate->setText("0.0005");
        EXPECT_TRUE(f.grab().save(formtest::ShotPath("payments-status-settings.png")));
        QTest::keyClick(&f, Qt::Key_F3);
    });
    ShowModalWindow("SetNoteForm", {});
    EXPECT_EQ(GetParameter("滞纳率"), "0.0005");
    EXPECT_EQ(GetParameter("角零钱自动结转"), "是");
    EXPECT_EQ(GetParameter("分零钱自动结转"), "否");
    EXPECT_EQ(GetParameter("自动计算滞纳金"), "否");
    // Saving with neither radio button chosen stores 1; the second half picks RadioButton1 and
    // gets 0.
    EXPECT_EQ(GetParameter("物业缴费单报表"), "1");
    EXPECT_DOUBLE_EQ(LateFeeRate, 0.0005);
    EXPECT_TRUE(CarryForwardJiao);
    EXPECT_FALSE(CarryForwardFen);

    // An empty rate is stored as such while the late fee is not computed by itself.
    answers.onDialog([](QDialog& d) {
        auto& f = dynamic_cast<TSetNoteForm&>(d);
        f.ZQEdit_Rate->clear();
        f.RadioButton1->setChecked(true);
        QTest::mouseClick(f.Button_Save, Qt::LeftButton);
    });
    ShowModalWindow("SetNoteForm", {});
    EXPECT_EQ(GetParameter("滞纳率"), "");
    EXPECT_EQ(GetParameter("物业缴费单报表"), "0");
    EXPECT_DOUBLE_EQ(LateFeeRate, 0);
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_F(ChargeSettings, RefusesAnEmptyRateForTheAutomaticFeeAndClosesWithoutStoring)
{
    // With the automatic fee on, a rate is required, and spaces alone count as empty.
    AutoLateFee = true;
    answers.onDialog([this](QDialog& d) {
        auto& f = dynamic_cast<TSetNoteForm&>(d);
        f.ZQEdit_Rate->setText("  ");
        QTest::mouseClick(f.Button_Save, Qt::LeftButton);
        EXPECT_EQ(answers.texts(), QStringList{"必须输入滞纳率"});
        EXPECT_EQ(f.focusWidget(), f.ZQEdit_Rate);
        // A save would store this as 是, so the empty parameter afterwards shows that F12 wrote
        // nothing. The rate alone could not show it, since an empty rate can also be saved as
        // empty text.
        f.CheckBox_Jiao->setChecked(true);
        QTest::keyClick(&f, Qt::Key_F12);
    });
    ShowModalWindow("SetNoteForm", {});
    EXPECT_EQ(GetParameter("滞纳率"), "");
    EXPECT_EQ(GetParameter("角零钱自动结转"), "");
    EXPECT_FALSE(CarryForwardJiao);
}

TEST_F(ChargeSettings, TheBillSwitchesAreLoadedFromTheStore)
{
    // The third case holds near misses: 是 with a trailing space, yes, an empty text and 1 must
    // read as off, so the match is exact and untrimmed. Running "all off" after "all on" shows
    // that loading also clears a switch that was set.
    struct Case {
        const char* name;
        const char* yearly;
        const char* locked;
        const char* arrears;
        const char* numbering;
    } cases[] = {
        {"all on", "是", "是", "是", "是"},
        {"all off", "否", "否", "否", "否"},
        {"only \"是\" is on", "是 ", "yes", "", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetParameter("物业单据按年编号", c.yearly);
        SetParameter("收费日期编号修改", c.locked);
        SetParameter("物业收费单据允许欠费", c.arrears);
        SetParameter("物业收费单据", c.numbering);
        LoadPaymentSwitches();
        EXPECT_EQ(YearlyBillNumbers, QString(c.yearly) == "是");
        EXPECT_EQ(LockBillDateAndNumber, QString(c.locked) == "是");
        EXPECT_EQ(AllowUnderpayment, QString(c.arrears) == "是");
        EXPECT_EQ(AutoBillNumbers(), QString(c.numbering) == "是");
    }
}

} // namespace
