#include "framework/inputs/TypingLimit.h"

#include <QLineEdit>

#include <algorithm>

namespace {

constexpr int NoLimit = 32767; // QLineEdit's default maximum length

void setOwnMaximum(QLineEdit& edit, int maximum)
{
    // QLineEdit sets its text again when its maximum changes (the cursor goes to the end,
    // the undo history is cleared): only a real change is made.
    if (edit.maxLength() != maximum) edit.setMaxLength(maximum);
}

} // namespace

void FitTypingLimit(QLineEdit& edit, int limit)
{
    setOwnMaximum(edit, std::max(limit > 0 ? limit : NoLimit, int(edit.text().size())));
}

void SetTextWhole(QLineEdit& edit, const QString& text, int limit)
{
    // Raised before the text goes in, lowered only after: the text is never cut.
    if (text.size() > edit.maxLength()) setOwnMaximum(edit, int(text.size()));
    edit.setText(text);
    FitTypingLimit(edit, limit);
}

bool TypingLimitReached(const QLineEdit& edit, int limit)
{
    return limit > 0 && edit.text().size() - edit.selectedText().size() >= limit;
}
