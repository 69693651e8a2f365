/*
 * Describes the two test screens as JSON for Qt's offscreen platform and moves windows onto one of
 * them.
 */
#include "tests/support/Screens.h"

#include <QWidget>

namespace zqtest {

QByteArray OffscreenScreensJson()
{
    auto screen = [](const char* name, const QRect& r) {
        return QByteArray("{\"name\":\"") + name + "\",\"x\":" + QByteArray::number(r.x()) +
               ",\"y\":" + QByteArray::number(r.y()) + ",\"width\":" + QByteArray::number(r.width()) +
               ",\"height\":" + QByteArray::number(r.height()) + ",\"logicalDpi\":96}";
    };
    return "{\"screens\":[" + screen("office-1280", kScreen1280x1024) + "," + screen("office-1366", kScreen1366x768) + "]}";
}

// The offset counts from the screen's own corner: on the 1366 screen, which begins at x 1280, the
// window goes to (1320, 40).
void PlaceOnScreen(QWidget* window, const QRect& screen) { window->move(screen.topLeft() + QPoint(40, 40)); }

} // namespace zqtest
