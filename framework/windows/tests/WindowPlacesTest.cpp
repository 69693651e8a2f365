// Where the program's windows appear: on the screen they open on, whole or scrolling, and in
// front of the window that opened them.

#include "framework/windows/ScreenFit.h"
#include "framework/windows/TZQWindow.h"
#include "framework/windows/WindowKeeper.h"
#include "framework/windows/tests/FormSupport.h"

#include "core/MessageHooks.h"
#include "tests/support/Responders.h"
#include "tests/support/Screens.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Finds the screen by its exact geometry and returns the part windows may use. If no screen
// matches the result is empty, which the caller has to check before comparing with it.
QRect availableOf(const QRect& screen)
{
    for (QScreen* s : QGuiApplication::screens())
        if (s->geometry() == screen) return s->availableGeometry();
    return {};
}

// A window whose content needs `content` pixels, laid out or placed by hand, with an input
// that has the focus.
struct Sample {
    std::unique_ptr<QDialog> window = std::make_unique<QDialog>();
    QWidget* block = nullptr;
    QLineEdit* input = nullptr;

    // Laid out, the content size becomes a minimum that the layout enforces. Placed by hand, there
    // is no layout to ask and the window is simply resized to the content.
    Sample(QSize content, bool laidOut)
    {
        window->setWindowTitle(QStringLiteral("物业收费单据"));
        block = new QWidget(window.get());
        input = new QLineEdit(window.get());
        if (laidOut) {
            block->setMinimumSize(content);
            auto* row = new QHBoxLayout(window.get());
            row->addWidget(input);
            row->addWidget(block);
        } else {
            input->setGeometry(8, 8, 120, 22);
            // Starts below the input and ends at the content's bottom edge: for 900 x 900 it is
            // 860 high from y = 40.
            block->setGeometry(0, 40, content.width(), content.height() - 40);
            window->resize(content);
        }
        // The window is not shown yet; Qt remembers the choice and gives the input the focus when
        // the window becomes active.
        input->setFocus();
    }
};

