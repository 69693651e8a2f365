/*
 * Paints the start-up splash and keeps it up for a minimum time. Construction lays out the title
 * and two lines of text and prepares a one-shot timer of 3000 ms; showing the window starts that
 * timer, and WaitForTimer pumps events until it has run out. The window therefore has to be shown
 * before the wait, which otherwise returns at once.
 */
#include "shell/TShowForm.h"

#include "core/Globals.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "shell/ShellState.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TShowForm::TShowForm(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("ShowForm"));
    setFixedSize(435, 257);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x00, 0x80, 0xC0));
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    auto* product = new TZQ3DLabel(this);
    product->setObjectName(QStringLiteral("ZQ3DLabel1"));
    QFont productFont = product->font();
    productFont.setPixelSize(30);
    productFont.setBold(true);
    product->setFont(productFont);
    QPalette productColours = product->palette();
    productColours.setColor(QPalette::WindowText, Qt::white);
    product->setPalette(productColours);
    product->SetTransparent(true);
    product->SetDrawType(dtHeavyRaised);
    product->SetCaption(ProductTitle);
    product->setFixedSize(product->size()); // the layout keeps the size the caption gave it
    auto* credit1 = new QLabel(QStringLiteral("住宅小区与商业物业的收费、住户与日常管理"), this);
    auto* credit2 = new QLabel(QStringLiteral("正在启动，请稍候……"), this);
    for (QLabel* l : {credit1, credit2}) {
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("color: white;"));
    }
    layout->addStretch();
    layout->addWidget(product, 0, Qt::AlignHCenter);
    layout->addWidget(credit1);
    layout->addWidget(credit2);
    layout->addStretch();

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Half the window's size is taken off the screen's centre. On a 1920 x 1080 screen at the
        // origin the centre is (959, 539), so the window goes to (742, 411).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }

    tmMainTimer = new QTimer(this);
    tmMainTimer->setObjectName(QStringLiteral("tmMainTimer"));
    tmMainTimer->setInterval(3000);
    tmMainTimer->setSingleShot(true);
    connect(tmMainTimer, &QTimer::timeout, this, &TShowForm::tmMainTimerTimer);
    FormCreate();
}

void TShowForm::FormCreate() { ServerToday(); }

void TShowForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for instance on a restore, and must not
    // start the time again.
    if (!event->spontaneous()) FormShow();
}

void TShowForm::FormShow() { tmMainTimer->start(); }

// A single-shot timer is already inactive when it fires, so WaitForTimer does not depend on this
// stop.
void TShowForm::tmMainTimerTimer() { tmMainTimer->stop(); }

void TShowForm::WaitForTimer()
{
    // Keeps the splash painted and its timer alive; nothing else runs meanwhile.
    while (tmMainTimer->isActive()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}
