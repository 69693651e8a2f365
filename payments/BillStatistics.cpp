/*
 * Builds the SELECT texts, grid column rules, print columns and drill-down conditions of the
 * statistics on bills and bill lines. A sum statement gives grouped rows, and the row matches then
 * turn one of those rows into the condition that finds the bills or lines behind it. The
 * statements share the aliases A for the bill, B for the room and C for the line. They end in a
 * WHERE clause holding just the joins, so the caller adds its conditions with AND and, for the
 * sums, the GROUP BY after them. The list and drill statements take their select list from the
 * column rules, so reordering rules reorders the result.
 */
#include "payments/BillStatistics.h"

#include "charges/ChargeWindowSupport.h"
#include "framework/windows/WindowRegistry.h"
#include "core/Globals.h"
#include "payments/BillLists.h"
#include "platform/db/Dataset.h"

#include <functional>

namespace {

// Field, kind, find kind and alias pass through Latin-1, so keep them plain ASCII. The defaults
// leave footer, find kind and alias empty.
TFieldsData Rule(const char* field, const QString& caption, const char* kind, const char* footer = "",
                 const char* findKind = "", const char* alias = "")
{
    return StatisticsColumn(QString::fromLatin1(field), caption, kind, footer, findKind, alias);
}

// Works on a copy, so calls can be nested around Rule. A hidden rule stays in the array:
// SelectList still selects its column and PrintFieldsOf still counts and prints it.
TFieldsData Hidden(TFieldsData r)
{
    r.Visible = false;
    return r;
}

TFieldsData Required(TFieldsData r)
{
    r.Required = true;
    return r;
}

// LineSumDrillFieldsData builds its STATUS column by hand, with the same width but without choices
// or find kind, so a change here does not reach it.
TFieldsData StatusRule(const char* footer, const char* alias)
{
    TFieldsData r = Rule("STATUS", QStringLiteral("状态"), "C", footer, "B", alias);
    r.Width = 8;
    r.AltText = BillStatusChoices;
    return r;
}

// Both captions are asked for whenever rules are built, not kept in a static, so a later rule
// array takes up what RoomCaptionOr returns then.
QString RoomIdCaption() { return RoomCaptionOr(QStringLiteral("ROOM_ID"), QStringLiteral("房号")); }
QString ClientCaption() { return RoomCaptionOr(QStringLiteral("CLIENT_NAME"), QStringLiteral("住户名称")); }

// The five bill amounts, summed in the footers; the amount taken in digit cells under the
// financial format.
void AddBillAmounts(std::vector<TFieldsData>& rules, const char* alias)
{
    // The captions are UTF-8 literals and need fromUtf8, while the field names are ASCII and go to
    // Rule as they are. The order of the pairs is the column order in the grid.
    for (const auto& [field, caption] :
         {std::pair{"CLIENT_PAY_MONEY", "交费金额"}, std::pair{"CLIENT_PRIOR_SURPLUS", "前次结转"},
          std::pair{"CLIENT_SUM_PAY_MONEY", "应交金额"}, std::pair{"CLIENT_REAL_PAY_MONEY", "实交金额"},
          std::pair{"CLIENT_CURRENTLY_SURPLUS", "本次结存"}}) {
        TFieldsData r = Rule(field, QString::fromUtf8(caption), "N", "@Sum", "T", alias);
        // FinanceFormat is read while the rules are built; arrays made earlier keep their old
        // layout. The digit layouts here keep Width at twice DigitCount less one: 8 cells give 15,
        // the 11 cells of LineMoney give 21. Change the two together.
        if (FinanceFormat && qstrcmp(field, "CLIENT_REAL_PAY_MONEY") == 0) {
            r.DigitCells = true;
            r.DigitCount = 8;
            r.Width = 15;
        }
        rules.push_back(r);
    }
}

// `alias` is put on all the columns added, so `verify` suits rules on the bill, which holds the
// verification. Line rules pass false, since LineColumns has no VERIFY_NAME or VERIFY_DATE.
void AddAudit(std::vector<TFieldsData>& rules, const char* alias, bool verify)
{
    rules.push_back(Rule("CREATE_NAME", QStringLiteral("建档人员"), "C", "", "T", alias));
    rules.push_back(Rule("CREATE_DATE", QStringLiteral("建档日期"), "D", "", "D", alias));
    rules.push_back(Rule("EDIT_NAME", QStringLiteral("修改人员"), "C", "", "T", alias));
    rules.push_back(Rule("EDIT_DATE", QStringLiteral("修改日期"), "D", "", "D", alias));
    if (!verify) return;
    rules.push_back(Rule("VERIFY_NAME", QStringLiteral("审核人员"), "C", "", "T", alias));
    rules.push_back(Rule("VERIFY_DATE", QStringLiteral("审核日期"), "D", "", "D", alias));
}

// Under the financial format the line amounts are drawn in 11 digit cells.
TFieldsData LineMoney(TFieldsData r)
{
    // Without the financial format the rule goes back unchanged, so callers can wrap a money
    // column unconditionally.
    if (FinanceFormat) {
        r.DigitCells = true;
        r.DigitCount = 11;
        r.Width = 21;
    }
    return r;
}

TFieldsData TwoDecimals(TFieldsData r)
{
    r.Decimals = QStringLiteral("2");
    return r;
}

// In the order the sum view shows them; the amount paid now is summed but not shown.
const char* const kLineSums[] = {"CHARGE_MOVE_DATA",     "CHARGE_WEAR",      "CHARGE_MONTH_NUMBER",
                                 "CHARGE_SUM_DATA",      "CHARGE_MONEY",     "CHARGE_AMERCEF_MONEY",
                                 "CHARGE_SUM_MONEY",     "CHARGE_REDUCTION_MONEY", "CHARGE_REAL_MONEY",
                                 "CURRENTLY_PAY_MONEY"};

// Every column of a bill line.
const QStringList& LineColumns()
{
    // Handed to SelectList as `rest`, where columns the rules already name are skipped. The list
    // can therefore stay complete: a column without a rule, such as CHARGE_OUGHT_ID in the line
    // list, still reaches the result.
    static const QStringList columns = {
        "PAY_RECORD_ID",       "DETAIL_RECORD_ID",  "CHARGE_ITEM_NAME",  "CHARGE_TYPE_ID",       "CHARGE_START_DATE",
        "CHARGE_END_DATE",     "CHARGE_START_DATA", "CHARGE_END_DATA",   "CHARGE_MOVE_DATA",     "CHARGE_MIN_NUMBER",
        "CHARGE_WEAR",         "CHARGE_MONTH_NUMBER", "CHARGE_SUM_DATA", "CHARGE_PRICE",         "CHARGE_MONEY",
        "CHARGE_EXPLAIN",      "CHARGE_LIMIT_DATE", "CHARGE_OWE_MONEY",  "CURRENTLY_PAY_MONEY",  "CHARGE_AMERCEF_MONEY",
        "CHARGE_SUM_MONEY",    "CHARGE_REDUCTION_MONEY", "CHARGE_REAL_MONEY", "CHARGE_OUGHT_ID", "NOTE",
        "CREATE_NAME",         "CREATE_DATE",       "EDIT_NAME",         "EDIT_DATE"};
    return columns;
}

// The select list of a statement whose rows the grid shows in the rules' order: the
// rules' columns first, as `source` names them (empty: not selected), then `rest`.
QString SelectList(const TFieldsDataArray& rules, const QStringList& rest, const std::function<QString(const QString&)>& source)
{
    // `names` keeps the bare field names for the duplicate test, because `list` holds expressions
    // such as "A.STATUS" or a whole subquery that could not be compared with a field.
    QStringList names;
    QStringList list;
    auto add = [&](const QString& field) {
        // The first mention wins, so a field in both the rules and `rest` keeps its place among
        // the rules. For rules X, Y and rest Y, Z the order is X, Y, Z.
        if (names.contains(field)) return;
        const QString s = source(field);
        if (s.isEmpty()) return;
        names << field;
        list << s;
    };
    for (const TFieldsData& r : *rules) add(r.FieldName);
    for (const QString& f : rest) add(f);
    return list.join(QLatin1Char(','));
}

// Where a column of the line statements comes from: the bill (A), the room (B) or the
// line (C); `typeName` adds the category's name.
QString LineSource(const QString& field, bool typeName)
{
    // A name in neither list falls through to the line table, so a new bill or room column must be
    // entered here or it is looked for in C. Names that bill and line share, such as NOTE,
    // CREATE_NAME and PAY_RECORD_ID, are left out on purpose of these lists and come from the
    // line.
    static const QStringList bill = {"STATUS",           "CLIENT_PAY_ID", "CLIENT_PAY_DATE", "CLIENT_NAME",
                                     "CLIENT_PAY_MODEL", "EMPLOYEE_NAME_PAY", "VERIFY_NAME", "VERIFY_DATE",
                                     "ROOM_RECORD_ID"};
    static const QStringList room = {"ROOM_ADD", "ROOM_ID", "ROOM_ORDER"};
    if (field == QLatin1String("CLIENT_ROOM_ADD")) return RoomAddressColumn(QStringLiteral("B"), QStringLiteral("A"));
    // This rule has no column behind it in the statements; the empty text makes SelectList leave
    // it out.
    if (field == QLatin1String("CHARGE_OUGHT_MONEY")) return {};
    // A scalar subquery gives null when the category does not exist, so the line stays in the
    // result. Joining the category table in the same way as the others would drop such a line.
    if (field == QLatin1String("CHARGE_TYPE_NAME"))
        return typeName ? QStringLiteral("(SELECT T.CHARGE_TYPE_NAME FROM ZQ_CHARGE_TYPE_TABLE T WHERE T.CHARGE_TYPE_ID = "
                                         "C.CHARGE_TYPE_ID) AS CHARGE_TYPE_NAME")
                        : QString();
    if (bill.contains(field)) return QStringLiteral("A.") + field;
    if (room.contains(field)) return QStringLiteral("B.") + field;
    return QStringLiteral("C.") + field;
}

// These are inner joins: a line without its bill, or a bill without its room, does not appear. The
// trailing space lets a condition be appended directly.
const QString kLineJoin = QStringLiteral(" FROM ZQ_CLIENT_PAY_DETAIL_TABLE C,ZQ_CLIENT_PAY_MASTER_TABLE A,ZQ_ROOM_TABLE B "
                                         "WHERE C.PAY_RECORD_ID = A.PAY_RECORD_ID AND A.ROOM_RECORD_ID = B.ROOM_RECORD_ID ");

} // namespace

