/*
 * Sizes a module window from the recorded main client area, or from the screen when that is under
 * 640 by 480; 1024 by 768 gives 1014 by 733.
 */
#include "roomboard/ModuleWindowSize.h"

#include "shell/ShellState.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace roomboard {

void FixModuleWindowSize(QWidget* window)
{
    QSize client(MainClientWidth, MainClientHeight);
    if (client.width() < 640 || client.height() < 480) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        client = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    }
    window->setFixedSize(client.width() - 10, client.height() - 35);
}

} // namespace roomboard
