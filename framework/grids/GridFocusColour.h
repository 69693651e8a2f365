#pragma once

#include <QColor>

class QWidget;

// The base colour a grid shows while it has the focus. Entering keeps the colour the grid
// had and, with `change` on, paints the focus colour; leaving, with `change` on, paints the
// kept colour back (nothing when the grid was never entered).
class GridFocusColour {
public:
    void Enter(QWidget& grid, bool change, const QColor& onFocus);
    void Leave(QWidget& grid, bool change) const;

private:
    QColor unfocused_;
};