// The footer is read as UTF-8 because it can be a label such as "合计" as well as a mark such as
// "@Sum" or "@Count". Members not set here keep the defaults of TFieldsData, and the small helpers
// above change them afterwards.
TFieldsData StatisticsColumn(const QString& field, const QString& caption, const char* kind, const char* footer,
                             const char* findKind, const char* alias)
{
    TFieldsData r;
    r.FieldName = field;
    r.Caption = caption;
    r.Kind = QString::fromLatin1(kind);
    r.Footer = QString::fromUtf8(footer);
    r.FindKind = QString::fromLatin1(findKind);
    r.Alias = QString::fromLatin1(alias);
    return r;
}

// Each match pairs a column of the detail statement with a field of the sum row. With prefix "R",
// a room id, a null client name and a room order give "A.ROOM_RECORD_ID = :R1 AND A.CLIENT_NAME IS
// NULL AND B.ROOM_ORDER = :R2".
QString RowMatchCondition(const zq::Dataset& row, const std::vector<RowMatch>& matches, zq::Params& params,
                          const QString& prefix)
{
    QStringList parts;
    int n = 0;
    for (const auto& [column, field] : matches) {
        const zq::Field* f = row.FindField(field);
        // In SQL "= NULL" matches nothing, yet GROUP BY gathers nulls into one group, so a null
        // has to be tested with IS NULL. A field the row does not have is treated the same way, so
        // the names must agree with the sum statement.
        if (!f || f->IsNull()) {
            parts << column + QStringLiteral(" IS NULL");
            continue;
        }
        // The counter moves on for bound values alone, so the numbers have no gaps. The prefix
        // must keep these names apart from the other parameters of the statement.
        const QString name = prefix + QString::number(++n);
        params.ParamByName(name).SetValue(f->AsValue());
        parts << column + QStringLiteral(" = :") + name;
    }
    // The text has no leading AND, and it is empty when there are no matches; the caller has to
    // join it on accordingly.
    return parts.join(QStringLiteral(" AND "));
}

