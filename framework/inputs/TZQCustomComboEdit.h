#pragma once

#include "framework/inputs/TZQCustomEdit.h"

#include <QKeySequence>
#include <QPixmap>
#include <QToolButton>

#include <functional>

enum TGlyphKind { gkCustom, gkDefault, gkDropDown, gkEllipsis };

// The small button of a combo edit: a flat button with the hand cursor.
class TEditButton : public QToolButton {
    Q_OBJECT
public:
    explicit TEditButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// An own edit with a button inside its right border; the text never runs under the
// button. The windows use it for values picked in a dialog, from a list or a calendar.
class TZQCustomComboEdit : public TZQCustomEdit {
    Q_OBJECT
    // The window's data source switches the button by this property (see TZQDataSource).
    Q_PROPERTY(bool ButtonEnabled READ ButtonEnabled WRITE SetButtonEnabled)
public:
    explicit TZQCustomComboEdit(QWidget* parent = nullptr);

    // Called when the button is clicked (or ClickKey pressed); Sender is the combo edit.
    std::function<void(QObject* Sender)> OnButtonClick;

    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int width);
    bool ButtonEnabled() const { return buttonEnabled_; }
    void SetButtonEnabled(bool on);
    bool ButtonVisible() const { return buttonVisible_; }
    void SetButtonVisible(bool on) { buttonVisible_ = on; }
    QString ButtonCaption() const { return button_->text(); }
    void SetButtonCaption(const QString& caption) { button_->setText(caption); }
    QString ButtonHint() const { return button_->toolTip(); }
    void SetButtonHint(const QString& hint) { button_->setToolTip(hint); }
    const QPixmap& Glyph() const { return glyph_; }
    void SetGlyph(const QPixmap& glyph); // turns the kind to gkCustom
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int n);
    TGlyphKind GlyphKind() const { return glyphKind_; }
    void SetGlyphKind(TGlyphKind kind);
    QKeySequence ClickKey = QKeySequence(Qt::ALT | Qt::Key_Down);
    bool DirectInput() const { return directInput_; }
    void SetDirectInput(bool on);
    bool ReadOnly() const override { return readOnly_; }
    void SetReadOnly(bool on) override;
    Qt::Alignment Alignment() const { return alignment() & Qt::AlignHorizontal_Mask; }
    void SetAlignment(Qt::Alignment a) { setAlignment((a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter); }

    TEditButton* Button() const { return button_; }
    QWidget* ButtonHolder() const { return holder_; }
    // Clicks the button as the user would; nothing while it is disabled or hidden by
    // ButtonEnabled.
    void ButtonClick();

    // The width the button currently has (0 while hidden by ButtonEnabled).
    int CurrentButtonWidth() const { return shownWidth_; }

protected:
    bool HandleOwnKey(QKeyEvent* event) override;
    void RefreshReadOnly() override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    // A double click in the text opens what the button opens.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void layoutButton();
    void rebuildGlyph();

    QWidget* holder_;
    TEditButton* button_;
    int buttonWidth_ = 21;
    int shownWidth_ = 21;
    bool buttonEnabled_ = true;
    bool buttonVisible_ = true;
    QPixmap glyph_;
    int numGlyphs_ = 1;
    TGlyphKind glyphKind_ = gkCustom;
    bool directInput_ = true;
    bool readOnly_ = false;
};

// The combo edit of the windows: its text is the window's own.
class TZQComboEdit : public TZQCustomComboEdit {
    Q_OBJECT
public:
    explicit TZQComboEdit(QWidget* parent = nullptr) : TZQCustomComboEdit(parent) {}
};

// Draws the ellipsis picture of a button of the given width: max(1, width − 6) wide and
// 4 high, three black 2 × 2 dots on row 1, centred. Transparent elsewhere.
QPixmap EllipsisGlyph(int buttonWidth);
