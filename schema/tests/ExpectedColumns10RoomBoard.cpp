/*
 * Registers the three expected columns of SYS_ROOM_PICTURE_TABLE for the installed-schema tests to
 * check.
 */
#include "schema/tests/ExpectedColumns.h"

namespace {
const zqtest::ExpectedColumnsRegistrar roomBoard("10 room status board", {
    {"SYS_ROOM_PICTURE_TABLE", "USE_ID", "VARCHAR", 16},
    {"SYS_ROOM_PICTURE_TABLE", "COL_COUNT", "INTEGER", 0},
    {"SYS_ROOM_PICTURE_TABLE", "COL_WIDTH", "INTEGER", 0},
});
} // namespace