// Joining text with a null gives null in SQL, so without COALESCE one missing part would blank the
// whole address. ROOM_ADD "3-" and ROOM_ID "201" with no client name give "3-201 ", the space
// remaining. The arguments are table aliases, not values.
QString RoomAddressColumn(const QString& room, const QString& bill)
{
    return QStringLiteral("COALESCE(%1.ROOM_ADD,'') || COALESCE(%1.ROOM_ID,'') || ' ' || COALESCE(%2.CLIENT_NAME,'') "
                          "AS CLIENT_ROOM_ADD")
        .arg(room, bill);
}

// --- bill statistics per room

QString BillSumSelect()
{
    // The five columns not summed are the ones in BillSumRowMatches, and the GROUP BY added by the
    // caller must name them. The address is made from three of them and needs no grouping of its
    // own. Since CLIENT_NAME is among them, a room whose bills carry two names gives two rows.
    return QStringLiteral("SELECT A.ROOM_RECORD_ID,B.ROOM_ORDER,B.ROOM_ADD,B.ROOM_ID,A.CLIENT_NAME,"
                          "SUM(A.CLIENT_PAY_MONEY) AS CLIENT_PAY_MONEY,SUM(A.CLIENT_PRIOR_SURPLUS) AS CLIENT_PRIOR_SURPLUS,"
                          "SUM(A.CLIENT_SUM_PAY_MONEY) AS CLIENT_SUM_PAY_MONEY,SUM(A.CLIENT_REAL_PAY_MONEY) AS "
                          "CLIENT_REAL_PAY_MONEY,SUM(A.CLIENT_CURRENTLY_SURPLUS) AS CLIENT_CURRENTLY_SURPLUS,") +
           RoomAddressColumn(QStringLiteral("B"), QStringLiteral("A")) +
           QStringLiteral(" FROM ZQ_CLIENT_PAY_MASTER_TABLE A,ZQ_ROOM_TABLE B WHERE A.ROOM_RECORD_ID = B.ROOM_RECORD_ID ");
}

