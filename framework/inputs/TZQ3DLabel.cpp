/*
 * Paints a caption over shifted light or dark copies of itself to give it depth. Setters that
 * change the measured text or its border go through adjustSize_, which sizes the label from
 * TextSize plus extra; painting takes the same border off again in TextRect, so both must agree on
 * it. A mnemonic in the caption becomes a shortcut that moves the focus to FocusControl.
 */
#include "framework/inputs/TZQ3DLabel.h"

#include <QEvent>
#include <QKeySequence>
#include <QPainter>
#include <QShortcut>

#include <cstdlib>
#include <utility>
#include <vector>

TZQ3DLabel::TZQ3DLabel(QWidget* parent) : QWidget(parent)
{
    resize(66, 18);
}

void TZQ3DLabel::SetCaption(const QString& text)
{
    caption_ = text;
    updateShortcut();
    adjustSize_();
    update();
}

void TZQ3DLabel::SetDrawType(TDrawType t)
{
    drawType_ = t;
    adjustSize_();
    update();
}

void TZQ3DLabel::SetLightColor(const QColor& c) { light_ = c; update(); }
void TZQ3DLabel::SetDarkColor(const QColor& c) { dark_ = c; update(); }

void TZQ3DLabel::SetShadowIndent(int indent)
{
    if (indent < -50 || indent > 50) return;
    shadowIndent_ = indent;
    // The indent is part of the label's size only in the shadow style; the other styles have a
    // fixed border.
    if (drawType_ == dtShadow) adjustSize_();
    update();
}

void TZQ3DLabel::SetAlignment(Qt::Alignment a) { alignment_ = a & Qt::AlignHorizontal_Mask; update(); }
void TZQ3DLabel::SetAutoSize(bool on) { autoSize_ = on; adjustSize_(); update(); }
void TZQ3DLabel::SetWordWrap(bool on) { wordWrap_ = on; adjustSize_(); update(); }
void TZQ3DLabel::SetShowAccelChar(bool on) { showAccel_ = on; updateShortcut(); adjustSize_(); update(); }
void TZQ3DLabel::SetTransparent(bool on) { transparent_ = on; update(); }

int TZQ3DLabel::textFlags() const
{
    int f = int(alignment_) | Qt::AlignTop | Qt::TextExpandTabs;
    f |= showAccel_ ? Qt::TextShowMnemonic : 0;
    f |= wordWrap_ ? Qt::TextWordWrap : Qt::TextSingleLine;
    return f;
}

// Pixels added to the text's width and height for the copies: the shadow's offset, or one pixel on
// each side for the other styles, dtNone included.
int TZQ3DLabel::extra() const { return drawType_ == dtShadow ? std::abs(shadowIndent_) : 2; }

QSize TZQ3DLabel::TextSize() const
{
    const QString text = showAccel_ ? caption_ : QString(caption_).replace(QLatin1Char('&'), QStringLiteral("&&"));
    // With word wrap the present width sets the line length: a label 80 wide with a border of 2
    // wraps at 78. Otherwise the limit is so large that it does not matter.
    const int w = wordWrap_ ? std::max(1, width() - extra()) : 100000;
    return fontMetrics().boundingRect(QRect(0, 0, w, 100000), textFlags(), text.isEmpty() ? QStringLiteral(" ") : text).size();
}

void TZQ3DLabel::adjustSize_()
{
    if (!autoSize_) return;
    const QSize s = TextSize() + QSize(extra(), extra());
    // Taken before the resize, so that right-aligned text keeps its right edge: at x 100 and width
    // 66 the edge is 166, and a new width of 50 moves the label to x 116.
    const int right = x() + width();
    resize(s);
    if (alignment_ & Qt::AlignRight) move(right - s.width(), y());
}

QRect TZQ3DLabel::TextRect() const
{
    // The copies at -1 and at the shadow's offset must stay inside the label.
    const int e = extra();
    if (drawType_ == dtShadow) {
        const int i = std::abs(shadowIndent_);
        return rect().adjusted(0, 0, -i, -i);
    }
    return rect().adjusted(e / 2, e / 2, -(e - e / 2), -(e - e / 2));
}

void TZQ3DLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!transparent_) p.fillRect(rect(), palette().color(QPalette::Window));
    p.setFont(font());
    const QString text = showAccel_ ? caption_ : QString(caption_).replace(QLatin1Char('&'), QStringLiteral("&&"));
    const QRect r = TextRect();
    const int flags = textFlags();
    // Disabled text is drawn once in the disabled colour, without the copies.
    if (!isEnabled()) {
        p.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        p.drawText(r, flags, text);
        return;
    }
    const int i = std::abs(shadowIndent_);
    std::vector<std::pair<QColor, QPoint>> copies;
    switch (drawType_) {
    case dtNone: break;
    case dtShadow: copies = {{dark_, QPoint(i, i)}}; break;
    case dtLightRaised: copies = {{light_, QPoint(-1, -1)}}; break;
    case dtHeavyRaised: copies = {{light_, QPoint(-1, -1)}, {dark_, QPoint(1, 1)}}; break;
    case dtLightInsert: copies = {{light_, QPoint(1, 1)}}; break;
    case dtHeavyInsert: copies = {{light_, QPoint(1, 1)}, {dark_, QPoint(-1, -1)}}; break;
    }
    // The copies come first, so that the text itself covers them where they overlap.
    for (const auto& [colour, offset] : copies) {
        p.setPen(colour);
        p.drawText(r.translated(offset), flags, text);
    }
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r, flags, text);
}

void TZQ3DLabel::changeEvent(QEvent* event)
{
    // The measured size depends on the font, so it is stale after a change.
    if (event->type() == QEvent::FontChange) adjustSize_();
    QWidget::changeEvent(event);
}

void TZQ3DLabel::enterEvent(QEnterEvent* event)
{
    if (OnMouseEnter) OnMouseEnter(this);
    QWidget::enterEvent(event);
}

void TZQ3DLabel::leaveEvent(QEvent* event)
{
    if (OnMouseLeave) OnMouseLeave(this);
    QWidget::leaveEvent(event);
}

void TZQ3DLabel::updateShortcut()
{
    // The old shortcut goes first; two with the same key in one window would be ambiguous and
    // neither would simply fire.
    delete shortcut_;
    shortcut_ = nullptr;
    if (!showAccel_ || !parentWidget()) return;
    const QKeySequence key = QKeySequence::mnemonic(caption_);
    if (key.isEmpty()) return;
    // Owned by the parent widget, so the key works throughout its window. The label is the context
    // of the connection, which therefore ends with the label.
    shortcut_ = new QShortcut(key, parentWidget());
    connect(shortcut_, &QShortcut::activated, this, [this] {
        if (FocusControl && FocusControl->isEnabled() && FocusControl->isVisible() && FocusControl->focusPolicy() != Qt::NoFocus)
            FocusControl->setFocus(Qt::ShortcutFocusReason);
    });
}
