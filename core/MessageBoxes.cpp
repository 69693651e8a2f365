/*
 * Turns each kind of message into one MessageRequest and passes it to ShowMessage. The public
 * functions choose kind, caption and owner, and Show does the rest. Hint, info and question boxes
 * share a caption, so only the kind tells them apart.
 */
#include "core/MessageBoxes.h"

#include "core/ForceFocus.h"
#include "core/MessageHooks.h"

#include <QApplication>
#include <QWidget>

namespace {

MessageAnswer Show(MessageKind kind, const QString& caption, const QString& text, QWidget* owner)
{
    // The focus moves before the request is shown, so the owner is already in front when the box
    // appears.
    if (owner)
        ForceFocus(owner);
    MessageRequest request;
    request.kind = kind;
    request.caption = caption;
    request.text = text;
    request.owner = owner;
    request.topmost = true;
    return ShowMessage(request);
}

QWidget* ActiveOwner()
{
    return QApplication::activeWindow();
}

} // namespace

bool AskYesNo(const QString& text)
{
    // Any answer other than Yes counts as a refusal.
    return Show(MessageKind::Question, HintCaption, text + QStringLiteral(" ?"), ActiveOwner()) == MessageAnswer::Yes;
}

void ShowHintBox(const QString& text)
{
    Show(MessageKind::Hint, HintCaption, text, ActiveOwner());
}

void ShowErrorBox(const QString& text)
{
    Show(MessageKind::Error, ErrorCaption, text, ActiveOwner());
}

void ShowHintBoxFor(QWidget* owner, const QString& text)
{
    Show(MessageKind::Hint, HintCaption, text, owner);
}

void ShowInfoBox(const QString& text)
{
    Show(MessageKind::Info, HintCaption, text, ActiveOwner());
}

void ShowInfoBoxFor(QWidget* owner, const QString& text)
{
    Show(MessageKind::Info, HintCaption, text, owner);
}

void ShowErrorBoxFor(QWidget* owner, const QString& text)
{
    Show(MessageKind::Error, ErrorCaption, text, owner);
}
