// The default templates of the room statistics' catalogue row and of the list of a status's
// rooms behind it: the status and the measures, or the room columns, the field table gives,
// or those of the rows the statistics seed at their first opening.
#include "recordcard/StoredFieldRows.h"
#include "reports/DefaultTemplates.h"
#include "roomboard/RoomFieldRules.h"
#include "roomboard/RoomStatistics.h"
#include "rooms/RoomFields.h"

namespace {

using zq::reports::TDefaultTemplate;

const zq::reports::DefaultTemplateRegistrar board([](zq::Database& db) {
    const std::vector<TRecordCardFieldRow> rows =
        StoredOrDefaultFieldRows(db, RoomFieldDescriptor(), RoomFieldDefaultRows(TRoomFieldSeed::Rental));
    const std::vector<roomboard::TRoomMeasure> measures = roomboard::RoomSumMeasures(rows);
    std::vector<TDefaultTemplate> d;
    d.push_back({QStringLiteral("200700000033"), TDefaultTemplate::Store::ProgramFolder, {},
                 roomboard::RoomSumPrintFields(measures), roomboard::RoomSumFootedFields(measures)});
    const TFieldsDataArray detail = roomboard::RoomDetailRules(rows);
    const TPrintFieldsArray printed = roomboard::RoomDetailPrintFields(detail);
    TDefaultTemplate list{QStringLiteral("200100000026"), TDefaultTemplate::Store::ProgramFolder, {}, *printed,
                          roomboard::RoomDetailFootedFields(printed)};
    list.ValueWidths = zq::reports::ValueWidthsOf(detail);
    d.push_back(std::move(list));
    return d;
});

} // namespace
