/*
 * Turns the rows of the family field table into grid columns, search rules, print fields and sort
 * lists, and builds the SQL for the family query. One builder serves a list over the member table
 * alone, the other a query joining members with rooms, where alias A stands for the member table
 * and B for the room table. Those aliases must match the ones in FamilyQuerySelect. Both builders
 * also store column captions outside their result, so calling them has a lasting effect beyond the
 * returned value.
 */
#include "residents/FamilyColumns.h"

#include "core/TreeCodes.h"
#include "residents/FamilyDescriptor.h"
#include "rooms/RoomFields.h"

#include <cmath>

namespace residents {

namespace {

const QString Name = QStringLiteral("FAMILY_NAME");

TFieldsData rule(const QString& column, const QString& caption, int width, const char* kind, const char* findKind,
                 const char* alias = "")
{
    TFieldsData r;
    r.FieldName = column;
    r.Caption = caption;
    r.Width = width;
    r.Kind = QString::fromLatin1(kind);
    r.FindKind = QString::fromLatin1(findKind);
    r.Alias = QString::fromLatin1(alias);
    return r;
}

// Works on its own copy, so the caller's rule stays visible.
TFieldsData hidden(TFieldsData r)
{
    r.Visible = false;
    return r;
}

// A field-table row as a grid column: its caption, its display width, the kind of its type
// and its input mode as the search kind.
TFieldsData rowRule(const TRecordCardFieldRow& row, const char* alias)
{
    // The two kinds are passed empty and set below, since rule() takes literals while the row
    // holds strings. The width is rounded to the nearest whole number, halves away from zero: 7.5
    // gives 8.
    TFieldsData r = rule(row.FieldName, row.DisplayName, int(std::lround(double(row.DisplayWidth))), "", "", alias);
    r.Kind = FieldTypeToFindType(row.FieldType);
    r.FindKind = row.FindType;
    return r;
}

// In the order of the member table, which the grid keeps for columns the rules add last.
void appendAudit(std::vector<TFieldsData>& rules, const char* alias)
{
    rules.push_back(rule(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), 0, "C", "T", alias));
    rules.push_back(rule(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), 0, "D", "D", alias));
    rules.push_back(rule(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), 0, "C", "T", alias));
    rules.push_back(rule(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), 0, "D", "D", alias));
}

bool isName(const TRecordCardFieldRow& row) { return row.FieldName.compare(Name, Qt::CaseInsensitive) == 0; }

// What the list shows while the field table is empty.
std::vector<TRecordCardFieldRow> defaultColumns()
{
    // A copy, so the changes below do not reach the descriptor's own rows.
    std::vector<TRecordCardFieldRow> rows = FamilyDescriptor().DefaultRows;
    for (TRecordCardFieldRow& r : rows) {
        r.FindType = QStringLiteral("T");
        // Dates get 10, other columns whose name ends in "13" get 80, and the rest 20.
        r.DisplayWidth = r.FieldType == QLatin1String("Date") ? 10 : (r.FieldName.endsWith(QLatin1String("13")) ? 80 : 20);
        // With no order mark left, the default columns add nothing to the sort lists.
        r.OrderType.clear();
    }
    return rows;
}

// Keeps the last rule of each column, at the place of its first.
std::vector<TFieldsData> laterGoverns(const std::vector<TFieldsData>& rules)
{
    // Names are compared without regard to case. Since out holds a column at most once, the inner
    // loop can replace no more than one entry.
    std::vector<TFieldsData> out;
    for (const TFieldsData& r : rules) {
        bool replaced = false;
        for (TFieldsData& kept : out)
            if (kept.FieldName.compare(r.FieldName, Qt::CaseInsensitive) == 0) {
                kept = r;
                replaced = true;
            }
        if (!replaced) out.push_back(r);
    }
    return out;
}

} // namespace

