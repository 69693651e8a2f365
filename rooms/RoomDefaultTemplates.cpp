// The default templates of the room register's catalogue rows: the register's columns as
// the field table gives them, or, before the enrolment has seeded it, as it will.
#include "recordcard/StoredFieldRows.h"
#include "reports/DefaultTemplates.h"
#include "rooms/RoomFields.h"
#include "rooms/RoomPrintFields.h"
#include "shell/Enrolment.h"

namespace {

using zq::reports::TDefaultTemplate;

// The room columns' captions every module's defaults take (the occupant, the room number,
// the text columns) are those of the database's room card, or none before it is laid out:
// never those a window of this process last read from another database.
const zq::reports::DefaultTemplateSettingRegistrar captions([](zq::Database& db) -> std::function<void()> {
    const TRoomFieldCaptions kept = RoomFieldCaptions;
    RoomFieldCaptions = {};
    SetRoomFieldCaptions(StoredOrDefaultFieldRows(db, RoomFieldDescriptor(), {}));
    return [kept] { RoomFieldCaptions = kept; };
});

const zq::reports::DefaultTemplateRegistrar rooms([](zq::Database& db) {
    std::vector<TRecordCardFieldRow> seeded;
    for (const TRoomFieldRow& r : EnrolRoomFieldRows(TRoomFieldVariant::General))
        seeded.push_back({r.FieldName, r.DisplayName, r.FieldType, r.FindType, r.Width, r.DisplayWidth, r.Order, {}});
    std::vector<std::pair<QString, QString>> columns;
    QStringList summed;
    for (const TRecordCardFieldRow& r : StoredOrDefaultFieldRows(db, RoomFieldDescriptor(), seeded)) {
        columns.emplace_back(r.FieldName, r.DisplayName);
        // The register sums its number columns under the grid.
        if (r.FieldType.compare(QLatin1String("Float"), Qt::CaseInsensitive) == 0) summed << r.FieldName;
    }
    const std::vector<TPrintFields> fields = RoomRegisterPrintFields(columns);
    return std::vector<TDefaultTemplate>{{QStringLiteral("200700000011"), TDefaultTemplate::Store::ProgramFolder, {}, fields, summed},
                                         {QStringLiteral("200700000012"), TDefaultTemplate::Store::ProgramFolder, {}, fields, summed}};
});

} // namespace
