#pragma once

#include <vector>

namespace zq {
class Database;
}

namespace roomtest {

// One row of SYS_ROOM_FIELD_TABLE as a test writes it: the type and widths come from the
// column's kind.
struct FieldRow {
    const char* column;
    const char* findType;
    int slot;
    const char* caption;
};

// Empties SYS_ROOM_FIELD_TABLE and writes these rows.
void SetFields(zq::Database& db, const std::vector<FieldRow>& rows);

} // namespace roomtest
