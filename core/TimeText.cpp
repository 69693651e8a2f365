/*
 * Splits typed text at its colons, holds each part to the limit of its place and joins the parts
 * again with two digits each, so one bad part rejects the whole text.
 */
#include "core/TimeText.h"

#include <QStringList>

namespace {

// One part of a time: one or two digits, at most `most`.
std::optional<int> timePart(const QString& text, int most)
{
    // The empty part that split leaves in "9:" or ":30" is refused here.
    if (text.isEmpty() || text.size() > 2) return std::nullopt;
    // Checked by character because toInt would also accept a sign, as in "+5".
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return std::nullopt;
    const int value = text.toInt();
    if (value > most) return std::nullopt;
    return value;
}

} // namespace

std::optional<QString> TimeOfDayText(const QString& typed)
{
    QString text = typed.trimmed();
    if (text.isEmpty()) return QString();
    // A Chinese input method types the full-width colon.
    text.replace(QChar(0xFF1A), u':');
    const QStringList parts = text.split(u':');
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    // Indexed by position; the count check above keeps the index below 3.
    static const int most[] = {23, 59, 59};
    QStringList out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const std::optional<int> value = timePart(parts[i], most[i]);
        if (!value) return std::nullopt;
        out << QStringLiteral("%1").arg(*value, 2, 10, QLatin1Char('0'));
    }
    return out.join(u':');
}

QString TimeOfDayRefusal(const QString& caption) { return caption + QStringLiteral("只能是时间，如09:30"); }
