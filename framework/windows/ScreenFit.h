#pragma once

#include <QRect>

class QWidget;

// Keeps the program's windows within the available area of their screen (the desktop
// less its panels), title bar included. A window whose layout needs more room than that
// area keeps its layout at full size inside a scroll area, so that it fits, maximises
// and scrolls instead of reaching past the screen's edges.

// Fits one shown window now: wraps its content in a scroll area when it needs more than
// the area, shrinks it to the area and moves it inside; a maximised one is only wrapped.
// A full-screen window is left alone.
void FitOnScreen(QWidget* window);

// The available area of the screen the window is on, or of the primary screen.
QRect AvailableArea(const QWidget* window);

// Where module windows open: the main window's area below its menu bar and tool bars (its
// central widget), on the screen's available area; without a main window, that area.
QRect ModuleWorkArea(const QWidget* mainWindow);

// Moves a shown window into the work area: its top not above the area's top, its left not
// left of the area's; one taller or wider than the area keeps the area's top or left.
void KeepInWorkArea(QWidget* window, const QRect& work);