// Holds more columns than BillSumSelect returns. STATUS, CLIENT_PAY_ID or NOTE can differ among
// the bills of one sum row; they stand here with their find kind and the alias of their table.
TFieldsDataArray BillSumFieldsData()
{
    std::vector<TFieldsData> rules;
    rules.push_back(Required(StatusRule("", "A")));
    rules.push_back(Required(Rule("CLIENT_PAY_ID", QStringLiteral("单据编号"), "C", "", "T", "A")));
    rules.push_back(Required(Rule("CLIENT_PAY_DATE", QStringLiteral("交费日期"), "D", "", "D", "A")));
    rules.push_back(Hidden(Rule("CLIENT_ROOM_ADD", QStringLiteral("物业地址"), "C")));
    rules.push_back(Rule("ROOM_ADD", QStringLiteral("物业位置"), "C", "合计", "T", "B"));
    rules.push_back(Rule("ROOM_ID", RoomIdCaption(), "C", "@Count", "T", "B"));
    rules.push_back(Rule("CLIENT_NAME", ClientCaption(), "C", "", "T", "A"));
    rules.push_back(Rule("CLIENT_PAY_MODEL", QStringLiteral("付款方式"), "C", "", "DT", "A"));
    AddBillAmounts(rules, "A");
    rules.push_back(Rule("EMPLOYEE_NAME_PAY", QStringLiteral("收费人员"), "C", "", "DT", "A"));
    rules.push_back(Rule("NOTE", QStringLiteral("备注"), "C", "", "T", "A"));
    AddAudit(rules, "A", true);
    return MakeRules(std::move(rules));
}

// Picks rules by name, not by Visible, so the hidden CLIENT_ROOM_ADD is offered too. Columns such
// as STATUS and NOTE, which a sum row does not have, match none of the name tests for room and
// client; BillAmountColumns adds the amounts.
TPrintFieldsArray BillSumPrintFields()
{
    std::vector<TPrintFields> fields;
    const TFieldsDataArray rules = BillSumFieldsData();
    for (const TFieldsData& r : *rules)
        if (r.FieldName.startsWith(QLatin1String("CLIENT_ROOM")) || r.FieldName.startsWith(QLatin1String("ROOM_")) ||
            r.FieldName == QLatin1String("CLIENT_NAME") || BillAmountColumns().contains(r.FieldName))
            fields.push_back({r.FieldName, r.Caption, QStringLiteral("D"), false, true});
    return MakeRules(std::move(fields));
}

// BillSumDrillSelect puts "A." before each field named here, so a rule may name only a column of
// the bill table.
TFieldsDataArray BillSumDrillFieldsData()
{
    std::vector<TFieldsData> rules;
    rules.push_back(Required(StatusRule("合计", "")));
    rules.push_back(Required(Rule("CLIENT_PAY_ID", QStringLiteral("单据编号"), "C", "@Count", "T")));
    rules.push_back(Required(Rule("CLIENT_PAY_DATE", QStringLiteral("交费日期"), "D", "", "D")));
    rules.push_back(Required(Rule("CLIENT_NAME", ClientCaption(), "C", "", "T")));
    rules.push_back(Rule("CLIENT_PAY_MODEL", QStringLiteral("付款方式"), "C", "", "DT"));
    AddBillAmounts(rules, "");
    rules.push_back(Rule("EMPLOYEE_NAME_PAY", QStringLiteral("收费人员"), "C", "", "DT"));
    rules.push_back(Rule("NOTE", QStringLiteral("备注"), "C", "", "T"));
    AddAudit(rules, "", true);
    // The two record ids address a bill in its update texts, so they must be in the result
    // although the grid hides them. They stay last because BillSumDrillPrintFields cuts them off
    // by count.
    rules.push_back(Hidden(Rule("PAY_RECORD_ID", QStringLiteral("PAY_RECORD_ID"), "C")));
    rules.push_back(Hidden(Rule("ROOM_RECORD_ID", QStringLiteral("ROOM_RECORD_ID"), "C")));
    return MakeRules(std::move(rules));
}

