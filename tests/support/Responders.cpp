/*
 * Answers message boxes and modal windows from two separate queues, so a test runs on without a
 * user. From construction on, a question takes the front answer and a modal window the front
 * handler, while what was shown is kept for the test to check.
 */
#include "tests/support/Responders.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace zqtest {

ScopedResponder::ScopedResponder()
{
    previousMessage_ = SetMessageResponder([this](const MessageRequest& r) { return respond(r); });
    previousModal_ = SetModalResponder([this](QDialog& d) { respondModal(d); });
}

ScopedResponder::~ScopedResponder()
{
    // The installed responders capture this object, so nested ones must end in the reverse order
    // of their making.
    SetMessageResponder(std::move(previousMessage_));
    SetModalResponder(std::move(previousModal_));
}

ScopedResponder& ScopedResponder::answer(MessageAnswer answer)
{
    answers_.push_back(answer);
    return *this;
}

ScopedResponder& ScopedResponder::onDialog(std::function<void(QDialog&)> handler)
{
    handlers_.push_back(std::move(handler));
    return *this;
}

QStringList ScopedResponder::texts() const
{
    QStringList out;
    for (const RecordedMessage& m : messages_)
        out << m.text;
    return out;
}

void ScopedResponder::clear()
{
    answers_.clear();
    handlers_.clear();
    messages_.clear();
    dialogs_.clear();
}

MessageAnswer ScopedResponder::respond(const MessageRequest& request)
{
    messages_.push_back({request.kind, request.caption, request.text, request.topmost, request.owner});
    if (request.kind != MessageKind::Question)
        return MessageAnswer::Ok;
    if (answers_.empty()) {
        ADD_FAILURE() << "unanswered question: " << request.text.toStdString();
        return MessageAnswer::No;
    }
    const MessageAnswer a = answers_.front();
    answers_.pop_front();
    return a;
}

void ScopedResponder::respondModal(QDialog& dialog)
{
    dialogs_ << dialog.windowTitle();
    if (handlers_.empty()) {
        ADD_FAILURE() << "unexpected modal window: " << dialog.windowTitle().toStdString();
        dialog.reject();
        return;
    }
    // Taken off the queue before it runs: a handler may open another window, which must meet the
    // next handler and not this one.
    auto handler = std::move(handlers_.front());
    handlers_.pop_front();
    handler(dialog);
}

} // namespace zqtest
