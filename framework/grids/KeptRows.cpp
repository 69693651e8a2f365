#include "framework/grids/KeptRows.h"

#include <QAbstractItemView>
#include <QBackingStore>
#include <QImage>
#include <QPainter>

// The picture is copied from what the window last put on the screen, its backing store:
// the rows as the clerk saw them, at the cost of a copy rather than of drawing them again.
void KeptRows::Take(QAbstractItemView& grid)
{
    picture_ = QImage();
    QWidget* viewport = grid.viewport();
    if (!viewport->isVisible()) return;
    QBackingStore* store = viewport->window()->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) {
        picture_ = viewport->grab().toImage();
        return;
    }
    const QImage& screen = *static_cast<const QImage*>(device);
    const qreal ratio = screen.devicePixelRatio();
    const QPoint at = viewport->mapTo(viewport->window(), QPoint(0, 0));
    picture_ = screen.copy(QRect((QPointF(at) * ratio).toPoint(), (QSizeF(viewport->size()) * ratio).toSize()));
    picture_.setDevicePixelRatio(ratio);
}

bool KeptRows::Paint(QAbstractItemView& grid) const
{
    if (picture_.isNull()) return false;
    QPainter p(grid.viewport());
    p.drawImage(0, 0, picture_);
    return true;
}
