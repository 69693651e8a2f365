/*
 * Describes the columns of the monthly total meter history for its grid, its search and its
 * printing. MonthMeterFieldsData is the single source: the print list is derived from it, so a
 * rule added there is also printed unless it is hidden. Rule fills in what the columns have in
 * common, and settings that few of them need are made afterwards.
 */
#include "fees/TotalMeterHistory.h"

#include "fees/FeeRules.h"

namespace {

// Captions and footers are read as UTF-8 because they hold Chinese text; field names and kinds are
// plain Latin-1.
TFieldsData Rule(const char* field, const char* caption, const char* kind, const char* find, bool required = false,
                 const char* footer = "")
{
    TFieldsData r = FeeColumn(QString::fromLatin1(field), QString::fromUtf8(caption), QString::fromLatin1(kind));
    r.FindKind = QString::fromLatin1(find);
    r.Alias = QStringLiteral("A");
    r.Required = required;
    r.Footer = QString::fromUtf8(footer);
    return r;
}

} // namespace

TFieldsDataArray MonthMeterFieldsData()
{
    TFieldsData status = Rule("STATUS", "状态", "C", "B", true, "合计");
    status.Width = 8;
    status.AltText = QStringLiteral("未审核;已审核");
    TFieldsData typeId = Rule("CHARGE_TYPE_ID", "CHARGE_TYPE_ID", "C", "");
    TFieldsData nodeId = Rule("ROOM_TYPE_ID", "ROOM_TYPE_ID", "C", "");
    // Goes through pointers so that the two rules themselves change, and has to run before they
    // are copied into the list below.
    for (TFieldsData* hidden : {&typeId, &nodeId}) {
        hidden->Visible = false;
        hidden->Width = -2;
    }
    return MakeRules<TFieldsData>({
        status,
        Rule("CHARGE_MONTH", "费用年月", "C", "T", true, "@Count"),
        Rule("CHARGE_ITEM_NAME", "收费项目", "C", "", true),
        Rule("CHARGE_TYPE_NAME", "收费类别", "C", ""),
        Rule("CHARGE_START_DATE", "起始日期", "D", "D", true),
        Rule("CHARGE_START_DATA", "起始表数", "N", "T", true),
        Rule("CHARGE_END_DATE", "终止日期", "D", "D", true),
        Rule("CHARGE_END_DATA", "终止表数", "N", "T", true),
        Rule("CHARGE_MOVE_DATA", "用量", "N", "T", false, "@Sum"),
        Rule("NOTE", "备注", "C", "T"),
        Rule("CREATE_NAME", "建档人员", "C", "T"),
        Rule("CREATE_DATE", "建档日期", "D", "D"),
        Rule("EDIT_NAME", "修改人员", "C", "T"),
        Rule("EDIT_DATE", "修改日期", "D", "D"),
        Rule("VERIFY_NAME", "审核人员", "C", "T"),
        Rule("VERIFY_DATE", "审核日期", "D", "D"),
        typeId,
        nodeId,
    });
}

std::vector<TPrintFields> MonthMeterPrintFields()
{
    // The columns shown: the two hidden ids are not printed.
    std::vector<TPrintFields> fields;
    // Kept in a named variable so that the array outlives the loop over its contents. Of its 18
    // rules, 16 are visible.
    const TFieldsDataArray rules = MonthMeterFieldsData();
    for (const TFieldsData& r : *rules)
        if (r.Visible) fields.push_back({r.FieldName, r.Caption, QStringLiteral("M"), true, true});
    return fields;
}
