#include "recordcard/RecordCardModule.h"
#include "records/security/ClientSecurityDescriptor.h"

namespace {

// "ClientSecurityForm", the register the main window's command "保安事件管理" opens; the
// events have neither a per-owner list nor statistics.
const TRecordCardRegistrar security(&ClientSecurityDescriptor);

} // namespace
