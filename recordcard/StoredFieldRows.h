#pragma once

#include "recordcard/RecordCardDescriptor.h"

#include <vector>

namespace zq {
class Database;
}

// The rows of a record card's field table in `db`, in slot order, or `defaults` while the
// table holds none (the enrolment or the first opening of the register seeds it); a row
// naming no column of the card is left out. Read on any database, not only the main one.
std::vector<TRecordCardFieldRow> StoredOrDefaultFieldRows(zq::Database& db, const TRecordCardDescriptor& card,
                                                          const std::vector<TRecordCardFieldRow>& defaults);
