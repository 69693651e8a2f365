/*
 * Compares a node's total meter with the summed usage of the rooms below it and stores the
 * relative difference as the rooms' coefficient. The work is split in two: PlanApportionment
 * reads, checks and computes, and WriteApportionment stores what the plan holds. The plan carries
 * the coefficient and a copy of the meter's row, so nothing is read from the meter again when
 * writing. The month's status is tested in both halves, because it can change between them. Both
 * writes share one transaction, and leaving it without a commit drops them together.
 */
#include "fees/TotalMeterApportionment.h"

#include "core/DbHelpers.h"
#include "core/MessageBoxes.h"
#include "core/MoneyText.h"
#include "core/OneTransaction.h"
#include "core/TreeCodes.h"
#include "fees/ChargeCalculation.h"
#include "platform/db/AliasConfig.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include <QSet>

namespace {

const QString kVerified = QStringLiteral("已审核");
const QString kMonthTable = QStringLiteral("ZQ_MONTH_TOTAL_METER_TABLE");
// The month row's key; the rest of its columns come from the total meter's row.
const QStringList kMonthKey = {QStringLiteral("ROOM_TYPE_ID"), QStringLiteral("CHARGE_MONTH"),
                               QStringLiteral("CHARGE_ITEM_NAME")};

QString VerifiedMonthText(const QString& nodeName)
{
    return nodeName + QStringLiteral(" 的该收费项目的总表抄表的历史数据中该年月的抄表记录的状态是 已审核，不能生成应收费用");
}

// " AND <the node's subtree on B.ROOM_TYPE_ID>", or nothing for the root.
QString NodeCondition(const QString& roomTypeId)
{
    const QString c = RoomTypeCodeCondition(roomTypeId, QStringLiteral("B"));
    return c.isEmpty() ? QString() : QStringLiteral(" AND") + c;
}

// The fixed items of the item whose rooms lie under the node.
QString RoomItemsFrom(const QString& roomTypeId)
{
    // Shared by the count of differing dates and the sum of usages, so both look at the same
    // rooms. The caller binds :ITEM, and the room table must keep the alias B that NodeCondition
    // uses.
    return QStringLiteral(" FROM ZQ_ROOM_CHARGE_ITEM_TABLE A, ZQ_ROOM_TABLE B WHERE A.ROOM_RECORD_ID = B.ROOM_RECORD_ID "
                          "AND A.CHARGE_ITEM_NAME = :ITEM") +
           NodeCondition(roomTypeId);
}

// The KEY_ prefix keeps these names apart from the V0, V1, ... parameters that WriteMonthRow adds
// to the same set.
zq::Params MonthKey(const QString& month, const QString& itemName, const QString& roomTypeId)
{
    return {{QStringLiteral("KEY_ROOM_TYPE_ID"), roomTypeId},
            {QStringLiteral("KEY_CHARGE_MONTH"), month},
            {QStringLiteral("KEY_CHARGE_ITEM_NAME"), itemName}};
}

const QString kMonthWhere = QStringLiteral(
    " WHERE ROOM_TYPE_ID = :KEY_ROOM_TYPE_ID AND CHARGE_MONTH = :KEY_CHARGE_MONTH AND CHARGE_ITEM_NAME = :KEY_CHARGE_ITEM_NAME");

// Writes the month row from the meter's row: false when it is verified now (nothing written).
bool WriteMonthRow(zq::Database& db, const ApportionmentPlan& plan, const QString& month, const QString& itemName,
                   const QString& roomTypeId)
{
    // Upper case here and below, so that the two tables' column names match whatever their case.
    QSet<QString> monthColumns;
    for (const zq::TableColumn& c : db.Columns(kMonthTable)) monthColumns.insert(c.name.toUpper());
    QStringList names;
    zq::Params values = MonthKey(month, itemName, roomTypeId);
    int n = 0;
    for (const auto& [name, value] : plan.meterRow) {
        const QString column = name.toUpper();
        // The column names are the tables' own, checked against the month table's layout.
        if (!monthColumns.contains(column) || kMonthKey.contains(column) || column == QLatin1String("STATUS")) continue;
        names << column;
        // Numbered by the columns kept, not by their place in the meter's row, so names[i] is
        // bound to :Vi. If the first column is skipped as part of the key, the second one becomes
        // V0.
        values.ParamByName(QStringLiteral("V%1").arg(n++)).SetValue(value);
    }
    values.ParamByName(QStringLiteral("UNVERIFIED")).SetAsString(QStringLiteral("未审核"));
    values.ParamByName(QStringLiteral("VERIFIED")).SetAsString(kVerified);

    // Decides between update and insert. The protection of a verified row lies in the update's own
    // condition, not in this earlier read.
    const zq::ResultRows stored = db.Select(QStringLiteral("SELECT STATUS FROM ") + kMonthTable + kMonthWhere, values);
    if (!stored.isEmpty()) {
        // Columns the meter's row does not supply are not named here and keep what the month row
        // holds.
        QStringList sets;
        for (int i = 0; i < names.size(); ++i) sets << QStringLiteral("%1 = :V%2").arg(names[i]).arg(i);
        sets << QStringLiteral("STATUS = :UNVERIFIED");
        // Only over a status that is not verified, whoever verified it since it was read.
        const qint64 written = db.Exec(QStringLiteral("UPDATE ") + kMonthTable + QStringLiteral(" SET ") +
                                           sets.join(QStringLiteral(", ")) + kMonthWhere +
                                           QStringLiteral(" AND COALESCE(STATUS, '') <> :VERIFIED"),
                                       values);
        // The row was there a moment ago, so no row written means that its status is now verified.
        return written > 0;
    }
    // Columns and marks grow in step: the three key columns, the copied ones, then STATUS. Adding
    // to one list without the other would shift the values.
    QStringList columns = kMonthKey;
    QStringList marks = {QStringLiteral(":KEY_ROOM_TYPE_ID"), QStringLiteral(":KEY_CHARGE_MONTH"),
                         QStringLiteral(":KEY_CHARGE_ITEM_NAME")};
    for (int i = 0; i < names.size(); ++i) {
        columns << names[i];
        marks << QStringLiteral(":V%1").arg(i);
    }
    columns << QStringLiteral("STATUS");
    marks << QStringLiteral(":UNVERIFIED");
    db.Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(kMonthTable, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            values);
    // A failed insert does not get here: it throws, and WriteApportionment catches it.
    return true;
}

} // namespace

