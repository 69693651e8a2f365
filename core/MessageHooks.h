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

// Shows one message box and returns the button pressed (Ok for a box with only OK).
MessageAnswer ShowMessage(const MessageRequest& request);

// Shows the dialog modally and returns its result (QDialog::Accepted or Rejected). The
// dialog stays in front of the window that opens it (StayInFrontOfOpener).
int ExecModal(QDialog& dialog);

// The window the user works in now, which opens what comes next: the modal window in
// front, else the active window; never `except` itself. Null when there is none.
QWidget* CurrentOpener(const QWidget* except);

// Names the current opener as the window's opener (the property kOpenerProperty, null
// when there is none), which it takes as its transient parent when it is shown: the window
// manager keeps it in front of that window, whatever widget owns it.
inline constexpr const char* kOpenerProperty = "ZQOpener";
void StayInFrontOfOpener(QWidget& window);
