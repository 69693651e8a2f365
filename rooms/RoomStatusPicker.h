#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// Where the room statuses are set up, said when there is none to choose from.
inline const QString NoRoomStatusHint = QStringLiteral(
    "还没有可选的物业状态，请先在“基本数据录入编辑”菜单的“物业状态颜色录入编辑”中设置物业状态");

// Asks for a room's new status among `names` (in list order) in the status picker, the
// record being in `current`. With no status set up it shows NoRoomStatusHint and asks
// nothing. The chosen status, or none when the picker was closed without one.
std::optional<QString> PickRoomStatus(QWidget* owner, const QStringList& names, const QString& current);
