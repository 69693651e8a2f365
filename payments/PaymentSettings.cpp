/*
 * Copies stored parameters into process-wide switches and turns numbers into their display text.
 */
#include "payments/PaymentSettings.h"

#include "core/Globals.h"
#include "core/Settings.h"

void LoadPaymentSwitches()
{
    YearlyBillNumbers = IsParameterOn(QStringLiteral("物业单据按年编号"));
    LockBillDateAndNumber = IsParameterOn(QStringLiteral("收费日期编号修改"));
    AllowUnderpayment = IsParameterOn(QStringLiteral("物业收费单据允许欠费"));
}

bool AutoBillNumbers() { return IsParameterOn(QStringLiteral("物业收费单据")); }

QString NumberForm(const Decimal& value)
{
    return value.normalized().toString();
}

QString NumberForm(double value)
{
    // A double that has no Decimal form falls back to 15 significant digits, so the caller still
    // gets text.
    const std::optional<Decimal> d = Decimal::fromDouble(value);
    return d ? NumberForm(*d) : QString::number(value, 'g', 15);
}
