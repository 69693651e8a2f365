/*
 * Remembers the focused widget before moving anything, then activates the target's top-level
 * window and focuses the target inside it.
 */
#include "core/ForceFocus.h"

#include <QApplication>
#include <QWidget>

QWidget* ForceFocus(QWidget* window)
{
    QWidget* previous = QApplication::focusWidget();
    if (!window)
        return previous;
    QWidget* top = window->window();
    top->raise();
    top->activateWindow();
    window->setFocus(Qt::OtherFocusReason);
    return previous;
}