ApportionmentPlan PlanApportionment(const QString& month, const QString& formula, const QString& itemName,
                                    const QString& roomTypeId, const QString& nodeName)
{
    ApportionmentPlan plan;
    // Both flags are still false here, which tells the caller to go on without apportioning.
    if (formula.isEmpty() || WearFormulaOf(formula) != QLatin1String("201")) return plan;
    // Set ahead of the checks, so each early return below is a refusal; it is cleared once the
    // plan is complete.
    plan.refused = true;
    zq::Database& db = zq::Database::ByName(zq::kMainDatabase);

    const zq::Value status = db.SelectValue(QStringLiteral("SELECT STATUS FROM ") + kMonthTable + kMonthWhere,
                                            MonthKey(month, itemName, roomTypeId));
    // A month without a row gives an empty text here and passes.
    if (status.toString().trimmed() == kVerified) {
        ShowHintBox(VerifiedMonthText(nodeName));
        return plan;
    }

    // The meter is looked up on the node itself, whereas the rooms are taken from its whole
    // subtree.
    const std::unique_ptr<zq::Dataset> meter = OpenSqlQueryFmt(
        zq::kMainDatabase,
        QStringLiteral("SELECT * FROM ZQ_TOTAL_METER_TABLE WHERE CHARGE_ITEM_NAME = :ITEM AND ROOM_TYPE_ID = :NODE"),
        {{QStringLiteral("ITEM"), itemName}, {QStringLiteral("NODE"), roomTypeId}});
    if (meter->IsEmpty()) {
        ShowHintBox(QStringLiteral("没有 ") + nodeName + QStringLiteral(" 的该收费项目的总表抄表数据，不能生成应收费用"));
        return plan;
    }
    const QString start = meter->FieldByName(QStringLiteral("CHARGE_START_DATE")).AsString();
    const QString end = meter->FieldByName(QStringLiteral("CHARGE_END_DATE")).AsString();

    // The rooms' reading periods compared date by date with the total meter's: two empty
    // dates are the same (unknown) date, an empty date and a set one differ.
    zq::Params params{{QStringLiteral("ITEM"), itemName}};
    QStringList differs;
    const struct {
        const char* column;
        const char* param;
        const QString& date;
    } dates[] = {{"A.CHARGE_START_DATE", "START", start}, {"A.CHARGE_END_DATE", "FINISH", end}};
    for (const auto& d : dates) {
        const QString column = QString::fromLatin1(d.column);
        // SQL's <> against NULL is never true, so an empty meter date needs its own test: a room
        // differs when it has a date.
        if (d.date.isEmpty()) {
            differs << column + QStringLiteral(" IS NOT NULL");
            continue;
        }
        // Without the IS NULL part a room with no date would compare as unknown and not be
        // counted.
        differs << QStringLiteral("%1 IS NULL OR %1 <> :%2").arg(column, QString::fromLatin1(d.param));
        params.ParamByName(QString::fromLatin1(d.param)).SetAsDateText(d.date);
    }
    // The parentheses keep the OR parts inside the item and node conditions. Rows are counted, so
    // a room item that differs in both dates counts once.
    const Decimal different = QueryNumberFmt(
        zq::kMainDatabase,
        QStringLiteral("SELECT COUNT(*)") + RoomItemsFrom(roomTypeId) + QStringLiteral(" AND (") +
            differs.join(QStringLiteral(" OR ")) + QStringLiteral(")"),
        params);
    if (different > Decimal(0)) {
        ShowHintBox(QStringLiteral("总表的抄表起始日期、终止日期必须与户表的起始日期、终止日期相同，在 ") + nodeName +
                    QStringLiteral(" 下有 ") + NumberText(different) +
                    QStringLiteral(" 个该收费项目的户表抄表起始日期、终止日期与总表的不同，不能生成应收费用"));
        return plan;
    }

    const Decimal rooms = QueryNumberFmt(zq::kMainDatabase,
                                         QStringLiteral("SELECT SUM(A.CHARGE_MOVE_DATA)") + RoomItemsFrom(roomTypeId),
                                         {{QStringLiteral("ITEM"), itemName}});
    // Also met when the node has no room items, as the sum of no rows is NULL and reads as zero.
    // It keeps the division below from dividing by zero.
    if (rooms.isZero()) {
        ShowHintBox(nodeName + QStringLiteral(" 的该收费项目的户表抄表数据合计是零，不能生成应收费用"));
        return plan;
    }
    // With a total of 1050 and rooms of 1000 the coefficient is 50 / 1000 = 0.05. With 700 against
    // 800 it is -0.125: a total below the rooms' sum is not refused.
    const Decimal total = MoneyTextToNumber(meter->FieldByName(QStringLiteral("CHARGE_MOVE_DATA")).AsString());
    // One rounding, half away from zero, straight to 4 decimals.
    plan.coefficient = (total - rooms).divided(rooms, 4).normalized();
    // Copied by value, because the meter dataset is released when this method returns.
    for (const zq::Field* f : meter->Fields()) plan.meterRow.emplace_back(f->FieldName(), f->AsValue());
    plan.refused = false;
    plan.apportion = true;
    return plan;
}

