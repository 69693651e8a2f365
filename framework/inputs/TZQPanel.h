#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

enum TBorderLine { blNone, blRaised, blLowered };
enum TTextStyle { txNone, txLowered, txRaised };

// A panel with a drop shadow to the lower right, a 3-D line round its face and a caption
// with a 3-D effect. Every change repaints.
class TZQPanel : public QWidget {
    Q_OBJECT
public:
    explicit TZQPanel(QWidget* parent = nullptr);

    TBorderLine BorderLine() const { return borderLine_; }
    void SetBorderLine(TBorderLine v);
    QColor Color_High() const { return high_; }
    void SetColor_High(const QColor& c);
    QColor Color_Low() const { return low_; }
    void SetColor_Low(const QColor& c);
    QColor FaceColor() const { return face_; }
    void SetFaceColor(const QColor& c);
    QColor ShadowColor() const { return shadow_; }
    void SetShadowColor(const QColor& c);
    int ShadowWidth() const { return shadowWidth_; }
    // Kept within 0 to 10.
    void SetShadowWidth(int width);
    TTextStyle TextStyle() const { return textStyle_; }
    void SetTextStyle(TTextStyle v);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& text);
    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment a);

    // The face, where the shadow leaves it.
    QRect FaceRect() const;
    // Where child controls are aligned: the client area shifted by the shadow.
    QRect ClientArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBorderLine borderLine_ = blRaised;
    QColor high_;
    QColor low_;
    QColor face_;
    QColor shadow_;
    int shadowWidth_ = 2;
    TTextStyle textStyle_ = txRaised;
    QString caption_;
    Qt::Alignment alignment_ = Qt::AlignHCenter;
};
