/*
 * Adds a button at the right end of a text edit and keeps its width, picture and the text's margin
 * in step. buttonWidth_ is the width asked for and shownWidth_ the one in use, 0 while a visible
 * button is disabled; layoutButton places everything from the latter, so it must run after each
 * change of it. Button, click key and double click all end in the button's clicked signal and so
 * in OnButtonClick.
 */
#include "framework/inputs/TZQCustomComboEdit.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

TEditButton::TEditButton(QWidget* parent) : QToolButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TEditButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    // A face-coloured line and a highlight beside it set the button off from the text.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Button));
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(1, 1, 1, height() - 2);
}

QPixmap EllipsisGlyph(int buttonWidth)
{
    const int w = std::max(1, buttonWidth - 6);
    QImage img(w, 4, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // The gap between dots grows with the button, from 1 to 3 pixels. A button width of 17 leaves
    // 11, so the gap is 2, the span 10, and the dots start at 0, 4 and 8.
    const int k = std::clamp((w - 6) / 2, 1, 3);
    const int span = 3 * 2 + 2 * k;
    // Negative on a very narrow button; the test in the loop then keeps the pixels inside the
    // image.
    const int x0 = (w - span) / 2;
    for (int dot = 0; dot < 3; ++dot) {
        const int x = x0 + dot * (2 + k);
        for (int dx = 0; dx < 2; ++dx)
            for (int dy = 0; dy < 2; ++dy)
                if (x + dx >= 0 && x + dx < w) img.setPixelColor(x + dx, 1 + dy, Qt::black);
    }
    return QPixmap::fromImage(img);
}

TZQCustomComboEdit::TZQCustomComboEdit(QWidget* parent)
    : TZQCustomEdit(parent), holder_(new QWidget(this)), button_(new TEditButton(holder_))
{
    SetZQKind("comboedit");
    holder_->setObjectName(QStringLiteral("ButtonHolder"));
    holder_->setCursor(Qt::ArrowCursor);
    button_->setObjectName(QStringLiteral("Button"));
    // The handler is looked up at each click, so it may be set or replaced after construction.
    connect(button_, &QToolButton::clicked, this, [this] {
        if (OnButtonClick) OnButtonClick(this);
    });
    resize(width(), 21);
    // A widget not yet shown gets its resize event later, so the button is placed here at once.
    layoutButton();
}

void TZQCustomComboEdit::SetButtonWidth(int width)
{
    if (width == buttonWidth_) return;
    buttonWidth_ = width;
    // While a visible button is disabled, a new width is only remembered; enabling the button
    // brings it into use.
    if (!buttonVisible_ || buttonEnabled_) shownWidth_ = width;
    rebuildGlyph();
    layoutButton();
}

void TZQCustomComboEdit::SetButtonEnabled(bool on)
{
    buttonEnabled_ = on;
    button_->setEnabled(on);
    if (buttonVisible_) shownWidth_ = on ? buttonWidth_ : 0;
    layoutButton();
}

void TZQCustomComboEdit::SetGlyph(const QPixmap& glyph)
{
    glyph_ = glyph;
    glyphKind_ = gkCustom;
    rebuildGlyph();
}

void TZQCustomComboEdit::SetNumGlyphs(int n)
{
    numGlyphs_ = std::clamp(n, 1, 4);
    rebuildGlyph();
}

void TZQCustomComboEdit::SetGlyphKind(TGlyphKind kind)
{
    // Stored first, because SetButtonWidth rebuilds the picture for the current kind.
    glyphKind_ = kind;
    if (kind == gkDropDown) SetButtonWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // Room for one picture and 6 pixels around it: a glyph 32 wide holding 2 pictures needs 22.
    // The button is only widened, never narrowed.
    if (kind == gkDefault && !glyph_.isNull())
        SetButtonWidth(std::max(buttonWidth_, glyph_.width() / numGlyphs_ + 6));
    // Needed even after SetButtonWidth, which returns early when the width is unchanged.
    rebuildGlyph();
}

void TZQCustomComboEdit::SetDirectInput(bool on)
{
    directInput_ = on;
    RefreshReadOnly();
}

void TZQCustomComboEdit::SetReadOnly(bool on)
{
    readOnly_ = on;
    RefreshReadOnly();
}

void TZQCustomComboEdit::RefreshReadOnly()
{
    // Any one of the three reasons blocks typing, and lifting one leaves the others in force. So
    // callers change their own flag and come here, rather than call setReadOnly directly.
    setReadOnly(LinkReadOnly() || !directInput_ || readOnly_);
}

void TZQCustomComboEdit::ButtonClick()
{
    // Read-only text is no obstacle: the button still works where typing is refused.
    if (shownWidth_ >= 1 && button_->isEnabled() && isEnabled()) button_->click();
}

bool TZQCustomComboEdit::HandleOwnKey(QKeyEvent* event)
{
    // The click key counts as used even when the button is hidden or disabled and nothing is
    // clicked.
    if (ClickKey.isEmpty() || QKeySequence(event->keyCombination()) != ClickKey) return false;
    layoutButton();
    ButtonClick();
    return true;
}

void TZQCustomComboEdit::resizeEvent(QResizeEvent* event)
{
    const int minimum = 4 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this)
        + std::min(QFontMetrics(QApplication::font()).height(), fontMetrics().height()) + 1;
    // The inner resize brings another resize event with enough height, and that one does the
    // layout.
    if (event->size().height() < minimum) {
        resize(event->size().width(), minimum);
        return;
    }
    TZQCustomEdit::resizeEvent(event);
    layoutButton();
}

