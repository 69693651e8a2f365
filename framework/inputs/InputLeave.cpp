#include "framework/inputs/InputLeave.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QWindow>

namespace {

int refusedLeaves = 0;

// The last refusal, until the clerk presses a key or a mouse button in its window.
struct StandingRefusal {
    QPointer<QWidget> input;
    QString reason;
};

StandingRefusal& standing()
{
    static StandingRefusal s;
    return s;
}

class PressWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        StandingRefusal& s = standing();
        if (!s.input) return false;
        const QEvent::Type t = event->type();
        if (t == QEvent::KeyPress) {
            const auto* w = qobject_cast<const QWidget*>(watched);
            if (w && w->window() == s.input->window()) s.input = nullptr;
        } else if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) {
            // A click gives the focus before the widget under it sees the press: the press
            // counts where the window takes it, ahead of the exit it causes.
            const auto* w = qobject_cast<const QWindow*>(watched);
            if (w && w == s.input->window()->windowHandle()) s.input = nullptr;
        }
        return false;
    }
};

void watchPresses()
{
    static PressWatch* watch = nullptr;
    if (watch || !qApp) return;
    watch = new PressWatch(qApp);
    qApp->installEventFilter(watch);
}

} // namespace

bool LeaveInputs(QWidget& away)
{
    const int before = refusedLeaves;
    away.setFocus();
    return refusedLeaves == before;
}

bool ShouldShowRefusal(const QWidget& input, const QString& reason)
{
    const StandingRefusal& s = standing();
    return s.input != &input || s.reason != reason;
}

void NoteRefusedLeave(QWidget& input, const QString& reason)
{
    ++refusedLeaves;
    watchPresses();
    standing() = {&input, reason};
}
