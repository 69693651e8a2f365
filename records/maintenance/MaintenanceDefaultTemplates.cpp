// The default templates of the maintenance manager's catalogue rows: its building grid,
// its project grid and the project list of one building.
#include "recordcard/RecordCardDefaultTemplates.h"
#include "recordcard/StoredFieldRows.h"
#include "records/buildings/EdificeDescriptor.h"
#include "records/buildings/EdificeHost.h"
#include "records/maintenance/ProjectDescriptor.h"

namespace {

using zq::reports::TDefaultTemplate;

const zq::reports::DefaultTemplateRegistrar maintenance([](zq::Database& db) {
    std::vector<TDefaultTemplate> out =
        RecordCardDefaultTemplates(db, ProjectDescriptor(),
                                   {{QStringLiteral("200100000021"), TRecordListKind::Register},
                                    {QStringLiteral("200100000022"), TRecordListKind::OwnerList}});
    const TRecordCardDescriptor& edifice = EdificeDescriptor();
    const TRecordCardColumns buildings = EdificeColumns(StoredOrDefaultFieldRows(db, edifice, edifice.DefaultRows));
    TDefaultTemplate t;
    t.PrintId = QStringLiteral("200100000020");
    t.Place = TDefaultTemplate::Store::DatabaseFolder;
    if (buildings.PrintFields) t.Fields = *buildings.PrintFields;
    NameRoomColumns(t.Fields);
    t.Summed = zq::reports::SummedColumns(buildings.Rules);
    t.ValueWidths = zq::reports::ValueWidthsOf(buildings.Rules);
    out.push_back(std::move(t));
    return out;
});

} // namespace
