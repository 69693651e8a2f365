/*
 * Builds the field lists that print templates can choose from: one for the room register and one
 * for the heading above a template's lines. The register list runs from fixed fields through the
 * caller's room columns to the balance, the note and the audit columns, so its order follows the
 * order of the appends. The heading list takes its captions from the field table where that has
 * one.
 */
#include "rooms/RoomPrintFields.h"

#include "rooms/RoomFields.h"

namespace {

TPrintFields printField(const QString& field, const QString& caption, bool detail = true)
{
    return {field, caption, QStringLiteral("M"), true, detail};
}

// The caption of the field table wins; the fallback serves when that caption is empty. Column
// names are plain ASCII, but the fallback holds Chinese text and must be read as UTF-8.
QString captionOr(const char* column, const char* fallback)
{
    const QString caption = RoomFieldCaption(QString::fromLatin1(column));
    return caption.isEmpty() ? QString::fromUtf8(fallback) : caption;
}

} // namespace

std::vector<TPrintFields> RoomRegisterPrintFields(const std::vector<std::pair<QString, QString>>& roomColumns)
{
    std::vector<TPrintFields> prints{
        printField(QStringLiteral("STATUS"), QStringLiteral("状态")),
        printField(QStringLiteral("ROOM_ADD"), QStringLiteral("物业位置")),
        printField(QStringLiteral("CLIENT_ROOM_ADD"), QStringLiteral("物业地址")),
        printField(QStringLiteral("CLIENT_ROOM_ADD_NEW"), QStringLiteral("住户地址")),
    };
    // Kept in the caller's order and under the caller's captions; an empty list leaves just the
    // fixed fields.
    for (const auto& [name, caption] : roomColumns) prints.push_back(printField(name, caption));
    prints.push_back(printField(QStringLiteral("CLIENT_PAY_SURPLUS"), QStringLiteral("收费余额")));
    prints.push_back(printField(QStringLiteral("ROOM_TEXT_NOTE"), QStringLiteral("备注"), false));
    const char* const audit[][2] = {{"CREATE_NAME", "建档人员"}, {"CREATE_DATE", "建档日期"}, {"EDIT_NAME", "修改人员"},
                                    {"EDIT_DATE", "修改日期"},   {"VERIFY_NAME", "审核人员"}, {"VERIFY_DATE", "审核日期"}};
    for (const auto& a : audit) prints.push_back(printField(QString::fromLatin1(a[0]), QString::fromUtf8(a[1])));
    return prints;
}

std::vector<TPrintFields> RoomHeadPrintFields()
{
    // The last flag is false for all three, since they belong to the master part and not to the
    // lines.
    auto head = [](const char* field, const QString& caption) {
        return TPrintFields{QString::fromLatin1(field), caption, QStringLiteral("M"), true, false};
    };
    return {head("ROOM_ADD", QStringLiteral("物业位置")), head("ROOM_ID", captionOr("ROOM_ID", "房号")),
            head("CLIENT_NAME", captionOr("CLIENT_NAME", "住户名称"))};
}
