#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

#include <functional>

// A link label: a click opens its address with the system's "open" action.
class TWebLabel : public QLabel {
    Q_OBJECT
public:
    explicit TWebLabel(QWidget* parent = nullptr);

    QString URLAdd;
    QColor ClickColor = Qt::red;
    QColor HoverColor;
    bool EnableHover = false;
    std::function<void(QObject* Sender)> OnHover;
    std::function<void(QObject* Sender, const QString& Message)> OnErrorLoading;
    // Opens an address; false when it could not. The system's "open" action unless replaced.
    std::function<bool(const QString& address)> OpenAction;

    QColor FontColor() const;
    void SetFontColor(const QColor& c);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor saved_;
    bool pressed_ = false;
    bool hovering_ = false;
};