QString BillSumDrillSelect()
{
    // No room column is selected, but the join must stay: the conditions from BillSumRowMatches
    // name B.ROOM_ORDER, B.ROOM_ADD and B.ROOM_ID.
    return QStringLiteral("SELECT ") +
           SelectList(BillSumDrillFieldsData(), {}, [](const QString& f) { return QStringLiteral("A.") + f; }) +
           QStringLiteral(" FROM ZQ_CLIENT_PAY_MASTER_TABLE A,ZQ_ROOM_TABLE B WHERE A.ROOM_RECORD_ID = B.ROOM_RECORD_ID ");
}

// The limit is the number of rules before the hidden ids: 5 leading columns, 5 amounts, 2 for
// collector and note and 6 audit columns make 18. Adding a rule before the ids means raising it.
TPrintFieldsArray BillSumDrillPrintFields() { return PrintFieldsOf(BillSumDrillFieldsData(), {}, 18); }

// Keep in step with the columns BillSumSelect leaves unsummed. Without CLIENT_NAME, drilling into
// one of two rows of the same room would bring the bills of both.
const std::vector<RowMatch>& BillSumRowMatches()
{
    static const std::vector<RowMatch> matches = {
        {QStringLiteral("A.ROOM_RECORD_ID"), QStringLiteral("ROOM_RECORD_ID")},
        {QStringLiteral("A.CLIENT_NAME"), QStringLiteral("CLIENT_NAME")},
        {QStringLiteral("B.ROOM_ORDER"), QStringLiteral("ROOM_ORDER")},
        {QStringLiteral("B.ROOM_ADD"), QStringLiteral("ROOM_ADD")},
        {QStringLiteral("B.ROOM_ID"), QStringLiteral("ROOM_ID")}};
    return matches;
}

// --- bill-line statistics

QString LineSumSelect()
{
    QString sql = QStringLiteral("SELECT B.ROOM_ADD,B.ROOM_ID,A.CLIENT_NAME,C.CHARGE_ITEM_NAME");
    // Both %1 take the same name, as in "SUM(C.CHARGE_WEAR) AS CHARGE_WEAR", so the sum keeps the
    // field name the rules look for.
    for (const char* c : kLineSums) sql += QStringLiteral(",SUM(C.%1) AS %1").arg(QString::fromLatin1(c));
    // The caller's GROUP BY needs the six plain columns: the four at the start, ROOM_RECORD_ID and
    // ROOM_ORDER. They are the ones LineSumRowMatches compares.
    return sql + QStringLiteral(",A.ROOM_RECORD_ID,B.ROOM_ORDER,") + RoomAddressColumn(QStringLiteral("B"), QStringLiteral("A")) +
           kLineJoin;
}

// Passing false to LineSource leaves out the category name, whose rule is hidden in this list.
// ROOM_RECORD_ID and ROOM_ORDER have no rule and so follow the ruled columns.
QString LineListSelect()
{
    // The bill's number, date, payment mode, resident, collector, status and verification
    // with every column of the line, in the order the rules show them.
    return QStringLiteral("SELECT ") +
           SelectList(LineListFieldsData(), QStringList{"ROOM_RECORD_ID", "ROOM_ORDER"} + LineColumns(),
                      [](const QString& f) { return LineSource(f, false); }) +
           kLineJoin;
}

