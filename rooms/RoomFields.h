#pragma once

#include "recordcard/RecordCardDescriptor.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

// The rooms' field table, SYS_ROOM_FIELD_TABLE: which room column stands in which of the
// 21 slots of the room card, under which caption and input mode. Every window that shows
// room columns builds itself from it; the record-card engine reads and writes it through
// the descriptor below.

// The rooms' instance of the record-card engine: 21 slots, ROOM_ID fixed in slot 1,
// CLIENT_NAME fixed in slot 2, ROOM_TEXT_NOTE fixed in slot 21, and the 28 column kinds of
// the slot dialog (twelve text, four date and six number columns, the number key, the
// three areas, the name and the note). Its default rows are the rental list.
const TRecordCardDescriptor& RoomFieldDescriptor();

// The default rows an empty room field table receives.
enum class TRoomFieldSeed {
    Rental,              // the room register, the room status board, the room statistics
    RentalReversedAreas, // the read-only room card and the charge item window: the shared
                         // area in slot 5, the inside area in 6, the building area in 7
};

// The rows of that list, in the order they are written: the 13 rows of the rental list
// (the first-run enrolment's leased estates), FIELD_ORDER_TYPE left empty.
std::vector<TRecordCardFieldRow> RoomFieldDefaultRows(TRoomFieldSeed seed);

// THE seeding routine of the room field table, for every window that opens it.
//
// When SYS_ROOM_FIELD_TABLE holds no row, writes the rows of `seed` in one transaction and
// returns true; a table with rows is left as it is (false). Whichever window opens first
// seeds; the others find rows. Two workstations seeding at the same moment leave one set
// of rows and no error. Any other database failure throws zq::DbError and leaves the table
// empty. `beforeRows` (tests) runs inside the transaction once the table was found empty.
// After seeding the caller reopens its own query on the field table.
bool SeedRoomFieldTable(TRoomFieldSeed seed = TRoomFieldSeed::Rental,
                        const QString& databaseName = QStringLiteral("ZQRoomDataBase"),
                        std::function<void()> beforeRows = {});

// The process-wide captions of the room number, the occupant and the twelve text columns:
// empty when the program starts, copied from the field table by the room register and the
// read-only room card whenever they are shown; the room pick lists and the search dialogs'
// value lists of every module title themselves with them.
struct TRoomFieldCaptions {
    QString RoomId;
    QString ClientName;
    std::array<QString, 12> TextField; // ROOM_TEXT_FIELD1 at 0
};
extern TRoomFieldCaptions RoomFieldCaptions;

// Copies each row's caption into RoomFieldCaptions; columns without a row keep theirs.
void SetRoomFieldCaptions(const std::vector<TRecordCardFieldRow>& rows);
// The kept caption of ROOM_ID, CLIENT_NAME or ROOM_TEXT_FIELD1..12 (any case); empty text
// for any other column.
QString RoomFieldCaption(const QString& column);
