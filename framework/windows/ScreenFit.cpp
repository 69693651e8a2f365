#include "framework/windows/ScreenFit.h"

#include "core/WindowMessages.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The frame a window manager last gave a window of the program, so that a window can be
// placed by its frame before the window manager has framed it. Maximised and full-screen
// windows lose their borders on some window managers: they teach nothing.
QMargins& lastFrameMargins()
{
    static QMargins margins;
    return margins;
}

QMargins marginsOf(const QRect& frame, const QRect& inner)
{
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// The platforms on which no window manager frames a window.
bool nothingFrames()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// Watches one window until the window manager has framed it and leaves it where it is, then
// runs its places once, in the order they were asked for; gives up after five seconds (a
// window manager that frames nothing, a window hidden again). One watch serves every place
// asked for a window, so that they run in one go on one steady frame. The window is looked at
// between events, never inside one: while the window manager's changes arrive, the frame Qt
// knows may be one change behind the window's. A child of the window: it never outlives it.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(QWidget* window) : QObject(window), window_(window)
    {
        setObjectName(kName);
        auto* poll = new QTimer(this);
        poll->setInterval(20);
        connect(poll, &QTimer::timeout, this, [this] { look(); });
        poll->start();
        QTimer::singleShot(5000, this, [this] { finish(); });
    }

    // The window's watch still waiting for its frame, if there is one.
    static FrameWatch* Of(QWidget* window)
    {
        auto* watch = dynamic_cast<FrameWatch*>(window->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly));
        return watch && !watch->done_ ? watch : nullptr;
    }

    void Add(std::function<void()> place) { places_.push_back(std::move(place)); }

private:
    static constexpr const char* kName = "FrameWatch";

    void finish()
    {
        done_ = true;
        deleteLater();
    }

    void look()
    {
        if (done_) return;
        if (!window_->isVisible()) {
            finish();
            return;
        }
        const QRect frame = window_->frameGeometry();
        const bool framed = IsFramed(window_);
        steady_ = framed && frame == last_ ? steady_ + 1 : 0;
        last_ = frame;
        if (steady_ < 2) return;
        finish();
        // A place that fails leaves the window where the window manager put it, as a failed
        // first place does; the places after it still run.
        for (const std::function<void()>& place : std::exchange(places_, {})) {
            try {
                place();
            } catch (...) {
            }
        }
    }

    QWidget* window_;
    std::vector<std::function<void()>> places_;
    QRect last_;
    int steady_ = 0;
    bool done_ = false;
};

// Watches a window for a second and a half after it was shown or changed its state and runs
// its place each time the window manager has left the frame where it is: the frame of a window
// shown, or the new one of an un-maximised window, comes some time later, and a window manager
// may move the window once more after it has been put in its place. A place that leaves the
// window where it is ends nothing: the watch runs out by itself. A child of the window.
class SettleWatch : public QObject {
public:
    SettleWatch(QWidget* window, std::function<void()> place) : QObject(window), window_(window), place_(std::move(place))
    {
        setObjectName(kName);
        auto* poll = new QTimer(this);
        poll->setInterval(20);
        connect(poll, &QTimer::timeout, this, [this] { look(); });
        poll->start();
        QTimer::singleShot(1500, this, [this] { deleteLater(); });
    }

private:
    static constexpr const char* kName = "SettleWatch";

    void look()
    {
        if (done_) return;
        if (!window_->isVisible()) {
            done_ = true;
            deleteLater();
            return;
        }
        const QRect frame = window_->frameGeometry();
        // Where nothing frames windows the platform still brings the new place some time
        // after the change of state.
        const bool framed = IsFramed(window_) || nothingFrames() || (window_->windowFlags() & Qt::FramelessWindowHint);
        steady_ = framed && frame == last_ ? steady_ + 1 : 0;
        last_ = frame;
        if (steady_ < 2 || frame == placed_) return;
        try {
            place_();
        } catch (...) {
        }
        placed_ = window_->frameGeometry();
    }

    QWidget* window_;
    std::function<void()> place_;
    QRect last_, placed_;
    int steady_ = 0;
    bool done_ = false;
};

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
    const QMargins margins = marginsOf(FrameGeometry(window), window->geometry());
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
    const QPoint was = FrameGeometry(window).topLeft();
    QPoint at = was;
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    if (at != was) MoveFrameTo(window, at);
}

