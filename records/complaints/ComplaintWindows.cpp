#include "recordcard/RecordCardModule.h"
#include "records/complaints/ClientTruckDescriptor.h"

namespace {

// "ClientTruckForm" (the register), "ClientTruckQueryForm" (the statistics) and the modal
// "SelectClientTruckForm" (one room's complaints, opened by the room register).
const TRecordCardRegistrar complaints(&ClientTruckDescriptor);

} // namespace
