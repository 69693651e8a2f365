/*
 * Turns the rows of the status table into the names, final statuses, initial status and colours
 * that the room windows use. An open dataset and a direct read of the table both pass through
 * fromRows, so they derive these values alike. A list of callbacks, shared by the whole program,
 * lets windows read the statuses again once they have been saved.
 */
#include "rooms/RoomStatuses.h"

#include "core/Colors.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include <QPointer>

#include <utility>

// Starts as the fallback, so the variable names a status even before the register assigns it.
QString InitialRoomStatus = UnverifiedRoomStatus;

// RoomStatusSelect sorts by this number, so a status stored with 0 for an unknown type is listed
// ahead of the initial one.
int StatusOrderOf(const QString& type)
{
    if (type == InitialStatusType) return 1;
    if (type == MiddleStatusType) return 2;
    if (type == FinalStatusType) return 3;
    return 0;
}

QStringList TRoomStatusValues::Names() const
{
    QStringList names;
    for (const TRoomStatus& s : Statuses) names << s.Name;
    return names;
}

QString TRoomStatusValues::PickList() const { return Names().join(QLatin1Char(';')); }

std::optional<QColor> TRoomStatusValues::ColorOf(const QString& status) const
{
    for (const TRoomStatus& s : Statuses) {
        // A matching status without a colour does not end the search: a later row of the same name
        // may still supply one.
        if (s.Name != status || s.ColorText.isEmpty()) continue;
        return RoomStatusColor(s.ColorText);
    }
    return std::nullopt;
}

std::optional<QColor> RoomStatusColor(const QString& colorText)
{
    // Text of spaces alone counts as no colour, like empty text.
    if (colorText.trimmed().isEmpty()) return std::nullopt;
    const ColorTextResult read = ReadColorText(colorText.trimmed());
    if (!read.Ok) return std::nullopt;
    return read.Colour.Color;
}

namespace {

// With A initial, B final and C initial, in that order, Initial becomes C and FinalNames holds B.
// Without an initial type, Initial keeps its default.
TRoomStatusValues fromRows(const std::vector<TRoomStatus>& rows)
{
    TRoomStatusValues v;
    v.Statuses = rows;
    for (const TRoomStatus& s : rows) {
        if (s.Type == FinalStatusType) v.FinalNames << s.Name;
        // Should there be several, the last in list order stands.
        if (s.Type == InitialStatusType) v.Initial = s.Name;
    }
    return v;
}

} // namespace

TRoomStatusValues ReadRoomStatusValues(const zq::Dataset& statuses)
{
    std::vector<TRoomStatus> rows;
    // A closed dataset, or one without ROOM_STATUS, yields an empty list with the default initial
    // status. The type and colour columns may be missing; their texts then stay empty.
    if (!statuses.Active()) return fromRows(rows);
    const zq::Field* name = statuses.FindField(QStringLiteral("ROOM_STATUS"));
    const zq::Field* type = statuses.FindField(QStringLiteral("STATUS_TYPE"));
    const zq::Field* colour = statuses.FindField(QStringLiteral("STATUS_COLOR"));
    if (!name) return fromRows(rows);
    // Cells are read by row number instead of stepping through the dataset, which is why its
    // current row does not move.
    for (int r = 0; r < statuses.RecordCount(); ++r) {
        TRoomStatus s;
        s.Name = statuses.CellValue(r, name->FieldNo()).toString();
        if (type) s.Type = statuses.CellValue(r, type->FieldNo()).toString();
        if (colour) s.ColorText = statuses.CellValue(r, colour->FieldNo()).toString();
        rows.push_back(s);
    }
    return fromRows(rows);
}

TRoomStatusValues LoadRoomStatusValues(const QString& databaseName)
{
    const zq::ResultRows result = zq::Database::ByName(databaseName).Select(RoomStatusSelect);
    const int name = result.columnIndex(QStringLiteral("ROOM_STATUS"));
    const int type = result.columnIndex(QStringLiteral("STATUS_TYPE"));
    const int colour = result.columnIndex(QStringLiteral("STATUS_COLOR"));
    std::vector<TRoomStatus> rows;
    for (const auto& r : result.rows)
        rows.push_back({r[size_t(name)].toString(), r[size_t(type)].toString(), r[size_t(colour)].toString()});
    return fromRows(rows);
}

namespace {

struct StatusReader {
    // Becomes null when the owner is destroyed, which ends the registration without any call to
    // remove it.
    QPointer<QObject> owner;
    std::function<void()> reread;
};

// Created at the first call, so a reader can register whatever the order in which static objects
// are built.
std::vector<StatusReader>& StatusReaders()
{
    static std::vector<StatusReader> readers;
    return readers;
}

} // namespace

void AnnounceRoomStatusesSaved()
{
    std::vector<StatusReader>& readers = StatusReaders();
    // Entries of destroyed owners are dropped here, at the next announcement, and not when the
    // owner goes.
    std::erase_if(readers, [](const StatusReader& r) { return r.owner.isNull(); });
    // A copy: a reader may open or close windows while it reads.
    const std::vector<StatusReader> now = readers;
    // The owner is tested again because an earlier callback in this loop may have destroyed it. A
    // reader registered during the loop is not in the copy and first runs at the next
    // announcement.
    for (const StatusReader& r : now)
        if (r.owner) r.reread();
}

// A null owner or an empty function is ignored. Registering twice makes the callback run twice, so
// a window should do it once.
void OnRoomStatusesSaved(QObject* owner, std::function<void()> reread)
{
    if (owner && reread) StatusReaders().push_back({owner, std::move(reread)});
}
