#pragma once

#include <QString>

class QWidget;

// Gives the window's own text inputs, memos, list and lookup boxes and find dialogs the
// input method `name`, and its grids and number, date and time inputs none. Inputs with
// Tag 100 keep theirs.
void SetFormImeName(QWidget* window, const QString& name);
