#include "framework/windows/WindowKeeper.h"

#include "core/CaptionRoom.h"
#include "core/MessageHooks.h"
#include "framework/dialogs/FileDialogLook.h"
#include "framework/windows/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QVariant>
#include <QFileDialog>
#include <QWidget>
#include <QWindow>

namespace {

// Windows of their own that a window manager frames; menus, tool tips and the like place
// themselves.
bool isFramedWindow(const QWidget* w)
{
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

// The window manager keeps a dialog-type window in front of its transient parent, which Qt
// makes the widget that owns it. A modal window belongs to the window that opened it
// (StayInFrontOfOpener), which may be another than that widget: a kept picker is owned by
// the register that made it and opened from a card.
void belongToOwner(QWidget* w)
{
    QWindow* handle = w->windowHandle();
    if (!handle) return;
    const QVariant named = w->property(kOpenerProperty);
    QWidget* opener = named.isValid() ? qobject_cast<QWidget*>(named.value<QObject*>()) : nullptr;
    QWidget* owner = opener ? opener->window() : w->parentWidget() ? w->parentWidget()->window() : nullptr;
    if (!owner || owner == w) return;
    if (!opener && handle->transientParent()) return;
    owner->winId();
    handle->setTransientParent(owner->windowHandle());
}

class WindowKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::ShowToParent && type != QEvent::WindowStateChange) return false;
        if (!watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow() || !isFramedWindow(w)) return false;
        switch (type) {
        case QEvent::WindowStateChange:
            // Un-maximised or restored, a window takes the place it had before, which may lie
            // past the screen's edges (the main window's, made to cover the screen with its
            // borders outside it): fitted again once the window manager has given the new frame.
            if (w->isVisible() && !(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
                WhenSettled(w, [w] { FitOnScreen(w); });
            break;
        case QEvent::Show:
            // Before the window is mapped, so that the window manager places it as owned.
            belongToOwner(w);
            // After the window's creation has given it its caption, before the window
            // manager is told its size.
            if (w->windowType() == Qt::Dialog) MakeRoomForCaption(*w);
            if (auto* files = qobject_cast<QFileDialog*>(w)) ShowFilesInChinese(*files);
            break;
        case QEvent::ShowToParent:
            // After the window's own show handlers, which may have placed it.
            FitOnScreen(w);
            // The window manager adds its frame later: fit once more when it is known.
            WhenFramed(w, [w] { FitOnScreen(w); });
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void KeepWindowsInPlace()
{
    static WindowKeeper* keeper = nullptr;
    if (keeper || !qApp) return;
    keeper = new WindowKeeper(qApp);
    qApp->installEventFilter(keeper);
}
