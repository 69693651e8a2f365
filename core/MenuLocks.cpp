/*
 * Enables or disables menu items and tool buttons by tag, under a counter the caller owns. Both
 * public functions only choose the tag pair; Switch picks counter and tag by mode, then walks the
 * menus and the tool bar. Each disable needs one matching enable with the same mode and counter.
 */
#include "core/MenuLocks.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

namespace {

int TagOf(QAction* action, QToolBar* toolBar)
{
    const QVariant tag = action->property("Tag");
    if (tag.isValid())
        return tag.toInt();
    // A button placed as a widget carries the tag itself.
    if (toolBar) {
        if (QWidget* w = toolBar->widgetForAction(action))
            return w->property("Tag").toInt();
    }
    // Untagged entries read as 0, which matches no group, so they are left alone.
    return 0;
}

void Switch(QToolBar* toolBar, QMenuBar* mainMenu, bool enable, int& countB, int& countA, bool modeA, int tagA, int tagB)
{
    if (!mainMenu)
        return;
    int& count = modeA ? countA : countB;
    const int own = modeA ? tagA : tagB;
    // Lowered before the test but raised after it, so both directions test the number of other
    // holders. Two disables and two enables run 0, 1, 2, 1, 0, and only the first and last calls
    // touch the menus.
    if (enable)
        --count;
    if (count == 0) {
        // Tag 300 belongs to both modes, so it follows whichever counter is at zero in this call.
        auto matches = [own](int tag) { return tag == own || tag == 300; };
        for (QAction* top : mainMenu->actions()) {
            if (QMenu* menu = top->menu()) {
                for (QAction* item : menu->actions()) {
                    if (matches(TagOf(item, nullptr)))
                        item->setEnabled(enable);
                }
            }
        }
        if (toolBar) {
            for (QAction* button : toolBar->actions()) {
                if (matches(TagOf(button, toolBar))) {
                    button->setEnabled(enable);
                    if (QWidget* w = toolBar->widgetForAction(button))
                        w->setEnabled(enable);
                }
            }
        }
    }
    if (!enable)
        ++count;
}

} // namespace

void EnableMenusTag100(QToolBar* toolBar, QMenuBar* mainMenu, bool enable, int& countB, int& countA, bool modeA)
{
    Switch(toolBar, mainMenu, enable, countB, countA, modeA, 200, 100);
}

void EnableMenusTag10(QToolBar* toolBar, QMenuBar* mainMenu, bool enable, int& countB, int& countA, bool modeA)
{
    Switch(toolBar, mainMenu, enable, countB, countA, modeA, 20, 10);
}
