#include "recordcard/RecordCardModule.h"
#include "records/parking/ClientParkingSpaceDescriptor.h"

namespace {

// "ClientParkingSpaceForm", the register of the main window's command N71 (the estate
// modules keep no per-owner list and no statistics).
const TRecordCardRegistrar parking(&ClientParkingSpaceDescriptor);

} // namespace
