#include "recordcard/Cp936Limit.h"

#include "platform/db/SqlText.h"

#include <QLineEdit>

#include <algorithm>
#include <memory>

QString CutToCp936(const QString& text, int bytes)
{
    int width = 0;
    int i = 0;
    while (i < text.size()) {
        // A pair of surrogates is one character and counts once.
        const int len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const int w = zq::Cp936Width(text.mid(i, len));
        if (width + w > bytes) break;
        width += w;
        i += len;
    }
    return text.left(i);
}

void LimitToCp936(QLineEdit* edit, int bytes)
{
    // The limit is the clerk's: a value the window sets, longer than the limit (a stored
    // one), is shown whole, and an edit may keep it as long but not make it longer.
    // The line edit tells of the clerk's edit first and of the change it made afterwards,
    // with the text as edited, also when the edit was cut meanwhile: `shown` takes the text
    // the line edit holds, never the one reported, so it is always the text before the
    // next edit.
    auto shown = std::make_shared<QString>(edit->text());
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, bytes, shown](const QString& text) {
        const int limit = std::max(bytes, zq::Cp936Width(*shown));
        if (zq::Cp936Width(text) > limit) {
            // Typing in the middle drops what was just typed before the cursor, not the end.
            QString kept = text;
            int cursor = std::min(edit->cursorPosition(), int(kept.size()));
            while (cursor > 0 && zq::Cp936Width(kept) > limit) kept.remove(--cursor, 1);
            kept = CutToCp936(kept, limit);
            edit->setText(kept);
            edit->setCursorPosition(std::min(cursor, int(kept.size())));
        }
        *shown = edit->text();
    });
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, shown] { *shown = edit->text(); });
}
