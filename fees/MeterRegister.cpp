/*
 * Builds the SELECT statements, column rules and print fields of two lists and sets them on a
 * TZQQuery. The rules lead: each statement asks its own rules function for the order of its select
 * list, and the same rules go to the query and, through the print functions, to the templates. A
 * column therefore has to agree between its rule and either the table's own column list or the
 * list of joined columns. The set-up functions load a statement without conditions; the statement
 * functions also take a find and a tree condition for a narrower list.
 */
#include "fees/MeterRegister.h"

#include "core/Globals.h"
#include "core/TZQQuery.h"
#include "fees/FeeRules.h"
#include "recordcard/RecordCardLists.h"
#include "fees/FixedItems.h"
#include "rooms/RoomFields.h"

namespace {

// Gives the text that follows a WHERE clause already begun, so a condition is led by AND: "X=1"
// with an empty tree condition gives " AND X=1", and two empty ones give nothing. Conditions go in
// as they come, without brackets, so one that holds an OR must bring its own.
QString Joined(const QString& findCondition, const QString& treeCondition)
{
    QString where;
    // A condition of blanks counts as none; one that is used keeps its text untrimmed.
    for (const QString& c : {findCondition, treeCondition})
        if (!c.trimmed().isEmpty()) where += QStringLiteral(" AND ") + c;
    return where;
}

// Caption and footer may hold Chinese text and are read as UTF-8; the other arguments must stay
// plain ASCII names, as they are read as Latin-1.
TFieldsData Rule(const char* field, const char* caption, const char* kind, const char* find, const char* alias,
                 const char* footer = "")
{
    TFieldsData r = FeeColumn(QString::fromLatin1(field), QString::fromUtf8(caption), QString::fromLatin1(kind));
    r.FindKind = QString::fromLatin1(find);
    r.Alias = QString::fromLatin1(alias);
    r.Footer = QString::fromUtf8(footer);
    return r;
}

// The empty caption also keeps the column out of MeterListPrintFields, which skips rules without
// one.
TFieldsData Hidden(const char* field)
{
    return FeeColumn(QString::fromLatin1(field), QString(), QStringLiteral("C"), false);
}

// When the room field set-up gives no caption for the column, the fallback (UTF-8 text) takes its
// place, so the column never ends up without a heading.
QString CaptionOr(const QString& column, const char* fallback)
{
    const QString caption = RoomFieldCaption(column);
    return caption.isEmpty() ? QString::fromUtf8(fallback) : caption;
}

} // namespace

namespace {

// The room columns beside the item's, the room line and the category's name, in the order
// the list shows them.
const QList<QPair<QString, QString>>& FixedItemListOthers()
{
    // In each pair the first text is the result column, matched with a rule's field name, and the
    // second is the SQL for the select list. CLIENT_ROOM_ADD needs COALESCE because || with a NULL
    // part gives NULL: place "A", number "101" and no client name give "A101 " instead of NULL.
    // The list is static since a reference to it is returned.
    static const QList<QPair<QString, QString>> others{
        {QStringLiteral("ROOM_ADD"), QStringLiteral("B.ROOM_ADD")},
        {QStringLiteral("ROOM_ID"), QStringLiteral("B.ROOM_ID")},
        {QStringLiteral("CLIENT_NAME"), QStringLiteral("B.CLIENT_NAME")},
        {QStringLiteral("ROOM_ORDER"), QStringLiteral("B.ROOM_ORDER")},
        {QStringLiteral("CLIENT_ROOM_ADD"), QStringLiteral("COALESCE(B.ROOM_ADD,'') || COALESCE(B.ROOM_ID,'') || ' ' || "
                                                           "COALESCE(B.CLIENT_NAME,'') AS CLIENT_ROOM_ADD")},
        {QStringLiteral("CHARGE_TYPE_NAME"), QStringLiteral("C.CHARGE_TYPE_NAME")},
    };
    return others;
}

} // namespace

// An item whose category is missing still shows, through the LEFT JOIN, but an item without its
// room row does not, as rooms are joined in the WHERE clause. That standing clause is also what
// lets Joined begin with AND.
QString FixedItemListStatement(const QString& findCondition, const QString& treeCondition)
{
    return QStringLiteral("SELECT ") +
           SelectListInRuleOrder(FixedItemListFieldsData(), FixedItemColumns(), QStringLiteral("A"), FixedItemListOthers()) +
           QStringLiteral(" FROM ZQ_ROOM_CHARGE_ITEM_TABLE A "
                          "LEFT JOIN ZQ_CHARGE_TYPE_TABLE C ON A.CHARGE_TYPE_ID = C.CHARGE_TYPE_ID,ZQ_ROOM_TABLE B "
                          "WHERE A.ROOM_RECORD_ID = B.ROOM_RECORD_ID ") +
           Joined(findCondition, treeCondition) +
           QStringLiteral(" ORDER BY B.ROOM_ORDER,B.ROOM_ID,A.CHARGE_ITEM_ORDER,A.CHARGE_ITEM_NAME");
}

