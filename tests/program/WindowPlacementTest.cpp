// Where the module windows open on the main window, as a clerk opens them from its menu: below
// its menu and tool bars (their captions stay readable) and within its client area, each
// measured once the window manager has framed it. The same holds after the main window is un-maximised: the windows
// follow the main window as it is. On a desktop (the tests labelled desktop) the window
// manager frames the windows some time after they are shown.

#include "core/Globals.h"
#include "recordcard/tests/RecordFixture.h"
#include "records/tests/MainWindowHost.h"
#include "rooms/tests/RoomTestSupport.h"
#include "shell/TMainForm.h"
#include "shell/TZQMain.h"
#include "tests/support/Desktop.h"
#include "tests/support/Responders.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

struct ModuleCase {
    const char* name;
    const char* command;
    const char* window;
};

// The room register, the board, the room statistics and the maintenance manager fill the main
// window's client area but for a margin.
const ModuleCase kModules[] = {
    {"the room register", "N27", "RoomForm"},
    {"the bill register", "N17", "ClientPayMoneyForm"},
    {"the room board", "N55", "RoomPictureForm"},
    {"the room statistics", "N57", "RoomSumForm"},
    {"the maintenance manager", "N75", "RoomProjectForm"},
};

QString text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class WindowPlacement : public rctest::RecordFixture {
protected:
    WindowPlacement()
    {
        // The browse right of each program the menu commands open.
        for (const auto& [group, program] : {std::pair{1, 1}, {1, 3}, {1, 7}, {1, 8}, {3, 7}})
            roomtest::GrantRights(t.db(), group, program, "YYYYYYY");
    }

    // The main window's client area below its menu and tool bars, on screen.
    QRect workArea() const
    {
        QWidget* client = mainForm->centralWidget();
        return {client->mapToGlobal(QPoint(0, 0)), client->size()};
    }
    int barsBottom() const { return mainForm->ToolBar1->mapToGlobal(QPoint(0, mainForm->ToolBar1->height())).y(); }

    // The module window a menu command opens, framed where it stays; every window it asks on
    // the way is accepted as it comes.
    QWidget* open(const ModuleCase& c)
    {
        for (int i = 0; i < 4; ++i) answers.onDialog([](QDialog& d) { d.accept(); });
        mainForm->RunCommand(QString::fromLatin1(c.command));
        moduletest::Settle();
        QWidget* window = mainWindow.Opened<QWidget>(QString::fromLatin1(c.window));
        EXPECT_TRUE(window) << c.window;
        if (window) {
            EXPECT_TRUE(zqtest::WaitUntilFramed(window));
        }
        zqtest::SettleDesktop(200);
        return window;
    }

    // The frame of the window below the bars and inside the client area.
    void expectInWorkArea(QWidget* window)
    {
        const QRect frame = window->frameGeometry();
        const QRect work = workArea();
        SCOPED_TRACE(("frame " + text(frame) + ", client area " + text(work)).toStdString());
        EXPECT_GE(frame.top(), barsBottom()) << "over the tool bar";
        EXPECT_TRUE(work.contains(frame)) << "beyond the main window's client area";
    }

    void close(QWidget* window)
    {
        window->close();
        zqtest::SettleDesktop(200);
    }

    moduletest::MainWindowHost mainWindow;
    TMainForm* mainForm = nullptr;
    zqtest::ScopedResponder answers;
};

TEST_F(WindowPlacement, ModuleWindowsOpenBelowTheBarsOfTheMaximisedMainWindow)
{
    mainForm = &mainWindow.Open();
    ASSERT_TRUE(mainForm->isMaximized());
    for (const ModuleCase& c : kModules) {
        SCOPED_TRACE(c.name);
        QWidget* window = open(c);
        if (!window) continue;
        expectInWorkArea(window);
        close(window);
    }
}

TEST_F(WindowPlacement, TheMaintenanceManagerTakesTheMainWindowsClientAreaLessItsMargins)
{
    mainForm = &mainWindow.Open();
    QWidget* manager = open(kModules[4]);
    ASSERT_TRUE(manager);
    const QSize client = mainForm->centralWidget()->size();
    EXPECT_EQ(manager->size(), QSize(client.width() - 10, client.height() - 35)) << "not its design's 1011 x 651";
    EXPECT_EQ(manager->minimumSize(), manager->maximumSize()) << "the size is fixed";
    close(manager);
}

TEST_F(WindowPlacement, AfterTheMainWindowIsUnmaximisedModuleWindowsFollowIt)
{
    mainForm = &mainWindow.Open();
    mainForm->showNormal();
    ASSERT_TRUE(zqtest::WaitUntilFramed(mainForm));
    zqtest::SettleDesktop(300);
    ASSERT_FALSE(mainForm->isMaximized());
    for (const ModuleCase& c : {kModules[0], kModules[2], kModules[4]}) {
        SCOPED_TRACE(c.name);
        QWidget* window = open(c);
        if (!window) continue;
        // The main window as it is now may reach past the screen: the window stays on it.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_GE(window->frameGeometry().top(), barsBottom()) << "over the tool bar";
        EXPECT_TRUE(screen.contains(window->frameGeometry())) << text(window->frameGeometry()).toStdString();
        EXPECT_GE(window->frameGeometry().left(), workArea().intersected(screen).left());
        close(window);
    }
}

} // namespace
