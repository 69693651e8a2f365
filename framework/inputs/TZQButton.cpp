/*
 * Draws a button wholly by itself: face, bevel, picture, caption and focus frame, in that order,
 * so later parts lie over earlier ones. PictureRect and CaptionPos work out the places from the
 * alignment, both inside a margin of bevel plus spacing, and paintEvent only draws there. The
 * setters store a value and ask for a repaint; those that affect the automatic size resize first.
 * Clicks from the accelerator and from Enter go through click(), like those of the mouse through
 * the base class's signal.
 */
#include "framework/inputs/TZQButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

TZQButton::TZQButton(QWidget* parent) : QAbstractButton(parent), color_(palette().color(QPalette::Button))
{
    resize(75, 25);
    setFocusPolicy(Qt::StrongFocus);
}

TZQButton::State TZQButton::ButtonState() const
{
    // Being disabled outranks being pressed.
    if (!isEnabled()) return Disabled;
    return isDown() ? Down : Up;
}

void TZQButton::SetAlignment(TButtonAlignment a) { alignment_ = a; update(); }
void TZQButton::SetBevelStyle(TButtonBevel b) { bevelStyle_ = b; update(); }
void TZQButton::SetBevelSize(int size) { bevelSize_ = std::max(1, size); autoSize(); update(); }
void TZQButton::SetColor(const QColor& c) { color_ = c; update(); }
void TZQButton::SetPicture(const QPixmap& p) { picture_ = p; autoSize(); update(); }
void TZQButton::SetSpacing(int spacing) { spacing_ = std::max(0, spacing); update(); }
void TZQButton::SetStyle(int flags) { style_ = flags; autoSize(); update(); }
// The base button's setText also registers the "&" key as its shortcut, which later arrives in
// event().
void TZQButton::SetCaption(const QString& text) { setText(text); update(); }

QColor TZQButton::LightColor() const
{
    return QColor(std::min(255, color_.red() + 64), std::min(255, color_.green() + 64), std::min(255, color_.blue() + 64));
}

QColor TZQButton::DarkColor() const
{
    return QColor(std::max(0, color_.red() - 64), std::max(0, color_.green() - 64), std::max(0, color_.blue() - 64));
}

void TZQButton::autoSize()
{
    // A picture of 16 x 16 with a bevel of 2 gives a button of 20 x 20; the spacing is not
    // counted. Without a picture the size stays as it is.
    if ((style_ & bsAutoSize) && !picture_.isNull()) resize(picture_.size() + QSize(2 * bevelSize_, 2 * bevelSize_));
}

QString TZQButton::plainCaption() const
{
    QString t = text();
    const int amp = t.indexOf(QLatin1Char('&'));
    if (amp >= 0) t.remove(amp, 1);
    return t;
}

QRect TZQButton::PictureRect() const
{
    if (picture_.isNull()) return {};
    // The bevel counts here even with bbNone, so a change of bevel style does not shift the
    // picture.
    const int m = bevelSize_ + spacing_;
    const int w = width(), h = height(), pw = picture_.width(), ph = picture_.height();
    // Stretching outranks centring. The second corner is inclusive: with width 75 and margin 4 the
    // picture spans 4 to 70, which is 67 pixels.
    if (style_ & bsStretch) return QRect(QPoint(m, m), QPoint(w - m - 1, h - m - 1));
    const QPoint centred((w - pw) / 2, (h - ph) / 2);
    if (style_ & bsCenter) return QRect(centred, picture_.size());
    // Opposite the caption, so that the two do not overlap.
    QPoint at = centred;
    switch (alignment_) {
    case alTopLeft:
    case alTopCenter:
    case alTopRight: at = QPoint((w - pw) / 2, h - m - ph); break;
    // With width 75, margin 4 and a picture 16 wide, x is 55 and 4 pixels stay free on the right.
    case alMiddleLeft: at = QPoint(w - m - pw, (h - ph) / 2); break;
    case alMiddleCenter: break;
    case alMiddleRight: at = QPoint(m, (h - ph) / 2); break;
    case alBottomLeft:
    case alBottomCenter:
    case alBottomRight: at = QPoint((w - pw) / 2, m); break;
    }
    return QRect(at, picture_.size());
}

