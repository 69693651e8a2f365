#include "fees/ChargeItemAssignment.h"

#include "core/Globals.h"
#include "core/MoneyText.h"
#include "fees/ChargeCalculation.h"
#include "platform/db/AliasConfig.h"
#include "platform/db/Database.h"

#include <QHash>

namespace {

QString Where(const QString& roomCondition)
{
    return roomCondition.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + roomCondition;
}

// The rooms found, as a sub-select of their record identifiers.
QString FoundRoomIds(const QString& roomCondition)
{
    return QStringLiteral("SELECT A.ROOM_RECORD_ID FROM ") + RoomSearchSource() + Where(roomCondition);
}

zq::Value Nullable(const QString& text) { return text.isEmpty() ? zq::Value() : zq::Value(text); }

} // namespace

QString RoomSearchSource()
{
    return QStringLiteral("(SELECT B.*, COALESCE(B.ROOM_ADD,'') || COALESCE(B.ROOM_ID,'') || ' ' || "
                          "COALESCE(B.CLIENT_NAME,'') AS CLIENT_ROOM_ADD FROM ZQ_ROOM_TABLE B) A");
}

int CountFoundRooms(const QString& roomCondition)
{
    return int(zq::Database::ByName(zq::kMainDatabase)
                   .SelectValue(QStringLiteral("SELECT COUNT(*) FROM ") + RoomSearchSource() + Where(roomCondition))
                   .toInt());
}

int CountRoomsHoldingItem(const QString& itemName, const QString& roomCondition)
{
    return int(zq::Database::ByName(zq::kMainDatabase)
                   .SelectValue(QStringLiteral("SELECT COUNT(*) FROM ZQ_ROOM_CHARGE_ITEM_TABLE WHERE CHARGE_ITEM_NAME = :ITEM "
                                               "AND ROOM_RECORD_ID IN (") +
                                    FoundRoomIds(roomCondition) + QStringLiteral(")"),
                                {{QStringLiteral("ITEM"), itemName}})
                   .toInt());
}

