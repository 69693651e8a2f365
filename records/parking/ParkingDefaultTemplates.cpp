// The default template of the parking-space register's catalogue row.
#include "recordcard/RecordCardDefaultTemplates.h"
#include "records/parking/ClientParkingSpaceDescriptor.h"

namespace {

const zq::reports::DefaultTemplateRegistrar parking([](zq::Database& db) {
    return RecordCardDefaultTemplates(db, ClientParkingSpaceDescriptor(),
                                      {{QStringLiteral("200100000019"), TRecordListKind::Register}});
});

} // namespace
