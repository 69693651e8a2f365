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

// Shows the dialog modally and returns its result (QDialog::Accepted or Rejected).
int ExecModal(QDialog& dialog);
