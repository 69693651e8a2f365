#include "framework/inputs/TZQCustomEdit.h"

#include "framework/inputs/InputMethods.h"

#include "core/MessageBoxes.h"
#include "platform/db/Errors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>

namespace {

constexpr int NoLimit = 32767; // QLineEdit's default maximum length

bool isPrintable(QChar c)
{
    return c.unicode() >= 32 && c.unicode() != 127;
}

} // namespace

QChar TypedChar(const QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Backspace) return QChar(KeyBackspace);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return QChar(KeyEnter);
    if (key == Qt::Key_Escape) return QChar(KeyEscape);
    if ((event->modifiers() & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return QChar(char16_t(key - Qt::Key_A + 1));
    const QString text = event->text();
    if (text.size() == 1 && isPrintable(text.at(0))) return text.at(0);
    return QChar();
}

TZQCustomEdit::TZQCustomEdit(QWidget* parent) : TZQInput<QLineEdit>(parent)
{
    SetZQKind("edit");
    ApplyImeAttribute();
}

int TZQCustomEdit::MaxLength() const
{
    return maxLength() >= NoLimit ? 0 : maxLength();
}

void TZQCustomEdit::SetMaxLength(int length)
{
    setMaxLength(length <= 0 ? NoLimit : length);
}

void TZQCustomEdit::SetReadOnly(bool on)
{
    ownReadOnly_ = on;
    RefreshReadOnly();
}

void TZQCustomEdit::SetLinkText(const QString& t)
{
    setText(t);
    if (!hasFocus()) setCursorPosition(0);
}

bool TZQCustomEdit::Select()
{
    bool handled = false;
    if (OnSelect) OnSelect(handled);
    return handled;
}

void TZQCustomEdit::SetLinkReadOnly(bool on)
{
    linkReadOnly_ = on;
    RefreshReadOnly();
}

void TZQCustomEdit::keyPressEvent(QKeyEvent* event)
{
    if (HandleOwnKey(event)) {
        event->accept();
        return;
    }
    const QChar c = TypedChar(event);
    if (c.isNull()) {
        if (event->matches(QKeySequence::Delete) || event->matches(QKeySequence::Paste)
            || event->matches(QKeySequence::Cut)) {
            if (!isReadOnly() && !BeforeModify()) {
                event->accept();
                return;
            }
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (c.unicode() == KeyEscape) {
        if (HandleEscape()) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }

    const KeyFilterResult r = FilterEditKey(EditType(), text(), selectionStart(), selectedText().size(), c,
                                            MaxLength(), QLocale().decimalPoint().at(0));
    if (r.maxLength != MaxLength()) SetMaxLength(r.maxLength);
    if (!r.accepted) {
        event->accept();
        return;
    }
    const char16_t u = r.key.unicode();
    const bool changesText = isPrintable(r.key) || u == KeyBackspace || u == 22 || u == 24;
    if (changesText && !isReadOnly()) {
        if (!BeforeModify()) {
            event->accept();
            return;
        }
        if (isPrintable(r.key) && !AcceptsChar(r.key)) {
            QApplication::beep();
            event->accept();
            return;
        }
    }
    if (r.key != c) {
        QKeyEvent replaced(event->type(), event->key(), event->modifiers(), QString(r.key), event->isAutoRepeat(),
                           ushort(event->count()));
        QLineEdit::keyPressEvent(&replaced);
        event->setAccepted(replaced.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TZQCustomEdit::BeforeEntry()
{
    if (EditType() == etFloat && MaxLength() == 0) SetMaxLength(16);
    if (EditType() == etDate) SetMaxLength(10);
}
