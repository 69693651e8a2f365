#pragma once

#include <QString>

class QLineEdit;

// The longest start of `text` no wider than `bytes` in CP936 (an ASCII character 1, any
// other 2): a double-byte character is never split.
QString CutToCp936(const QString& text, int bytes);

// Keeps the edit's text within `bytes` CP936 bytes, whether typed, pasted or set: what
// goes past the limit is dropped.
void LimitToCp936(QLineEdit* edit, int bytes);
