#include "framework/windows/ScreenFit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {

// The extent of the children placed without a layout.
QSize childrenExtent(const QWidget* w)
{
    const QRect r = w->childrenRect();
    return r.isEmpty() ? QSize() : QSize(r.right() + 1, r.bottom() + 1);
}

// Moves the window's layout and loose children into a scroll area that fills the window;
// the content keeps the window's size limits, the window sheds them.
void wrapInScrollArea(QWidget* w)
{
    // Moving a widget to another parent takes its focus away: the window keeps it.
    QWidget* focus = w->focusWidget();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ScreenFitContent"));
    QSize minimum = w->minimumSize().expandedTo(childrenExtent(w));
    const QList<QWidget*> loose = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (QLayout* l = w->layout()) content->setLayout(l); // takes the layout and its widgets
    for (QWidget* child : loose) {
        if (child->isWindow() || child->parentWidget() != w) continue;
        const QRect at = child->geometry();
        const bool shown = !child->isHidden();
        child->setParent(content);
        child->setGeometry(at);
        child->setVisible(shown);
    }
    content->setMinimumSize(minimum);
    if (w->maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) content->setMaximumSize(w->maximumSize());
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto* area = new QScrollArea(w);
    area->setObjectName(QStringLiteral("ScreenFitArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    auto* outer = new QVBoxLayout(w);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
    area->show();
    // The input being typed into is always in view, its caption beside it: Tab, a click
    // or a window moving the focus scrolls the content to it.
    QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget*, QWidget* now) {
        if (now && area->widget() && area->widget()->isAncestorOf(now)) area->ensureWidgetVisible(now, 80, 20);
    });
    if (focus) focus->setFocus(Qt::OtherFocusReason);
}

} // namespace

QRect AvailableArea(const QWidget* window)
{
    const QScreen* screen = window ? window->screen() : nullptr;
    if (window) {
        // The screen under the window's centre: a window moved across screens before it
        // was shown still names the screen it was made on.
        const QPoint centre = window->frameGeometry().center();
        if (QScreen* at = QGuiApplication::screenAt(centre)) screen = at;
    }
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void FitOnScreen(QWidget* window)
{
    if (!window || !window->isVisible() || window->isFullScreen()) return;
    const QRect area = AvailableArea(window);
    if (area.isEmpty()) return;
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    const QSize room = area.size().shrunkBy(margins);

    QSize need = window->minimumSize();
    if (QLayout* l = window->layout()) need = need.expandedTo(l->totalMinimumSize());
    else need = need.expandedTo(childrenExtent(window));
    if ((need.width() > room.width() || need.height() > room.height()) && !window->findChild<QScrollArea*>(
                                                                              QStringLiteral("ScreenFitArea"),
                                                                              Qt::FindDirectChildrenOnly))
        wrapInScrollArea(window);
    // A maximised window takes the area once its size limits allow it.
    if (window->isMaximized()) return;

    // A content that scrolls one way loses the scroll bar's room the other way: the window
    // grows by it where the screen has it, so that it does not scroll both ways.
    QSize want = window->size();
    if (window->findChild<QScrollArea*>(QStringLiteral("ScreenFitArea"), Qt::FindDirectChildrenOnly)) {
        const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
        if (need.height() > room.height()) want.setWidth(std::max(want.width(), need.width() + bar));
        if (need.width() > room.width()) want.setHeight(std::max(want.height(), need.height() + bar));
    }
    const QSize size = want.boundedTo(room);
    if (size != window->size()) window->resize(size);
    // Positions are those of the frame's top left.
    const QSize outer = size.grownBy(margins);
    QPoint at = window->frameGeometry().topLeft();
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    if (at != window->frameGeometry().topLeft()) window->move(at);
}
