#pragma once

#include <QPixmap>

class QAbstractItemView;

// The rows a grid showed when its dataset, its controls disabled, began to change them
// unseen (a reopen, a row added or removed while a print or a question is up): a picture
// of the viewport, drawn in its place until the controls are enabled again. A grid out of
// sight keeps nothing.
class KeptRows {
public:
    // Takes the picture; the grid's rows must still be readable.
    void Take(QAbstractItemView& grid);
    void Drop() { picture_ = QPixmap(); }
    // Draws the picture over the grid's viewport; false when there is none.
    bool Paint(QAbstractItemView& grid) const;

private:
    QPixmap picture_;
};
