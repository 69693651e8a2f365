#pragma once

#include <QWidget>

class QTimer;

// The splash window: borderless, 435 × 257, centred on the screen. Start-up waits until its
// timer has fired once, so it stays at least that long even when everything is fast.
class TShowForm : public QWidget {
    Q_OBJECT
public:
    explicit TShowForm(QWidget* parent = nullptr);

    QTimer* tmMainTimer = nullptr;

    // Processes events until the timer has fired (its enabled state went back to false).
    void WaitForTimer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void tmMainTimerTimer();
};
