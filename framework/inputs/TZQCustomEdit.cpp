#include "framework/inputs/TZQCustomEdit.h"

#include "framework/inputs/InputMethods.h"
#include "framework/inputs/TypingLimit.h"

#include "core/MessageBoxes.h"
#include "core/MoneyText.h"
#include "core/TimeText.h"
#include "platform/db/Errors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>

#include <algorithm>
#include <stdexcept>

namespace {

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

void TZQCustomEdit::SetMaxLength(int length)
{
    maxLength_ = std::max(length, 0);
    FitTypingLimit(*this, maxLength_);
}

void TZQCustomEdit::setText(const QString& text) { SetTextWhole(*this, text, maxLength_); }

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

void TZQCustomEdit::SetAmountDecimals(int decimals, const QString& caption)
{
    amountDecimals_ = decimals < 0 ? -1 : AmountInputDecimals(decimals);
    amountCaption_ = caption;
}

bool TZQCustomEdit::AmountFits() const
{
    if (amountDecimals_ < 0 || text().trimmed().isEmpty()) return true;
    return !FinerThan(MoneyTextToNumber(text()), amountDecimals_);
}

void TZQCustomEdit::SetTimeInput(const QString& caption) { timeCaption_ = caption; }

QString TZQCustomEdit::refusal() const
{
    if (!AmountFits()) return AmountDecimalsRefusal(amountCaption_, amountDecimals_);
    if (!timeCaption_.isEmpty() && !TimeOfDayText(text())) return TimeOfDayRefusal(timeCaption_);
    return {};
}

bool TZQCustomEdit::CheckTyped()
{
    const QString why = isModified() ? refusal() : QString();
    if (why.isEmpty()) return true;
    // The input is the box's owner: it keeps the focus, for the clerk to mend it in place.
    ShowHintBoxFor(this, why);
    setFocus(Qt::OtherFocusReason);
    selectAll();
    return false;
}

void TZQCustomEdit::refuseAmount()
{
    // The input is the box's owner: it keeps the focus, for the clerk to go on typing there.
    ShowHintBoxFor(this, AmountDecimalsRefusal(amountCaption_, amountDecimals_));
}

bool TZQCustomEdit::typesPastDecimals(QChar key) const
{
    if (amountDecimals_ < 0) return false;
    const QChar separator = QLocale().decimalPoint().at(0);
    const bool isSeparator = key == separator || key == u'.' || key == u',';
    if (!isSeparator && !key.isDigit()) return false;
    QString t = text();
    int at = cursorPosition();
    if (hasSelectedText()) {
        at = selectionStart();
        t.remove(at, selectedText().size());
    }
    t.insert(at, key);
    qsizetype point = -1;
    for (qsizetype i = 0; i < t.size() && point < 0; ++i)
        if (t[i] == separator || t[i] == u'.' || t[i] == u',') point = i;
    if (point < 0) return false;
    // Only a key that adds decimals is refused: a digit typed before the point of an
    // amount the window computed goes in as it would anywhere.
    if (!isSeparator && at <= point) return false;
    qsizetype decimals = 0;
    for (qsizetype i = point + 1; i < t.size(); ++i)
        if (t[i].isDigit()) ++decimals;
    return decimals > amountDecimals_ || (isSeparator && amountDecimals_ == 0);
}

void TZQCustomEdit::CheckOnLeave()
{
    if (!isModified()) return;
    if (const QString why = refusal(); !why.isEmpty()) throw std::runtime_error(why.toStdString());
    if (timeCaption_.isEmpty()) return;
    const std::optional<QString> time = TimeOfDayText(text()); // a time: the refusal said so
    // The time goes on in the form every record holds; a bound input writes its text after
    // this check, and the binding still knows it was typed.
    if (*time != text()) setText(*time);
}

void TZQCustomEdit::focusInEvent(QFocusEvent* event)
{
    // An amount is retyped whole far more often than mended: a click into one selects it,
    // as Tab does in every input.
    selectOnClick_ = event->reason() == Qt::MouseFocusReason && EditType() == etFloat;
    TZQInput<QLineEdit>::focusInEvent(event);
}

void TZQCustomEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (!selectOnClick_) return;
    selectOnClick_ = false;
    // A drag that selected part of the text keeps what it selected.
    if (!hasSelectedText()) selectAll();
}

void TZQCustomEdit::keyPressEvent(QKeyEvent* event)
{
    if (HandleOwnKey(event)) {
        event->accept();
        return;
    }
    // Ctrl+A selects the whole text in every input, whatever else its kind refuses.
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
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
    // The line edit's own maximum stands above the length while a longer value is shown
    // whole: a key typed at the length is refused here.
    if (isPrintable(r.key) && !isReadOnly() && TypingLimitReached(*this, maxLength_)) {
        event->accept();
        return;
    }
    if (!isReadOnly() && typesPastDecimals(r.key)) {
        refuseAmount();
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
