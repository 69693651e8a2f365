#pragma once

#include "core/TZQQuery.h"

#include <QList>
#include <QPair>
#include <QString>

// What the room cards refuse when another workstation changed a room's status after the
// card read the room, and the words the user reads then. The room editor and the status
// board's room card both go through here.

// Before an edit of the query's current room is saved: reads the stored room. True, after
// the hint, when its status is now of the final type ("完成状态") or another status than
// the one the edit started from; `stored` then holds the stored status. A room that is no
// longer stored is left to the save, which reports it.
bool RefuseRoomSaveOverChangedStatus(TZQQuery& rooms, QString* stored = nullptr);

// Gives the query's current room the status `chosen` (with VERIFY_NAME, VERIFY_DATE and
// `fields`), written only over the status the room was loaded with. A refusal writes
// nothing and tells the user that another user changed the status (naming it) or that the
// room is gone; the result's `stored` is the status stored now.
TZQQuery::StatusResult ChangeRoomStatus(TZQQuery& rooms, const QString& chosen,
                                        const QList<QPair<QString, QString>>& fields = {});
