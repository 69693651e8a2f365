#include "framework/inputs/TZQComboBox.h"

#include "framework/inputs/TZQCustomEdit.h"
#include "framework/inputs/TypingLimit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

#include <algorithm>

namespace {

bool isPrintable(QChar c)
{
    return c.unicode() >= 32 && c.unicode() != 127;
}

// Keys that move the picked item of the list.
bool picksItem(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return !(event->modifiers() & Qt::AltModifier);
    default:
        return false;
    }
}

} // namespace

TZQComboBox::TZQComboBox(QWidget* parent) : TZQInput<QComboBox>(parent)
{
    // The drop-down list is part of this input, no grid of the window: the data source
    // would disable it while the row is edited.
    view()->setProperty("ZQKind", QStringLiteral("part"));
    setProperty("ZQKind", QStringLiteral("combobox"));
    setEditable(true);
    // A typed text goes to the field, never into the list it is picked from.
    setInsertPolicy(QComboBox::NoInsert);
    ApplyImeAttribute();
}

void TZQComboBox::showPopup()
{
    TZQInput<QComboBox>::showPopup();
    // Some styles lay a fixed list over the box so that its current item covers the box:
    // the list would then open higher or lower by the item chosen last.
    QWidget* popup = view() ? view()->window() : nullptr;
    if (!popup || popup == window() || !popup->isVisible()) return;
    const QRect box(mapToGlobal(QPoint(0, 0)), size());
    const QScreen* screen = QGuiApplication::screenAt(box.center());
    const QRect area = screen ? screen->availableGeometry() : QRect();
    int top = box.bottom() + 1;
    if (area.isValid() && top + popup->height() > area.bottom() + 1 && box.top() - popup->height() >= area.top())
        top = box.top() - popup->height();
    if (popup->y() != top) popup->move(popup->x(), top);
}

void TZQComboBox::ApplyImeAttribute()
{
    TZQInput<QComboBox>::ApplyImeAttribute();
    if (lineEdit()) lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, testAttribute(Qt::WA_InputMethodEnabled));
}

void TZQComboBox::SelectAllText()
{
    if (lineEdit()) lineEdit()->selectAll();
}

void TZQComboBox::keyPressEvent(QKeyEvent* event)
{
    QLineEdit* le = lineEdit();
    // Ctrl+A selects the whole text, whatever else the kind refuses.
    if (le && event->matches(QKeySequence::SelectAll)) {
        le->selectAll();
        event->accept();
        return;
    }
    const QChar c = TypedChar(event);
    if (c.unicode() == KeyEscape) {
        if (HandleEscape()) {
            event->accept();
            return;
        }
        QComboBox::keyPressEvent(event);
        return;
    }
    const bool readOnly = le && le->isReadOnly();
    if (c.isNull()) {
        const bool changes = picksItem(event)
            || (le && !readOnly
                && (event->matches(QKeySequence::Delete) || event->matches(QKeySequence::Paste)
                    || event->matches(QKeySequence::Cut)));
        if (changes && !BeforeModify()) {
            event->accept();
            return;
        }
        QComboBox::keyPressEvent(event);
        return;
    }
    QChar key = c;
    if (le) {
        const KeyFilterResult r = FilterEditKey(EditType(), le->text(), le->selectionStart(),
                                                le->selectedText().size(), c, typingLimit_, QLocale().decimalPoint().at(0));
        if (r.maxLength != typingLimit_) setTypingLimit(r.maxLength);
        if (!r.accepted || (isPrintable(r.key) && !readOnly && TypingLimitReached(*le, typingLimit_))) {
            event->accept();
            return;
        }
        key = r.key;
    }
    const char16_t u = key.unicode();
    // Without a text field a printable key picks the item it starts.
    const bool changesText = isPrintable(key) || (le && (u == KeyBackspace || u == 22 || u == 24));
    if (changesText && !readOnly) {
        if (!BeforeModify()) {
            event->accept();
            return;
        }
        if (le && isPrintable(key) && !AcceptsChar(key)) {
            QApplication::beep();
            event->accept();
            return;
        }
    }
    if (key != c) {
        QKeyEvent replaced(event->type(), event->key(), event->modifiers(), QString(key));
        QComboBox::keyPressEvent(&replaced);
        event->setAccepted(replaced.isAccepted());
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TZQComboBox::BeforeEntry()
{
    if (!lineEdit()) return;
    if (EditType() == etFloat && typingLimit_ == 0) setTypingLimit(16);
    if (EditType() == etDate) setTypingLimit(10);
}

void TZQComboBox::setTypingLimit(int limit)
{
    typingLimit_ = std::max(limit, 0);
    if (QLineEdit* le = lineEdit()) FitTypingLimit(*le, typingLimit_);
}
