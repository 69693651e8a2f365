/*
 * Puts a text label over the holder of a combo edit's hidden button and makes it act as that
 * button. One event filter serves both widgets: it resizes the label with the holder and turns a
 * left release on the label into ButtonClick. Caption, hint, font and colour live in the label
 * itself, so the accessors just pass through to it.
 */
#include "framework/inputs/TZQLCustomComboEdit.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

TZQLCustomComboEdit::TZQLCustomComboEdit(QWidget* parent)
    : TZQCustomComboEdit(parent), label_(new QLabel(ButtonHolder()))
{
    SetZQKind("lcomboedit");
    // The button stays in the holder, hidden: ClickKey and the label click through it, so
    // this family shares the combo edit's rule that a click needs a button 1 pixel wide.
    Button()->hide();
    label_->setObjectName(QStringLiteral("ButtonLabel"));
    label_->setCursor(Qt::PointingHandCursor);
    label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont f = label_->font();
    f.setPointSizeF(font().pointSizeF());
    label_->setFont(f);
    QPalette p = label_->palette();
    // A QLabel draws its text in the WindowText role, so the edit's Text colour has to be copied
    // into that role.
    p.setColor(QPalette::WindowText, palette().color(QPalette::Text));
    label_->setPalette(p);
    label_->installEventFilter(this);
    ButtonHolder()->installEventFilter(this);
}

QString TZQLCustomComboEdit::ButtonCaption() const
{
    return label_->text();
}

void TZQLCustomComboEdit::SetButtonCaption(const QString& caption)
{
    label_->setText(caption);
}

QString TZQLCustomComboEdit::ButtonHint() const
{
    return label_->toolTip();
}

void TZQLCustomComboEdit::SetButtonHint(const QString& hint)
{
    label_->setToolTip(hint);
}

QFont TZQLCustomComboEdit::ButtonFont() const
{
    return label_->font();
}

void TZQLCustomComboEdit::SetButtonFont(const QFont& font)
{
    label_->setFont(font);
}

QColor TZQLCustomComboEdit::ButtonColor() const
{
    return label_->palette().color(QPalette::Window);
}

void TZQLCustomComboEdit::SetButtonColor(const QColor& colour)
{
    QPalette p = label_->palette();
    p.setColor(QPalette::Window, colour);
    label_->setPalette(p);
    // A label does not fill its background by default, so the colour set above would not show
    // without this.
    label_->setAutoFillBackground(true);
}

bool TZQLCustomComboEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ButtonHolder() && event->type() == QEvent::Resize) {
        const QWidget* holder = ButtonHolder();
        // A holder 20 wide and 24 high gives a label 22 high starting at y 2; a holder 1 high
        // gives height 0 instead of -1.
        label_->setGeometry(0, 2, holder->width(), std::max(0, holder->height() - 2));
    } else if (watched == label_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* m = static_cast<QMouseEvent*>(event);
        // A release after dragging off the label is no click, as with an ordinary button.
        if (m->button() == Qt::LeftButton && label_->rect().contains(m->position().toPoint())) ButtonClick();
        return true;
    }
    return TZQCustomComboEdit::eventFilter(watched, event);
}
