#pragma once

#include <QString>

class QLineEdit;

// The longest start of `text` no wider than `bytes` in CP936 (an ASCII character 1, any
// other 2): a double-byte character is never split.
QString CutToCp936(const QString& text, int bytes);

// Keeps what the clerk types or pastes within `bytes` CP936 bytes: what goes past the
// limit is dropped. A text the window sets is shown whole, however long; typing into it
// never makes it longer.
void LimitToCp936(QLineEdit* edit, int bytes);
