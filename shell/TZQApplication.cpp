/*
 * Runs each event delivery inside Guarded, so an event whose handler throws is reported as not
 * handled.
 */
#include "shell/TZQApplication.h"

#include "core/Guarded.h"

TZQApplication::TZQApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TZQApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    Guarded(receiver, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
