/*
 * Composes a room's heading from the dataset's current row, treating a column the dataset lacks as
 * empty text instead of failing.
 */
#include "residents/RoomLine.h"

#include "platform/db/Dataset.h"

namespace residents {

QString RoomLine(zq::Dataset& rooms)
{
    if (!rooms.Active() || rooms.IsEmpty()) return {};
    auto text = [&rooms](const char* column) {
        const zq::Field* f = rooms.FindField(QString::fromLatin1(column));
        return f ? f->AsString() : QString();
    };
    return text("ROOM_ADD") + text("ROOM_ID") + QStringLiteral(" ") + text("CLIENT_NAME");
}

} // namespace residents
