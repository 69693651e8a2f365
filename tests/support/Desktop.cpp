#include "tests/support/Desktop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace zqtest {

bool OnDesktop() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

bool WaitUntilFramed(QWidget* window, int timeoutMs)
{
    if (!window) return false;
    QDeadlineTimer deadline(timeoutMs);
    if (!QTest::qWaitForWindowExposed(window, timeoutMs)) return false;
    if (!OnDesktop()) return true;
    // The window manager reparents the window into its frame, announces the frame's
    // extents and may then still move it to its place: wait for a frame that stays put.
    QRect last;
    int steady = 0;
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(20);
        // The platform window's margins are read from the X server when they may have
        // changed; the widget's own frame is only brought up to date by a move or resize
        // event, which may have come before the frame did.
        const QWindow* handle = window->windowHandle();
        const bool framed = handle && !handle->frameMargins().isNull();
        const QRect frame = handle ? handle->frameGeometry() : window->frameGeometry();
        steady = (framed && frame == last) ? steady + 1 : 0;
        last = frame;
        if (steady >= 3) return true;
    }
    return false;
}

void SettleDesktop(int ms)
{
    QDeadlineTimer deadline(ms);
    do {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (OnDesktop()) QTest::qWait(10);
    } while (!deadline.hasExpired());
}

} // namespace zqtest