// These rules carry neither find kind nor alias; LineListFieldsData has them for the same columns.
TFieldsDataArray LineSumFieldsData()
{
    std::vector<TFieldsData> rules;
    rules.push_back(Hidden(Rule("CLIENT_ROOM_ADD", QStringLiteral("物业地址"), "C")));
    rules.push_back(Rule("ROOM_ADD", QStringLiteral("物业位置"), "C", "合计"));
    rules.push_back(Rule("ROOM_ID", RoomIdCaption(), "C", "@Count"));
    rules.push_back(Rule("CLIENT_NAME", ClientCaption(), "C"));
    rules.push_back(Rule("CHARGE_ITEM_NAME", QStringLiteral("收费项目"), "C"));
    rules.push_back(TwoDecimals(Rule("CHARGE_MOVE_DATA", QStringLiteral("用量"), "N", "@Sum")));
    rules.push_back(Rule("CHARGE_WEAR", QStringLiteral("分摊耗损"), "N", "@Sum"));
    rules.push_back(Rule("CHARGE_MONTH_NUMBER", QStringLiteral("计费次数"), "N", "@Sum"));
    rules.push_back(TwoDecimals(Rule("CHARGE_SUM_DATA", QStringLiteral("合计用量"), "N", "@Sum")));
    rules.push_back(Rule("CHARGE_MONEY", QStringLiteral("收费金额"), "N", "@Sum"));
    rules.push_back(Rule("CHARGE_AMERCEF_MONEY", QStringLiteral("滞纳金额"), "N", "@Sum"));
    rules.push_back(LineMoney(Rule("CHARGE_SUM_MONEY", QStringLiteral("本次合计"), "N", "@Sum")));
    rules.push_back(LineMoney(Rule("CHARGE_REDUCTION_MONEY", QStringLiteral("减免金额"), "N", "@Sum")));
    rules.push_back(LineMoney(Rule("CHARGE_REAL_MONEY", QStringLiteral("实际应交"), "N", "@Sum")));
    return MakeRules(std::move(rules));
}

// The aliases must name the table LineSource takes the column from: NOTE, for example, is the
// line's own and has C in both places.
TFieldsDataArray LineListFieldsData()
{
    std::vector<TFieldsData> rules;
    rules.push_back(StatusRule("", "A"));
    rules.push_back(Rule("CLIENT_PAY_ID", QStringLiteral("单据编号"), "C", "合计", "T", "A"));
    rules.push_back(Rule("CLIENT_PAY_DATE", QStringLiteral("交费日期"), "D", "@Count", "D", "A"));
    rules.push_back(Hidden(Rule("CLIENT_ROOM_ADD", QStringLiteral("物业地址"), "C")));
    rules.push_back(Rule("ROOM_ADD", QStringLiteral("物业位置"), "C", "", "T", "B"));
    rules.push_back(Rule("ROOM_ID", RoomIdCaption(), "C", "", "T", "B"));
    rules.push_back(Rule("CLIENT_NAME", ClientCaption(), "C", "", "T", "A"));
    rules.push_back(Rule("CLIENT_PAY_MODEL", QStringLiteral("付款方式"), "C", "", "DT", "A"));
    rules.push_back(Hidden(Rule("CHARGE_OUGHT_MONEY", QStringLiteral("物业应收费用"), "C", "", "BS")));
    rules.push_back(Rule("CHARGE_ITEM_NAME", QStringLiteral("收费项目"), "C", "", "DT", "C"));
    rules.push_back(Hidden(Rule("CHARGE_TYPE_NAME", ChargeTypeCaption, "C", "", "BS")));
    rules.push_back(Rule("CHARGE_START_DATE", QStringLiteral("起始日期"), "D", "", "D", "C"));
    rules.push_back(Rule("CHARGE_START_DATA", QStringLiteral("起始表数"), "N", "", "T", "C"));
    rules.push_back(Rule("CHARGE_END_DATE", QStringLiteral("终止日期"), "D", "", "D", "C"));
    rules.push_back(Rule("CHARGE_END_DATA", QStringLiteral("终止表数"), "N", "", "T", "C"));
    rules.push_back(TwoDecimals(Rule("CHARGE_MOVE_DATA", QStringLiteral("用量"), "N", "@Sum", "T", "C")));
    rules.push_back(Rule("CHARGE_WEAR", QStringLiteral("分摊耗损"), "N", "@Sum", "T", "C"));
    rules.push_back(Rule("CHARGE_MIN_NUMBER", QStringLiteral("最小用量"), "N", "@Sum", "T", "C"));
    rules.push_back(Rule("CHARGE_MONTH_NUMBER", QStringLiteral("计费次数"), "N", "@Sum", "T", "C"));
    rules.push_back(TwoDecimals(Rule("CHARGE_SUM_DATA", QStringLiteral("合计用量"), "N", "@Sum", "T", "C")));
    rules.push_back(Rule("CHARGE_PRICE", QStringLiteral("收费价格"), "N", "", "T", "C"));
    rules.push_back(LineMoney(Rule("CHARGE_MONEY", QStringLiteral("收费金额"), "N", "@Sum", "T", "C")));
    rules.push_back(LineMoney(Rule("CHARGE_AMERCEF_MONEY", QStringLiteral("滞纳金额"), "N", "@Sum", "T", "C")));
    rules.push_back(LineMoney(Rule("CHARGE_SUM_MONEY", QStringLiteral("本次合计"), "N", "@Sum", "T", "C")));
    rules.push_back(LineMoney(Rule("CHARGE_REDUCTION_MONEY", QStringLiteral("减免金额"), "N", "@Sum", "T", "C")));
    rules.push_back(LineMoney(Rule("CHARGE_REAL_MONEY", QStringLiteral("实际应交"), "N", "@Sum", "T", "C")));
    rules.push_back(Rule("EMPLOYEE_NAME_PAY", QStringLiteral("收费人员"), "C", "", "DT", "A"));
    rules.push_back(Rule("NOTE", QStringLiteral("备注"), "C", "", "T", "C"));
    // The verification belongs to the bill, so its two rules are stated here with alias A;
    // AddAudit below would give them the line's C.
    rules.push_back(Hidden(Rule("VERIFY_NAME", QStringLiteral("审核人员"), "C", "", "T", "A")));
    rules.push_back(Rule("VERIFY_DATE", QStringLiteral("审核日期"), "D", "", "D", "A"));
    AddAudit(rules, "C", false);
    return MakeRules(std::move(rules));
}

