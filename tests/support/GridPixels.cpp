#include "tests/support/GridPixels.h"

#include "tests/support/Desktop.h"

#include <QAbstractItemModel>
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
    const QPoint at = viewport->mapToGlobal(QPoint(0, 0));
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QPoint local = at - screen->geometry().topLeft();
    return screen->grabWindow(0, local.x(), local.y(), viewport->width(), viewport->height()).toImage();
}

namespace {

bool OneColour(const QImage& image, const QRect& inside)
{
    const QRect r = inside.intersected(image.rect());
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
    int drawn = 0;
    for (int row = 0; row < rows && row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (grid.isColumnHidden(column)) continue;
            const QRect cell = grid.visualRect(model->index(row, column)).adjusted(2, 2, -3, -3);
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

} // namespace zqtest
