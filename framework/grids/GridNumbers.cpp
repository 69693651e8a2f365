#include "framework/grids/GridNumbers.h"

#include "core/MoneyText.h"
#include "core/Rounding.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

int decimalsOf(const QString& text)
{
    const int dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(text.size()) - dot - 1;
}

Decimal readNumber(const QString& text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    const auto d = Decimal::parse(t);
    return d ? *d : Decimal();
}

// "12.50" from "12.5000", "3" from "3.00".
QString withoutTrailingZeros(QString text)
{
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// The "0.00" text of a digit cell: unreadable text draws as 0.00, a value too large for
// any amount draws nothing rather than a wrong digit.
QString digitValueText(const QString& text)
{
    Decimal::ParseStatus status = Decimal::ParseStatus::Ok;
    const std::optional<QString> rounded = RoundTextByRule(2, QString(), text, &status);
    if (rounded) return *rounded;
    return status == Decimal::ParseStatus::OutOfRange ? QString() : QStringLiteral("0.00");
}

} // namespace

void FooterSums::Add(int column, const QString& text, bool isNull)
{
    if (isNull) return;
    Decimal& total = totals_[column];
    const int f = decimalsOf(text);
    const int s = decimalsOf(GeneralNumberText(total));
    decimals_ = std::min(8, std::max({decimals_, f, s}));
    // A sum beyond every amount (only absurd texts get there) leaves the total as it was,
    // like an unreadable text: the footer never fails.
    try {
        const Decimal sum = total + readNumber(text);
        // Rounding each step keeps the total on the decimals the texts carry, as the
        // office's footers always were; the decimal arithmetic makes 0.1 + 0.2 exactly 0.3.
        total = RoundDecimalByRule(decimals_, QStringLiteral("四舍五入"), sum);
    } catch (const std::overflow_error&) {
    }
}

QString GeneralNumberText(const Decimal& value) { return value.normalized().toString(); }

QString RoundedFooterText(const QString& footerText, const TFieldsData* rule)
{
    if (!rule || rule->Decimals.trimmed().isEmpty() || rule->Kind != QLatin1String("N") || footerText.isEmpty())
        return footerText;
    const int decimals = int(std::clamp<std::int64_t>(MoneyTextToNumber(rule->Decimals).toInt64().value_or(0), -1, 10));
    // The footer's own digits are rounded once; a text that is no number, or none that fits,
    // is shown as it stands.
    const std::optional<QString> rounded = RoundTextByRule(decimals, rule->RoundRule, footerText);
    return rounded ? withoutTrailingZeros(*rounded) : footerText;
}

QString DigitCellValueText(const QString& fieldText)
{
    if (fieldText.isEmpty()) return {};
    return digitValueText(fieldText);
}

QString DigitFooterValueText(const QString& footerText)
{
    if (footerText.isEmpty()) return {};
    QString t = footerText;
    if (t.startsWith(QStringLiteral("￥"))) t = t.mid(1);
    return digitValueText(t);
}

QColor DigitGreyLine() { return QColor(128, 128, 128); }

DigitCellLayout LayoutDigitCells(const QString& valueText, int digitCount, int available, const QRect& rect,
                                 int zeroWidth, int zeroHeight)
{
    DigitCellLayout out;
    QString s = valueText;
    const int dot = s.indexOf(QLatin1Char('.'));
    if (dot >= 0) s.remove(dot, 1);
    if (s.startsWith(QLatin1Char('-'))) {
        out.negative = true;
        s = s.mid(1).trimmed();
    }
    int n = std::max(int(s.size()), digitCount);
    // Cells narrower than 11 pixels are not drawn: the leftmost digits give way.
    const double fit = available / 11.0;
    if (n > fit) n = int(std::nearbyint(fit));
    if (n <= 0) return out;
    const int w = zeroWidth + 4;
    // The cell's right edge is just past its last pixel, where the next cell's line falls.
    const int right = rect.left() + rect.width();
    out.cells.reserve(n);
    for (int p = 1; p <= n; ++p) {
        DigitCell c;
        if (p == 1 || p == 6 || p == 9 || p == 12 || p == 15 || p == 18)
            c.line = QColor(0, 128, 0);
        else if (p == 3)
            c.line = QColor(255, 0, 0);
        else
            c.line = DigitGreyLine();
        c.right = right - (p - 1) * w;
        if (p <= s.size()) c.digit = s.mid(s.size() - p, 1);
        c.textPos = QPoint(c.right - w + 2, rect.top() + (rect.height() - zeroHeight) / 2);
        out.cells.push_back(c);
    }
    return out;
}
