// The default templates of the fee registers' catalogue rows, from the columns their
// windows hand the catalogue.
#include "fees/FixedItems.h"
#include "fees/MeterRegister.h"
#include "fees/TChargeItemForm.h"
#include "reports/DefaultTemplates.h"
#include "rooms/RoomPrintFields.h"

namespace {

using zq::reports::TDefaultTemplate;

// The first `limit` columns of the rules (with `captioned`, of those that have a caption),
// alias "D".
std::vector<TPrintFields> Columns(const TFieldsDataArray& rules, int limit, bool captioned)
{
    std::vector<TPrintFields> fields;
    for (const TFieldsData& r : *rules) {
        if (int(fields.size()) >= limit) break;
        if (!captioned || !r.Caption.isEmpty()) fields.push_back({r.FieldName, r.Caption, QStringLiteral("D"), false, true});
    }
    return fields;
}

const zq::reports::DefaultTemplateRegistrar fees([](zq::Database&) {
    std::vector<TDefaultTemplate> d;
    d.push_back({QStringLiteral("200700000007"), TDefaultTemplate::Store::Table, QStringLiteral("SYS_PRINT_EMPLOYEE_TABLE"),
                 ChargeItemPrintFields(), {}});
    // The fixed items' meter list; its register lists its templates under a key of its own.
    const TFieldsDataArray meters = FixedItemListFieldsData();
    d.push_back({QStringLiteral("200700000019"), TDefaultTemplate::Store::Table, QStringLiteral("SYS_PRINT_ROOM_TABLE"),
                 Columns(meters, 1000, true),
                 {QStringLiteral("CHARGE_MOVE_DATA"), QStringLiteral("CHARGE_WEAR"), QStringLiteral("CHARGE_SUM_DATA"),
                  QStringLiteral("CHARGE_MONEY")}});
    // A room's fixed items under the room.
    const TFieldsDataArray items = FixedItemFieldsData();
    std::vector<TPrintFields> withRoom = Columns(items, FixedItemPrintColumns, false);
    for (const TPrintFields& f : RoomHeadPrintFields()) withRoom.push_back(f);
    d.push_back({QStringLiteral("200700000022"), TDefaultTemplate::Store::DatabaseFolder, {}, withRoom,
                 zq::reports::SummedColumns(items)});
    return d;
});

} // namespace
