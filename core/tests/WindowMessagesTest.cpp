/*
 * Checks how message names become event types and how messages reach the main window through Qt's
 * event queue. Posting only queues a message; sendPostedEvents delivers it to the receiver, which
 * records it. The main window is state shared by the tests, so each one that depends on it sets it
 * first.
 */
#include "core/WindowMessages.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the registered messages it receives.
class Receiver : public QObject {
public:
    struct Seen {
        int type;
        int wParam;
        QWidget* lParam;
    };
    std::vector<Seen> seen;

    bool event(QEvent* e) override
    {
        // Messages are told by their class, not their type number; other events go on to QObject.
        if (auto* m = dynamic_cast<TWindowMessageEvent*>(e)) {
            seen.push_back({int(e->type()), m->WParam, m->LParam.data()});
            return true;
        }
        return QObject::event(e);
    }
};

} // namespace

TEST(WindowMessages, OneTypePerNameDistinctAcrossNames)
{
    const int close1 = RegisterWindowMessage(QStringLiteral("TZQCloseFormMessage"));
    const int close2 = RegisterWindowMessage(QStringLiteral("TZQCloseFormMessage"));
    const int show = RegisterWindowMessage(QStringLiteral("TZQShowFormMessage"));
    EXPECT_EQ(close1, close2);
    EXPECT_NE(close1, show);
    EXPECT_GE(close1, int(QEvent::User));
}

TEST(WindowMessages, PostedToTheMainWindowAfterTheCurrentEvent)
{
    Receiver main;
    QWidget module;
    SetApplicationMainWindow(&main);
    const int type = RegisterWindowMessage(QStringLiteral("TZQHideFormMessage"));
    PostWindowMessage(type, 0, &module);
    EXPECT_TRUE(main.seen.empty()); // posted, not sent
    QCoreApplication::sendPostedEvents(&main);
    ASSERT_EQ(main.seen.size(), 1u);
    EXPECT_EQ(main.seen[0].type, type);
    EXPECT_EQ(main.seen[0].wParam, 0);
    EXPECT_EQ(main.seen[0].lParam, &module);
    // The receiver is a local object, so it is withdrawn before it is destroyed.
    SetApplicationMainWindow(nullptr);
}

TEST(WindowMessages, DroppedWithoutAMainWindow)
{
    SetApplicationMainWindow(nullptr);
    // Posting without a receiver must simply return.
    PostWindowMessage(RegisterWindowMessage(QStringLiteral("TZQShowFormMessage")), 0, nullptr);
    EXPECT_EQ(ApplicationMainWindow(), nullptr);
}