QPoint TZQButton::CaptionPos() const
{
    const int m = bevelSize_ + spacing_;
    const QFontMetrics fm = fontMetrics();
    const int tw = fm.horizontalAdvance(plainCaption()), th = fm.height();
    // Relies on the enum's order, three columns to a row: alMiddleRight is 5, so column 2 and row
    // 1. Reordering the enum would misplace captions.
    const int col = alignment_ % 3, row = alignment_ / 3;
    // Centre positions take half the free space, truncated: an odd pixel goes right and down.
    const int x = col == 0 ? m : col == 1 ? m + (width() - 2 * m - tw) / 2 : width() - m - tw;
    const int y = row == 0 ? m : row == 1 ? m + (height() - 2 * m - th) / 2 : height() - m - th;
    return QPoint(x, y);
}

void TZQButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), color_);
    const bool down = isDown();
    if (bevelStyle_ != bbNone) {
        // Pressing swaps the two shades: a raised button looks lowered while down, and a lowered
        // one raised.
        const bool lightTopLeft = (bevelStyle_ == bbRaised) != down;
        const QColor tl = lightTopLeft ? LightColor() : DarkColor();
        const QColor br = lightTopLeft ? DarkColor() : LightColor();
        const int w = width(), h = height();
        // One ring per pixel of bevel, each a pixel further in. The second pair of lines starts at
        // i + 1, so the top-left shade keeps the corner pixels at top right and bottom left.
        for (int i = 0; i < bevelSize_; ++i) {
            p.setPen(tl);
            p.drawLine(i, i, w - 1 - i, i);
            p.drawLine(i, i, i, h - 1 - i);
            p.setPen(br);
            p.drawLine(w - 1 - i, i + 1, w - 1 - i, h - 1 - i);
            p.drawLine(i + 1, h - 1 - i, w - 1 - i, h - 1 - i);
        }
    }
    if (!picture_.isNull()) p.drawPixmap(PictureRect(), picture_);

    const QString full = text();
    // The caption is drawn in three pieces so that only the key is underlined: "R&un" gives "R",
    // "u" and "n". The split is at the first "&", as in plainCaption, which measures the text.
    const int amp = full.indexOf(QLatin1Char('&'));
    const QString before = amp >= 0 ? full.left(amp) : full;
    const QString key = amp >= 0 ? full.mid(amp + 1, 1) : QString();
    const QString after = amp >= 0 ? full.mid(amp + 2) : QString();
    auto caption = [&](const QPoint& at, const QColor& colour) {
        p.setPen(colour);
        QFont f = font();
        p.setFont(f);
        const QFontMetrics fm(f);
        int x = at.x();
        const int baseline = at.y() + fm.ascent();
        p.drawText(x, baseline, before);
        x += fm.horizontalAdvance(before);
        if (!key.isEmpty()) {
            QFont u = f;
            u.setUnderline(style_ & bsShowKey);
            p.setFont(u);
            p.drawText(x, baseline, key);
            p.setFont(f);
            x += fm.horizontalAdvance(key);
        }
        p.drawText(x, baseline, after);
    };
    const QPoint at = CaptionPos();
    if (!isEnabled()) {
        // A light copy one pixel down and right under the dark text makes a disabled caption look
        // engraved.
        caption(at + QPoint(1, 1), LightColor());
        caption(at, DarkColor());
    } else {
        caption(at, palette().color(QPalette::ButtonText));
    }
    if ((style_ & bsShowFocus) && isEnabled() && hasFocus()) {
        QStyleOptionFocusRect o;
        o.initFrom(this);
        // One pixel inside the bevel: a bevel of 2 insets the frame by 3 on each side.
        o.rect = rect().adjusted(bevelSize_ + 1, bevelSize_ + 1, -bevelSize_ - 1, -bevelSize_ - 1);
        o.backgroundColor = color_;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
    }
}

bool TZQButton::event(QEvent* event)
{
    // The accelerator clicks at once, not after the animated press of the base button.
    if (event->type() == QEvent::Shortcut && isEnabled()) {
        click();
        return true;
    }
    return QAbstractButton::event(event);
}

void TZQButton::keyPressEvent(QKeyEvent* event)
{
    // Returning here leaves the event accepted, so Enter does not go on to the dialog's default
    // button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TZQButton::changeEvent(QEvent* event)
{
    // Enabling or disabling leaves the button up.
    if (event->type() == QEvent::EnabledChange) setDown(false);
    QAbstractButton::changeEvent(event);
}
