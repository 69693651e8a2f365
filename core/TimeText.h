#pragma once

#include <QString>

#include <optional>

// A time of day as the record cards store it beside a date: "HH:MM", the form of the
// working time the windows stamp (or "HH:MM:SS" where seconds were typed). Read from what
// a clerk types: one-digit hours or minutes and a full-width colon are taken ("9:5"
// gives "09:05", "9：30" gives "09:30"), blanks around the text are dropped, and empty
// text stays empty. Anything else, a four-digit "0930" among them or 24:00, gives no value.
std::optional<QString> TimeOfDayText(const QString& typed);

// The refusal of a text that is no time, naming the input: "报修时间只能是时间，如09:30".
QString TimeOfDayRefusal(const QString& caption);
