#pragma once

class QWidget;

// Brings the window forward and gives it the keyboard focus; returns the widget that had
// the focus before (null when none). A null window changes nothing.
QWidget* ForceFocus(QWidget* window);
