#pragma once

#include <QString>

class QLineEdit;

// QLineEdit's own maximum length cuts every text set into it. The system's inputs limit
// only what is typed: a stored value longer than the input takes is shown whole. These keep
// a line edit's own maximum at the typing limit or at the length of its text, whichever is
// longer, so that Qt refuses or cuts only what the clerk types or pastes. While a longer
// stored value is shown, the input refuses a key typed at the limit (TypingLimitReached),
// but a paste is cut only at that value's length: never longer than what was stored. A
// limit of 0 is none.

// Brings the line edit's own maximum to the limit, or to its text's length when that is
// longer; never cuts the text.
void FitTypingLimit(QLineEdit& edit, int limit);

// Sets the text whole, whatever the limit, and fits the maximum to it.
void SetTextWhole(QLineEdit& edit, const QString& text, int limit);

// True when one more character typed over the selection would pass the limit.
bool TypingLimitReached(const QLineEdit& edit, int limit);
