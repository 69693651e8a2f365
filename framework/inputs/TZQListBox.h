#pragma once

#include "framework/inputs/TZQInput.h"

#include <QListWidget>

// The own list box: focus colour; it keeps the input-method name it was given.
class TZQListBox : public TZQInput<QListWidget> {
    Q_OBJECT
    // What the window's data source writes (see TZQDataSource).
    Q_PROPERTY(QColor ColorOnFocus READ FocusColor WRITE SetFocusColor)
    Q_PROPERTY(QColor ExitColor READ Color WRITE SetColor)
public:
    explicit TZQListBox(QWidget* parent = nullptr);
};
