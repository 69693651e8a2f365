#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

class QProgressBar;
class QPushButton;
class QTimer;

enum TOptionKind { crCopy, crDelete, crFind };

// The busy animation of the progress window, drawn by Qt: a strip of moving blocks whose
// pattern follows the kind of operation (copying moves right, deleting fades out,
// finding sweeps back and forth). It steps only while events are processed.
class TBusyAnimation : public QWidget {
    Q_OBJECT
public:
    explicit TBusyAnimation(QWidget* parent = nullptr);
    void SetKind(TOptionKind kind);
    TOptionKind Kind() const { return kind_; }
    void Start();
    void Stop();
    bool Running() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* timer_;
    TOptionKind kind_ = crCopy;
    int frame_ = 0;
};

// The busy window. Application-modal: while it is up only it takes input, so the
// operation under way cannot be overtaken by a second command from another window.
class TThreadForm : public QDialog {
    Q_OBJECT
public:
    explicit TThreadForm(QWidget* parent = nullptr);

    TBusyAnimation* Animate1;
    QProgressBar* ProgressBar1;
    QProgressBar* ProgressBar2;
    QProgressBar* ProgressBar3;
    QPushButton* button_close;
    bool Stopped = false;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};

// The progress component: shows the busy window around a long operation that runs on the
// main thread, and tells the operation when the user pressed "停止". No thread is started.
class TZQThread : public QObject {
    Q_OBJECT
public:
    explicit TZQThread(QObject* owner = nullptr);
    ~TZQThread() override;

    QString Caption;
    TOptionKind Kind = crCopy;
    // Makes the window tall enough to show its stop button; set before Start.
    bool CanStop = false;

    bool Active() const { return active_; }
    bool ProgressBar1() const { return bars_[0]; }
    bool ProgressBar2() const { return bars_[1]; }
    bool ProgressBar3() const { return bars_[2]; }
    void SetProgressBar1(bool on) { setBar(0, on); }
    void SetProgressBar2(bool on) { setBar(1, on); }
    void SetProgressBar3(bool on) { setBar(2, on); }

    // Shows a fresh busy window (nothing while one is up).
    void Start();
    // Bar 1's maximum: at once (position back to 0) while the window is up, else at Start.
    void SetMax(int value);
    // Bar 1's position while the window is up; ignored otherwise.
    void SetProgress(int position);
    // Processes pending events, then whether "停止" was pressed since the window was shown.
    bool Cancelled();
    // Closes and frees the busy window.
    void Stop();

    TThreadForm* Window() const { return window_; }

private:
    void setBar(int index, bool on);

    bool bars_[3] = {false, false, false};
    int max_ = 0;
    bool active_ = false;
    bool lastCancelled_ = false;
    bool cursorSet_ = false;
    QPointer<TThreadForm> window_;
};
