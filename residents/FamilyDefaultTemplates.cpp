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
    // A template of the family's table: `head` and the columns' printed fields (those with
    // a name), their sums and value widths.
    auto add = [&](const char* printId, std::vector<TPrintFields> head, const TRecordCardColumns& columns) {
        TDefaultTemplate t;
        t.PrintId = QString::fromLatin1(printId);
        t.Place = TDefaultTemplate::Store::Table;
        t.Table = d.PrintTemplateTable;
        t.Fields = std::move(head);
        if (columns.PrintFields)
            for (const TPrintFields& f : *columns.PrintFields)
                if (!f.FieldName.isEmpty()) t.Fields.push_back(f);
        NameRoomColumns(t.Fields);
        t.Summed = zq::reports::SummedColumns(columns.Rules);
        t.ValueWidths = zq::reports::ValueWidthsOf(columns.Rules);
        out.push_back(std::move(t));
    };
    add("200100000017", {}, residents::BuildFamilyQueryColumns(rows, QString()));
    add("200100000018", RoomHeadPrintFields(), residents::BuildMemberListColumns(rows));
    return out;
});

} // namespace