TFieldsDataArray FixedItemListFieldsData()
{
    TFieldsData roomId = Rule("ROOM_ID", "", "C", "T", "B", "@Count");
    // The caption is looked up on every call, so an array built earlier keeps the caption it was
    // given then.
    roomId.Caption = CaptionOr(QStringLiteral("ROOM_ID"), "房号");
    TFieldsData client = Rule("CLIENT_NAME", "", "C", "T", "B");
    client.Caption = CaptionOr(QStringLiteral("CLIENT_NAME"), "住户名称");
    TFieldsData roomLine = Rule("CLIENT_ROOM_ADD", "物业地址", "C", "", "B");
    // Not visible, yet it has a caption and is a column of the statement, so the print fields
    // still offer it.
    roomLine.Visible = false;
    roomLine.Width = -2;
    TFieldsData order = Rule("CHARGE_ITEM_ORDER", "序号", "N", "", "A");
    order.Visible = false;
    order.Width = -2;
    TFieldsData money = Rule("CHARGE_MONEY", "收费金额", "N", "T", "A", "@Sum");
    ApplyLedgerDigits(money);
    // This order is also that of the select list and of the print fields. "合计:" labels the footer
    // row, which counts under the room number and sums under the quantities and the money.
    return MakeRules<TFieldsData>({
        roomLine,
        Rule("ROOM_ADD", "物业位置", "C", "T", "B", "合计:"),
        roomId,
        client,
        Rule("CHARGE_ITEM_NAME", "收费项目", "C", "DT", "A"),
        Rule("CHARGE_TYPE_NAME", "收费类别", "C", "BS", "A"),
        // Offered by the find dialog only: the items unpaid, or paid, for a date.
        Rule("CHARGE_OWE_NAME", "未收费项目", "C", "BS", "A"),
        Rule("CHARGE_PAY_NAME", "已收费项目", "C", "BS", "A"),
        Rule("CHARGE_CYCLE", "收费周期", "C", "", "A"),
        Rule("CHARGE_START_DATE", "起始日期", "D", "D", "A"),
        Rule("CHARGE_START_DATA", "起始表数", "N", "T", "A"),
        Rule("CHARGE_END_DATE", "终止日期", "D", "D", "A"),
        Rule("CHARGE_END_DATA", "终止表数", "N", "T", "A"),
        Rule("CHARGE_MOVE_DATA", "用量", "N", "T", "A", "@Sum"),
        Rule("CHARGE_WEAR", "分摊耗损", "N", "T", "A", "@Sum"),
        Rule("CHARGE_MONTH_NUMBER", "计费次数", "N", "T", "A", "@Sum"),
        Rule("CHARGE_SUM_DATA", "合计用量", "N", "T", "A", "@Sum"),
        Rule("CHARGE_PRICE", "收费价格", "N", "", "A"),
        money,
        Rule("CHARGE_EXPLAIN", "收费说明", "C", "", "A"),
        Rule("PRIOR_START_DATE", "前次收费起日", "D", "D", "A"),
        Rule("PRIOR_END_DATE", "前次收费止日", "D", "D", "A"),
        Rule("CHARGE_AWAKE_DATE", "收费提醒日", "D", "D", "A"),
        Rule("NOTE", "备注", "C", "T", "A"),
        Rule("CREATE_NAME", "建档人员", "C", "T", "A"),
        Rule("CREATE_DATE", "建档日期", "D", "D", "A"),
        Rule("EDIT_NAME", "修改人员", "C", "T", "A"),
        Rule("EDIT_DATE", "修改日期", "D", "D", "A"),
        order,
        Hidden("CHARGE_TYPE_ID"),
        Hidden("ROOM_RECORD_ID"),
    });
}

// The caption decides, not Visible, so a column hidden in the grid can still be printed. The array
// is dereferenced at once and must not be null.
std::vector<TPrintFields> MeterListPrintFields(const TFieldsDataArray& rules)
{
    std::vector<TPrintFields> fields;
    for (const TFieldsData& r : *rules)
        if (!r.Caption.isEmpty()) fields.push_back({r.FieldName, r.Caption, QStringLiteral("D"), false, true});
    return fields;
}

std::vector<TPrintFields> FixedItemListPrintFields()
{
    // The find dialog's rules of the items unpaid or paid on a date stand for conditions,
    // not for columns of the list: a template naming them would find no field to print.
    QStringList selected = FixedItemColumns();
    // Only the result names are taken, since a print field's name is compared with them and not
    // with the SQL.
    for (const auto& other : FixedItemListOthers()) selected << other.first;
    std::vector<TPrintFields> fields;
    // Walking the rules instead of `selected` keeps the fields in the order of the list.
    for (const TPrintFields& f : MeterListPrintFields(FixedItemListFieldsData()))
        if (selected.contains(f.FieldName)) fields.push_back(f);
    return fields;
}

void SetAuditRules(TZQQuery& query)
{
    query.SetInsertData(MakeRules<TInsertData>(FeeCreatedBy()));
    query.SetEditData(RecordEditRules());
}

