/*
 * Editable combo box whose typing, colours and input method follow its edit type. Typed characters
 * go through FilterEditKey before the base class gets them. Entering paints the focus colour and
 * activates an input method; leaving puts the plain colour back and remembers the method in use.
 * While entered_ is set with FocusColorChange on, Color and SetColor work on the saved plain
 * colour.
 */
#include "framework/TZQComboBox.h"

#include "framework/InputMethods.h"
#include "framework/TZQCustomEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

TZQComboBox::TZQComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    applyImeAttribute();
}

void TZQComboBox::SetEditType(TEditTypes kind)
{
    editType_ = kind;
    applyImeAttribute();
}

void TZQComboBox::SetImeName(const QString& name)
{
    imeName_ = name;
    applyImeAttribute();
}

QColor TZQComboBox::Color() const
{
    return entered_ && FocusColorChange ? savedColor_ : palette().color(QPalette::Base);
}

void TZQComboBox::SetColor(const QColor& colour)
{
    if (entered_ && FocusColorChange)
        savedColor_ = colour;
    else
        paintBase(colour);
}

void TZQComboBox::paintBase(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, colour);
    setPalette(p);
}

void TZQComboBox::applyImeAttribute()
{
    const bool on = TakesInputMethod(editType_) && !imeName_.isEmpty();
    setAttribute(Qt::WA_InputMethodEnabled, on);
    // The inner line edit is a widget of its own, so it needs the attribute as well.
    if (lineEdit()) lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, on);
}

void TZQComboBox::keyPressEvent(QKeyEvent* event)
{
    QLineEdit* le = lineEdit();
    const QChar c = TypedChar(event);
    if (le && !c.isNull() && c.unicode() != KeyEscape) {
        // Qt's default length of 32767 is handed to the filter as 0, and the field is changed only
        // when the filter returns another value.
        const int max = le->maxLength() >= 32767 ? 0 : le->maxLength();
        const KeyFilterResult r = FilterEditKey(editType_, le->text(), le->selectionStart(), le->selectedText().size(),
                                                c, max, QLocale().decimalPoint().at(0));
        if (r.maxLength != max) le->setMaxLength(r.maxLength);
        if (!r.accepted) {
            event->accept();
            return;
        }
        if (r.key != c) {
            // The key code and modifiers stay; only the text is exchanged, and that is what the
            // line edit inserts.
            QKeyEvent replaced(event->type(), event->key(), event->modifiers(), QString(r.key));
            QComboBox::keyPressEvent(&replaced);
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

void TZQComboBox::focusInEvent(QFocusEvent* event)
{
    if (QLineEdit* le = lineEdit()) {
        // A float field gets 16 only when no shorter limit was set, while a date field gets 10
        // regardless.
        if (editType_ == etFloat && le->maxLength() >= 32767) le->setMaxLength(16);
        if (editType_ == etDate) le->setMaxLength(10);
    }
    // After a window switch or an open popup entered_ is still set, so the focus colour is not
    // saved as the plain one.
    if (!entered_) {
        entered_ = true;
        if (FocusColorChange) {
            savedColor_ = palette().color(QPalette::Base);
            paintBase(ColorOnFocus);
        }
    }
    // Tag 100 keeps the control's own input method name.
    if (property("Tag").toInt() != 100) SetImeName(TakesInputMethod(editType_) ? ChosenImeName() : QString());
    ActivateInputMethod(this, testAttribute(Qt::WA_InputMethodEnabled) ? imeName_ : QString());
    QComboBox::focusInEvent(event);
}

void TZQComboBox::focusOutEvent(QFocusEvent* event)
{
    const bool windowSwitch = event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    if (entered_ && !windowSwitch) {
        entered_ = false;
        if (FocusColorChange) paintBase(savedColor_);
        if (TakesInputMethod(editType_)) {
            const QString active = ActiveInputMethod();
            if (!active.isEmpty() && InstalledInputMethods().contains(active)) SetChosenImeName(active);
        }
    }
    QComboBox::focusOutEvent(event);
}
