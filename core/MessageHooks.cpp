#include "core/MessageHooks.h"

#include <QDialog>
#include <QMessageBox>

namespace {

MessageResponder& CurrentMessageResponder()
{
    static MessageResponder responder;
    return responder;
}

ModalResponder& CurrentModalResponder()
{
    static ModalResponder responder;
    return responder;
}

MessageAnswer ShowRealBox(const MessageRequest& request)
{
    QMessageBox::Icon icon = QMessageBox::Warning;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    if (request.kind == MessageKind::Question) {
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No;
    } else if (request.kind == MessageKind::Error) {
        icon = QMessageBox::Critical;
    }
    QMessageBox box(icon, request.caption, request.text, buttons, request.owner);
    if (request.topmost)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const int pressed = box.exec();
    if (request.kind != MessageKind::Question)
        return MessageAnswer::Ok;
    return pressed == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

} // namespace

MessageResponder SetMessageResponder(MessageResponder responder)
{
    MessageResponder previous = std::move(CurrentMessageResponder());
    CurrentMessageResponder() = std::move(responder);
    return previous;
}

ModalResponder SetModalResponder(ModalResponder responder)
{
    ModalResponder previous = std::move(CurrentModalResponder());
    CurrentModalResponder() = std::move(responder);
    return previous;
}

MessageAnswer ShowMessage(const MessageRequest& request)
{
    // A copy, so that a responder may install another while it runs.
    if (MessageResponder responder = CurrentMessageResponder())
        return responder(request);
    return ShowRealBox(request);
}

int ExecModal(QDialog& dialog)
{
    ModalResponder responder = CurrentModalResponder();
    if (!responder)
        return dialog.exec();
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    responder(dialog);
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}
