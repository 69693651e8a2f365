#pragma once

#include <QDate>
#include <QString>

// The calendar behind every date input. `dateText` is the input's text (a time after the
// date is ignored); an empty one starts the calendar on `defaultText`'s date, and a text
// that is no date leaves the calendar on today. Returns the chosen date with the current
// date separator ("yyyy-MM-dd" under the system's format), or empty text when cancelled.
// An empty `dateText` with a `defaultText` that is no date throws zq::ConvertError.
QString PickDate(const QString& dateText, const QString& defaultText);

// The date a text holds in the system's date order (year, month, day; separator "-",
// "/" or the current one); a two-digit year by the two-digit-year window. Invalid: none.
QDate ParsePickedDate(const QString& text);
