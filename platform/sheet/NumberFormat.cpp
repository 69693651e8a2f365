#include "platform/sheet/NumberFormat.h"

#include <charconv>
#include <cmath>

namespace zq {

namespace {

// Built-in ids with no code in the file: which of them are dates. The East Asian ids
// are the locale's year/month/day and hour/minute forms; 32–35 and 55–56 are times.
std::optional<SheetDateKind> builtInKind(int id)
{
    if (id >= 14 && id <= 17) return SheetDateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) return SheetDateKind::Time;
    if (id == 22) return SheetDateKind::DateTime;
    return std::nullopt;
}

std::optional<SheetDateKind> eastAsianKind(int id)
{
    if ((id >= 32 && id <= 35) || id == 55 || id == 56) return SheetDateKind::Time;
    if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return SheetDateKind::Date;
    return std::nullopt;
}

} // namespace

std::optional<SheetDateKind> DateKindOfFormat(int id, const QString& code)
{
    if (const auto kind = builtInKind(id)) return kind;
    if (code.isEmpty()) return eastAsianKind(id);

    bool date = false, month = false, time = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype close = code.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0) break;
            i = close;
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0) break;
            i = close;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else {
            switch (c.toLower().unicode()) {
            case 'y':
            case 'd': date = true; break;
            case 'm': month = true; break;
            case 'h':
            case 's': time = true; break;
            default: break;
            }
        }
    }
    // "m" is a month beside a date and minutes beside a time; on its own it is a month.
    if (time) return date ? SheetDateKind::DateTime : SheetDateKind::Time;
    if (date || month) return SheetDateKind::Date;
    return std::nullopt;
}

std::optional<QDateTime> DateTimeOfSerial(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0) return std::nullopt;
    // 9999-12-31 23:59:59 in the 1900 system; the 1904 one ends 1462 days earlier.
    const double last = date1904 ? 2957003.99999 : 2958465.99999;
    if (serial > last) return std::nullopt;
    const qint64 seconds = std::llround(serial * 86400.0);
    const qint64 days = seconds / 86400;
    const int secondOfDay = int(seconds % 86400);

    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(days);
    } else if (days == 60) {
        return std::nullopt;
    } else {
        // Serial 1 is 1900-01-01, and the sheet counts a 29 February 1900 that the
        // calendar does not have, so from 1 March on it is one day ahead.
        date = days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
    }
    const QTime time = QTime(0, 0).addSecs(secondOfDay);
    return QDateTime(date, time, Qt::UTC);
}

QString NumberText(double value)
{
    if (!std::isfinite(value)) return QStringLiteral("0");
    if (value == 0) return QStringLiteral("0");
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc()) res = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

} // namespace zq
