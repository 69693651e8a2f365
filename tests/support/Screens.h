#pragma once

#include <QByteArray>
#include <QRect>

class QWidget;

namespace zqtest {

// The two screens of the test desktop: the primary 1280 x 1024 at the origin and a
// 1366 x 768 one to its right.
inline const QRect kScreen1280x1024(0, 0, 1280, 1024);
inline const QRect kScreen1366x768(1280, 0, 1366, 768);

// The offscreen platform's screen description of those two.
QByteArray OffscreenScreensJson();

// Puts a window not yet shown on the screen, near its top left corner, as a window opened
// there would be.
void PlaceOnScreen(QWidget* window, const QRect& screen);

} // namespace zqtest