int AssignChargeItemToRooms(const QString& itemName, const QString& roomCondition, const DecimalRule& rule,
                            const std::function<void(int, int)>& progress)
{
    zq::Database& db = zq::Database::ByName(zq::kMainDatabase);
    // Everything the rows are worked out from is read inside the transaction: a reading
    // another workstation saved before it is taken, and one it saves meanwhile waits for the
    // commit, instead of being put back to the value read before.
    zq::Transaction t(db);
    const zq::ResultRows rooms = db.Select(QStringLiteral("SELECT A.ROOM_RECORD_ID, A.ROOM_BUILD_AREA, A.ROOM_INSIDE_AREA FROM ") +
                                           RoomSearchSource() + Where(roomCondition) +
                                           QStringLiteral(" ORDER BY A.ROOM_RECORD_ID"));
    if (rooms.isEmpty()) return 0;

    const zq::Params item{{QStringLiteral("ITEM"), itemName}};
    const QString lock = zq::RowLockClause(db.dialect());
    // The item's row is held until the commit: its delete, which looks for rows naming it
    // under the same hold, waits for these rows, and a delete before them leaves no row to
    // read here.
    const zq::ResultRows catalogue = db.Select(
        QStringLiteral("SELECT CHARGE_TYPE_ID, CHARGE_CYCLE, CHARGE_PRICE, CHARGE_EXPLAIN, CHARGE_MODULUS, CHARGE_MIN_NUMBER "
                       "FROM ZQ_CHARGE_ITEM_TABLE WHERE CHARGE_ITEM_NAME = :ITEM") + lock,
        item);
    if (catalogue.isEmpty()) return 0;
    const std::vector<zq::Value>& c = catalogue.rows.front();
    Decimal none, alsoNone;
    const QString formula = GetChargeItemFormula(none, alsoNone, itemName, QString());
    const QString modulus = NumberText(MoneyTextToNumber(c[4].toString()));
    const Decimal price = MoneyTextToNumber(c[2].toString());
    const QString charge = ChargeFormulaOf(formula);
    const int areaColumn = charge == QLatin1String("107") ? 1 : charge == QLatin1String("108") ? 2 : 0;

    // The readings the rooms already hold for the item stay theirs; their rows stay locked
    // as read until the commit (in the rooms' order, as every batch takes them).
    using Readings = std::pair<QString, QString>;
    auto readingsOf = [](const std::vector<zq::Value>& r) {
        return Readings{r[1].isNull() ? QString() : NumberText(MoneyTextToNumber(r[1].toString())),
                        r[2].isNull() ? QString() : NumberText(MoneyTextToNumber(r[2].toString()))};
    };
    const QString heldRows = QStringLiteral("SELECT ROOM_RECORD_ID, CHARGE_MOVE_DATA, CHARGE_WEAR FROM ZQ_ROOM_CHARGE_ITEM_TABLE "
                                            "WHERE CHARGE_ITEM_NAME = :ITEM");
    QHash<QString, Readings> held;
    // Only the rooms found: the item's rows of other rooms stay free for other workstations.
    for (const auto& r : db.Select(heldRows + QStringLiteral(" AND ROOM_RECORD_ID IN (") + FoundRoomIds(roomCondition) +
                                       QStringLiteral(") ORDER BY ROOM_RECORD_ID") + lock,
                                   item)
                             .rows)
        held.insert(r[0].toString(), readingsOf(r));

    const QString update = QStringLiteral(
        "UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET CHARGE_TYPE_ID = :TYPE, CHARGE_CYCLE = :CYCLE, CHARGE_PRICE = :PRICE, "
        "CHARGE_EXPLAIN = :EXPLAIN, CHARGE_MODULUS = :MODULUS, CHARGE_MIN_NUMBER = :MIN, CHARGE_MOVE_DATA = :USAGE, "
        "CHARGE_WEAR = :WEAR, CHARGE_SUM_DATA = :SUM, CHARGE_MONEY = :MONEY, CREATE_NAME = :USER, CREATE_DATE = :TODAY "
        "WHERE ROOM_RECORD_ID = :ROOM AND CHARGE_ITEM_NAME = :ITEM");
    // A row another workstation adds meanwhile is left to the update below, not collided with.
    const QString insert = QStringLiteral(
        "INSERT INTO ZQ_ROOM_CHARGE_ITEM_TABLE (ROOM_RECORD_ID, CHARGE_ITEM_NAME, CHARGE_TYPE_ID, CHARGE_CYCLE, "
        "CHARGE_PRICE, CHARGE_EXPLAIN, CHARGE_MODULUS, CHARGE_MIN_NUMBER, CHARGE_MOVE_DATA, CHARGE_WEAR, CHARGE_SUM_DATA, "
        "CHARGE_MONEY, CREATE_NAME, CREATE_DATE) VALUES (:ROOM, :ITEM, :TYPE, :CYCLE, :PRICE, :EXPLAIN, :MODULUS, :MIN, "
        ":USAGE, :WEAR, :SUM, :MONEY, :USER, :TODAY) ON CONFLICT (ROOM_RECORD_ID, CHARGE_ITEM_NAME) DO NOTHING");
    zq::Params p;
    p.ParamByName(QStringLiteral("ITEM")).SetAsString(itemName);
    p.ParamByName(QStringLiteral("TYPE")).SetValue(c[0]);
    p.ParamByName(QStringLiteral("CYCLE")).SetValue(c[1]);
    p.ParamByName(QStringLiteral("PRICE")).SetValue(c[2]);
    p.ParamByName(QStringLiteral("EXPLAIN")).SetValue(c[3]);
    p.ParamByName(QStringLiteral("MODULUS")).SetValue(c[4]);
    p.ParamByName(QStringLiteral("MIN")).SetValue(c[5]);
    p.ParamByName(QStringLiteral("USER")).SetAsString(CurrentUserName);
    p.ParamByName(QStringLiteral("TODAY")).SetValue(Nullable(WorkDate));

    auto bindFigures = [&](const std::vector<zq::Value>& room, const Readings* readings) {
        QString usage = readings ? readings->first : QString();
        QString wear = readings ? readings->second : QString();
        if (areaColumn) usage = room[areaColumn].isNull() ? QString() : NumberText(MoneyTextToNumber(room[areaColumn].toString()));
        WearAsModulus(wear, formula, modulus);
        const Decimal sum = MoneyTextToNumber(usage) + MoneyTextToNumber(wear);
        p.ParamByName(QStringLiteral("USAGE")).SetValue(Nullable(usage));
        p.ParamByName(QStringLiteral("WEAR")).SetValue(Nullable(wear));
        p.ParamByName(QStringLiteral("SUM")).SetAsString(NumberText(sum));
        p.ParamByName(QStringLiteral("MONEY")).SetAsString(RoundedProduct(rule, price, sum));
    };
    const QString heldRow = heldRows + QStringLiteral(" AND ROOM_RECORD_ID = :ROOM") + lock;

    const int total = int(rooms.rows.size());
    int done = 0;
    for (const auto& room : rooms.rows) {
        const QString id = room[0].toString();
        p.ParamByName(QStringLiteral("ROOM")).SetAsString(id);
        const auto it = held.constFind(id);
        bindFigures(room, it == held.constEnd() ? nullptr : &*it);
        if (it != held.constEnd()) {
            db.Exec(update, p);
        } else if (db.Exec(insert, p) == 0) {
            // Added by another workstation since the read: its readings count as any room's.
            const zq::ResultRows added = db.Select(heldRow, {{QStringLiteral("ITEM"), itemName}, {QStringLiteral("ROOM"), id}});
            const Readings readings = added.isEmpty() ? Readings{} : readingsOf(added.rows.front());
            bindFigures(room, &readings);
            db.Exec(update, p);
        }
        if (progress) progress(++done, total);
    }
    t.commit();
    return total;
}

qint64 RemoveChargeItemFromRooms(const QString& itemName, const QString& roomCondition)
{
    zq::Database& db = zq::Database::ByName(zq::kMainDatabase);
    QString sql = QStringLiteral("DELETE FROM ZQ_ROOM_CHARGE_ITEM_TABLE WHERE CHARGE_ITEM_NAME = :ITEM");
    if (!roomCondition.trimmed().isEmpty()) sql += QStringLiteral(" AND ROOM_RECORD_ID IN (") + FoundRoomIds(roomCondition) + QStringLiteral(")");
    return db.Exec(sql, {{QStringLiteral("ITEM"), itemName}});
}
