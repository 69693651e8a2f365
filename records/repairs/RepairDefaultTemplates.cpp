// The default templates of the repair windows' catalogue rows.
#include "recordcard/RecordCardDefaultTemplates.h"
#include "records/repairs/ClientDemandDescriptor.h"

namespace {

// The lambda runs with the database it is handed, not while this object is built. Each template id
// is paired with the kind of list it serves; the register has two, the statistics and the per-room
// list one each.
const zq::reports::DefaultTemplateRegistrar repairs([](zq::Database& db) {
    return RecordCardDefaultTemplates(db, ClientDemandDescriptor(),
                                      {{QStringLiteral("200100000006"), TRecordListKind::Register},
                                       {QStringLiteral("200100000007"), TRecordListKind::Register},
                                       {QStringLiteral("200100000008"), TRecordListKind::Statistics},
                                       {QStringLiteral("200100000014"), TRecordListKind::OwnerList}});
});

} // namespace
