#include "schema/tests/ExpectedColumns.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// Every table and column a subsystem expects is laid out by the installer.
TEST(InstalledSchema, HoldsEveryExpectedColumn)
{
    zqtest::TestDatabase fresh;
    for (const auto& subsystem : zqtest::AllExpectedColumns()) {
        SCOPED_TRACE(subsystem.subsystem.toStdString());
        for (const auto& c : subsystem.columns) {
            const QString table = QString::fromUtf8(c.table);
            const QString column = QString::fromUtf8(c.column);
            ASSERT_TRUE(fresh.db().HasTable(table)) << c.table;
            EXPECT_TRUE(fresh.db().HasColumn(table, column)) << c.table << "." << c.column;
        }
    }
}

} // namespace
