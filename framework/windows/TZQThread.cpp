/*
 * Shows a modal progress window around a long operation that occupies the main thread. The
 * operation calls Start, reports through SetMax and SetProgress, polls Cancelled and ends with
 * Stop. The stop button merely sets a flag in the window, and both that click and the animation's
 * timer need events to be processed, which Cancelled does on each call. Bar settings are kept in
 * TZQThread, so they can be made before a window exists and carry over to the next one.
 */
#include "framework/windows/TZQThread.h"

#include "framework/inputs/Fonts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int BlockCount = 12;

} // namespace

// Each tick advances the pattern by one frame: at 80 ms, twelve blocks take 960 ms for one pass.
TBusyAnimation::TBusyAnimation(QWidget* parent) : QWidget(parent), timer_(new QTimer(this))
{
    timer_->setInterval(80);
    connect(timer_, &QTimer::timeout, this, [this] {
        ++frame_;
        update();
    });
}

void TBusyAnimation::SetKind(TOptionKind kind)
{
    kind_ = kind;
    // Starts the new pattern from its first block instead of wherever the previous kind had got
    // to.
    frame_ = 0;
    update();
}

void TBusyAnimation::Start() { timer_->start(); }
void TBusyAnimation::Stop() { timer_->stop(); }
bool TBusyAnimation::Running() const { return timer_->isActive(); }

void TBusyAnimation::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = double(width()) / BlockCount;
    const int h = height() / 3;
    const int y = (height() - h) / 2;
    int lit = frame_ % BlockCount;
    if (kind_ == crFind) {
        // The sweep's period is 22 frames, not 24, so the end blocks are not shown twice: frame 11
        // lights block 11, frame 12 block 10, frame 21 block 1 and frame 22 block 0 again.
        const int period = 2 * (BlockCount - 1);
        const int t = frame_ % period;
        lit = t < BlockCount ? t : period - t;
    }
    for (int i = 0; i < BlockCount; ++i) {
        int alpha = 40;
        // With lit at 3, deleting draws blocks 0 to 3 faint and 4 to 11 strong; the other kinds
        // draw block 3 full and blocks 2 and 4 at half strength.
        if (kind_ == crDelete)
            alpha = i <= lit ? 40 : 200; // the blocks go one by one
        else if (i == lit)
            alpha = 255;
        else if (std::abs(i - lit) == 1)
            alpha = 130;
        p.setBrush(QColor(0, 70, 160, alpha));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(i * w + 2, y, w - 4, h), 3, 3);
    }
}

TThreadForm::TThreadForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ThreadForm"));
    setWindowTitle(QStringLiteral("提示窗口"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    setFont(BaseWindowFont());
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(0, 0, 355, 169);
    Animate1 = new TBusyAnimation(panel);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setGeometry(8, 12, 337, 45);
    auto bar = [panel](const char* name, int top) {
        auto* b = new QProgressBar(panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(8, top, 337, 18);
        b->setVisible(false);
        return b;
    };
    ProgressBar3 = bar("ProgressBar3", 66);
    ProgressBar2 = bar("ProgressBar2", 86);
    ProgressBar1 = bar("ProgressBar1", 106);
    button_close = new QPushButton(QStringLiteral("停止"), panel);
    button_close->setObjectName(QStringLiteral("button_close"));
    button_close->setCursor(Qt::PointingHandCursor);
    button_close->setAutoDefault(false);
    button_close->setGeometry(139, 129, 76, 27);
    // The click does not close the window or interrupt anything; the operation has to ask
    // Cancelled and end itself.
    connect(button_close, &QPushButton::clicked, this, [this] { Stopped = true; });
}

void TThreadForm::showEvent(QShowEvent* event)
{
    unsetCursor();
    // A press counts from the latest showing of the window.
    Stopped = false;
    QDialog::showEvent(event);
}

void TThreadForm::closeEvent(QCloseEvent* event)
{
    // Only the component takes the window down.
    event->ignore();
}

// QDialog turns Escape into reject, which would hide the window while the operation is still
// running.
void TThreadForm::reject() {}

TZQThread::TZQThread(QObject* owner) : QObject(owner) {}

// The window has no parent to delete it, and the override cursor is application-wide, so both are
// cleared up here if Stop was not called.
TZQThread::~TZQThread() { Stop(); }

void TZQThread::setBar(int index, bool on)
{
    // Remembered even without a window; Start applies it. Index 0 stands for ProgressBar1, 2 for
    // ProgressBar3.
    bars_[index] = on;
    if (!window_) return;
    QProgressBar* bars[3] = {window_->ProgressBar1, window_->ProgressBar2, window_->ProgressBar3};
    bars[index]->setVisible(on);
}

void TZQThread::Start()
{
    if (active_) return;
    window_ = new TThreadForm;
    QProgressBar* bars[3] = {window_->ProgressBar1, window_->ProgressBar2, window_->ProgressBar3};
    for (int i = 0; i < 3; ++i) {
        bars[i]->setVisible(bars_[i]);
        bars[i]->setRange(0, i == 0 ? max_ : 0);
        bars[i]->setValue(0);
    }
    // Bars without a maximum would run as busy indicators; they stand still at 0 instead.
    for (QProgressBar* b : bars)
        if (b->maximum() == 0) b->setRange(0, 1);
    if (!Caption.isEmpty()) window_->setWindowTitle(Caption);
    // Without the stop button in reach, "停止" cannot be pressed at all.
    window_->setFixedSize(355, CanStop ? 169 : 133);
    window_->button_close->setVisible(CanStop);
    QApplication::processEvents();
    window_->Animate1->SetKind(Kind);
    QApplication::processEvents();
    window_->Animate1->Start();
    window_->show();
    // Draws the window at once, since the operation may keep the event loop waiting from here on.
    window_->repaint();
    active_ = true;
    lastCancelled_ = false;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // Override cursors form a stack; this records that one entry is ours, so that Stop takes off
    // exactly one.
    cursorSet_ = true;
}

void TZQThread::SetMax(int value)
{
    max_ = value;
    if (!window_) return;
    // A range of 0 to 0 would turn the bar into a busy indicator, so a maximum of 0 becomes 0 to
    // 1.
    window_->ProgressBar1->setRange(0, qMax(value, 1));
    window_->ProgressBar1->setValue(0);
}

void TZQThread::SetProgress(int position)
{
    // QProgressBar ignores a value outside its range, so SetMax has to come before positions above
    // the old maximum.
    if (window_) window_->ProgressBar1->setValue(position);
}

bool TZQThread::Cancelled()
{
    QApplication::processEvents();
    // Tested after the events, because one of their handlers may have called Stop and freed the
    // window.
    if (!window_) return false;
    lastCancelled_ = window_->Stopped;
    return lastCancelled_;
}

// Can be called repeatedly or without Start: the QPointer turns null on deletion, and the cursor
// is restored once.
void TZQThread::Stop()
{
    if (window_) {
        window_->Animate1->Stop();
        delete window_.data();
    }
    active_ = false;
    if (cursorSet_) {
        QApplication::restoreOverrideCursor();
        cursorSet_ = false;
    }
}
