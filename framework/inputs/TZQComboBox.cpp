#include "framework/inputs/TZQComboBox.h"

#include "framework/inputs/TZQCustomEdit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace {

constexpr int NoLimit = 32767; // QLineEdit's default maximum length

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
        const int max = le->maxLength() >= NoLimit ? 0 : le->maxLength();
        const KeyFilterResult r = FilterEditKey(EditType(), le->text(), le->selectionStart(),
                                                le->selectedText().size(), c, max, QLocale().decimalPoint().at(0));
        if (r.maxLength != max) le->setMaxLength(r.maxLength <= 0 ? NoLimit : r.maxLength);
        if (!r.accepted) {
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
    if (QLineEdit* le = lineEdit()) {
        if (EditType() == etFloat && le->maxLength() >= NoLimit) le->setMaxLength(16);
        if (EditType() == etDate) le->setMaxLength(10);
    }
}
