#pragma once

#include "recordcard/RecordCardDescriptor.h"
#include "reports/DefaultTemplates.h"

#include <vector>

namespace zq {
class Database;
}

// One catalogue row of a record-card module's window: its PRINT_ID and the window
// (TRecordListKind::Register, Statistics or OwnerList, the last also the list behind a
// statistics row).
struct TRecordCardPrintRow {
    QString PrintId;
    TRecordListKind Window;
};

// The default templates of a module's catalogue rows: each window's print columns and sums
// over the module's field table as it stands in `db` (its default rows while it is empty),
// stored where the window's catalogue looks: the registers and the statistics in the
// database folder, the lists in the module's template table (without one, in the database
// folder too).
std::vector<zq::reports::TDefaultTemplate> RecordCardDefaultTemplates(zq::Database& db, const TRecordCardDescriptor& d,
                                                                      const std::vector<TRecordCardPrintRow>& rows);

// Gives a room column of a default without a caption (ROOM_ID, CLIENT_NAME, ROOM_ADD) the
// caption the enrolment gives it, for the templates laid out before the enrolment.
void NameRoomColumns(std::vector<TPrintFields>& fields);
