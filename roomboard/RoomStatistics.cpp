/*
 * Builds the statements, rules, measures and titles for room figures grouped by status. The
 * measures chosen by RoomSumMeasures carry field and caption on to the print fields, the footed
 * fields and the chart title. Their field names must match the column aliases of the select, since
 * results are looked up by those names.
 */
#include "roomboard/RoomStatistics.h"

#include "roomboard/RoomFieldRules.h"

namespace roomboard {

QString RoomSumSelect()
{
    return QStringLiteral(
        "SELECT B.STATUS,COUNT(ROOM_RECORD_ID) AS ROOM_NUMBER,SUM(B.ROOM_NUMBER_FIELD1) AS ROOM_NUMBER_FIELD1,"
        "SUM(B.ROOM_NUMBER_FIELD2) AS ROOM_NUMBER_FIELD2,SUM(B.ROOM_NUMBER_FIELD3) AS ROOM_NUMBER_FIELD3,"
        "SUM(B.ROOM_NUMBER_FIELD4) AS ROOM_NUMBER_FIELD4, SUM(B.ROOM_NUMBER_FIELD5) AS ROOM_NUMBER_FIELD5,"
        "SUM(B.ROOM_NUMBER_FIELD6) AS ROOM_NUMBER_FIELD6, SUM(B.CLIENT_PAY_SURPLUS) AS CLIENT_PAY_SURPLUS "
        "FROM ZQ_ROOM_TABLE B ");
}

QString RoomSumStatement(const QString& condition, const QString& order)
{
    // The select ends in a blank, so "WHERE " can follow directly; with an empty condition the
    // grouping follows the table alias at once. The order text is appended as given and may be
    // empty.
    QString sql = RoomSumSelect();
    if (!condition.isEmpty()) sql += QStringLiteral("WHERE ") + condition;
    return sql + QStringLiteral(" GROUP BY B.STATUS ") + order;
}

QString JoinConditions(const QString& first, const QString& second)
{
    // Returning the other side alone avoids a dangling " AND "; two empty conditions give an empty
    // one, which RoomSumStatement takes as no WHERE.
    if (first.isEmpty()) return second;
    if (second.isEmpty()) return first;
    return first + QStringLiteral(" AND ") + second;
}

std::vector<TRoomMeasure> RoomSumMeasures(const std::vector<TRecordCardFieldRow>& rows)
{
    // The room count has no field-table row, so it is put in by hand and stands first.
    std::vector<TRoomMeasure> measures = {{QStringLiteral("ROOM_NUMBER"), QStringLiteral("物业数量")}};
    for (const TRecordCardFieldRow& r : rows)
        if (r.FieldName.contains(QLatin1String("_NUMBER")) || r.FieldName == QLatin1String("CLIENT_PAY_SURPLUS"))
            measures.push_back({r.FieldName, r.DisplayName});
    return measures;
}

TFieldsDataArray RoomSumRules(const std::vector<TRecordCardFieldRow>& rows)
{
    std::vector<TFieldsData> rules;
    TFieldsData status = FixedColumnRule("STATUS", "状态", "C", "");
    status.Width = 8;
    status.Footer = QStringLiteral("合计");
    rules.push_back(status);
    TFieldsData count = FixedColumnRule("ROOM_NUMBER", "物业数量", "C", "");
    // The count's kind is "C", so its sum has to be requested here; RoomColumnRule requests one
    // for kind "N".
    count.Footer = QStringLiteral("@Sum");
    rules.push_back(count);
    for (const TRecordCardFieldRow& r : rows) {
        TFieldsData f = RoomColumnRule(r);
        f.Alias = QStringLiteral("B");
        // Decimals are set for number columns alone, after RoomColumnRule has settled the kind.
        if (f.Kind == QLatin1String("N")) f.Decimals = QStringLiteral("2");
        rules.push_back(f);
    }
    // Here the verify columns come before the create and edit ones, unlike in AuditColumns.
    for (TFieldsData& f : AuditColumnRules({"VERIFY_NAME", "VERIFY_DATE", "CREATE_NAME", "CREATE_DATE", "EDIT_NAME",
                                            "EDIT_DATE"},
                                           QStringLiteral("B")))
        rules.push_back(std::move(f));
    return MakeRules(std::move(rules));
}

QString RoomChartTitle(const QString& measureCaption)
{
    if (measureCaption.isEmpty()) return QStringLiteral("物业数据分析图");
    // The general form below would double the first word and give "物业物业数量数据分析图".
    if (measureCaption == QStringLiteral("物业数量")) return QStringLiteral("物业数量数据分析图");
    return QStringLiteral("物业") + measureCaption + QStringLiteral("数据分析图");
}

std::vector<TPrintFields> RoomSumPrintFields(const std::vector<TRoomMeasure>& measures)
{
    std::vector<TPrintFields> prints = {{QStringLiteral("STATUS"), QStringLiteral("状态"), QStringLiteral("M"), true, true}};
    for (const TRoomMeasure& m : measures) prints.push_back({m.Field, m.Caption, QStringLiteral("M"), true, true});
    return prints;
}

QStringList RoomSumFootedFields(const std::vector<TRoomMeasure>& measures)
{
    QStringList footed;
    // Every measure from RoomSumMeasures passes this test, ROOM_NUMBER included; it matters for a
    // list put together elsewhere.
    for (const TRoomMeasure& m : measures)
        if (m.Field.contains(QLatin1String("_NUMBER")) || m.Field == QLatin1String("CLIENT_PAY_SURPLUS")) footed << m.Field;
    return footed;
}

} // namespace roomboard
