/*
 * Builds the expected columns of 37 per-user layout tables by crossing the list of table names
 * with one fixed set of columns, and registers the 222 resulting entries at start-up. A new layout
 * table needs only its name in the list, while a change to the shared columns applies to all of
 * them at once.
 */
#include "schema/tests/ExpectedColumns.h"

namespace {

// Every per-user layout table has the same six columns.
std::vector<zqtest::ExpectedColumn> layoutTables()
{
    // The entries keep these pointers after the function returns. That works because they point at
    // string literals, which live as long as the program; names built at run time would dangle.
    const char* const tables[] = {
        "SYS_CHARGE_ITEM_DBGRID_TABLE",
        "SYS_CLIENT_DEMAND_QUERY_TABLE",
        "SYS_CLIENT_DEMAND_TABLE",
        "SYS_CLIENT_FAMILY_TABLE",
        "SYS_CLIENT_OUGHT_TABLE",
        "SYS_CLIENT_PARKING_SPACE_TABLE",
        "SYS_CLIENT_PAY_DETAIL_TABLE",
        "SYS_CLIENT_PAY_TABLE",
        "SYS_CLIENT_SECURITY_TABLE",
        "SYS_CLIENT_TRUCK_QUERY_TABLE",
        "SYS_CLIENT_TRUCK_TABLE",
        "SYS_EDIFICE_PROJECT_TABLE",
        "SYS_EDIFICE_TABLE",
        "SYS_EMPLOYEE_DBGRID_TABLE",
        "SYS_QUERY_FAMILY_TABLE",
        "SYS_QUERY_TRUCK_TABLE",
        "SYS_ROOM_CHARGE_ITEM_TABLE",
        "SYS_ROOM_DBGRID_TABLE",
        "SYS_SELECT_CHARGE_ITEM_FILE_TABLE",
        "SYS_SELECT_CHARGE_ITEM_NAME_TABLE",
        "SYS_SELECT_CHARGE_ITEM_PICTURE_TABLE",
        "SYS_SELECT_CLIENT_DEMAND_FILE_TABLE",
        "SYS_SELECT_CLIENT_DEMAND_TABLE",
        "SYS_SELECT_CLIENT_TRUCK_FILE_TABLE",
        "SYS_SELECT_CLIENT_TRUCK_TABLE",
        "SYS_SELECT_EDIFICE_FILE_TABLE",
        "SYS_SELECT_EDIFICE_PICTURE_TABLE",
        "SYS_SELECT_EDIFICE_PROJECT_TABLE",
        "SYS_SELECT_EDIFICE_TABLE",
        "SYS_SELECT_EMPLOYEE_FILE_TABLE",
        "SYS_SELECT_EMPLOYEE_PICTURE_TABLE",
        "SYS_SELECT_FAMILY_PICTURE_TABLE",
        "SYS_SELECT_ROOM_CHARGE_ITEM_TABLE",
        "SYS_SELECT_ROOM_FILE_TABLE",
        "SYS_SELECT_ROOM_PICTURE_TABLE",
        "SYS_SHOW_CLIENT_PAY_TABLE",
        "SYS_SUM_CLIENT_PAY_BILL_TABLE",
    };
    std::vector<zqtest::ExpectedColumn> out;
    for (const char* t : tables) {
        out.push_back({t, "USE_ID", "VARCHAR", 20});
        out.push_back({t, "FORM_NAME", "VARCHAR", 40});
        out.push_back({t, "DBGRID_NAME", "VARCHAR", 40});
        out.push_back({t, "FIELD_NAME", "VARCHAR", 40});
        out.push_back({t, "FIELD_WIDTH", "INTEGER", 0});
        out.push_back({t, "FIELD_ORDER", "INTEGER", 0});
    }
    return out;
}

// Constructed before main, so layoutTables must not depend on objects that other files set up.
const zqtest::ExpectedColumnsRegistrar framework("02 framework", layoutTables());
} // namespace
