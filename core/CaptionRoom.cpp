#include "core/CaptionRoom.h"

#include <QFont>
#include <QFontMetrics>
#include <QLayout>
#include <QString>
#include <QWidget>

#include <algorithm>

namespace {

// The icon at the left of the title bar and the three buttons at its right, with the gaps
// between them and the padding a window manager leaves around the caption before it cuts it
// short (openbox's themes take about 130 pixels).
constexpr int TitleBarRoom = 130;

} // namespace

int CaptionClientWidth(const QString& caption)
{
    if (caption.isEmpty()) return 0;
    // Window managers' themes write captions in a bold sans face of 8 or 9 points: measured
    // in the larger, so that a theme at either size shows the caption whole.
    QFont font(QStringLiteral("Sans"));
    font.setPointSizeF(9);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(caption) + TitleBarRoom;
}

void MakeRoomForCaption(QWidget& window)
{
    if (!window.isWindow() || (window.windowFlags() & Qt::FramelessWindowHint)) return;
    const int need = CaptionClientWidth(window.windowTitle());
    if (need <= 0) return;
    if (window.minimumWidth() == window.maximumWidth()) {
        if (window.maximumWidth() < need) window.setFixedWidth(need);
        return;
    }
    // The layout's own minimum, which it stops setting once a minimum is set by hand, is kept
    // for the height.
    QSize least = window.minimumSize();
    if (QLayout* l = window.layout()) least = least.expandedTo(l->totalMinimumSize());
    if (least.width() >= need && window.minimumWidth() >= need) return;
    least.setWidth(std::max(least.width(), need));
    if (window.maximumWidth() < need) window.setMaximumWidth(need);
    window.setMinimumSize(least.boundedTo(window.maximumSize()));
}