void TZQCustomComboEdit::focusInEvent(QFocusEvent* event)
{
    layoutButton();
    TZQCustomEdit::focusInEvent(event);
}

void TZQCustomComboEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Without a handler or a usable button, the double click keeps its usual effect in the base
    // edit.
    if (event->button() == Qt::LeftButton && OnButtonClick && shownWidth_ >= 1 && button_->isEnabled() && isEnabled()) {
        event->accept();
        ButtonClick();
        return;
    }
    TZQCustomEdit::mouseDoubleClickEvent(event);
}

void TZQCustomComboEdit::changeEvent(QEvent* event)
{
    TZQCustomEdit::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) layoutButton();
}

void TZQCustomComboEdit::layoutButton()
{
    const int frame = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    const int w = shownWidth_;
    // Below 2 pixels the holder is hidden and the text margin drops to 0; a width of 17 gives a
    // margin of 19.
    holder_->setVisible(w >= 2);
    holder_->setGeometry(width() - w - frame, frame, w, std::max(0, height() - 2 * frame));
    button_->setGeometry(0, 0, w, holder_->height());
    // Text stops short of the button; a hidden button gives the text the whole width.
    setTextMargins(0, 0, w >= 2 ? w + 2 : 0, 0);
}

void TZQCustomComboEdit::rebuildGlyph()
{
    QPixmap picture;
    switch (glyphKind_) {
    case gkCustom:
    case gkDefault:
        // The glyph holds its pictures side by side, and the leftmost is used. numGlyphs_ is kept
        // at 1 or more, so the division is defined.
        if (!glyph_.isNull()) picture = glyph_.copy(0, 0, glyph_.width() / numGlyphs_, glyph_.height());
        break;
    case gkDropDown: {
        const int side = std::max(6, buttonWidth_ - 6);
        picture = QPixmap(side, side);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        QStyleOption opt;
        opt.initFrom(button_);
        opt.rect = picture.rect();
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &opt, &p, button_);
        break;
    }
    case gkEllipsis:
        picture = EllipsisGlyph(buttonWidth_);
        break;
    }
    // Without a picture the icon is cleared, so that none of an earlier kind stays on the button.
    button_->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
    if (!picture.isNull()) button_->setIconSize(picture.size());
}