QRect ModuleWorkArea(const QWidget* mainWindow)
{
    const QRect screen = AvailableArea(mainWindow);
    const auto* main = qobject_cast<const QMainWindow*>(mainWindow);
    const QWidget* client = main ? main->centralWidget() : nullptr;
    if (!client || !mainWindow->isVisible()) return screen;
    const QRect work(client->mapToGlobal(QPoint(0, 0)), client->size());
    const QRect on = screen.isEmpty() ? work : work.intersected(screen);
    return on.isEmpty() ? screen : on;
}

void FixToMainClientArea(QWidget* window, QSize less)
{
    if (!window) return;
    const auto* main = qobject_cast<const QWidget*>(ApplicationMainWindow());
    QSize client;
    if (const auto* mainWindow = qobject_cast<const QMainWindow*>(main); mainWindow && mainWindow->centralWidget())
        client = mainWindow->centralWidget()->size();
    else if (main)
        client = main->size();
    if (client.width() < 640 || client.height() < 480) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        client = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    }
    window->setFixedSize(client - less);
}

QSize GivenOrLeastSize(const QWidget* window, QSize given)
{
    if (!window) return given;
    QSize need;
    if (QLayout* l = window->layout()) {
        l->activate();
        need = l->totalMinimumSize();
    } else {
        need = childrenExtent(window);
    }
    return given.expandedTo(need);
}

void KeepInWorkArea(QWidget* window, const QRect& work)
{
    if (!window || work.isEmpty() || window->isMaximized() || window->isFullScreen()) return;
    const QRect frame = FrameGeometry(window);
    QPoint at = frame.topLeft();
    at.setX(std::clamp(at.x(), work.left(), std::max(work.left(), work.right() + 1 - frame.width())));
    at.setY(std::clamp(at.y(), work.top(), std::max(work.top(), work.bottom() + 1 - frame.height())));
    if (at != frame.topLeft()) MoveFrameTo(window, at);
}

void CentreOnMainWindow(QWidget* window, int top)
{
    if (!window) return;
    auto* main = qobject_cast<QWidget*>(ApplicationMainWindow());
    if (main == window || (main && (!main->isVisible() || main->isMinimized()))) main = nullptr;
    const QRect area = AvailableArea(main ? main : window);
    const QRect over = main ? FrameGeometry(main) : area;
    if (over.isEmpty()) return;
    const QSize frame = FrameGeometry(window).size();
    QPoint at(over.left() + (over.width() - frame.width()) / 2, over.top() + (over.height() - frame.height()) / 2);
    if (top >= 0) {
        const QScreen* screen = (main ? main : window)->screen();
        at.setY((screen ? screen->geometry().top() : 0) + top);
    }
    if (!area.isEmpty()) {
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    }
    MoveFrameTo(window, at);
}

bool IsFramed(const QWidget* window)
{
    return window && window->isVisible() && window->frameGeometry().size() != window->geometry().size();
}

QRect FrameGeometry(const QWidget* window)
{
    if (!window) return {};
    const QRect inner = window->geometry();
    if (IsFramed(window)) {
        const QRect frame = window->frameGeometry();
        if (!window->isMaximized() && !window->isFullScreen()) lastFrameMargins() = marginsOf(frame, inner);
        return frame;
    }
    if (!window->isWindow() || (window->windowFlags() & Qt::FramelessWindowHint)) return window->frameGeometry();
    return inner.marginsAdded(lastFrameMargins());
}

void MoveFrameTo(QWidget* window, QPoint at)
{
    if (!window) return;
    // Qt takes the place of a window not yet made for its frame's; it moves a framed window
    // by its frame, an unframed one by its client area.
    if (!window->testAttribute(Qt::WA_WState_Created)) {
        window->move(at);
        return;
    }
    const QRect frame = FrameGeometry(window);
    window->move(at + (window->pos() - frame.topLeft()));
}

void WhenFramed(QWidget* window, std::function<void()> place)
{
    if (!window || !place || nothingFrames() || IsFramed(window) || (window->windowFlags() & Qt::FramelessWindowHint))
        return;
    FrameWatch* watch = FrameWatch::Of(window);
    if (!watch) watch = new FrameWatch(window);
    watch->Add(std::move(place));
}

void WhenSettled(QWidget* window, std::function<void()> place)
{
    if (!window || !place || !window->isVisible()) return;
    // Each place keeps a watch of its own: the place of a card and the fit of the keeper
    // may be asked for one window at once, and neither may take the other's turn.
    new SettleWatch(window, std::move(place));
}
