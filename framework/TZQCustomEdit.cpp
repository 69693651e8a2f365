#include "framework/TZQCustomEdit.h"

#include "framework/InputMethods.h"

#include "core/MessageBoxes.h"
#include "platform/db/Errors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>

namespace {

constexpr int NoLimit = 32767; // QLineEdit's default maximum length

int tagOf(const QObject* o)
{
    return o->property("Tag").toInt();
}

// Focus that moves because another window became active (a message box, another
// program) is no entry or exit: the input stays entered, its field unwritten.
bool isWindowSwitch(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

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

TZQCustomEdit::TZQCustomEdit(QWidget* parent) : QLineEdit(parent)
{
    applyImeAttribute();
}

void TZQCustomEdit::SetEditType(TEditTypes kind)
{
    editType_ = kind;
    applyImeAttribute();
}

int TZQCustomEdit::MaxLength() const
{
    return maxLength() >= NoLimit ? 0 : maxLength();
}

void TZQCustomEdit::SetMaxLength(int length)
{
    setMaxLength(length <= 0 ? NoLimit : length);
}

void TZQCustomEdit::SetImeName(const QString& name)
{
    imeName_ = name;
    applyImeAttribute();
}

QColor TZQCustomEdit::Color() const
{
    return entered_ && FocusColorChange ? savedColor_ : palette().color(QPalette::Base);
}

void TZQCustomEdit::SetColor(const QColor& colour)
{
    if (entered_ && FocusColorChange) {
        savedColor_ = colour;
        return;
    }
    QPalette p = palette();
    p.setColor(QPalette::Base, colour);
    setPalette(p);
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

void TZQCustomEdit::applyImeAttribute()
{
    // Numbers and dates never take an input method; text kinds follow their name, so a
    // text input with no name chosen types plain keys too.
    const bool on = imePolicy_ == ImePolicy::AlwaysChosen || TakesInputMethod(editType_);
    setAttribute(Qt::WA_InputMethodEnabled, on && !imeName_.isEmpty());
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

    const KeyFilterResult r = FilterEditKey(editType_, text(), selectionStart(), selectedText().size(), c,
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

void TZQCustomEdit::focusInEvent(QFocusEvent* event)
{
    if (editType_ == etFloat && MaxLength() == 0) SetMaxLength(16);
    if (editType_ == etDate) SetMaxLength(10);
    if (!entered_) {
        entered_ = true;
        if (FocusColorChange) {
            savedColor_ = palette().color(QPalette::Base);
            QPalette p = palette();
            p.setColor(QPalette::Base, ColorOnFocus);
            setPalette(p);
        }
        Entered();
    }
    // An input the window keeps as designed (Tag 100) keeps its own name.
    if (tagOf(this) != 100) {
        if (imePolicy_ == ImePolicy::AlwaysChosen || TakesInputMethod(editType_))
            SetImeName(ChosenImeName());
        else
            SetImeName(QString());
    }
    ActivateInputMethod(this, testAttribute(Qt::WA_InputMethodEnabled) ? imeName_ : QString());
    QLineEdit::focusInEvent(event);
}

void TZQCustomEdit::focusOutEvent(QFocusEvent* event)
{
    if (isWindowSwitch(event->reason()) || !entered_ || reporting_) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    QString error;
    bool refused = false;
    try {
        WriteOnLeave();
    } catch (const zq::EAbort&) {
        refused = true;
    } catch (const std::exception& e) {
        refused = true;
        error = QString::fromStdString(e.what());
    }
    if (refused) {
        // The input keeps the focus with its text selected, so the user corrects it in
        // place. The message box takes the focus while it is up; that is no exit.
        if (!error.isEmpty()) {
            reporting_ = true;
            ShowErrorBox(error);
            reporting_ = false;
        }
        setFocus(Qt::OtherFocusReason);
        selectAll();
        return;
    }
    entered_ = false;
    if (FocusColorChange) {
        QPalette p = palette();
        p.setColor(QPalette::Base, savedColor_);
        setPalette(p);
    }
    // The user may have switched methods while typing text: the next text input opens
    // with the one they switched to. Number and date inputs run without one, so what is
    // active when they are left says nothing about the user's choice.
    if (imePolicy_ == ImePolicy::AlwaysChosen || TakesInputMethod(editType_)) {
        const QString active = ActiveInputMethod();
        if (!active.isEmpty() && InstalledInputMethods().contains(active)) SetChosenImeName(active);
    }
    Left();
    QLineEdit::focusOutEvent(event);
}
