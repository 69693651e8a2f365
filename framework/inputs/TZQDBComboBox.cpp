#include "framework/inputs/TZQDBComboBox.h"

#include "framework/inputs/TypingLimit.h"

#include <QLineEdit>
#include <QWheelEvent>

TZQDBComboBox::TZQDBComboBox(QWidget* parent) : TZQComboBox(parent), link_(*this)
{
    setProperty("ZQKind", QStringLiteral("dbcombobox"));
    SetLinkReadOnly(true); // until bound to an open field
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { link_.TextEdited(); });
    // Picking an item (list, arrow keys, wheel) is typing too; the dataset went into edit
    // mode before the pick could happen.
    connect(this, &QComboBox::activated, this, [this] {
        if (!loading_) link_.TextEdited();
    });
}

void TZQDBComboBox::showPopup()
{
    // The list opens only when its pick can go to the field.
    if (!BeforeModify()) return;
    TZQComboBox::showPopup();
}

void TZQDBComboBox::wheelEvent(QWheelEvent* event)
{
    if (!BeforeModify()) {
        event->accept();
        return;
    }
    TZQComboBox::wheelEvent(event);
}

void TZQDBComboBox::SetLinkText(const QString& text)
{
    loading_ = true;
    if (isEditable()) {
        SetTextWhole(*lineEdit(), text, TypingLimit());
    } else {
        setCurrentIndex(findText(text));
    }
    loading_ = false;
}

void TZQDBComboBox::SetLinkReadOnly(bool on)
{
    if (QLineEdit* le = lineEdit()) le->setReadOnly(on);
}
