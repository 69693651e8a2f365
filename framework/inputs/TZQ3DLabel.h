#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QShortcut;

enum TDrawType { dtNone, dtShadow, dtLightRaised, dtHeavyRaised, dtLightInsert, dtHeavyInsert };

// A label whose text is drawn with light and dark copies for a raised, inset or shadowed
// look; the window titles use it. With AutoSize it takes the size of its text.
class TZQ3DLabel : public QWidget {
    Q_OBJECT
public:
    explicit TZQ3DLabel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& text);
    TDrawType DrawType() const { return drawType_; }
    void SetDrawType(TDrawType t);
    QColor LightColor() const { return light_; }
    void SetLightColor(const QColor& c);
    QColor DarkColor() const { return dark_; }
    void SetDarkColor(const QColor& c);
    int ShadowIndent() const { return shadowIndent_; }
    // Only values from -50 to 50 are taken; others leave the indent as it was.
    void SetShadowIndent(int indent);
    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment a); // left, right or centre
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);
    bool ShowAccelChar() const { return showAccel_; }
    void SetShowAccelChar(bool on);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);
    // Takes the focus on the accelerator key (not owned).
    QPointer<QWidget> FocusControl;

    std::function<void(QObject* Sender)> OnMouseEnter;
    std::function<void(QObject* Sender)> OnMouseLeave;

    // Where the final text is drawn; the copies lie at their offsets from it.
    QRect TextRect() const;
    // The text's own size, as AutoSize measures it.
    QSize TextSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int textFlags() const;
    int extra() const;
    void adjustSize_();
    void updateShortcut();

    QString caption_;
    TDrawType drawType_ = dtLightRaised;
    QColor light_ = Qt::white;
    QColor dark_ = Qt::black;
    int shadowIndent_ = 2;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool autoSize_ = true;
    bool wordWrap_ = false;
    bool showAccel_ = true;
    bool transparent_ = false;
    QShortcut* shortcut_ = nullptr;
};