TRecordCardColumns BuildMemberListColumns(const std::vector<TRecordCardFieldRow>& fieldRows)
{
    TRecordCardColumns out;
    const bool defaults = fieldRows.empty();
    const std::vector<TRecordCardFieldRow> rows = defaults ? defaultColumns() : fieldRows;
    std::vector<TFieldsData> rules;
    TFieldsData id = hidden(rule(QStringLiteral("FAMILY_RECORD_ID"), QStringLiteral("纪录编号"), 0, "C", ""));
    id.Required = true;
    rules.push_back(id);
    // The full size is allocated at once because entries are addressed by fixed index; those not
    // filled keep their default values.
    std::vector<TPrintFields> print(static_cast<size_t>(PrintFieldCount));
    size_t next = 1;
    auto add = [&](const TFieldsData& r) {
        rules.push_back(r);
        StoreFamilyColumnCaption(r.FieldName, r.Caption);
        // Family columns may use entries 1 to 37 only, as the room's places start at 38. With 40
        // columns the last three still become grid columns but get no print field.
        if (next < size_t(PrintRoomIndex)) print[next++] = {r.FieldName, r.Caption, QStringLiteral("D"), false, true};
    };
    // The name stands first: the field table's own row, else the name under its usual caption.
    const auto nameRow = std::find_if(rows.begin(), rows.end(), isName);
    add(nameRow != rows.end() ? rowRule(*nameRow, "") : rule(Name, QStringLiteral("成员名称"), 20, "C", "T"));
    for (const TRecordCardFieldRow& row : rows) {
        // The name column was already added before the loop, so here its row only supplies the key
        // caption. Its order mark is still honoured below.
        if (isName(row)) out.KeyCaption = row.DisplayName;
        else add(rowRule(row, ""));
        if (row.OrderType == QStringLiteral("是")) {
            out.SortCaptions << row.DisplayName;
            out.SortExpressions << row.FieldName;
        }
    }
    appendAudit(rules, "");
    // Display and search share one set of rules here, unlike in the family query.
    out.Rules = out.FindRules = MakeRules<TFieldsData>(rules);
    out.PrintFields = MakeRules<TPrintFields>(print);
    return out;
}

