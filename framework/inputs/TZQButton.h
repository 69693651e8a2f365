#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

enum TButtonAlignment {
    alTopLeft, alTopCenter, alTopRight,
    alMiddleLeft, alMiddleCenter, alMiddleRight,
    alBottomLeft, alBottomCenter, alBottomRight
};
enum TButtonBevel { bbLowered, bbNone, bbRaised };
enum TButtonStyleFlag { bsAutoSize = 1, bsCenter = 2, bsStretch = 4, bsShowFocus = 8, bsShowKey = 16 };

// A button painted by the system: a face in its colour, a bevel in lighter and darker
// shades of it, a picture and a caption placed by one of nine positions.
class TZQButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TZQButton(QWidget* parent = nullptr);

    enum State { Up, Down, Disabled };
    State ButtonState() const;

    TButtonAlignment Alignment() const { return alignment_; }
    void SetAlignment(TButtonAlignment a);
    TButtonBevel BevelStyle() const { return bevelStyle_; }
    void SetBevelStyle(TButtonBevel b);
    int BevelSize() const { return bevelSize_; }
    void SetBevelSize(int size); // at least 1
    QColor Color() const { return color_; }
    void SetColor(const QColor& c);
    QPixmap Picture() const { return picture_; }
    void SetPicture(const QPixmap& p);
    int Spacing() const { return spacing_; }
    void SetSpacing(int spacing); // at least 0
    int Style() const { return style_; }
    void SetStyle(int flags);
    // The caption; "&" marks the accelerator.
    void SetCaption(const QString& text);

    // Each of red, green and blue 64 above (at most 255) or below (at least 0) the colour.
    QColor LightColor() const;
    QColor DarkColor() const;
    // Where the picture is drawn (empty without one).
    QRect PictureRect() const;
    // The top left of the caption's text box.
    QPoint CaptionPos() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void autoSize();
    QString plainCaption() const;

    TButtonAlignment alignment_ = alMiddleCenter;
    TButtonBevel bevelStyle_ = bbRaised;
    int bevelSize_ = 2;
    QColor color_;
    QPixmap picture_;
    int spacing_ = 2;
    int style_ = bsCenter | bsShowFocus | bsShowKey;
};