bool WriteApportionment(const ApportionmentPlan& plan, zq::Dataset& monthMeterQuery, const QString& month,
                        const QString& itemName, const QString& roomTypeId, const QString& nodeName)
{
    if (plan.refused) return false;
    // Nothing to apportion counts as success, and monthMeterQuery is left as it was.
    if (!plan.apportion) return true;
    zq::Database& db = zq::Database::ByName(zq::kMainDatabase);
    // A refusal is told once the transaction is rolled back.
    const bool written = InOneTransaction(db, [&](zq::Transaction& t) {
        // Each write has its own handler so that the hint names the step that failed. Both
        // handlers end without a commit.
        try {
            QString rooms = QStringLiteral("SELECT B.ROOM_RECORD_ID FROM ZQ_ROOM_TABLE B");
            const QString c = RoomTypeCodeCondition(roomTypeId, QStringLiteral("B"));
            // For the root there is no condition, and the update reaches the item in all rooms.
            if (!c.isEmpty()) rooms += QStringLiteral(" WHERE") + c;
            db.Exec(QStringLiteral("UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_MODULUS = :MODULUS "
                                   "WHERE CHARGE_ITEM_NAME = :ITEM AND ROOM_RECORD_ID IN (") +
                        rooms + QStringLiteral(")"),
                    {{QStringLiteral("MODULUS"), NumberText(plan.coefficient)}, {QStringLiteral("ITEM"), itemName}});
        } catch (const std::exception&) {
            ShowHintBox(QStringLiteral("将依据计算公式算出的分摊系数写入的该收费项目的分摊系数里时发生错误，不能生成应收费用"));
            return;
        }
        try {
            // The coefficients are already updated at this point; returning without a commit takes
            // them back too.
            if (!WriteMonthRow(db, plan, month, itemName, roomTypeId)) {
                ShowHintBox(VerifiedMonthText(nodeName));
                return;
            }
            // Inside the try, so that an exception from the commit is also told to the user.
            t.commit();
        } catch (const std::exception&) {
            ShowHintBox(QStringLiteral("将总表数据写入的该收费项目的总表数据库时发生错误，不能生成应收费用"));
        }
    });
    if (!written) return false;
    // Reached after a successful write, so the caller's dataset shows the row just stored.
    monthMeterQuery.Close();
    monthMeterQuery.SetSQL(QStringLiteral("SELECT * FROM ") + kMonthTable + kMonthWhere);
    monthMeterQuery.GetParams() = MonthKey(month, itemName, roomTypeId);
    monthMeterQuery.Open();
    return true;
}

bool ApportionTotalMeter(zq::Dataset& monthMeterQuery, const QString& month, const QString& formula,
                         const QString& itemName, const QString& roomTypeId, const QString& nodeName)
{
    // A refused plan is passed on as it is; WriteApportionment answers false for it before
    // touching the database.
    const ApportionmentPlan plan = PlanApportionment(month, formula, itemName, roomTypeId, nodeName);
    return WriteApportionment(plan, monthMeterQuery, month, itemName, roomTypeId, nodeName);
}
