// The default templates of the maintenance manager's catalogue rows: its building grid,
// its project grid and the project list of one building.
#include "recordcard/RecordCardDefaultTemplates.h"
#include "records/buildings/EdificeDescriptor.h"
#include "records/maintenance/ProjectDescriptor.h"

namespace {

using zq::reports::TDefaultTemplate;

const zq::reports::DefaultTemplateRegistrar maintenance([](zq::Database& db) {
    std::vector<TDefaultTemplate> out =
        RecordCardDefaultTemplates(db, ProjectDescriptor(),
                                   {{QStringLiteral("200100000021"), TRecordListKind::Register},
                                    {QStringLiteral("200100000022"), TRecordListKind::OwnerList}});
    // The building grid's columns are the engine's register columns over the building table.
    for (TDefaultTemplate& t :
         RecordCardDefaultTemplates(db, EdificeDescriptor(), {{QStringLiteral("200100000020"), TRecordListKind::Register}}))
        out.push_back(std::move(t));
    return out;
});

} // namespace
