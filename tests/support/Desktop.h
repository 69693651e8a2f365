#pragma once

class QWidget;

namespace zqtest {

// True when the test runs on a real X server under a window manager (the tests labelled
// "desktop", run through scripts/on-desktop), false on the offscreen platform.
bool OnDesktop();

// Waits until a shown window is on screen where it will stay: exposed and, on a desktop,
// framed by the window manager (its frame larger than its client area) and no longer moved
// by it. Offscreen, where nothing frames a window, it returns once the window is exposed.
// Returns false when that did not happen within timeoutMs.
bool WaitUntilFramed(QWidget* window, int timeoutMs = 10000);

// Lets the window manager and the event loop catch up for a moment: posted events,
// deferred deletes and, on a desktop, what the X server sends meanwhile.
void SettleDesktop(int ms = 100);

} // namespace zqtest
