#pragma once

#include <QColor>

// Colours as the system writes them, 0x00BBGGRR (blue in the high byte).
QColor ColorFromBgr(quint32 bgr);
quint32 ColorToBgr(const QColor& color);
