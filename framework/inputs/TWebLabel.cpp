/*
 * Makes a label act as a link whose text colour follows the mouse. Hover and press share saved_,
 * the colour to return to, and the two flags tell leave and release which of them puts it back.
 * The address opens at the release, through OpenAction.
 */
#include "framework/inputs/TWebLabel.h"

#include "core/Colors.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

TWebLabel::TWebLabel(QWidget* parent) : QLabel(parent), HoverColor(ColorFromBgr(0x808000))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setCursor(Qt::PointingHandCursor);
    SetFontColor(Qt::blue);
    OpenAction = [](const QString& address) { return QDesktopServices::openUrl(QUrl::fromUserInput(address)); };
}

QColor TWebLabel::FontColor() const { return palette().color(QPalette::WindowText); }

void TWebLabel::SetFontColor(const QColor& c)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, c);
    setPalette(p);
}

void TWebLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // While hovering, the colour to come back to is the one before the hover.
        if (!hovering_) saved_ = FontColor();
        pressed_ = true;
        SetFontColor(ClickColor);
    }
    QLabel::mousePressEvent(event);
}

void TWebLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        SetFontColor(hovering_ ? HoverColor : saved_);
        // An unset OpenAction counts as a failed opening.
        if (!(OpenAction && OpenAction(URLAdd)) && OnErrorLoading) OnErrorLoading(this, QStringLiteral("Unable to load browser"));
    }
    QLabel::mouseReleaseEvent(event);
}

void TWebLabel::enterEvent(QEnterEvent* event)
{
    // EnableHover is read only on entry; leaving goes by hovering_, so switching it off during a
    // hover still restores the colour.
    if (EnableHover) {
        saved_ = FontColor();
        hovering_ = true;
        SetFontColor(HoverColor);
        if (OnHover) OnHover(this);
    }
    QLabel::enterEvent(event);
}

void TWebLabel::leaveEvent(QEvent* event)
{
    // The hover colour goes with the mouse; otherwise the label would stay in it.
    if (hovering_) {
        hovering_ = false;
        // With the button still down the click colour stays; the release then finds hovering_
        // false and restores saved_.
        if (!pressed_) SetFontColor(saved_);
    }
    QLabel::leaveEvent(event);
}
