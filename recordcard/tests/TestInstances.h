#pragma once

#include "recordcard/RecordCardDescriptor.h"

namespace zq {
class Database;
}

namespace rctest {

// Two instances of the engine on tables of their own: 33 slots with a number key, status
// and two date-time pairs (as repair requests have them), and 21 slots with a name key and
// no status (as family members have them).
const TRecordCardDescriptor& Repairs();
const TRecordCardDescriptor& Families();

// Lays out both instances' field tables and pick-list tables.
void ApplyTables(zq::Database& db);

// Makes every insert into `table` of a row whose `column` holds `value` fail.
void RefuseInserts(zq::Database& db, const QString& table, const QString& column, const QString& value);

} // namespace rctest
