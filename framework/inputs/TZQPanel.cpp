/*
 * Paints a panel in layers, each over the last: shadow, face, border line, caption. The setters
 * store a value and call update(), and paintEvent works everything out afresh from those values
 * and the current size. FaceRect is shared with the painting, so a caller gets the same face that
 * is drawn.
 */
#include "framework/inputs/TZQPanel.h"

#include "core/Colors.h"

#include <QPainter>

#include <algorithm>

TZQPanel::TZQPanel(QWidget* parent)
    : QWidget(parent), high_(ColorFromBgr(0xE0E8E8)), low_(ColorFromBgr(0x688DA2)),
      face_(palette().color(QPalette::Button)), shadow_(ColorFromBgr(0x808080))
{
    resize(185, 41);
}

void TZQPanel::SetBorderLine(TBorderLine v) { borderLine_ = v; update(); }
void TZQPanel::SetColor_High(const QColor& c) { high_ = c; update(); }
void TZQPanel::SetColor_Low(const QColor& c) { low_ = c; update(); }
void TZQPanel::SetFaceColor(const QColor& c) { face_ = c; update(); }
void TZQPanel::SetShadowColor(const QColor& c) { shadow_ = c; update(); }
void TZQPanel::SetShadowWidth(int width) { shadowWidth_ = std::clamp(width, 0, 10); update(); }
void TZQPanel::SetTextStyle(TTextStyle v) { textStyle_ = v; update(); }
void TZQPanel::SetCaption(const QString& text) { caption_ = text; update(); }
// Vertical flags are dropped because paintEvent places the text line itself and adds AlignTop.
void TZQPanel::SetAlignment(Qt::Alignment a) { alignment_ = a & Qt::AlignHorizontal_Mask; update(); }

QRect TZQPanel::FaceRect() const
{
    // At 185 by 41 with shadow width 2, h is 1 and the face is 183 by 39 at 0,0. With width 3, h
    // is still 1 and the face starts at -1,-1, which keeps it 3 pixels from the shadow at 2,2.
    const int s = shadowWidth_, h = s / 2;
    // The shadow is the client rectangle shrunk by half the width and moved by it; the
    // face lies the whole width up and left of the shadow.
    return QRect(h + h - s, h + h - s, width() - 2 * h, height() - 2 * h);
}

QRect TZQPanel::ClientArea() const
{
    const int h = shadowWidth_ / 2;
    // Grown by h on each side, then moved up and left by h: at 185 by 41 with shadow width 2 this
    // is 187 by 43 at -2,-2, so the right and bottom edges stay on the widget's own.
    return rect().adjusted(-h, -h, h, h).translated(-h, -h);
}

void TZQPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int s = shadowWidth_, h = s / 2;
    const QRect shadow(h + h, h + h, width() - 2 * h, height() - 2 * h);
    p.fillRect(shadow, shadow_);
    const QRect face = FaceRect();
    p.fillRect(face, face_);
    if (borderLine_ != blNone) {
        const QColor first = borderLine_ == blRaised ? high_ : low_;
        const QColor second = borderLine_ == blRaised ? low_ : high_;
        // The last column and row of the face: for 185 by 41 and shadow width 2, r is 182 and b is
        // 38.
        const int r = width() - 1 - s, b = height() - 1 - s;
        p.setPen(first);
        p.drawLine(0, b, 0, 0);
        p.drawLine(0, 0, r, 0);
        p.setPen(second);
        p.drawLine(r, 0, r, b);
        p.drawLine(r, b, 0, b);
    }
    if (caption_.isEmpty()) return;
    p.setFont(font());
    const int lineHeight = p.fontMetrics().height();
    const int wHeight = p.fontMetrics().boundingRect(QStringLiteral("W")).height();
    QRect text = face;
    // Centres the line on the face: with a face 39 high, a W of 11 and a line of 17, the top is 14
    // - 3 = 11. setTop leaves the bottom edge in place, so the height must be set after it.
    text.setTop(face.top() + (face.height() - wHeight) / 2 - (lineHeight - wHeight) / 2);
    text.setHeight(lineHeight);
    const int flags = int(alignment_) | Qt::AlignTop | Qt::TextSingleLine;
    if (textStyle_ == txRaised) {
        p.setPen(high_);
        // The offset copy goes first, so that the caption drawn last covers it and only a
        // one-pixel edge shows.
        p.drawText(text.translated(-1, -1), flags, caption_);
    } else if (textStyle_ == txLowered) {
        p.setPen(high_);
        p.drawText(text.translated(1, 1), flags, caption_);
    }
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(text, flags, caption_);
}