// EMPLOYEE_NAME_PAY has no rule in the drill grid and is not a line column, so it is named
// separately to be selected at all. Passing true adds the category name, which this grid shows.
QString LineSumDrillSelect()
{
    return QStringLiteral("SELECT ") +
           SelectList(LineSumDrillFieldsData(), QStringList{"EMPLOYEE_NAME_PAY"} + LineColumns(),
                      [](const QString& f) { return LineSource(f, true); }) +
           kLineJoin;
}

TFieldsDataArray LineSumDrillFieldsData()
{
    std::vector<TFieldsData> rules;
    TFieldsData status = Rule("STATUS", QStringLiteral("状态"), "C", "合计");
    status.Width = 8;
    rules.push_back(status);
    rules.push_back(Rule("CLIENT_PAY_ID", QStringLiteral("单据编号"), "C", "@Count"));
    rules.push_back(Rule("CLIENT_PAY_DATE", QStringLiteral("交费日期"), "D"));
    rules.push_back(Rule("CLIENT_NAME", ClientCaption(), "C"));
    rules.push_back(Rule("CLIENT_PAY_MODEL", QStringLiteral("付款方式"), "C"));
    rules.push_back(Rule("CHARGE_ITEM_NAME", QStringLiteral("收费项目"), "C"));
    rules.push_back(Rule("CHARGE_TYPE_NAME", ChargeTypeCaption, "C"));
    rules.push_back(Rule("CHARGE_START_DATE", QStringLiteral("起始日期"), "D"));
    rules.push_back(Rule("CHARGE_START_DATA", QStringLiteral("起始表数"), "N"));
    rules.push_back(Rule("CHARGE_END_DATE", QStringLiteral("终止日期"), "D"));
    rules.push_back(Rule("CHARGE_END_DATA", QStringLiteral("终止表数"), "N"));
    rules.push_back(Rule("CHARGE_MOVE_DATA", QStringLiteral("用量"), "N"));
    rules.push_back(Rule("CHARGE_WEAR", QStringLiteral("分摊耗损"), "N"));
    rules.push_back(Rule("CHARGE_MONTH_NUMBER", QStringLiteral("计费次数"), "N"));
    rules.push_back(Rule("CHARGE_SUM_DATA", QStringLiteral("合计用量"), "N"));
    rules.push_back(Rule("CHARGE_PRICE", QStringLiteral("收费价格"), "N"));
    rules.push_back(Rule("CHARGE_MONEY", QStringLiteral("收费金额"), "N"));
    rules.push_back(Rule("CHARGE_OWE_MONEY", QStringLiteral("未交金额"), "N"));
    rules.push_back(Rule("CURRENTLY_PAY_MONEY", QStringLiteral("本次交费"), "N", "@Sum"));
    rules.push_back(Rule("CHARGE_AMERCEF_MONEY", QStringLiteral("滞纳金额"), "N", "@Sum"));
    TFieldsData sum = Rule("CHARGE_SUM_MONEY", QStringLiteral("本次合计"), "N", "@Sum");
    // Set by hand because this grid uses 8 digit cells for the sum, where LineMoney would give 11.
    if (FinanceFormat) {
        sum.DigitCells = true;
        sum.DigitCount = 8;
        sum.Width = 15;
    }
    rules.push_back(sum);
    rules.push_back(Rule("CHARGE_EXPLAIN", QStringLiteral("收费说明"), "C"));
    rules.push_back(Rule("CHARGE_LIMIT_DATE", QStringLiteral("交费期限"), "D"));
    rules.push_back(Rule("NOTE", QStringLiteral("备注"), "C"));
    AddAudit(rules, "", false);
    // Selected for their values and not shown, with the field name as caption. They must remain
    // the last four, behind the columns that are printed.
    for (const char* hidden : {"ROOM_RECORD_ID", "CHARGE_OUGHT_ID", "CHARGE_TYPE_ID", "PAY_RECORD_ID"})
        rules.push_back(Hidden(Rule(hidden, QString::fromLatin1(hidden), "C")));
    return MakeRules(std::move(rules));
}

