#pragma once

#include <QEvent>
#include <QPointer>
#include <QString>
#include <QWidget>

// Registered window messages: each name gets one Qt event type for the life of the
// process, so every window and the shell that registers the same name agree on it.
// Main thread only.
int RegisterWindowMessage(const QString& name);

// A registered message as it arrives: wParam and lParam as the sender posted them. The
// module window travels as lParam; it may be gone by the time the message is handled,
// hence the guarded pointer.
class TWindowMessageEvent : public QEvent {
public:
    TWindowMessageEvent(int type, int wParam, QWidget* lParam)
        : QEvent(QEvent::Type(type)), WParam(wParam), LParam(lParam)
    {
    }

    int WParam;
    QPointer<QWidget> LParam;
};

// The application's main window, the receiver of the messages module windows post. The
// shell sets it when the main window is created and clears it when it goes; without one
// (tests, start-up) posted messages are dropped.
void SetApplicationMainWindow(QObject* window);
QObject* ApplicationMainWindow();

// Posts (never sends) a registered message to the main window; the receiver owns the
// event. Nothing happens without a main window.
void PostWindowMessage(int type, int wParam, QWidget* lParam);
