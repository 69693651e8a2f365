// The default templates of the complaint windows' catalogue rows.
#include "recordcard/RecordCardDefaultTemplates.h"
#include "records/complaints/ClientTruckDescriptor.h"

namespace {

// Registered at program start, but the descriptor is asked for inside the lambda, when templates
// are wanted for a database. Two catalogue rows share the register's kind; the list behind a
// statistics row has none.
const zq::reports::DefaultTemplateRegistrar complaints([](zq::Database& db) {
    return RecordCardDefaultTemplates(db, ClientTruckDescriptor(),
                                      {{QStringLiteral("200100000010"), TRecordListKind::Register},
                                       {QStringLiteral("200100000011"), TRecordListKind::Register},
                                       {QStringLiteral("200100000012"), TRecordListKind::Statistics},
                                       {QStringLiteral("200100000015"), TRecordListKind::OwnerList}});
});

} // namespace
