/*
 * Prepares column rules and SELECT texts for the views that sum up charges due; it runs no query
 * itself. The statistics add up the amounts per room and resident, the drill-down lists the
 * charges behind one such pair, and the ledger has rules for its grid and its find dialog. Apart
 * from the ledger grid, the rule sets are adapted copies of the register's rules. Field names tie
 * the parts together, so a column renamed in a SELECT must be renamed in the rules and print
 * columns too.
 */
#include "charges/ChargeDueSums.h"

#include "charges/ChargeDue.h"
#include "charges/ChargeLedger.h"
#include "fees/FeeRules.h"

#include <algorithm>

namespace {

// The three amounts the statistics show and sum; visibility and footer both go by this test, so
// they cannot drift apart.
bool isMoney(const QString& field)
{
    return field == QLatin1String("CHARGE_MONEY") || field == QLatin1String("CHARGE_PAY_MONEY") ||
           field == QLatin1String("CHARGE_OWE_MONEY");
}

// Returns a copy the caller may change. A name missing from the rules gives a hidden text column
// captioned with its own field name, so the lookup does not fail.
TFieldsData ruleOf(const TFieldsDataArray& rules, const char* field)
{
    for (const TFieldsData& r : *rules)
        if (r.FieldName == QLatin1String(field)) return r;
    return FeeColumn(QString::fromLatin1(field), QString::fromLatin1(field), QStringLiteral("C"), false);
}

} // namespace

TFieldsDataArray StatisticsFieldsData(const QString& roomIdCaption, const QString& clientCaption)
{
    std::vector<TFieldsData> rules;
    const TFieldsDataArray all = RegisterChargeDueFieldsData(roomIdCaption, clientCaption);
    // Taken by value, so the changes below do not reach the register's rules.
    for (TFieldsData r : *all) {
        if (r.FieldName == QLatin1String("CHARGE_MIN_NUMBER") || r.FieldName == QLatin1String("CHARGE_MONTH_NUMBER")) continue;
        r.Footer.clear();
        r.Required = false;
        // The other columns stay in the set but hidden.
        r.Visible = r.FieldName == QLatin1String("ROOM_ADD") || r.FieldName == QLatin1String("ROOM_ID") ||
                    r.FieldName == QLatin1String("CLIENT_NAME") || isMoney(r.FieldName);
        // The footer label sits under the address, the row count under the room number and the
        // sums under the amounts.
        if (r.FieldName == QLatin1String("ROOM_ADD")) r.Footer = QStringLiteral("合计");
        if (r.FieldName == QLatin1String("ROOM_ID")) r.Footer = QStringLiteral("@Count");
        if (isMoney(r.FieldName)) r.Footer = QStringLiteral("@Sum");
        if (r.FieldName == QLatin1String("CHARGE_MOVE_DATA") || r.FieldName == QLatin1String("CHARGE_SUM_DATA"))
            r.Decimals = QStringLiteral("2");
        rules.push_back(r);
    }
    return MakeRules<TFieldsData>(std::move(rules));
}

// These names must match the columns StatisticsSelect yields, including CLIENT_ROOM_ADD, which
// exists just as an alias there.
QStringList StatisticsPrintColumns()
{
    return {QStringLiteral("CLIENT_ROOM_ADD"), QStringLiteral("ROOM_ADD"),         QStringLiteral("ROOM_ID"),
            QStringLiteral("CLIENT_NAME"),     QStringLiteral("CHARGE_MONEY"),     QStringLiteral("CHARGE_PAY_MONEY"),
            QStringLiteral("CHARGE_OWE_MONEY")};
}

