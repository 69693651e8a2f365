// The default templates of the family windows' catalogue rows: the family query's list and
// one room's members under the room.
#include "recordcard/RecordCardDefaultTemplates.h"
#include "recordcard/StoredFieldRows.h"
#include "reports/DefaultTemplates.h"
#include "residents/FamilyColumns.h"
#include "residents/FamilyDescriptor.h"
#include "rooms/RoomPrintFields.h"

namespace {

using zq::reports::TDefaultTemplate;

const zq::reports::DefaultTemplateRegistrar family([](zq::Database& db) {
    const TRecordCardDescriptor& d = FamilyDescriptor();
    const std::vector<TRecordCardFieldRow> rows = StoredOrDefaultFieldRows(db, d, d.DefaultRows);
    std::vector<TDefaultTemplate> out;

    const TRecordCardColumns query = residents::BuildFamilyQueryColumns(rows, QString());
    TDefaultTemplate list;
    list.PrintId = QStringLiteral("200100000017");
    list.Place = TDefaultTemplate::Store::Table;
    list.Table = d.PrintTemplateTable;
    if (query.PrintFields)
        for (const TPrintFields& f : *query.PrintFields)
            if (!f.FieldName.isEmpty()) list.Fields.push_back(f);
    NameRoomColumns(list.Fields);
    list.Summed = zq::reports::SummedColumns(query.Rules);
    list.ValueWidths = zq::reports::ValueWidthsOf(query.Rules);
    out.push_back(std::move(list));

    const TRecordCardColumns members = residents::BuildMemberListColumns(rows);
    TDefaultTemplate room;
    room.PrintId = QStringLiteral("200100000018");
    room.Place = TDefaultTemplate::Store::Table;
    room.Table = d.PrintTemplateTable;
    room.Fields = RoomHeadPrintFields();
    if (members.PrintFields)
        for (const TPrintFields& f : *members.PrintFields)
            if (!f.FieldName.isEmpty()) room.Fields.push_back(f);
    NameRoomColumns(room.Fields);
    room.Summed = zq::reports::SummedColumns(members.Rules);
    room.ValueWidths = zq::reports::ValueWidthsOf(members.Rules);
    out.push_back(std::move(room));
    return out;
});

} // namespace
