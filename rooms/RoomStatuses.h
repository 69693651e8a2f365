#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace zq {
class Dataset;
}

// The room statuses of ZQ_ROOM_STATUS_TABLE: a room's STATUS is the name of one of them.
// A status is of type "初始状态" (new rooms start in it; at most one), "中间状态" or
// "完成状态" (a final status: the room's data can no longer be changed).

inline const QString InitialStatusType = QStringLiteral("初始状态");
inline const QString MiddleStatusType = QStringLiteral("中间状态");
inline const QString FinalStatusType = QStringLiteral("完成状态");
// The status of new rooms when no status is of the initial type.
inline const QString UnverifiedRoomStatus = QStringLiteral("未审核");
// How every reader lists the statuses: the initial one first, then the intermediate ones,
// then the final ones, each group by name.
inline const QString RoomStatusSelect =
    QStringLiteral("SELECT  *  FROM  ZQ_ROOM_STATUS_TABLE ORDER BY STATUS_ORDER,ROOM_STATUS");

// The application-wide initial status: the name of the status of type "初始状态" (the last
// in list order, should there be several), "未审核" when there is none. The room register
// derives it when it is created; every new, copied or imported room receives it.
extern QString InitialRoomStatus;

// STATUS_ORDER of a status type: 1, 2 or 3; 0 for any other text.
int StatusOrderOf(const QString& type);

// One status as listed.
struct TRoomStatus {
    QString Name;
    QString Type;
    QString ColorText; // empty: no colour
};

// What the room windows take from the list of statuses, walked in list order.
struct TRoomStatusValues {
    std::vector<TRoomStatus> Statuses;
    QString Initial = UnverifiedRoomStatus; // "未审核" without a status of the initial type
    QStringList FinalNames;                 // the statuses of type "完成状态"
    QStringList Names() const;
    // The names joined by ";": the pick list of the status column in the search dialog.
    QString PickList() const;
    // The display colour of a room of that status (compared as stored, untrimmed); none
    // for a status without a colour, a colour text that cannot be read, or no such status.
    std::optional<QColor> ColorOf(const QString& status) const;
};

// The values of an open query on ZQ_ROOM_STATUS_TABLE, in its row order; the current row
// stays where it was.
TRoomStatusValues ReadRoomStatusValues(const zq::Dataset& statuses);
// The same, read from the table by RoomStatusSelect. Database errors throw.
TRoomStatusValues LoadRoomStatusValues(const QString& databaseName = QStringLiteral("ZQRoomDataBase"));

// The colour of a stored colour text (a colour name or a number), none when it is empty or
// cannot be read.
std::optional<QColor> RoomStatusColor(const QString& colorText);

// The status window tells the open room windows that it wrote the statuses, so that their
// status lists and colours follow without reopening them.
void AnnounceRoomStatusesSaved();
// Runs `reread` at every announcement for as long as `owner` lives.
void OnRoomStatusesSaved(QObject* owner, std::function<void()> reread);
