#pragma once

#include <QFont>
#include <QString>

// The system's fonts are asked for by their Windows names; where those are missing the
// installed CJK fonts stand in (Noto Serif CJK, as both originals are serif faces).

// "GB": "宋体" at 9 points; any other language the BIG5 face "新細明體" at 10 points.
QFont LanguageFont(const QString& language);
// Every base window's own font: "宋体" at 9 points.
QFont BaseWindowFont();
