/*
 * Collects the expected column lists that registrar objects hand in, one entry per subsystem, and
 * returns them together.
 */
#include "schema/tests/ExpectedColumns.h"

namespace zqtest {
namespace {
std::vector<ExpectedSubsystem>& registry()
{
    // Created on first use, so registrars that are static objects can run in any order.
    static std::vector<ExpectedSubsystem> all;
    return all;
}
} // namespace

ExpectedColumnsRegistrar::ExpectedColumnsRegistrar(const char* subsystem, std::vector<ExpectedColumn> columns)
{
    registry().push_back({QString::fromUtf8(subsystem), std::move(columns)});
}

const std::vector<ExpectedSubsystem>& AllExpectedColumns() { return registry(); }

} // namespace zqtest
