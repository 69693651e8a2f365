/*
 * Holds the one process-wide date format and widens two-digit years by its century window.
 */
#include "framework/DateFormat.h"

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

int FullYear(int twoDigitYear, int currentYear)
{
    const int window = DateFormatSettings().TwoDigitYearCenturyWindow;
    if (twoDigitYear < 0 || twoDigitYear > 99 || window <= 0) return twoDigitYear;
    // With window 70 in 2024 the range starts at 1954: 54 gives 1954, while 53 gives 1953 and
    // moves to 2053.
    const int start = currentYear - window;
    int year = (start / 100) * 100 + twoDigitYear;
    if (year < start) year += 100;
    return year;
}
