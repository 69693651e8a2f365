#pragma once

#include <QChar>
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
