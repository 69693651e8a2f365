#pragma once

#include "core/MessageHooks.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

class QDialog;

namespace zqtest {

struct RecordedMessage {
    MessageKind kind;
    QString caption;
    QString text;
    bool topmost;
    QPointer<QWidget> owner; // the window the box opens over (null: the application's)
};

// Answers every message box and modal window while it lives, records them, and puts the
// previous responders back when it goes. Hint and error boxes are answered OK; questions
// take their answers from the queue, and modal windows their handlers. A question or
// window with nothing queued fails the test and is answered No or rejected.
class ScopedResponder {
public:
    ScopedResponder();
    ~ScopedResponder();
    ScopedResponder(const ScopedResponder&) = delete;
    ScopedResponder& operator=(const ScopedResponder&) = delete;

    // Queues the answer of the next question.
    ScopedResponder& answer(MessageAnswer answer);
    ScopedResponder& answerYes() { return answer(MessageAnswer::Yes); }
    ScopedResponder& answerNo() { return answer(MessageAnswer::No); }
    // Queues the handler of the next modal window: it fills the dialog and accepts it
    // (or rejects it, or leaves it open, which rejects it).
    ScopedResponder& onDialog(std::function<void(QDialog&)> handler);

    const std::vector<RecordedMessage>& messages() const { return messages_; }
    QStringList texts() const;
    // Titles of the modal windows shown, in order.
    const QStringList& dialogs() const { return dialogs_; }
    int pendingAnswers() const { return int(answers_.size() + handlers_.size()); }
    void clear();

private:
    MessageAnswer respond(const MessageRequest& request);
    void respondModal(QDialog& dialog);

    MessageResponder previousMessage_;
    ModalResponder previousModal_;
    std::deque<MessageAnswer> answers_;
    std::deque<std::function<void(QDialog&)>> handlers_;
    std::vector<RecordedMessage> messages_;
    QStringList dialogs_;
};

} // namespace zqtest
