/*
 * Reads typed dates under one process-wide format and rewrites them in full. A text goes from the
 * storing function to the parser, which takes the order of its parts from the short date format
 * and the century of a short year from the window. All of them read the same settings object, so a
 * change to it affects every later call. Until the system format is applied, the order is that of
 * the struct's defaults: month, day, year.
 */
#include "framework/dialogs/DateFormat.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

TDateFormatSettings& DateFormatSettings()
{
    static TDateFormatSettings settings;
    return settings;
}

void ApplySystemDateFormat()
{
    TDateFormatSettings& s = DateFormatSettings();
    s.DateSeparator = QLatin1Char('-');
    s.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    s.TwoDigitYearCenturyWindow = 70;
}

// With current year 2024 and window 70 the span starts at 1954: 60 gives 1960, while 30 first
// gives 1930, lies before the start and becomes 2030.
int FullYear(int twoDigitYear, int currentYear)
{
    const int window = DateFormatSettings().TwoDigitYearCenturyWindow;
    if (twoDigitYear < 0 || twoDigitYear > 99 || window <= 0) return twoDigitYear;
    const int start = currentYear - window;
    int year = (start / 100) * 100 + twoDigitYear;
    if (year < start) year += 100;
    return year;
}

namespace {

// The order of year, month and day in the short date format ("yyyy-mm-dd": y, m, d).
std::array<QChar, 3> dateOrder(const QString& format)
{
    std::array<QChar, 3> order{QLatin1Char('y'), QLatin1Char('m'), QLatin1Char('d')};
    int n = 0;
    for (QChar c : format.toLower()) {
        if (c != QLatin1Char('y') && c != QLatin1Char('m') && c != QLatin1Char('d')) continue;
        // Only the first n entries are searched, because the array starts out filled with the
        // default letters. Repeats are skipped, so "yyyy" counts once.
        if (std::find(order.begin(), order.begin() + n, c) != order.begin() + n) continue;
        if (n < 3) order[n++] = c;
    }
    return n == 3 ? order : std::array<QChar, 3>{QLatin1Char('y'), QLatin1Char('m'), QLatin1Char('d')};
}

} // namespace

QDate ParseSystemDate(const QString& text, int currentYear)
{
    const TDateFormatSettings& s = DateFormatSettings();
    const QString sep = QRegularExpression::escape(QString(s.DateSeparator));
    const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,4})[-/%1](\\d{1,4})[-/%1](\\d{1,4})\\s*$").arg(sep));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return {};
    const std::array<QChar, 3> order = dateOrder(s.ShortDateFormat);
    int year = -1, month = -1, day = -1;
    for (int i = 0; i < 3; ++i) {
        const QString part = m.captured(i + 1);
        if (order[i] == QLatin1Char('y')) {
            year = part.toInt();
            if (part.size() <= 2) year = FullYear(year, currentYear);
        } else if (part.size() > 2) {
            return {};
        } else if (order[i] == QLatin1Char('m')) {
            month = part.toInt();
        } else {
            day = part.toInt();
        }
    }
    // QDate checks the ranges: a month 13 or a 30 February gives an invalid date.
    return QDate(year, month, day);
}

QString StoredDateText(const QString& text, int currentYear)
{
    const QString trimmed = text.trimmed();
    const int blank = trimmed.indexOf(QLatin1Char(' '));
    const QString datePart = blank < 0 ? trimmed : trimmed.left(blank);
    const QDate d = ParseSystemDate(datePart, currentYear);
    if (!d.isValid()) return text;
    // Qt needs "MM" for the month, as "mm" means minutes; the settings' "yyyy-mm-dd" therefore
    // cannot be passed here.
    const QString full = d.toString(QStringLiteral("yyyy-MM-dd"));
    // The rest is taken from the blank onwards: in 2024, under the system format, "30-1-5 08:00"
    // becomes "2030-01-05 08:00".
    return blank < 0 ? full : full + trimmed.mid(blank);
}
