#pragma once

#include <QString>

class QWidget;

// Shows the program's help file in a window of the program (the desktop may have nothing
// that opens it), in front of `owner`; a help window already open is brought forward on the
// file. A missing file is said ("帮助文件不存在") when `sayMissing` is set. The window
// belongs to `owner` and is freed when closed.
void ShowHelpWindow(QWidget* owner, const QString& path, bool sayMissing = true);
