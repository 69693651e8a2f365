/*
 * Turns date text into a QDate and back around a modal calendar. PickDate strips a time from the
 * input, parses the rest with ParsePickedDate to set the starting day, and formats the chosen day
 * with the current separator. The parser uses the same separator setting, so the returned text can
 * be fed in again as the next input.
 */
#include "framework/dialogs/PickDate.h"

#include "core/ForceFocus.h"
#include "core/MessageHooks.h"
#include "framework/dialogs/DateFormat.h"
#include "framework/dialogs/TDateForm.h"
#include "platform/db/Errors.h"

#include <QRegularExpression>

#include <algorithm>

QDate ParsePickedDate(const QString& text)
{
    // The separator is escaped because it lands inside a character class, where a bare one could
    // change the meaning of the set. The expression is built on each call, as the setting may
    // change between calls.
    const QString sep = QRegularExpression::escape(QString(DateFormatSettings().DateSeparator));
    static const QString pattern = QStringLiteral("^\\s*(\\d{1,4})[-/%1](\\d{1,2})[-/%1](\\d{1,2})\\s*$");
    const QRegularExpressionMatch m = QRegularExpression(pattern.arg(sep)).match(text);
    if (!m.hasMatch()) return {};
    int year = m.captured(1).toInt();
    // Only one or two typed digits go through FullYear; "203" stays the year 203. A day that does
    // not exist, such as 2026-2-30, makes the returned QDate invalid.
    if (m.captured(1).size() <= 2) year = FullYear(year, QDate::currentDate().year());
    return QDate(year, m.captured(2).toInt(), m.captured(3).toInt());
}

QString PickDate(const QString& dateText, const QString& defaultText)
{
    // A date followed by a blank and the hours: what stands before the hours is the date.
    QString text = dateText;
    const int colon = text.indexOf(QLatin1Char(':'));
    // In "2026-12-27 13:35" the colon is at 13, so the first 11 characters stay and trimming
    // leaves "2026-12-27"; a one-digit hour works too. The max matters because left() with a
    // negative count returns the whole text.
    if (colon >= 0) text = text.left(std::max(0, colon - 2)).trimmed();

    TDateForm form;
    if (!text.isEmpty()) {
        const QDate date = ParsePickedDate(text);
        if (date.isValid()) form.SetDate(date);
    } else {
        const QDate date = ParsePickedDate(defaultText);
        if (!date.isValid())
            throw zq::ConvertError(zq::ConvertError::Kind::Date, defaultText);
        form.SetDate(date);
    }
    ForceFocus(&form);
    if (ExecModal(form) != QDialog::Accepted) return {};
    const QString sep(DateFormatSettings().DateSeparator);
    // The quotes make the separator literal text in the format, whatever character it is.
    return form.Date().toString(QStringLiteral("yyyy'%1'MM'%1'dd").arg(sep));
}
