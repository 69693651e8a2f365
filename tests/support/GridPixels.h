#pragma once

#include <QImage>

class QTableView;

namespace zqtest {

// What a grid shows, read from its pixels: for each of its first `rows` rows, whether the
// row is drawn (some cell of it holds more than one colour inside its borders: a text, a
// row colour beside the grid's base). A blank grid, of lines and base colour only, draws
// none. Offscreen the viewport is rendered as it paints; on a desktop the screen is read
// where the viewport lies, as a clerk sees it with whatever the window manager put over it.
QImage ViewportPixels(QTableView& grid);
int DrawnRows(QTableView& grid, int rows);

} // namespace zqtest
