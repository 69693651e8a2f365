#pragma once

class QMenuBar;
class QToolBar;

// Nesting switches of tagged main-menu items and tool buttons (the "Tag" property of
// their actions): the first caller that disables a group switches it off, later ones only
// count, and the group comes back when the last of them enables it again.
// EnableMenusTag100 switches tags 200 and 300 in mode A (counter countA), 100 and 300
// otherwise (counter countB); only second-level menu items are switched. Without a main
// menu nothing changes, not even the counter.
void EnableMenusTag100(QToolBar* toolBar, QMenuBar* mainMenu, bool enable, int& countB, int& countA, bool modeA);
// The same with tags 20 and 300 in mode A, 10 and 300 otherwise.
void EnableMenusTag10(QToolBar* toolBar, QMenuBar* mainMenu, bool enable, int& countB, int& countA, bool modeA);
