// The default templates of the fee registers' catalogue rows, from the columns their
// windows hand the catalogue.
#include "fees/FixedItems.h"
#include "fees/MeterRegister.h"
#include "fees/TChargeItemForm.h"
#include "fees/TotalMeterHistory.h"
#include "reports/DefaultTemplates.h"
#include "rooms/RoomPrintFields.h"

namespace {

using zq::reports::TDefaultTemplate;

// The first `limit` columns of the rules, alias "D".
std::vector<TPrintFields> Columns(const TFieldsDataArray& rules, int limit)
{
    std::vector<TPrintFields> fields;
    for (const TFieldsData& r : *rules) {
        if (int(fields.size()) >= limit) break;
        fields.push_back({r.FieldName, r.Caption, QStringLiteral("D"), false, true});
    }
    return fields;
}

const zq::reports::DefaultTemplateRegistrar fees([](zq::Database&) {
    std::vector<TDefaultTemplate> d;
    d.push_back({QStringLiteral("200700000007"), TDefaultTemplate::Store::Table, QStringLiteral("SYS_PRINT_EMPLOYEE_TABLE"),
                 ChargeItemPrintFields(), {}});
    // The meter register's two lists, the fixed items and the total meters, and the history
    // of a total meter, each under a key of its own; the catalogue row of the enrolment's
    // older key gets the fixed items' list too.
    const QString roomTemplates = QStringLiteral("SYS_PRINT_ROOM_TABLE");
    // The sums the list's grid shows under it.
    const QStringList meterSums = zq::reports::SummedColumns(FixedItemListFieldsData());
    for (const char* id : {"200700000019", "200100000027"})
        d.push_back({QString::fromLatin1(id), TDefaultTemplate::Store::Table, roomTemplates, FixedItemListPrintFields(), meterSums});
    const TFieldsDataArray totals = TotalMeterFieldsData();
    d.push_back({QStringLiteral("200100000028"), TDefaultTemplate::Store::Table, roomTemplates, MeterListPrintFields(totals),
                 zq::reports::SummedColumns(totals)});
    d.push_back({QStringLiteral("200100000029"), TDefaultTemplate::Store::Table, roomTemplates, MonthMeterPrintFields(),
                 zq::reports::SummedColumns(MonthMeterFieldsData())});
    // A room's fixed items under the room.
    const TFieldsDataArray items = FixedItemFieldsData();
    std::vector<TPrintFields> withRoom = Columns(items, FixedItemPrintColumns);
    for (const TPrintFields& f : RoomHeadPrintFields()) withRoom.push_back(f);
    d.push_back({QStringLiteral("200700000022"), TDefaultTemplate::Store::DatabaseFolder, {}, withRoom,
                 zq::reports::SummedColumns(items)});
    return d;
});

} // namespace
