// The default templates of the charges-due registers' catalogue rows, from the columns
// their windows hand the catalogue.
#include "charges/ChargeDue.h"
#include "charges/ChargeDueSums.h"
#include "charges/ChargeWindowSupport.h"
#include "reports/DefaultTemplates.h"

#include <QSet>

namespace {

using zq::reports::TDefaultTemplate;
constexpr auto kProgramFolder = TDefaultTemplate::Store::ProgramFolder;

const zq::reports::DefaultTemplateRegistrar charges([](zq::Database&) {
    const QString room = RoomCaptionOr(QStringLiteral("ROOM_ID"), QStringLiteral("物业编号"));
    const QString client = RoomCaptionOr(QStringLiteral("CLIENT_NAME"), QStringLiteral("住户名称"));
    std::vector<TDefaultTemplate> d;
    const std::vector<TPrintFields> list = ChargeDuePrintFields(RegisterChargeDueFieldsData(room, client));
    d.push_back({QStringLiteral("200700000006"), kProgramFolder, {}, list, ChargeDueFooterColumns()});
    d.push_back({QStringLiteral("200700000021"), kProgramFolder, {}, list, ChargeDueFooterColumns()});

    d.push_back({QStringLiteral("200700000013"), kProgramFolder, {}, StatisticsPrintFields(StatisticsFieldsData(room, client)),
                 ChargeDueMoneyColumns()});

    // Two windows print under this row's key: the statistics' drill-down and one room's
    // charges due. The template keeps to the columns both lists hold.
    QSet<QString> oneRoom{QStringLiteral("STATUS"), QStringLiteral("CLIENT_ROOM_ADD"), QStringLiteral("ROOM_ADD"),
                          QStringLiteral("ROOM_ID"), QStringLiteral("CLIENT_NAME")};
    const TFieldsDataArray oneRoomRules = RoomChargeDueFieldsData(client);
    for (const TFieldsData& r : *oneRoomRules) oneRoom.insert(r.FieldName);
    std::vector<TPrintFields> both;
    for (const TPrintFields& f : ChargeDuePrintFields(DrillDownFieldsData(client)))
        if (oneRoom.contains(f.FieldName)) both.push_back(f);
    d.push_back({QStringLiteral("200700000017"), kProgramFolder, {}, both, ChargeDueFooterColumns()});
    return d;
});

} // namespace
