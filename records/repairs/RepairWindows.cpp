#include "recordcard/RecordCardModule.h"
#include "records/repairs/ClientDemandDescriptor.h"

namespace {

// "ClientDemandForm" (the register), "ClientDemandQueryForm" (the statistics) and the
// modal "SelectClientDemandForm" (one room's requests, opened by the room register).
const TRecordCardRegistrar repairs(&ClientDemandDescriptor);

} // namespace
