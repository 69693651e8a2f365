// The tests written for every module on the repair requests' pattern, run on the repairs.
#include "records/repairs/ClientDemandDescriptor.h"
#include "records/repairs/tests/ModuleVerify.h"

namespace repairtest {
INSTANTIATE_TEST_SUITE_P(Repairs, ModuleVerify, testing::Values(&ClientDemandDescriptor()));
} // namespace repairtest
