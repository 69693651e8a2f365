#pragma once

#include <QChar>
#include <QDate>
#include <QString>

// The process-wide date format every base window sets when it is created.
struct TDateFormatSettings {
    QChar DateSeparator = QLatin1Char('/');
    QString ShortDateFormat = QStringLiteral("m/d/yyyy");
    // A two-digit year falls into the hundred years that begin this many years before
    // the current year (0: taken as it stands).
    int TwoDigitYearCenturyWindow = 0;
};

TDateFormatSettings& DateFormatSettings();

// Separator "-", short date format "yyyy-mm-dd", two-digit-year window 70.
void ApplySystemDateFormat();

// The full year a two-digit year stands for under the window, in the given current year.
int FullYear(int twoDigitYear, int currentYear);

// The date a text holds under the process-wide format: year, month and day in the order of
// the short date format, separated by the date separator, "-" or "/"; a year of one or two
// digits falls into the two-digit-year window of `currentYear`. Invalid: none.
QDate ParseSystemDate(const QString& text, int currentYear = QDate::currentDate().year());

// What a date input hands to a date or date-and-time field: a text whose date part reads
// under the process-wide format, with that date written in full ("2030-01-05") and any time
// after a blank kept as typed. Any other text comes back unchanged, for the field to refuse.
QString StoredDateText(const QString& text, int currentYear = QDate::currentDate().year());
