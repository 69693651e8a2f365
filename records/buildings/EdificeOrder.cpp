/*
 * Builds the rules that fill a new building's columns and ties the serial rule to one estate.
 * EdificeInsertRules leaves the order rule without prefix or condition; SetEdificeOrderEstate
 * supplies both and has to run before a building is added. The two meet through the column name
 * kOrderColumn.
 */
#include "records/buildings/EdificeOrder.h"

#include "core/Globals.h"
#include "core/TreeCodes.h"
#include "recordcard/RecordCardLists.h"

namespace {

const QString kOrderColumn = QStringLiteral("EDIFICE_ORDER");
constexpr int kSerialDigits = 3;

// The numbers that count for the serial: the estate's, exactly `prefixLength` + 3 long,
// the last three all digits. The prefix itself is the rule's own condition.
QString serialCondition(int prefixLength)
{
    // With a prefix of 4 characters this asks for a length of 7, and the loop then checks
    // positions 5, 6 and 7. SUBSTRING counts from 1, so prefixLength + 1 is the first character
    // after the prefix.
    QString condition = QStringLiteral("ROOM_TYPE_ID = :ESTATE AND LENGTH(%1) = %2").arg(kOrderColumn).arg(prefixLength + kSerialDigits);
    for (int i = 1; i <= kSerialDigits; ++i)
        condition += QStringLiteral(" AND SUBSTRING(%1 FROM %2 FOR 1) IN ('0','1','2','3','4','5','6','7','8','9')")
                         .arg(kOrderColumn)
                         .arg(prefixLength + i);
    return condition;
}

} // namespace

TInsertDataArray EdificeInsertRules()
{
    TInsertData id;
    id.FieldName = QStringLiteral("EDIFICE_RECORD_ID");
    id.Kind = QStringLiteral("T");
    id.Length = 12;
    id.Prefix = QStringLiteral("N");
    TInsertData order;
    order.FieldName = kOrderColumn;
    order.Caption = QStringLiteral("排列序号");
    order.Kind = QStringLiteral("C");
    order.Length = kSerialDigits;
    return MakeRules<TInsertData>({id, FixedValueRule(QStringLiteral("CREATE_NAME"), CurrentUserName),
                                   FixedValueRule(QStringLiteral("CREATE_DATE"), WorkDate),
                                   FixedValueRule(QStringLiteral("STATUS"), QStringLiteral("未审核")), order});
}

void SetEdificeOrderEstate(TInsertDataArray& rules, const QString& estateId)
{
    // A card that has not been shown yet holds no array, and there is nothing to point at an
    // estate.
    if (!rules) return;
    // The rules are changed in place, so a query holding the same array numbers by the new estate
    // without being handed it again.
    for (TInsertData& rule : *rules) {
        if (rule.FieldName != kOrderColumn) continue;
        rule.Prefix = RoomTypeOrderPath(estateId);
        rule.Condition = serialCondition(int(rule.Prefix.size()));
        // Starts from empty parameters so nothing of a former estate remains; the name ESTATE
        // below must match :ESTATE in serialCondition.
        rule.ConditionParams = zq::Params();
        rule.ConditionParams.ParamByName(QStringLiteral("ESTATE")).SetAsString(estateId);
    }
}
