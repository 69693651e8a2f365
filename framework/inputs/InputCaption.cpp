/*
 * Looks for an input's caption in several sources, from the most explicit to the least, and stops
 * at the first that still has text after cleaning. A label holding only a colon or blanks
 * therefore never hides a later source.
 */
#include "framework/inputs/InputCaption.h"

#include "platform/db/Field.h"

#include <QLabel>
#include <QRect>
#include <QVariant>
#include <QWidget>

namespace {

// How far left of an input its caption may stand, and how far off its row.
constexpr int MaxGap = 160;
constexpr int RowSlack = 6;

QString cleaned(QString text)
{
    text.remove(QLatin1Char('&'));
    // Blanks go first so that a trailing colon is really last, and again afterwards for those
    // before it: "&Name : " becomes "Name :", then "Name ", then "Name".
    text = text.trimmed();
    while (text.endsWith(QChar(0xFF1A)) || text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text.trimmed();
}

QRect inWindow(const QWidget& w)
{
    // Labels and inputs may have different parents, so positions compare only in window
    // coordinates.
    return QRect(w.mapTo(w.window(), QPoint(0, 0)), w.size());
}

QString labelLeftOf(const QWidget& input)
{
    QWidget* window = input.window();
    const QRect box = inWindow(input);
    const QLabel* best = nullptr;
    // One past the limit, so the single test against bestGap admits a gap of 160, refuses 161 and
    // afterwards keeps the nearest label; on a tie the first found stays.
    int bestGap = MaxGap + 1;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        // A label inside the input is its button, not its caption.
        if (input.isAncestorOf(label) || !label->isVisibleTo(window) || cleaned(label->text()).isEmpty()) continue;
        const QRect r = inWindow(*label);
        const int middle = r.center().y();
        // An input spanning 100 to 120 takes labels whose middle lies from 94 to 126.
        if (middle < box.top() - RowSlack || middle > box.bottom() + RowSlack) continue;
        const int gap = box.left() - r.right();
        if (gap < -RowSlack || gap >= bestGap) continue;
        best = label;
        bestGap = gap;
    }
    return best ? cleaned(best->text()) : QString();
}

} // namespace

QString InputCaption(const QWidget& input, const zq::Field* field)
{
    const QString own = cleaned(input.property("Caption").toString());
    if (!own.isEmpty()) return own;
    if (QWidget* window = input.window()) {
        for (const QLabel* label : window->findChildren<QLabel*>())
            if (label->buddy() == &input && !cleaned(label->text()).isEmpty()) return cleaned(label->text());
    }
    const QString left = labelLeftOf(input);
    if (!left.isEmpty()) return left;
    if (field && field->DisplayLabel.compare(field->FieldName(), Qt::CaseInsensitive) != 0)
        return cleaned(field->DisplayLabel);
    return {};
}
