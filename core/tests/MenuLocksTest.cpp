/*
 * Checks how EnableMenusTag100 and EnableMenusTag10 switch tagged menu items and tool buttons off
 * and on. The fixture gives the menu and the tool bar the same tags, so one query can compare both
 * sides. Each test passes false when a window is shown and true when it closes, and the functions
 * keep the number of open windows in counters that the caller owns and passes by reference.
 */
#include "core/MenuLocks.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// The owner becomes the Qt parent and deletes the action, so the maps in the fixture hold plain
// pointers. The tag is kept in the dynamic property "Tag".
QAction* Tagged(QWidget* owner, int tag)
{
    auto* a = new QAction(QString::number(tag), owner);
    a->setProperty("Tag", tag);
    return a;
}

// A main menu and a tool bar with one item of each tag, and one deeper item.
class Menus : public ::testing::Test {
protected:
    void SetUp() override
    {
        QMenu* file = bar.addMenu(QStringLiteral("文件"));
        for (int tag : {0, 10, 20, 100, 200, 300}) {
            items[tag] = Tagged(file, tag);
            file->addAction(items[tag]);
            buttons[tag] = Tagged(&tools, tag);
            tools.addAction(buttons[tag]);
        }
        QMenu* deeper = file->addMenu(QStringLiteral("更多"));
        deep = Tagged(deeper, 100);
        deeper->addAction(deep);
    }
    // Enabled state of the items and buttons of these tags, which must agree.
    bool enabled(int tag) const
    {
        // std::map::at throws for a tag outside the list in SetUp, so a mistyped tag fails the
        // test and is not taken for a disabled item.
        EXPECT_EQ(items.at(tag)->isEnabled(), buttons.at(tag)->isEnabled()) << tag;
        return items.at(tag)->isEnabled();
    }

    QMenuBar bar;
    QToolBar tools;
    std::map<int, QAction*> items, buttons;
    QAction* deep = nullptr;
    int countA = 0, countB = 0;
};

TEST_F(Menus, TheLastOfTwoWindowsBringsTheGroupBack)
{
    // Both passes share one fixture, so the second starts from what the first left behind: countB
    // back at 0 and the group enabled again.
    for (bool secondClosesFirst : {false, true}) {
        SCOPED_TRACE(secondClosesFirst);
        EnableMenusTag100(&tools, &bar, false, countB, countA, false); // window 1 shown
        EXPECT_FALSE(enabled(100));
        EXPECT_FALSE(enabled(300));
        EXPECT_TRUE(enabled(200));
        EXPECT_TRUE(enabled(0));
        EXPECT_TRUE(deep->isEnabled()); // only second-level items are switched
        EnableMenusTag100(&tools, &bar, false, countB, countA, false); // window 2 shown
        EXPECT_EQ(countB, 2);
        EnableMenusTag100(&tools, &bar, true, countB, countA, false); // one closes
        EXPECT_EQ(countB, 1);
        EXPECT_FALSE(enabled(100));
        EnableMenusTag100(&tools, &bar, true, countB, countA, false); // the other closes
        EXPECT_EQ(countB, 0);
        EXPECT_TRUE(enabled(100));
        EXPECT_TRUE(enabled(300));
        EXPECT_EQ(countA, 0);
    }
}

TEST_F(Menus, ModeAAndTheTenFamily)
{
    // With the last argument true the call works on tag 200 and countA, and leaves tag 100 alone.
    EnableMenusTag100(&tools, &bar, false, countB, countA, true);
    EXPECT_FALSE(enabled(200));
    EXPECT_TRUE(enabled(100));
    EXPECT_EQ(countA, 1);
    EnableMenusTag100(&tools, &bar, true, countB, countA, true);
    EXPECT_TRUE(enabled(200));

    int count10 = 0, count20 = 0;
    EnableMenusTag10(&tools, &bar, false, count10, count20, false);
    EXPECT_FALSE(enabled(10));
    EXPECT_TRUE(enabled(20));
    EXPECT_FALSE(enabled(300));
    // Releases the first lock before the other mode is tried; otherwise tag 10 would still be off
    // in the last check.
    EnableMenusTag10(&tools, &bar, true, count10, count20, false);
    EnableMenusTag10(&tools, &bar, false, count10, count20, true);
    EXPECT_FALSE(enabled(20));
    EXPECT_TRUE(enabled(10));
}

TEST_F(Menus, WithoutAMainMenuNothingChanges)
{
    EnableMenusTag100(&tools, nullptr, false, countB, countA, false);
    EXPECT_EQ(countB, 0);
    EXPECT_TRUE(enabled(100));
    // Without a tool bar the menu items are still switched.
    EnableMenusTag100(nullptr, &bar, false, countB, countA, false);
    // Read directly and not through enabled(), which expects item and button to agree; here only
    // the item may be off.
    EXPECT_FALSE(items[100]->isEnabled());
    EXPECT_TRUE(buttons[100]->isEnabled());
}

} // namespace
