/*
 * Counts the grid rows that show something by taking an image of the viewport and looking for more
 * than one colour inside their cells. On a desktop the image is read from the screen, so a dialog
 * on top would be taken for grid content; cells under one are skipped, and a dialog can first be
 * moved into the corner to keep the rows free.
 */
#include "tests/support/GridPixels.h"

#include "tests/support/Desktop.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTableView>

#include <algorithm>

namespace zqtest {

QImage ViewportPixels(QTableView& grid)
{
    QWidget* viewport = grid.viewport();
    if (!OnDesktop()) return viewport->grab().toImage();
    // The grab takes coordinates relative to the screen, not global ones: x 2000 on a screen
    // starting at 1920 becomes 80.
    const QPoint at = viewport->mapToGlobal(QPoint(0, 0));
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QPoint local = at - screen->geometry().topLeft();
    return screen->grabWindow(0, local.x(), local.y(), viewport->width(), viewport->height()).toImage();
}

namespace {

// The frames of the dialogs shown over the grid's window, where a desktop hides the grid.
// Other windows may lie under it: their places say nothing.
QList<QRect> Covers(const QWidget& grid)
{
    QList<QRect> out;
    if (!OnDesktop()) return out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != grid.window() && w->inherits("QDialog") && w->isVisible()) out << w->frameGeometry();
    return out;
}

bool OneColour(const QImage& image, const QRect& inside)
{
    const QRect r = inside.intersected(image.rect());
    // An area wholly outside the image counts as one colour, so a row scrolled out of view is not
    // drawn.
    if (r.isEmpty()) return true;
    const QRgb first = image.pixel(r.topLeft());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) != first) return false;
    return true;
}

} // namespace

int DrawnRows(QTableView& grid, int rows)
{
    const QImage image = ViewportPixels(grid);
    const QAbstractItemModel* model = grid.model();
    if (!model) return 0;
    // A screen grab is in device pixels.
    const qreal scale = image.width() / qreal(std::max(1, grid.viewport()->width()));
    const QList<QRect> covers = Covers(*grid.viewport());
    auto covered = [&](const QRect& cell) {
        const QRect global(grid.viewport()->mapToGlobal(cell.topLeft()), cell.size());
        return std::any_of(covers.begin(), covers.end(), [&](const QRect& c) { return c.intersects(global); });
    };
    int drawn = 0;
    for (int row = 0; row < rows && row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (grid.isColumnHidden(column)) continue;
            // The inset keeps lines at the cell's edges out of the comparison, where they would
            // make a blank cell look drawn.
            const QRect cell = grid.visualRect(model->index(row, column)).adjusted(2, 2, -3, -3);
            if (covered(cell)) continue;
            const QRect scaled(QPoint(int(cell.left() * scale), int(cell.top() * scale)),
                               QPoint(int(cell.right() * scale), int(cell.bottom() * scale)));
            if (!OneColour(image, scaled)) {
                ++drawn;
                break;
            }
        }
    }
    return drawn;
}

void ShowOverGrid(QDialog& dialog)
{
    dialog.show();
    WaitUntilFramed(&dialog);
    const QRect screen = (dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen())->availableGeometry();
    const QRect frame = dialog.frameGeometry();
    // Shifts by the gap between the corners: from (1000, 700) to (1919, 1079) is (919, 379). The
    // wait above comes first because the frame's extents enter this sum.
    dialog.move(dialog.pos() + screen.bottomRight() - frame.bottomRight());
    WaitUntilFramed(&dialog);
    SettleDesktop(300);
}

} // namespace zqtest
