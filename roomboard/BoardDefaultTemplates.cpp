// The default template of the room statistics' catalogue row: the status and the measures
// the field table gives, or those of the rows the statistics seed at their first opening.
#include "recordcard/StoredFieldRows.h"
#include "reports/DefaultTemplates.h"
#include "roomboard/RoomStatistics.h"
#include "rooms/RoomFields.h"

namespace {

using zq::reports::TDefaultTemplate;

const zq::reports::DefaultTemplateRegistrar board([](zq::Database& db) {
    const std::vector<roomboard::TRoomMeasure> measures = roomboard::RoomSumMeasures(
        StoredOrDefaultFieldRows(db, RoomFieldDescriptor(), RoomFieldDefaultRows(TRoomFieldSeed::Rental)));
    return std::vector<TDefaultTemplate>{{QStringLiteral("200700000033"), TDefaultTemplate::Store::ProgramFolder, {},
                                          roomboard::RoomSumPrintFields(measures), roomboard::RoomSumFootedFields(measures)}};
});

} // namespace
