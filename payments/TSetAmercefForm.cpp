#include "payments/TSetAmercefForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/MoneyText.h"
#include "core/Rounding.h"
#include "framework/dialogs/PickDate.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "payments/PaymentSettings.h"

#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace {

const QString kDateFormat = QStringLiteral("错误的日期格式，正确的日期格式是如：2000-12-28，它表示2000年12月28日");

QLabel* label(QWidget* parent, const char* name, const QString& text, int top)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(20, top + 3, 60, 16);
    return l;
}

template <class Edit>
Edit* input(QWidget* parent, const char* name, int top, TEditTypes kind, int maxLength)
{
    auto* e = new Edit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(84, top, 160, 22);
    e->SetEditType(kind);
    if (maxLength > 0) e->SetMaxLength(maxLength);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setGeometry(left, top, 75, 25);
    return b;
}

} // namespace

TSetAmercefForm::TSetAmercefForm(QWidget* parent) : TZQWindow(parent)
{
    setObjectName(QStringLiteral("SetAmercefForm"));
    setWindowTitle(QStringLiteral("物业收费滞纳金计算修改窗口"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(270, 250);
    Label1 = label(this, "Label1", QStringLiteral("起始日期"), 14);
    ZQEdit_StartDate = input<TZQComboEdit>(this, "ZQEdit_StartDate", 14, etDate, 10);
    Label2 = label(this, "Label2", QStringLiteral("终止日期"), 44);
    ZQEdit_EndDate = input<TZQComboEdit>(this, "ZQEdit_EndDate", 44, etDate, 10);
    Label3 = label(this, "Label3", QStringLiteral("滞纳天数"), 74);
    ZQEdit_Days = input<TZQEdit>(this, "ZQEdit_Days", 74, etFloat, 0);
    Label4 = label(this, "Label4", QStringLiteral("滞纳率"), 104);
    ZQEdit_Rate = input<TZQEdit>(this, "ZQEdit_Rate", 104, etFloat, 8);
    Label5 = label(this, "Label5", QStringLiteral("本次交费"), 134);
    ZQEdit_PayMoney = input<TZQEdit>(this, "ZQEdit_PayMoney", 134, etFloat, 0);
    Label6 = label(this, "Label6", QStringLiteral("滞纳金额"), 164);
    ZQEdit_Amercef = input<TZQEdit>(this, "ZQEdit_Amercef", 164, etFloat, 8);
    Button_ok = button(this, "Button_ok", QStringLiteral("确定"), 50, 206);
    Button_Close = button(this, "Button_Close", QStringLiteral("关闭"), 145, 206);

    for (TZQComboEdit* e : {ZQEdit_StartDate, ZQEdit_EndDate}) e->SetGlyphKind(gkEllipsis);
    for (TZQEdit* e : {ZQEdit_Days, ZQEdit_PayMoney}) {
        e->SetReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    setTabOrder(ZQEdit_StartDate, ZQEdit_EndDate);
    setTabOrder(ZQEdit_EndDate, ZQEdit_Rate);
    setTabOrder(ZQEdit_Rate, ZQEdit_Amercef);
    setTabOrder(ZQEdit_Amercef, Button_ok);
    setTabOrder(Button_ok, Button_Close);

    connect(ZQEdit_StartDate, &QLineEdit::textChanged, this, [this] { CalculateDays(); });
    connect(ZQEdit_EndDate, &QLineEdit::textChanged, this, [this] { CalculateDays(); });
    for (TZQEdit* e : {ZQEdit_Days, ZQEdit_Rate, ZQEdit_PayMoney})
        connect(e, &QLineEdit::textChanged, this, [this] { CalculateAmercef(); });

    ZQEdit_StartDate->OnButtonClick = [this](QObject*) { ZQEdit_StartDateButtonClick(); };
    ZQEdit_EndDate->OnButtonClick = [this](QObject*) { ZQEdit_EndDateButtonClick(); };
    connect(ZQEdit_StartDate, &QLineEdit::returnPressed, this, [this] {
        if (pickInto(ZQEdit_StartDate)) ZQEdit_EndDate->setFocus(Qt::TabFocusReason);
    });
    connect(ZQEdit_EndDate, &QLineEdit::returnPressed, this, [this] {
        if (pickInto(ZQEdit_EndDate)) ZQEdit_Rate->setFocus(Qt::TabFocusReason);
    });
    connect(ZQEdit_Rate, &QLineEdit::returnPressed, this, [this] { ZQEdit_Amercef->setFocus(Qt::TabFocusReason); });
    connect(ZQEdit_Amercef, &QLineEdit::returnPressed, this, [this] { Button_ok->setFocus(Qt::TabFocusReason); });
    BindClick(Button_ok, [this](QObject*) { Button_okClick(); });
    BindClick(Button_Close, [this](QObject*) { Button_CloseClick(); });
}

void TSetAmercefForm::Preset(const QString& itemName, int decimals, const QString& ruleName, const QString& limitDate,
                             const QString& payDate, const QString& payMoney)
{
    setWindowTitle(itemName);
    Decimals = decimals;
    RuleName = ruleName;
    ZQEdit_StartDate->setText(limitDate);
    ZQEdit_EndDate->setText(payDate);
    ZQEdit_PayMoney->setText(payMoney);
    ZQEdit_Rate->setText(NumberForm(LateFeeRate));
}

QString TSetAmercefForm::AmercefText() const { return ZQEdit_Amercef->text(); }

void TSetAmercefForm::CalculateDays()
{
    const QString startText = ZQEdit_StartDate->text().trimmed();
    const QString endText = ZQEdit_EndDate->text().trimmed();
    if (startText.isEmpty() || endText.isEmpty()) {
        ZQEdit_Days->clear();
        return;
    }
    const QDate start = ParsePickedDate(startText);
    const QDate end = ParsePickedDate(endText);
    // While a date is half typed, or the overdue time runs backwards, the last count stands.
    if (!start.isValid() || !end.isValid() || end < start) return;
    ZQEdit_Days->setText(QString::number(start.daysTo(end)) + QStringLiteral(".00"));
}

void TSetAmercefForm::CalculateAmercef()
{
    const Decimal fee = MoneyTextToNumber(ZQEdit_PayMoney->text()) *
                        (MoneyTextToNumber(ZQEdit_Days->text()) * MoneyTextToNumber(ZQEdit_Rate->text()));
    ZQEdit_Amercef->setText(RoundByRule(Decimals, RuleName, fee));
}

bool TSetAmercefForm::pickInto(TZQComboEdit* edit)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString from = ParsePickedDate(edit->text().trimmed()).isValid() ? edit->text() : today;
    const QString picked = PickDate(from, today);
    if (picked.isEmpty()) return false;
    edit->setText(picked);
    return true;
}

void TSetAmercefForm::ZQEdit_StartDateButtonClick()
{
    pickInto(ZQEdit_StartDate);
    ZQEdit_EndDate->setFocus(Qt::TabFocusReason);
}

void TSetAmercefForm::ZQEdit_EndDateButtonClick()
{
    pickInto(ZQEdit_EndDate);
    ZQEdit_Rate->setFocus(Qt::TabFocusReason);
}

void TSetAmercefForm::Button_okClick()
{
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
    accept();
}

void TSetAmercefForm::Button_CloseClick() { reject(); }

void TSetAmercefForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    if (event->spontaneous()) return;
    for (TZQCustomEdit* e : std::initializer_list<TZQCustomEdit*>{ZQEdit_StartDate, ZQEdit_EndDate, ZQEdit_Days,
                                                                   ZQEdit_Rate, ZQEdit_PayMoney, ZQEdit_Amercef}) {
        e->SetColor(e->ReadOnly() ? DefaultBrowseColor : DefaultEditColor);
        e->SetFocusColor(DefaultFocusColor);
    }
    CalculateDays();
    ZQEdit_StartDate->setFocus(Qt::OtherFocusReason);
}

void TSetAmercefForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        ClickIfUsable(Button_ok);
        event->accept();
        return;
    }
    TZQWindow::keyPressEvent(event);
}