QString StatisticsSelect(const QString& findCondition, const QString& regionCondition, const QString& orderClause)
{
    // COALESCE keeps the joined text from turning null when one part is null: address "A", number
    // "101" and name "B" give "A101 B". ROUND to 8 places takes off the tiny tails a
    // floating-point sum can leave. The join condition also guarantees a WHERE, so further
    // conditions can be added with AND.
    QString sql = QStringLiteral(
        "SELECT A.ROOM_RECORD_ID,B.ROOM_ORDER,B.ROOM_ADD,B.ROOM_ID,A.CLIENT_NAME,"
        "COALESCE(B.ROOM_ADD, '') || COALESCE(B.ROOM_ID, '') || ' ' || COALESCE(A.CLIENT_NAME, '') AS CLIENT_ROOM_ADD,"
        "ROUND(SUM(A.CHARGE_MONEY), 8) AS CHARGE_MONEY,ROUND(SUM(A.CHARGE_PAY_MONEY), 8) AS CHARGE_PAY_MONEY,"
        "ROUND(SUM(A.CHARGE_OWE_MONEY), 8) AS CHARGE_OWE_MONEY FROM ZQ_CLIENT_OUGHT_MONEY_TABLE A,ZQ_ROOM_TABLE B "
        "WHERE A.ROOM_RECORD_ID = B.ROOM_RECORD_ID ");
    // The conditions are finished SQL without a leading AND and may use the aliases A and B. One
    // that contains OR needs its own parentheses, since AND binds tighter.
    if (!findCondition.isEmpty()) sql += QStringLiteral(" AND ") + findCondition;
    if (!regionCondition.isEmpty()) sql += QStringLiteral(" AND ") + regionCondition;
    // A room with two residents gives two rows, as the name is part of the group. The order clause
    // is appended as it stands and must bring its own ORDER BY.
    return sql + QStringLiteral(" GROUP BY A.ROOM_RECORD_ID,B.ROOM_ORDER,B.ROOM_ADD,B.ROOM_ID,A.CLIENT_NAME ") + orderClause;
}

TFieldsDataArray DrillDownFieldsData(const QString& clientCaption)
{
    // The room number's caption can be empty because no room number column is taken over below.
    const TFieldsDataArray all = RegisterChargeDueFieldsData(QString(), clientCaption);
    std::vector<TFieldsData> rules;
    // The order of this list is the order of the resulting rules.
    for (const char* f : {"STATUS",           "CHARGE_MONTH",      "CLIENT_NAME",      "CHARGE_ITEM_NAME",
                          "CHARGE_TYPE_NAME", "CHARGE_START_DATE", "CHARGE_START_DATA", "CHARGE_END_DATE",
                          "CHARGE_END_DATA",  "CHARGE_MOVE_DATA",  "CHARGE_WEAR",      "CHARGE_MONTH_NUMBER",
                          "CHARGE_SUM_DATA",  "CHARGE_PRICE",      "CHARGE_MONEY",     "CHARGE_PAY_MONEY",
                          "CHARGE_OWE_MONEY", "CHARGE_EXPLAIN",    "CHARGE_LIMIT_DATE", "NOTE",
                          "CREATE_NAME",      "CREATE_DATE",       "EDIT_NAME",        "EDIT_DATE",
                          "VERIFY_NAME",      "VERIFY_DATE",       "ROOM_RECORD_ID",   "CHARGE_OUGHT_ID",
                          "CHARGE_TYPE_ID"}) {
        TFieldsData r = ruleOf(all, f);
        r.Required = false;
        r.Footer.clear();
        if (r.FieldName == QLatin1String("STATUS")) r.Footer = QStringLiteral("合计");
        if (r.FieldName == QLatin1String("CHARGE_MONTH")) r.Footer = QStringLiteral("@Count");
        for (const char* summed : {"CHARGE_MOVE_DATA", "CHARGE_WEAR", "CHARGE_SUM_DATA", "CHARGE_MONEY", "CHARGE_PAY_MONEY",
                                   "CHARGE_OWE_MONEY"})
            if (r.FieldName == QLatin1String(summed)) r.Footer = QStringLiteral("@Sum");
        // Alias A is the charge table, as in the conditions DrillDownSelect adds. The category
        // name keeps the alias it came with.
        if (r.FieldName != QLatin1String("CHARGE_TYPE_NAME")) r.Alias = QStringLiteral("A");
        rules.push_back(r);
    }
    return MakeRules<TFieldsData>(std::move(rules));
}

TFieldsDataArray DrillDownGridOrder(const TFieldsDataArray& rules)
{
    std::vector<TFieldsData> order(rules->begin(), rules->end());
    // Searches afresh on every call, because erase and insert invalidate earlier iterators. The
    // rules must contain EDIT_NAME, EDIT_DATE and CREATE_NAME, with EDIT_DATE after EDIT_NAME;
    // whatever stands between those two moves along.
    auto at = [&](const char* f) {
        return std::find_if(order.begin(), order.end(), [f](const TFieldsData& r) { return r.FieldName == QLatin1String(f); });
    };
    // 修改人员 and 修改日期 move in front of 建档人员.
    std::vector<TFieldsData> edit(at("EDIT_NAME"), at("EDIT_DATE") + 1);
    order.erase(at("EDIT_NAME"), at("EDIT_DATE") + 1);
    order.insert(at("CREATE_NAME"), edit.begin(), edit.end());
    return MakeRules<TFieldsData>(std::move(order));
}