TRecordCardColumns BuildFamilyQueryColumns(const std::vector<TRecordCardFieldRow>& rows, const QString& statusValues)
{
    TRecordCardColumns out;
    std::vector<TFieldsData> rules;
    TFieldsData status = rule(QStringLiteral("STATUS"), QStringLiteral("状态"), 8, "C", "B", "B");
    status.AltText = statusValues;
    // Must stay the first rule, because the shown columns are taken from the second rule onward.
    rules.push_back(status);
    rules.push_back(hidden(rule(QStringLiteral("ROOM_ADD"), QStringLiteral("物业位置"), 0, "C", "T", "B")));
    rules.push_back(rule(QStringLiteral("CLIENT_ROOM_ADD"), QStringLiteral("物业地址"), 8, "", ""));
    std::vector<TPrintFields> print(static_cast<size_t>(QueryPrintFieldCount));
    // Entries 0 to 2 stay empty. That leaves 35 places up to index 37, four of which go to the
    // room's columns behind the name; whatever comes after the last place is left out of print.
    size_t next = 3;
    auto addPrint = [&](const QString& column, const QString& caption) {
        if (next < print.size()) print[next++] = {column, caption, QStringLiteral("D"), true, true};
    };
    for (const TRecordCardFieldRow& row : rows) {
        TFieldsData r = rowRule(row, "A");
        if (r.Kind == QLatin1String("N")) r.Footer = QStringLiteral("@Sum");
        if (isName(row)) {
            // Set after the number check, so the name is counted whatever its kind.
            r.Footer = QStringLiteral("@Count");
            out.KeyCaption = row.DisplayName;
        }
        rules.push_back(r);
        StoreFamilyColumnCaption(row.FieldName, row.DisplayName);
        if (row.OrderType == QStringLiteral("是")) {
            out.SortCaptions << row.DisplayName;
            // The alias is needed because the join has columns of the same name in both tables,
            // such as ROOM_RECORD_ID.
            out.SortExpressions << QStringLiteral("A.") + row.FieldName;
        }
        addPrint(row.FieldName, row.DisplayName);
        if (!isName(row)) continue;
        // The room of the member, right behind its name; the room field table names the
        // room number and the resident (empty when it has no row for them).
        const QString roomId = DisplayNameOf(QStringLiteral("ROOM_ID"), QString());
        const QString clientName = DisplayNameOf(QStringLiteral("CLIENT_NAME"), QString());
        // Shared state, written only when the rows include the name; otherwise the earlier
        // captions remain.
        RoomFieldCaptions.RoomId = roomId;
        RoomFieldCaptions.ClientName = clientName;
        // No alias, since CLIENT_ROOM_ADD is computed by the SELECT and belongs to neither table.
        rules.push_back(rule(QStringLiteral("CLIENT_ROOM_ADD"), QStringLiteral("物业地址"), 20, "C", ""));
        rules.push_back(hidden(rule(QStringLiteral("ROOM_ADD"), QStringLiteral("物业位置"), 20, "C", "")));
        rules.push_back(hidden(rule(QStringLiteral("ROOM_ID"), roomId, 20, "C", "T", "B")));
        rules.push_back(hidden(rule(QStringLiteral("CLIENT_NAME"), clientName, 30, "C", "T", "B")));
        addPrint(QStringLiteral("CLIENT_ROOM_ADD"), QStringLiteral("物业地址"));
        addPrint(QStringLiteral("ROOM_ADD"), QStringLiteral("物业位置"));
        addPrint(QStringLiteral("ROOM_ID"), roomId);
        addPrint(QStringLiteral("CLIENT_NAME"), clientName);
    }
    appendAudit(rules, "A");
    // Taken before duplicates are merged, so the search rules keep the status and both rules of
    // each address column.
    out.FindRules = MakeRules<TFieldsData>(rules);
    // The status is searched, not shown; of two rules of a column the later one is shown.
    std::vector<TFieldsData> shown(rules.begin() + 1, rules.end());
    // CLIENT_ROOM_ADD is the example: its first rule has width 8 and the one behind the name 20.
    // The grid gets width 20, but at the first rule's place, ahead of the family columns.
    out.Rules = MakeRules<TFieldsData>(laterGoverns(shown));
    out.PrintFields = MakeRules<TPrintFields>(print);
    return out;
}

QString FamilyQuerySelect(const QString& findCondition, const QString& nodeCondition, const QString& orderText)
{
    // In SQL, joining text with NULL gives NULL, so without COALESCE one missing part would blank
    // the whole address line. Room address "East ", number "101" and no client name give "East 101
    // ".
    QString sql = QStringLiteral("SELECT B.ROOM_TYPE_ID,B.ROOM_ID,B.CLIENT_NAME,B.ROOM_ORDER,B.ROOM_ADD,A.*,"
                                 "COALESCE(B.ROOM_ADD,'') || COALESCE(B.ROOM_ID,'') || ' ' || COALESCE(B.CLIENT_NAME,'')"
                                 " AS CLIENT_ROOM_ADD FROM ZQ_CLIENT_FAMILY_TABLE A,ZQ_ROOM_TABLE B"
                                 " WHERE A.ROOM_RECORD_ID = B.ROOM_RECORD_ID");
    // AND binds tighter than OR, so a condition with an OR at its top level must bring its own
    // parentheses, or it would bypass the join.
    if (!findCondition.isEmpty()) sql += QStringLiteral(" AND ") + findCondition;
    if (!nodeCondition.isEmpty()) sql += QStringLiteral(" AND ") + nodeCondition;
    // Nothing is put in between, so a non-empty order text must start with its own space and the
    // ORDER BY words.
    return sql + orderText;
}

} // namespace residents
