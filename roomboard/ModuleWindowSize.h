#pragma once

class QWidget;

namespace roomboard {

// Fixes a module window's size to the main window's client area less 10 across and 35
// down (the screen's, before the main window has recorded its area).
void FixModuleWindowSize(QWidget* window);

} // namespace roomboard