QString DrillDownSelect(const TFieldsDataArray& rules, const QString& condition)
{
    // Relies on ChargeDueListSelect ending inside a WHERE clause. The caller has to bind :ROOM and
    // :CLIENT, the pair that identifies one statistics row.
    QString sql = ChargeDueListSelect(rules) + QStringLiteral(" AND A.ROOM_RECORD_ID = :ROOM AND A.CLIENT_NAME = :CLIENT");
    if (!condition.isEmpty()) sql += QStringLiteral(" AND ") + condition;
    return sql + QStringLiteral(" ORDER BY A.CHARGE_MONTH,A.CHARGE_ITEM_NAME");
}

TFieldsDataArray LedgerGridFieldsData(const QStringList& titles, const QString& roomIdCaption, const QString& clientCaption)
{
    auto column = [](const QString& field, const QString& caption, const QString& kind, const QString& footer, bool shown) {
        TFieldsData r = FeeColumn(field, caption, kind, shown);
        r.Footer = footer;
        r.Visible = shown;
        return r;
    };
    // The widths below are set by position, so the period must stay at index 3 and the address at
    // index 4.
    std::vector<TFieldsData> rules = {
        column(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("C"), {}, false),
        column(QStringLiteral("ROOM_TYPE_ID"), QStringLiteral("ROOM_TYPE_ID"), QStringLiteral("C"), {}, false),
        column(QStringLiteral("CLIENT_NAME"), clientCaption, QStringLiteral("C"), {}, false),
        column(QStringLiteral("CHARGE_MONTH"), QStringLiteral("费用年月"), QStringLiteral("C"), QStringLiteral("合计"), true),
        column(QStringLiteral("CLIENT_ROOM_ADD"), QStringLiteral("物业地址"), QStringLiteral("C"), QStringLiteral("@Count"), true),
        column(QStringLiteral("ROOM_ID"), roomIdCaption, QStringLiteral("C"), {}, false),
        column(QStringLiteral("ROOM_ORDER"), QStringLiteral("ROOM_ORDER"), QStringLiteral("C"), {}, false),
    };
    // Room for a period and an address, counted in characters as the grid lays them out.
    rules[3].Width = 12;
    rules[4].Width = 24;
    // Runs one past LedgerItemColumns, so there is a last column after the item columns. A column
    // beyond the given titles gets an empty title and is hidden: with 3 titles, columns 4 and up
    // do not show.
    for (int c = 1; c <= LedgerItemColumns + 1; ++c) {
        const QString title = c <= titles.size() ? titles[c - 1] : QString();
        // Titles containing "表数" are meter readings, whose sum would mean nothing, so they get no
        // footer.
        rules.push_back(column(LedgerField(c), title, QStringLiteral("N"),
                               title.contains(QStringLiteral("表数")) ? QString() : QStringLiteral("@Sum"),
                               !title.trimmed().isEmpty()));
    }
    return MakeRules<TFieldsData>(std::move(rules));
}

TFieldsDataArray LedgerFindFieldsData(const QString& roomIdCaption, const QString& clientCaption)
{
    std::vector<TFieldsData> rules;
    const TFieldsDataArray all = RegisterChargeDueFieldsData(roomIdCaption, clientCaption);
    for (TFieldsData r : *all) {
        // Built once and reused. These columns are not offered as search conditions.
        static const QStringList left = {QStringLiteral("CLIENT_ROOM_ADD"),   QStringLiteral("CHARGE_MIN_NUMBER"),
                                         QStringLiteral("CHARGE_MONTH_NUMBER"), QStringLiteral("CHARGE_TYPE_ID"),
                                         QStringLiteral("ROOM_RECORD_ID"),     QStringLiteral("CHARGE_OUGHT_ID")};
        if (left.contains(r.FieldName)) continue;
        // A search may leave any field empty, so nothing stays required.
        r.Required = false;
        r.Footer.clear();
        rules.push_back(r);
    }
    // The find dialog lists 费用年月 and then the room's columns.
    auto at = [&](const char* f) {
        return std::find_if(rules.begin(), rules.end(), [f](const TFieldsData& r) { return r.FieldName == QLatin1String(f); });
    };
    // Copied before the erase, which destroys the element. Both CHARGE_MONTH and ROOM_ADD must be
    // among the rules; the period ends up directly in front of the address.
    TFieldsData month = *at("CHARGE_MONTH");
    rules.erase(at("CHARGE_MONTH"));
    rules.insert(at("ROOM_ADD"), month);
    return MakeRules<TFieldsData>(std::move(rules));
}
