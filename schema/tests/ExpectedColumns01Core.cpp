/*
 * Registers, before the tests run, the columns expected of SYS_ID_TABLE and ZQ_DECIMAL_TABLE; the
 * installed-schema tests compare them with a fresh database, so a schema change needs one here.
 */
#include "schema/tests/ExpectedColumns.h"

namespace {
const zqtest::ExpectedColumnsRegistrar core("01 core", {
    {"SYS_ID_TABLE", "NAME_ID", "VARCHAR", 60},
    {"SYS_ID_TABLE", "AUTO_ID", "VARCHAR", 100},
    {"ZQ_DECIMAL_TABLE", "FORM_NAME", "VARCHAR", 60},
    {"ZQ_DECIMAL_TABLE", "DECIMAL_NUMBER", "INTEGER", 0},
    {"ZQ_DECIMAL_TABLE", "SET_ABANDON", "VARCHAR", 10},
    {"ZQ_DECIMAL_TABLE", "CREATE_NAME", "VARCHAR", 10},
    {"ZQ_DECIMAL_TABLE", "CREATE_DATE", "DATE", 0},
    {"ZQ_DECIMAL_TABLE", "EDIT_NAME", "VARCHAR", 10},
    {"ZQ_DECIMAL_TABLE", "EDIT_DATE", "DATE", 0},
});
} // namespace
