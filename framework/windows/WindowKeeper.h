#pragma once

// Keeps the program's windows where a clerk can work in them, whichever window shows them:
// a window that belongs to another (a module window to the main window, a card to its
// register) stays in front of it, and every window is fitted on its screen as it is shown
// and again once the window manager has framed it (FitOnScreen), and once more after each
// change of its state (un-maximised, restored from minimised); a file dialog lists its
// files the office's way (ShowFilesInChinese). Installed once for the application; later
// calls do nothing.
void KeepWindowsInPlace();
