#pragma once

#include <QImage>

class QDialog;
class QTableView;

namespace zqtest {

// What a grid shows, read from its pixels. Offscreen the viewport is rendered as it
// paints; on a desktop the screen is read where the viewport lies, as a clerk sees it.
QImage ViewportPixels(QTableView& grid);
// How many of the grid's first `rows` rows are drawn: some cell of the row holds more than
// one colour inside its borders (a text). A blank grid, of lines and base colour only,
// draws none. On a desktop a cell under a shown dialog is not looked at: move the dialog
// off the rows that are to be read.
int DrawnRows(QTableView& grid, int rows);

// Shows a modal window that a responder answers as its modal loop would, in the screen's
// bottom right corner, away from the rows of a grid to be read behind it, and waits until
// it is framed and the windows behind it have painted again.
void ShowOverGrid(QDialog& dialog);

} // namespace zqtest
