/*
 * Works out the late fee of one bill line in a dialog: two dates give the days, and days, rate and
 * amount paid give the fee. The steps are chained by textChanged: a date runs CalculateDays, which
 * writes the days input, and that change runs CalculateAmercef, which writes the fee. Because
 * filling an input already sets off the chain, Preset stores the rounding before it fills them.
 * The confirm button checks dates and fee before accepting, after which AmercefText holds the
 * result.
 */
#include "payments/TSetAmercefForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/MoneyText.h"
#include "core/Rounding.h"
#include "framework/dialogs/PickDate.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "payments/DialogParts.h"
#include "payments/PaymentSettings.h"

#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace {

using payments::DialogButton;
using payments::DialogInput;
using payments::DialogLabel;

const QString kDateFormat = QStringLiteral("错误的日期格式，正确的日期格式是如：2000-12-28，它表示2000年12月28日");

} // namespace

TSetAmercefForm::TSetAmercefForm(QWidget* parent) : TZQWindow(parent)
{
    setObjectName(QStringLiteral("SetAmercefForm"));
    setWindowTitle(QStringLiteral("物业收费滞纳金计算修改窗口"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(270, 250);
    Label1 = DialogLabel(this, "Label1", QStringLiteral("起始日期"), 20, 14);
    ZQEdit_StartDate = DialogInput<TZQComboEdit>(this, "ZQEdit_StartDate", 84, 14, 160, etDate, 10);
    Label2 = DialogLabel(this, "Label2", QStringLiteral("终止日期"), 20, 44);
    ZQEdit_EndDate = DialogInput<TZQComboEdit>(this, "ZQEdit_EndDate", 84, 44, 160, etDate, 10);
    Label3 = DialogLabel(this, "Label3", QStringLiteral("滞纳天数"), 20, 74);
    ZQEdit_Days = DialogInput<TZQEdit>(this, "ZQEdit_Days", 84, 74, 160, etFloat, 0, true);
    Label4 = DialogLabel(this, "Label4", QStringLiteral("滞纳率"), 20, 104);
    ZQEdit_Rate = DialogInput<TZQEdit>(this, "ZQEdit_Rate", 84, 104, 160, etFloat, payments::kAmountLength);
    Label5 = DialogLabel(this, "Label5", QStringLiteral("本次交费"), 20, 134);
    ZQEdit_PayMoney = DialogInput<TZQEdit>(this, "ZQEdit_PayMoney", 84, 134, 160, etFloat, 0, true);
    Label6 = DialogLabel(this, "Label6", QStringLiteral("滞纳金额"), 20, 164);
    ZQEdit_Amercef = DialogInput<TZQEdit>(this, "ZQEdit_Amercef", 84, 164, 160, etFloat, payments::kAmountLength);
    Button_ok = DialogButton(this, "Button_ok", QStringLiteral("确定"), 50, 206);
    Button_Close = DialogButton(this, "Button_Close", QStringLiteral("关闭"), 145, 206);

    for (TZQComboEdit* e : {ZQEdit_StartDate, ZQEdit_EndDate}) e->SetGlyphKind(gkEllipsis);
    setTabOrder(ZQEdit_StartDate, ZQEdit_EndDate);
    setTabOrder(ZQEdit_EndDate, ZQEdit_Rate);
    setTabOrder(ZQEdit_Rate, ZQEdit_Amercef);
    setTabOrder(ZQEdit_Amercef, Button_ok);
    setTabOrder(Button_ok, Button_Close);

    connect(ZQEdit_StartDate, &QLineEdit::textChanged, this, [this] { CalculateDays(); });
    connect(ZQEdit_EndDate, &QLineEdit::textChanged, this, [this] { CalculateDays(); });
    // The fee input is left out of this list: a fee typed by hand stands until the days, the rate
    // or the amount changes, and is then overwritten.
    for (TZQEdit* e : {ZQEdit_Days, ZQEdit_Rate, ZQEdit_PayMoney})
        connect(e, &QLineEdit::textChanged, this, [this] { CalculateAmercef(); });

    ZQEdit_StartDate->OnButtonClick = [this](QObject*) { ZQEdit_StartDateButtonClick(); };
    ZQEdit_EndDate->OnButtonClick = [this](QObject*) { ZQEdit_EndDateButtonClick(); };
    // Enter moves on only if PickDateInto returns true, otherwise the focus stays on the date; the
    // ellipsis button moves on either way.
    connect(ZQEdit_StartDate, &QLineEdit::returnPressed, this, [this] {
        if (payments::PickDateInto(ZQEdit_StartDate)) ZQEdit_EndDate->setFocus(Qt::TabFocusReason);
    });
    connect(ZQEdit_EndDate, &QLineEdit::returnPressed, this, [this] {
        if (payments::PickDateInto(ZQEdit_EndDate)) ZQEdit_Rate->setFocus(Qt::TabFocusReason);
    });
    connect(ZQEdit_Rate, &QLineEdit::returnPressed, this, [this] { ZQEdit_Amercef->setFocus(Qt::TabFocusReason); });
    connect(ZQEdit_Amercef, &QLineEdit::returnPressed, this, [this] { Button_ok->setFocus(Qt::TabFocusReason); });
    BindClick(Button_ok, [this](QObject*) { Button_okClick(); });
    BindClick(Button_Close, [this](QObject*) { Button_CloseClick(); });
}

// Decimals and RuleName are stored first because the texts set below recompute the fee with them.
// Fees computed before the last input is filled are passing values and get overwritten.
void TSetAmercefForm::Preset(const QString& itemName, int decimals, const QString& ruleName, const QString& limitDate,
                             const QString& payDate, const QString& payMoney)
{
    setWindowTitle(itemName);
    Decimals = decimals;
    RuleName = ruleName;
    ZQEdit_Amercef->SetAmountDecimals(decimals, QStringLiteral("滞纳金额"));
    ZQEdit_StartDate->setText(limitDate);
    ZQEdit_EndDate->setText(payDate);
    ZQEdit_PayMoney->setText(payMoney);
    ZQEdit_Rate->setText(NumberForm(LateFeeRate));
}

QString TSetAmercefForm::AmercefText() const { return ZQEdit_Amercef->text(); }

// Whole days from start to end, the start day itself not counted: 2000-12-01 to 2000-12-28 gives
// 27.00, and the same day twice gives 0.00.
void TSetAmercefForm::CalculateDays()
{
    const QString startText = ZQEdit_StartDate->text().trimmed();
    const QString endText = ZQEdit_EndDate->text().trimmed();
    if (startText.isEmpty() || endText.isEmpty()) {
        // Emptying a filled days input is itself a text change, so the fee is recomputed without
        // the days.
        ZQEdit_Days->clear();
        return;
    }
    const QDate start = ParsePickedDate(startText);
    const QDate end = ParsePickedDate(endText);
    // While a date is half typed, or the overdue time runs backwards, the last count stands.
    if (!start.isValid() || !end.isValid() || end < start) return;
    // A count equal to the one shown emits no textChanged, so a fee typed by hand survives it, as
    // when showEvent counts again.
    ZQEdit_Days->setText(QString::number(start.daysTo(end)) + QStringLiteral(".00"));
}

// The rate is a fraction per day, not a percentage: 200 paid, 10 days late at 0.003 is 200 × (10 ×
// 0.003) = 6. Rounding happens once, on the finished product, so no rounding error gets
// multiplied.
void TSetAmercefForm::CalculateAmercef()
{
    const Decimal fee = MoneyTextToNumber(ZQEdit_PayMoney->text()) *
                        (MoneyTextToNumber(ZQEdit_Days->text()) * MoneyTextToNumber(ZQEdit_Rate->text()));
    ZQEdit_Amercef->setText(RoundByRule(Decimals, RuleName, fee));
}

void TSetAmercefForm::ZQEdit_StartDateButtonClick()
{
    payments::PickDateInto(ZQEdit_StartDate);
    ZQEdit_EndDate->setFocus(Qt::TabFocusReason);
}

void TSetAmercefForm::ZQEdit_EndDateButtonClick()
{
    payments::PickDateInto(ZQEdit_EndDate);
    ZQEdit_Rate->setFocus(Qt::TabFocusReason);
}

// The dates are checked again because CalculateDays passes over a bad one silently, leaving a fee
// that belongs to earlier dates. The first check that fails is the one reported, and the dialog
// stays open.
void TSetAmercefForm::Button_okClick()
{
    // Returns void, so a failing check can show its message, move the focus and leave the method
    // in one return statement.
    auto refuse = [](const QString& text, QWidget* focus) {
        ShowHintBox(text);
        focus->setFocus(Qt::OtherFocusReason);
    };
    const QString startText = ZQEdit_StartDate->text().trimmed();
    const QString endText = ZQEdit_EndDate->text().trimmed();
    if (startText.isEmpty()) return refuse(QStringLiteral("必须输入起始日期"), ZQEdit_StartDate);
    const QDate start = ParsePickedDate(startText);
    if (!start.isValid()) return refuse(kDateFormat, ZQEdit_StartDate);
    if (endText.isEmpty()) return refuse(QStringLiteral("必须输入终止日期"), ZQEdit_EndDate);
    const QDate end = ParsePickedDate(endText);
    if (!end.isValid()) return refuse(kDateFormat, ZQEdit_EndDate);
    if (end < start) return refuse(QStringLiteral("必须输入起始日期必须大于必须输入终止日期"), ZQEdit_StartDate);
    if (ZQEdit_Amercef->text().trimmed().isEmpty()) return refuse(QStringLiteral("必须输入滞纳金额"), ZQEdit_Amercef);
    if (!ZQEdit_Amercef->CheckTyped()) return;
    accept();
}

void TSetAmercefForm::Button_CloseClick() { reject(); }

void TSetAmercefForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored; it
    // must not pull the focus back to the start date.
    if (event->spontaneous()) return;
    payments::ColourInputs(this);
    CalculateDays();
    ZQEdit_StartDate->setFocus(Qt::OtherFocusReason);
}

void TSetAmercefForm::keyPressEvent(QKeyEvent* event)
{
    // Escape presses the confirm button. It has to be taken here, since QDialog would otherwise
    // close the window as rejected and the fee would not be taken over.
    if (event->key() == Qt::Key_Escape) {
        ClickIfUsable(Button_ok);
        event->accept();
        return;
    }
    TZQWindow::keyPressEvent(event);
}
