#pragma once

#include <QRect>

#include <functional>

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

// Fixes the size of a module window that fills the main window: the main window's area below
// its menu and tool bars less `less`; the available area of the primary screen less `less`
// while there is no main window or it is not laid out yet (smaller than 640 x 480).
void FixToMainClientArea(QWidget* window, QSize less);

// The client size a window's design gives it, or, where its content needs more at the fonts
// here, the least that shows all of it: its layout's minimum, or the extent of the children
// it places itself.
QSize GivenOrLeastSize(const QWidget* window, QSize given);

// Moves a shown window into the work area: its top not above the area's top, its left not
// left of the area's; one taller or wider than the area keeps the area's top or left.
void KeepInWorkArea(QWidget* window, const QRect& work);

// Puts a window over the main window: its frame centred on the main window's frame, then, when
// `top` is 0 or more, the frame's top at that height on the screen (a card's top of 50); a
// negative `top` leaves it centred both ways. The frame stays inside the screen's available
// area. Without a visible main window (or with one minimised) it is centred on that area.
void CentreOnMainWindow(QWidget* window, int top = -1);

// Places are those of a window's frame. A window manager adds the frame only some time after
// the window is shown; until then Qt knows the client area alone.

// True once the window manager has framed the shown window.
bool IsFramed(const QWidget* window);
// The window's frame on screen: as framed, or, before the window manager has framed it, the
// client area grown by the frame last seen on a framed window of the program (the client
// area alone while none has been seen, and where nothing frames windows).
QRect FrameGeometry(const QWidget* window);
// Moves the window so that its frame's top left is at `at`, framed yet or not.
void MoveFrameTo(QWidget* window, QPoint at);
// Runs `place` once the window manager has framed the shown window, so that a place worked
// out by the frame holds for the frame it was given; the places asked for one window run
// together, in the order asked. Nothing is run where the window is framed already, where no
// window manager frames windows, or when no frame came within five seconds. The window
// outlives the run: a place may use it without a guard.
void WhenFramed(QWidget* window, std::function<void()> place);
// Runs `place` each time the window manager has left a shown window's frame where it is, for
// the next second and a half: once the frame of a window just shown, un-maximised or restored
// is known (framed already or not), and again whenever the window is moved meanwhile (where
// nothing frames windows, as soon as the platform has brought the new place). Each call
// watches on its own. A place runs between events, with the window alive.
void WhenSettled(QWidget* window, std::function<void()> place);
