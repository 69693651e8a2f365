#include "recordcard/Cp936Limit.h"

#include "platform/db/SqlText.h"

#include <QLineEdit>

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
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, bytes](const QString& text) {
        if (zq::Cp936Width(text) <= bytes) return;
        // Typing in the middle drops what was just typed before the cursor, not the end.
        QString kept = text;
        int cursor = std::min(edit->cursorPosition(), int(kept.size()));
        while (cursor > 0 && zq::Cp936Width(kept) > bytes) kept.remove(--cursor, 1);
        kept = CutToCp936(kept, bytes);
        edit->setText(kept);
        edit->setCursorPosition(std::min(cursor, int(kept.size())));
    });
}
