/*
 * Exercises the busy window that a TZQThread component puts up between Start() and Stop(): its
 * progress bars, its optional stop button and its hold on the program's other windows. Settings
 * made on the component before Start() show up on the window, and Window() is null again after
 * Stop(). Pressing the stop button closes nothing; it sets the flag that Cancelled() reports, and
 * the caller still has to call Stop().
 */
#include "framework/windows/TZQThread.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The maximum set before Start() is kept, but the progress of 5 is not: the bar comes up at 0 of
// 40. Later calls reach the visible window directly.
TEST(TZQThread, BarsFollowMaxAndProgress)
{
    TZQThread busy;
    busy.SetProgressBar1(true);
    busy.SetProgress(5); // nothing is up yet
    busy.SetMax(40);
    busy.Start();
    ASSERT_TRUE(busy.Active());
    QProgressBar* bar = busy.Window()->ProgressBar1;
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(busy.Window()->ProgressBar2->isVisible());
    EXPECT_EQ(bar->maximum(), 40);
    EXPECT_EQ(bar->value(), 0);
    busy.SetProgress(12);
    EXPECT_EQ(bar->value(), 12);
    busy.SetMax(80);
    EXPECT_EQ(bar->maximum(), 80);
    EXPECT_EQ(bar->value(), 0) << "a new maximum starts the bar again";
    busy.SetProgressBar2(true);
    EXPECT_TRUE(busy.Window()->ProgressBar2->isVisible());
    busy.Start(); // already up: nothing
    busy.Stop();
    EXPECT_FALSE(busy.Active());
    // The window goes with Stop(), so the bar pointer taken above must not be used from here on.
    EXPECT_EQ(busy.Window(), nullptr);
    EXPECT_FALSE(busy.Cancelled());
}

TEST(TZQThread, StopButtonOnlyWhenTheOperationCanStop)
{
    struct Case {
        const char* name;
        bool canStop;
        int height;
    };
    // Without the stop button the window is 36 pixels lower, 133 instead of 169.
    for (const Case& c : {Case{"can stop", true, 169}, Case{"cannot stop", false, 133}}) {
        SCOPED_TRACE(c.name);
        TZQThread busy;
        busy.Caption = QStringLiteral("正在统计......");
        busy.Kind = crFind;
        busy.CanStop = c.canStop;
        busy.Start();
        TThreadForm* w = busy.Window();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("正在统计......"));
        EXPECT_EQ(w->height(), c.height);
        EXPECT_EQ(w->button_close->isVisible(), c.canStop);
        EXPECT_EQ(w->Animate1->Kind(), crFind);
        EXPECT_TRUE(w->Animate1->Running());
        if (c.canStop) QTest::mouseClick(w->button_close, Qt::LeftButton);
        // Read while the window is still up: the click alone sets the flag, and without a button
        // nothing can.
        EXPECT_EQ(busy.Cancelled(), c.canStop);
        busy.Stop();
    }
}

TEST(TZQThread, ARestartClearsTheStopAndHoldsOffOtherWindows)
{
    QWidget other;
    other.show();
    TZQThread busy;
    busy.CanStop = true;
    busy.Start();
    QTest::mouseClick(busy.Window()->button_close, Qt::LeftButton);
    EXPECT_TRUE(busy.Cancelled());
    busy.Stop();
    busy.Start();
    EXPECT_FALSE(busy.Cancelled()) << "a fresh window has a cleared stop flag";
    // While the busy window is up no other window of the program takes input.
    EXPECT_EQ(QApplication::activeModalWidget(), busy.Window());
    EXPECT_EQ(busy.Window()->windowModality(), Qt::ApplicationModal);
    // A plain close request is refused, so the user cannot get rid of the window while the
    // operation is still running.
    busy.Window()->close();
    EXPECT_TRUE(busy.Window()->isVisible()) << "only the component takes the window down";
    busy.Stop();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(TZQThread, WhileUpOnlyItsStopButtonTakesInput)
{
    // Clicks and keys come through the window system, as the user's do.
    QWidget other;
    other.resize(200, 100);
    auto* add = new QPushButton(QStringLiteral("增加F5"), &other);
    add->setGeometry(10, 10, 80, 30);
    int clicks = 0;
    QObject::connect(add, &QPushButton::clicked, [&clicks] { ++clicks; });
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // Sent to the window handle and not to the button, so that Qt chooses the receiver and applies
    // the modal block as it does for real input.
    auto clickAdd = [&] { QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, add->geometry().center()); };

    TZQThread busy;
    busy.CanStop = true;
    busy.Start();
    TThreadForm* w = busy.Window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    clickAdd();
    // With the focus on the button, a space that got through would count as a click, so the zero
    // below covers mouse and keyboard.
    add->setFocus();
    QTest::keyClick(other.windowHandle(), Qt::Key_Space);
    EXPECT_FALSE(busy.Cancelled());
    EXPECT_EQ(clicks, 0) << "the other window takes nothing while the busy window is up";

    // The click is given in window coordinates, so the middle of the button is mapped from the
    // button to its window.
    const QPoint stop = w->button_close->mapTo(w, w->button_close->rect().center());
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, stop);
    EXPECT_TRUE(busy.Cancelled()) << "the stop button gets through";
    busy.Stop();

    clickAdd();
    EXPECT_EQ(clicks, 1) << "and after Stop the other window works again";
}

} // namespace
