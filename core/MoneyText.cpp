/*
 * Turns amounts into grouped text and back, and holds the small rules on how many decimals an
 * amount takes. For output the decimals setting is narrowed first, RoundByRule rounds the value,
 * and FormatRounded then drops trailing zeros, adds the commas and pads again where the setting
 * asks for it. For input the sign, blanks and commas go before Decimal parses the rest.
 */
#include "core/MoneyText.h"

#include "core/Rounding.h"

namespace {

// "1234567.5" → "1,234,567.5" (a leading "-" kept).
QString GroupThousands(const QString& plain)
{
    const bool negative = plain.startsWith(QLatin1Char('-'));
    const QString body = negative ? plain.mid(1) : plain;
    const qsizetype point = body.indexOf(QLatin1Char('.'));
    const QString integer = point < 0 ? body : body.left(point);
    QString grouped;
    grouped.reserve(integer.size() + integer.size() / 3 + 1);
    const qsizetype n = integer.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Counting the digits left to the end makes the groups form from the right: "1234567" gets
        // commas before indexes 1 and 4. Without i > 0, "123" would become ",123".
        if (i > 0 && (n - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += integer[i];
    }
    if (point >= 0)
        grouped += body.mid(point);
    return negative ? QLatin1Char('-') + grouped : grouped;
}

QString FormatRounded(int decimals, bool withSign, const QString& rounded)
{
    // The rounded text with trailing zero decimals (and a bare point) dropped, as the
    // "###,###.####" picture writes it: zero is empty.
    QString s = rounded;
    // Only text with a point is trimmed, or "100" would shrink to "1".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    s = s == QLatin1String("0") ? QString() : GroupThousands(s);

    // Padding with four zeros and cutting covers each setting from 1 to 4: with 2 decimals
    // "5678.5" goes to "5,678.5", "5,678.50000" and then "5,678.50". The cut loses no digits of a
    // value already rounded to that setting.
    if (decimals >= 1 && decimals <= 4) {
        if (s.isEmpty())
            s = QStringLiteral("0.0000");
        else if (!s.contains(QLatin1Char('.')))
            s += QStringLiteral(".0000");
        else
            s += QStringLiteral("0000");
        s.truncate(s.indexOf(QLatin1Char('.')) + 1 + decimals);
    } else if (s.isEmpty()) {
        return withSign ? QStringLiteral("￥0.00") : QStringLiteral("0");
    }
    return withSign ? QStringLiteral("￥") + s : s;
}

int EffectiveDecimals(int decimals)
{
    // 10 passes through as it is, for FormatMoney to tell apart; 7 gives 4.
    if (decimals >= 5 && decimals != 10)
        return 4;
    if (decimals < 0)
        return 0;
    return decimals;
}

} // namespace

QString MoneyTextPlain(const QString& text)
{
    QString s = text;
    const qsizetype sign = s.indexOf(QStringLiteral("￥"));
    if (sign >= 0)
        s.remove(0, sign + 1);
    s = s.trimmed();
    s.remove(QLatin1Char(','));
    // Trimmed again, since removing a comma can bare a blank: ", 5" is " 5" here.
    return s.trimmed();
}

Decimal MoneyTextToNumber(const QString& text, Decimal::ParseStatus* status, int decimals)
{
    const QString s = MoneyTextPlain(text);
    if (s.isEmpty()) {
        if (status)
            *status = Decimal::ParseStatus::Invalid;
        return Decimal();
    }
    return Decimal::parse(s, status, decimals).value_or(Decimal());
}

QString FormatMoney(int decimals, bool withSign, const Decimal& value)
{
    const int d = EffectiveDecimals(decimals);
    // Setting 10 rounds to 2 decimals but is handed on as 10, so FormatRounded does not pad.
    return FormatRounded(d, withSign, RoundByRule(d == 10 ? 2 : d, QString(), value));
}

QString FormatMoney(int decimals, bool withSign, double value)
{
    const int d = EffectiveDecimals(decimals);
    return FormatRounded(d, withSign, RoundByRule(d == 10 ? 2 : d, QString(), value));
}

int AmountInputDecimals(int feeDecimals)
{
    return feeDecimals < 0 ? 0 : (feeDecimals > 2 ? 2 : feeDecimals);
}

bool FinerThan(const Decimal& value, int decimals)
{
    return value.normalized().scale() > (decimals < 0 ? 0 : decimals);
}

QString AmountDecimalsRefusal(const QString& caption, int decimals)
{
    if (decimals <= 0) return caption + QStringLiteral("只能是整数");
    return caption + QStringLiteral("最多只能有%1位小数").arg(decimals);
}
