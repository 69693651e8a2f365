// The default template of the security-event register's catalogue row.
#include "recordcard/RecordCardDefaultTemplates.h"
#include "records/security/ClientSecurityDescriptor.h"

namespace {

const zq::reports::DefaultTemplateRegistrar security([](zq::Database& db) {
    return RecordCardDefaultTemplates(db, ClientSecurityDescriptor(), {{QStringLiteral("200100000016"), TRecordListKind::Register}});
});

} // namespace
