#include "core/MessageHooks.h"

#include "core/CaptionRoom.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QGridLayout>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>
#include <QVariant>

#include <vector>

struct MessageHold::Kept {
    struct One {
        MessageRequest request;
        QPointer<QWidget> owner; // the owner may go while the message waits
    };
    std::vector<One> messages;
};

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

const char* const kRunningModal = "ZQRunningModal";

int& ModalDepth()
{
    static int depth = 0;
    return depth;
}

QList<QPointer<QWidget>>& WaitingForDeletion()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

MessageHold::Kept*& CurrentHold()
{
    static MessageHold::Kept* hold = nullptr;
    return hold;
}

ShowWatcher& CurrentShowWatcher()
{
    static ShowWatcher watcher;
    return watcher;
}

void TellWatcher(const QString& what)
{
    if (ShowWatcher watcher = CurrentShowWatcher()) watcher(what);
}

// A message box as wide as its caption needs. The box lays itself out anew and sizes itself to
// its text as it is shown, over any size set on it: a row as wide as the caption needs joins
// its layout then, so that every later sizing keeps it.
class CaptionedBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        auto* grid = qobject_cast<QGridLayout*>(layout());
        if (grid && !widened_) {
            widened_ = true;
            const QMargins m = grid->contentsMargins();
            const int row = CaptionClientWidth(windowTitle()) - m.left() - m.right();
            if (row > 0)
                grid->addItem(new QSpacerItem(row, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0,
                              1, grid->columnCount());
        }
        QMessageBox::showEvent(event);
    }

private:
    bool widened_ = false;
};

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
    CaptionedBox box(icon, request.caption, request.text, buttons, request.owner ? request.owner : CurrentOpener(nullptr));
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

ShowWatcher SetShowWatcher(ShowWatcher watcher)
{
    ShowWatcher previous = std::move(CurrentShowWatcher());
    CurrentShowWatcher() = std::move(watcher);
    return previous;
}

MessageHold::MessageHold()
{
    if (CurrentHold()) return;
    kept_ = new Kept;
    CurrentHold() = kept_;
}

MessageHold::~MessageHold()
{
    if (!kept_) return;
    if (CurrentHold() == kept_) CurrentHold() = nullptr;
    delete kept_;
}

void MessageHold::ShowKept()
{
    if (!kept_) return;
    CurrentHold() = nullptr;
    std::vector<Kept::One> messages = std::move(kept_->messages);
    kept_->messages.clear();
    for (Kept::One& m : messages) {
        m.request.owner = m.owner;
        ShowMessage(m.request);
    }
}

MessageAnswer ShowMessage(const MessageRequest& request)
{
    if (MessageHold::Kept* hold = CurrentHold(); hold && request.kind != MessageKind::Question) {
        hold->messages.push_back({request, request.owner});
        return MessageAnswer::Ok;
    }
    TellWatcher(request.caption + QStringLiteral(": ") + request.text);
    // A copy, so that a responder may install another while it runs.
    if (MessageResponder responder = CurrentMessageResponder())
        return responder(request);
    return ShowRealBox(request);
}

int RunningModals() { return ModalDepth(); }

bool RunsModally(const QWidget& window) { return window.property(kRunningModal).toBool(); }

void DeleteAfterModals(QWidget* window)
{
    if (!window) return;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    if (ModalDepth() == 0) {
        window->deleteLater();
        return;
    }
    if (!WaitingForDeletion().contains(window)) WaitingForDeletion() << window;
}

int ExecModal(QDialog& dialog)
{
    TellWatcher(dialog.windowTitle().isEmpty() ? dialog.objectName() : dialog.windowTitle());
    StayInFrontOfOpener(dialog);
    // A window whose size cannot change has nothing to maximise: its title bar offers no such
    // button. Its flags change while it is hidden (a change of flags hides a shown window).
    if (!dialog.isVisible() && dialog.minimumSize() == dialog.maximumSize() &&
        (dialog.windowFlags() & Qt::WindowMaximizeButtonHint))
        dialog.setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    MakeRoomForCaption(dialog);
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
    // Marked as run by this frame until it returns; the windows closed meanwhile go after
    // the last run.
    struct Running {
        QPointer<QDialog> dialog;
        const QVariant was;
        explicit Running(QDialog& d) : dialog(&d), was(d.property(kRunningModal))
        {
            d.setProperty(kRunningModal, true);
            ++ModalDepth();
        }
        ~Running()
        {
            if (dialog) dialog->setProperty(kRunningModal, was);
            if (--ModalDepth() > 0) return;
            const QList<QPointer<QWidget>> waiting = std::move(WaitingForDeletion());
            WaitingForDeletion().clear();
            for (const QPointer<QWidget>& w : waiting)
                if (w) w->deleteLater();
        }
    } running{dialog};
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
