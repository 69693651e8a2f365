#pragma once

#include <QFont>
#include <QString>

// The system's fonts are asked for by their Windows names ("宋体", "新細明體", "楷体_GB2312"
// and the others of the office's machines). One mapping names the installed CJK face that
// stands in for every one of them, and the application's own font is that face too, so that
// the main window, the module windows, their trees and grids and the printed reports all
// show one typeface.

// Installs the mapping and makes "宋体" at 9 points the application's font. Once; later
// calls do nothing.
void UseOneTypeface();

// "GB": "宋体" at 9 points; any other language the BIG5 face "新細明體" at 10 points.
QFont LanguageFont(const QString& language);
// Every base window's own font: "宋体" at 9 points.
QFont BaseWindowFont();
