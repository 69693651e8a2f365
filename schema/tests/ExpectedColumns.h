#pragma once

#include <QString>
#include <vector>

namespace zqtest {

// One column as the installer must lay it out: its table, its name, the type as the
// schema writes it ("VARCHAR", "CHAR", "INTEGER", "NUMERIC", "DOUBLE", "DATE",
// "TIMESTAMP", "TEXT", "BLOB") and its size (the width of a text, the precision of a
// NUMERIC, 0 otherwise).
struct ExpectedColumn {
    const char* table;
    const char* column;
    const char* type;
    int size;
};

// Each subsystem's file of expected columns registers its list once at start-up.
struct ExpectedColumnsRegistrar {
    ExpectedColumnsRegistrar(const char* subsystem, std::vector<ExpectedColumn> columns);
};

struct ExpectedSubsystem {
    QString subsystem;
    std::vector<ExpectedColumn> columns;
};

// Every registered list, in registration order.
const std::vector<ExpectedSubsystem>& AllExpectedColumns();

} // namespace zqtest
