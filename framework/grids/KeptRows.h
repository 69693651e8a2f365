#pragma once

#include <QImage>

class QAbstractItemView;

// The rows a grid showed when its dataset, its controls disabled, began to change them
// unseen (a reopen, a row added or removed while a print or a question is up): a picture
// of the viewport as it was last put on the screen, drawn in its place until the controls
// are enabled again. A grid out of sight keeps nothing.
class KeptRows {
public:
    // Takes the picture of what the grid's viewport shows on the screen.
    void Take(QAbstractItemView& grid);
    void Drop() { picture_ = QImage(); }
    // Draws the picture over the grid's viewport; false when there is none.
    bool Paint(QAbstractItemView& grid) const;

private:
    QImage picture_;
};