TEST(ScreenFit, AWindowStaysWithinTheScreenItOpensOnAndScrollsWhereItsLayoutIsLarger)
{
    // Has to be in force before a window is shown. Each test calls it, so each can also be run
    // alone.
    KeepWindowsInPlace();
    struct Case {
        const char* name;
        QRect screen;
        QSize content;
        bool laidOut;
        // At {100, -60} the window starts 60 pixels above its screen. At {1000, 100} a width of
        // 700 would reach to 1700 on a screen 1366 wide. Both fit once moved, so no scrolling is
        // expected.
        QPoint at; // relative to the screen; the frame's top left
        bool scrolls;
    } const cases[] = {
        {"the bill editor on 1280 x 1024", zqtest::kScreen1280x1024, {1486, 640}, true, {40, 40}, true},
        {"the bill editor on 1366 x 768", zqtest::kScreen1366x768, {1486, 640}, true, {40, 40}, true},
        {"a form placed by hand, taller than 768", zqtest::kScreen1366x768, {900, 900}, false, {40, 40}, true},
        {"title bar above the screen", zqtest::kScreen1280x1024, {700, 500}, true, {100, -60}, false},
        {"reaching past the right edge", zqtest::kScreen1366x768, {700, 500}, true, {1000, 100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sample s(c.content, c.laidOut);
        // Moved before it is shown, because the screen it opens on decides the area it has to fit.
        s.window->move(c.screen.topLeft() + c.at);
        s.window->show();
        ASSERT_TRUE(formtest::ShowActive(s.window.get()));
        QApplication::processEvents();
        const QRect area = availableOf(c.screen);
        ASSERT_FALSE(area.isEmpty());
        // The frame is compared and not just the contents, so the title bar and borders have to be
        // on the screen too.
        EXPECT_TRUE(area.contains(s.window->frameGeometry()))
            << s.window->frameGeometry().x() << "," << s.window->frameGeometry().y() << " "
            << s.window->frameGeometry().width() << "x" << s.window->frameGeometry().height();
        auto* scroll = s.window->findChild<QScrollArea*>();
        EXPECT_EQ(scroll != nullptr, c.scrolls);
        if (scroll) {
            // QRect::right() is left + width - 1, hence the + 1. The block placed by hand gives
            // 900 against the 892 required, so 8 pixels of slack are allowed.
            EXPECT_GE(s.block->geometry().right() + 1, c.content.width() - 8) << "the content keeps its size";
            // Only content wider than the usable area may scroll sideways. The form of 900 x 900
            // is too tall for 768 but not too wide for 1366, so its horizontal bar must have no
            // range.
            const bool wide = c.content.width() > area.width();
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum() > 0, wide);
        } else {
            EXPECT_GE(s.window->width(), c.content.width()) << "a window that fits keeps its size";
            EXPECT_GE(s.window->height(), c.content.height());
        }
        EXPECT_EQ(QApplication::focusWidget(), s.input) << "the focus stays where the window put it";
    }
}

TEST(ScreenFit, AMaximisedWindowTakesTheScreenNotItsLayoutsWidth)
{
    KeepWindowsInPlace();
    Sample s({1486, 640}, true);
    // Set before showing, so the window opens maximised and is never fitted at normal size first.
    s.window->setWindowState(Qt::WindowMaximized);
    s.window->show();
    ASSERT_TRUE(formtest::ShowActive(s.window.get()));
    QApplication::processEvents();
    const QRect area = availableOf(zqtest::kScreen1280x1024);
    // The layout asks for at least 1486 pixels, more than the 1280 of the screen. The window can
    // stay within it only because the content moved into a scroll area.
    EXPECT_LE(s.window->frameGeometry().width(), area.width());
    EXPECT_TRUE(s.window->findChild<QScrollArea*>());
}

// The main window and a register with a kept picker, and a card opened from the register.
class WindowOwners : public ::testing::Test {
protected:
    // The main window is shown and active before the others are made. The module belongs to it and
    // the picker to the module, so both are freed with the main window; the tests show them as
    // needed.
    void SetUp() override
    {
        main.setWindowTitle(QStringLiteral("物业管理系统"));
        main.resize(900, 700);
        main.show();
        ASSERT_TRUE(formtest::ShowActive(&main));
        module = new TZQWindow(&main);
        module->setWindowTitle(QStringLiteral("物业收费单据管理"));
        module->resize(600, 400);
        picker = new QDialog(module);
        picker->setWindowTitle(QStringLiteral("物业选择窗口"));
    }
    // A widget has no window handle until its native window exists, so a null result can also mean
    // that it was not shown yet.
    static QWindow* transientOf(QWidget* w) { return w->windowHandle() ? w->windowHandle()->transientParent() : nullptr; }

    QMainWindow main;
    TZQWindow* module = nullptr;
    QDialog* picker = nullptr;
    zqtest::ScopedResponder answers;
};

TEST_F(WindowOwners, AModuleWindowIsADialogOfTheMainWindowSoItStaysInFrontOfIt)
{
    module->show();
    ASSERT_TRUE(formtest::ShowActive(module));
    // The window manager keeps only dialog-type windows in front of their owner.
    EXPECT_EQ(module->windowType(), Qt::Dialog);
    EXPECT_EQ(transientOf(module), main.windowHandle());
    EXPECT_TRUE(module->windowFlags() & Qt::WindowMaximizeButtonHint) << "it still maximises";
}

// The picker is one kept dialog whose parent stays the module. Opening it from the card must still
// put it in front of the card, so its transient parent has to follow the opener at each showing.
TEST_F(WindowOwners, AKeptPickerStaysInFrontOfTheWindowThatOpensItNow)
{
    module->show();
    ASSERT_TRUE(formtest::ShowActive(module));
    QDialog card(module);
    card.setWindowTitle(QStringLiteral("物业收费单据录入"));
    card.show();
    ASSERT_TRUE(formtest::ShowActive(&card));

    struct Case {
        const char* name;
        QWidget* opener;
    } const cases[] = {{"opened from the card", &card}, {"opened from its register", module}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ExecModal() is passed no opener, so the window that is active when it is called counts
        // as one.
        ASSERT_TRUE(formtest::ShowActive(c.opener));
        QWindow* in = nullptr;
        // Registered beforehand because ExecModal() does not return until the dialog is closed.
        // The callback runs while the picker is up, notes its transient parent and accepts it; if
        // it never ran, the pointer would stay null and the comparison below would fail.
        answers.onDialog([&](QDialog& d) {
            ASSERT_TRUE(formtest::ShowActive(&d));
            in = transientOf(&d);
            d.accept();
        });
        EXPECT_EQ(ExecModal(*picker), QDialog::Accepted);
        EXPECT_EQ(in, c.opener->windowHandle());
        EXPECT_FALSE(picker->property(kOpenerProperty).isValid()) << "the opener is named for one showing";
        EXPECT_TRUE(c.opener->isVisible());
        // As a window manager does, so that what the clerk types next goes to the opener.
        EXPECT_EQ(QApplication::activeWindow(), c.opener) << "the opener is active again";
    }
}

} // namespace