void SetUpFixedItemListQuery(TZQQuery& query)
{
    query.SetTableName(FixedItemTable);
    query.SetSQL(FixedItemListStatement({}, {}));
    // A query that has no update object is left without one.
    if (query.UpdateObject) *query.UpdateObject = FixedItemUpdate();
    query.SetFieldsData(FixedItemListFieldsData());
    SetAuditRules(query);
}

namespace {

// Both the select list and the update object use these, so only columns of ZQ_TOTAL_METER_TABLE
// itself belong here; the joined names are added in the statement alone.
QStringList TotalMeterColumns()
{
    return {"ROOM_TYPE_ID", "CHARGE_ITEM_NAME", "CHARGE_TYPE_ID", "CHARGE_START_DATE", "CHARGE_START_DATA",
            "CHARGE_END_DATE", "CHARGE_END_DATA", "CHARGE_MOVE_DATA", "NOTE", "EDIT_NAME", "EDIT_DATE", "CREATE_NAME",
            "CREATE_DATE"};
}

} // namespace

// No WHERE clause stands here beforehand, unlike in the fixed-item statement, so the first
// condition that is not blank opens it and the next follows with AND. An empty find condition with
// tree condition "X=1" gives " WHERE X=1".
QString TotalMeterStatement(const QString& findCondition, const QString& treeCondition)
{
    QString where;
    for (const QString& c : {findCondition, treeCondition}) {
        if (c.trimmed().isEmpty()) continue;
        where += where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        where += c;
    }
    // Both joins are LEFT JOINs, so a meter whose node or category has no row still shows, with
    // that name NULL.
    return QStringLiteral("SELECT ") +
           SelectListInRuleOrder(TotalMeterFieldsData(), TotalMeterColumns(), QStringLiteral("B"),
                                 {{QStringLiteral("ROOM_TYPE_NAME"), QStringLiteral("R.ROOM_TYPE_NAME")},
                                  {QStringLiteral("CHARGE_TYPE_NAME"), QStringLiteral("C.CHARGE_TYPE_NAME")}}) +
           QStringLiteral(" FROM ZQ_TOTAL_METER_TABLE B "
                          "LEFT JOIN ZQ_ROOM_TYPE_TABLE R ON B.ROOM_TYPE_ID = R.ROOM_TYPE_ID "
                          "LEFT JOIN ZQ_CHARGE_TYPE_TABLE C ON B.CHARGE_TYPE_ID = C.CHARGE_TYPE_ID") +
           where + QStringLiteral(" ORDER BY B.CHARGE_ITEM_NAME");
}

// Only the usage is summed in the footer; the start and end figures are meter readings, whose
// total would mean nothing.
TFieldsDataArray TotalMeterFieldsData()
{
    TFieldsData item = Rule("CHARGE_ITEM_NAME", "收费项目", "C", "DT", "B");
    // The key: a total meter without its item could not be stored.
    item.Required = true;
    return MakeRules<TFieldsData>({
        Rule("ROOM_TYPE_NAME", "物业项目", "C", "", "B"),
        Rule("CHARGE_TYPE_NAME", "收费类别", "C", "BS", "B"),
        item,
        Rule("CHARGE_START_DATE", "起始日期", "D", "D", "B"),
        Rule("CHARGE_START_DATA", "起始表数", "N", "T", "B"),
        Rule("CHARGE_END_DATE", "终止日期", "D", "D", "B"),
        Rule("CHARGE_END_DATA", "终止表数", "N", "T", "B"),
        Rule("CHARGE_MOVE_DATA", "用量", "N", "T", "B", "@Sum"),
        Rule("NOTE", "备注", "C", "T", "B"),
        Rule("CREATE_NAME", "建档人员", "C", "T", "B"),
        Rule("CREATE_DATE", "建档日期", "D", "D", "B"),
        Rule("EDIT_NAME", "修改人员", "C", "T", "B"),
        Rule("EDIT_DATE", "修改日期", "D", "D", "B"),
        Hidden("CHARGE_TYPE_ID"),
        Hidden("ROOM_TYPE_ID"),
    });
}

void SetUpTotalMeterQuery(TZQQuery& query)
{
    const QString table = QStringLiteral("ZQ_TOTAL_METER_TABLE");
    query.SetTableName(table);
    query.SetSQL(TotalMeterStatement({}, {}));
    if (query.UpdateObject)
        *query.UpdateObject = zq::UpdateSql::ForTable(table, TotalMeterColumns(), {"ROOM_TYPE_ID", "CHARGE_ITEM_NAME"});
    query.SetFieldsData(TotalMeterFieldsData());
    // The check covers the same two columns as the update key: one item name may stand under two
    // different nodes, but not twice under the same node.
    TCheckData unique = FeeUniqueCheck(table, {QStringLiteral("ROOM_TYPE_ID"), QStringLiteral("CHARGE_ITEM_NAME")},
                                       ChargeItemCaption + QStringLiteral("重复,已有该") + ChargeItemCaption +
                                           QStringLiteral("记录"));
    unique.FieldName = QStringLiteral("CHARGE_ITEM_NAME");
    query.SetCheckData(MakeRules<TCheckData>({unique}));
    SetAuditRules(query);
}

