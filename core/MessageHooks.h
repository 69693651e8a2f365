#pragma once

#include <QString>

#include <functional>

class QDialog;
class QWidget;

// Every message box and every modal window of the system passes through here, so that a
// test can answer them. Without a responder the real box or dialog is shown.

enum class MessageKind {
    Question, // Yes and No, question icon
    Hint,     // OK, exclamation icon
    Error,    // OK, stop icon
    Info,     // OK, information icon: what was done, nothing refused
};

enum class MessageAnswer { Ok, Yes, No };

struct MessageRequest {
    MessageKind kind = MessageKind::Hint;
    QString caption;
    QString text;
    QWidget* owner = nullptr; // null: the application's own window
    bool topmost = true;
};

using MessageResponder = std::function<MessageAnswer(const MessageRequest&)>;
// Gets the dialog already shown (its show handlers have run); fills it and accepts or
// rejects it. A dialog still open when the responder returns counts as rejected.
using ModalResponder = std::function<void(QDialog&)>;

// Installs a responder (an empty one removes it) and returns the one it replaces.
MessageResponder SetMessageResponder(MessageResponder responder);
ModalResponder SetModalResponder(ModalResponder responder);

// Told of every message box and modal window just before it is shown, responder or not:
// the caption and text of a box, the title of a window. Tests install one that fails a
// box or window shown while a write transaction is open. Returns the one it replaces.
using ShowWatcher = std::function<void(const QString& what)>;
ShowWatcher SetShowWatcher(ShowWatcher watcher);

// Shows one message box and returns the button pressed (Ok for a box with only OK).
// While a MessageHold lives a hint or an error box is kept by it instead (answered Ok).
MessageAnswer ShowMessage(const MessageRequest& request);

// Keeps the hints and error boxes shown while it lives, to be shown once what it covers
// (a write transaction) is over; a question is shown at once, since its answer is awaited.
// Holds nest: an inner one leaves its messages to the outermost.
class MessageHold {
public:
    MessageHold();
    ~MessageHold(); // drops what was not shown
    MessageHold(const MessageHold&) = delete;
    MessageHold& operator=(const MessageHold&) = delete;

    // Ends the hold and shows what it kept, in order (the outermost hold only).
    void ShowKept();

    struct Kept;

private:
    Kept* kept_ = nullptr; // null for an inner hold
};

// Shows the dialog modally and returns its result (QDialog::Accepted or Rejected). The
// dialog stays in front of the window that opens it (StayInFrontOfOpener).
int ExecModal(QDialog& dialog);

// The windows ExecModal runs now, one per frame, each owned by the code that runs it:
// none of them may be deleted until its run ends. RunsModally: the window is one of them.
int RunningModals();
bool RunsModally(const QWidget& window);
// Deletes a window closed while a modal window runs (one opened from it, perhaps, whose
// frame still stands on the window's own handler) once every run has ended; at once
// (deleteLater) when none runs.
void DeleteAfterModals(QWidget* window);

// The window the user works in now, which opens what comes next: the modal window in
// front, else the active window; never `except` itself. Null when there is none.
QWidget* CurrentOpener(const QWidget* except);

// Names the current opener as the window's opener (the property kOpenerProperty, null
// when there is none), which it takes as its transient parent when it is shown: the window
// manager keeps it in front of that window, whatever widget owns it.
inline constexpr const char* kOpenerProperty = "ZQOpener";
void StayInFrontOfOpener(QWidget& window);