// The matches of the bill sums plus the charge item, since a room and client have one sum row per
// item.
const std::vector<RowMatch>& LineSumRowMatches()
{
    static const std::vector<RowMatch> matches = {
        {QStringLiteral("A.ROOM_RECORD_ID"), QStringLiteral("ROOM_RECORD_ID")},
        {QStringLiteral("A.CLIENT_NAME"), QStringLiteral("CLIENT_NAME")},
        {QStringLiteral("B.ROOM_ORDER"), QStringLiteral("ROOM_ORDER")},
        {QStringLiteral("B.ROOM_ADD"), QStringLiteral("ROOM_ADD")},
        {QStringLiteral("B.ROOM_ID"), QStringLiteral("ROOM_ID")},
        {QStringLiteral("C.CHARGE_ITEM_NAME"), QStringLiteral("CHARGE_ITEM_NAME")}};
    return matches;
}

// Gives the print columns that belong to the six summed names, in the order of `fields`. The test
// is for a contained name, so a longer field name around one of them counts as well.
// CHARGE_REAL_MONEY contains none of the six and is not returned.
QStringList LineSumFootedColumns(const TPrintFieldsArray& fields)
{
    QStringList footed;
    for (const TPrintFields& f : *fields)
        for (const char* c : {"CHARGE_MOVE_DATA", "CHARGE_WEAR", "CHARGE_SUM_DATA", "CHARGE_MONEY", "CHARGE_AMERCEF_MONEY",
                              "CHARGE_SUM_MONEY"})
            if (f.FieldName.contains(QLatin1String(c))) {
                footed << f.FieldName;
                // Stops at the first hit, so a field containing two of the names is listed once.
                break;
            }
    return footed;
}

// A limit of zero or less means no limit. Visible is not looked at, so a caller keeps hidden
// columns off the print through `except` or the limit.
TPrintFieldsArray PrintFieldsOf(const TFieldsDataArray& rules, const QStringList& except, int limit)
{
    std::vector<TPrintFields> fields;
    for (const TFieldsData& r : *rules) {
        // Counts the columns taken, not the rules read, so excepted ones use up nothing: rules P,
        // Q, R, S without Q and limit 2 give P and R.
        if (limit > 0 && int(fields.size()) >= limit) break;
        if (except.contains(r.FieldName)) continue;
        fields.push_back({r.FieldName, r.Caption, QStringLiteral("D"), false, true});
    }
    return MakeRules(std::move(fields));
}

TPrintFieldsArray LineListPrintFields()
{
    // CHARGE_OUGHT_MONEY and CHARGE_TYPE_NAME have to be excepted because LineListSelect does not
    // return them. CLIENT_ROOM_ADD is hidden in the grid but selected, and stays available for
    // printing.
    return PrintFieldsOf(LineListFieldsData(), {QStringLiteral("STATUS"), QStringLiteral("CHARGE_OUGHT_MONEY"),
                                                QStringLiteral("CHARGE_TYPE_NAME"), QStringLiteral("VERIFY_NAME"),
                                                QStringLiteral("VERIFY_DATE")});
}

// The limit again ends just before the hidden ids: 24 rules up to NOTE and 4 audit columns make
// 28, and the four ids after them are left out.
TPrintFieldsArray LineSumDrillPrintFields() { return PrintFieldsOf(LineSumDrillFieldsData(), {}, 28); }
