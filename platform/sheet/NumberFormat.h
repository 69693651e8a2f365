#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace zq {

// What a date/time value shows through its number format.
enum class SheetDateKind { Date, DateTime, Time };

// Whether a number format shows its number as a date or a time, and which parts.
// The built-in date formats 14–22 and 45–47 are dates, as are the built-in ids of
// Chinese, Japanese and Korean workbooks (27–36, 50–58) when the file gives no code for
// them. Any other format is a date when its code holds y, m, d, h or s (any case)
// outside quoted text, [brackets] and escaped characters (\x, _x, *x); h or s make it
// show the time, y or d (or m alone) the date. `code` is empty when the file has no
// code for `id`.
std::optional<SheetDateKind> DateKindOfFormat(int id, const QString& code);

// The date and time a spreadsheet's serial number stands for, in the 1900 date system
// (with its phantom 29 February 1900) or the 1904 one, to the nearest second. The
// result carries UTC as its time spec only so that no time-zone gap shifts it: it is a
// wall-clock value. Nothing for a negative serial, serial 60 of the 1900 system (the
// day that never was), a serial past 9999-12-31 or a value that is not finite.
std::optional<QDateTime> DateTimeOfSerial(double serial, bool date1904);

// A number as a plain text: fixed notation with the fewest digits that read back as the
// same number ("12", "89.5", "13912345678", "-0.25").
QString NumberText(double value);

} // namespace zq
