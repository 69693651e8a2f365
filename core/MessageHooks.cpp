#include "core/MessageHooks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QVariant>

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
    } else if (request.kind == MessageKind::Info) {
        icon = QMessageBox::Information;
    }
    QMessageBox box(icon, request.caption, request.text, buttons, request.owner ? request.owner : CurrentOpener(nullptr));
    if (request.topmost)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const int pressed = box.exec();
    if (request.kind != MessageKind::Question)
        return MessageAnswer::Ok;
    return pressed == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

} // namespace

QWidget* CurrentOpener(const QWidget* except)
{
    for (QWidget* w : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (w && w != except && w->window() != except && w->isVisible()) return w->window();
    return nullptr;
}

void StayInFrontOfOpener(QWidget& window)
{
    // A kept picker belongs to the register that made it, but it is the window that opens
    // it now that it must stay in front of, without bringing its maker forward. The window
    // takes it as its transient parent as it is shown (the framework's window keeper).
    QWidget* opener = CurrentOpener(&window);
    window.setProperty(kOpenerProperty, QVariant::fromValue(static_cast<QObject*>(opener)));
}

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
    StayInFrontOfOpener(dialog);
    // The opener is named for this showing only: a kept window may outlive it. When the
    // dialog is done the opener is the active window again, as a window manager makes the
    // owner of a closed dialog; without that (or before it) no window would be active,
    // the opener's input would never be left and what was typed in it never written.
    struct Forget {
        QDialog& dialog;
        QPointer<QWidget> opener;
        ~Forget()
        {
            // A completer's list (a file dialog's name input) goes with its dialog, never
            // left over the window behind it.
            for (QCompleter* c : dialog.findChildren<QCompleter*>())
                if (QWidget* popup = c->popup(); popup && popup->isVisible()) popup->hide();
            dialog.setProperty(kOpenerProperty, QVariant());
            if (opener && opener->isVisible() && !QApplication::activeWindow()) QApplication::setActiveWindow(opener);
        }
    } forget{dialog, qobject_cast<QWidget*>(dialog.property(kOpenerProperty).value<QObject*>())};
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
