/*
 * Writes charges due, bills and bill lines straight into their tables with SQL, so a test sets the
 * stored state itself without driving a window. Dates and other optional texts go through one
 * helper that stores empty ones as null. The period functions work on a fixed item added
 * beforehand. The rights helper looks up a program's ids by name and then replaces the current
 * user's row, so CurrentUserId has to be set first.
 */
#include "charges/tests/ChargeRows.h"

#include "core/Globals.h"
#include "core/MoneyText.h"
#include "fees/ChargeCalculation.h"
#include "platform/db/Dataset.h"

namespace chargetest {

namespace {

zq::Value Nullable(const QString& text) { return text.isEmpty() ? zq::Value() : zq::Value(text); }

} // namespace

// Quantity 5, price 2 and type '001' are fixed while the money comes from the row, so only a money
// of 10 agrees with 5 x 2. The owed amount is derived: money 10 and pay 4 store 6.
void AddChargeDue(zq::Database& db, const ChargeDue& r)
{
    db.Exec(QStringLiteral("INSERT INTO ZQ_CLIENT_OUGHT_MONEY_TABLE (CHARGE_OUGHT_ID, ROOM_RECORD_ID, CHARGE_MONTH, "
                           "CLIENT_NAME, CHARGE_ITEM_NAME, CHARGE_TYPE_ID, STATUS, CHARGE_START_DATE, CHARGE_END_DATE, "
                           "CHARGE_MOVE_DATA, CHARGE_SUM_DATA, CHARGE_PRICE, CHARGE_MONEY, CHARGE_PAY_MONEY, "
                           "CHARGE_OWE_MONEY, CHARGE_MONTH_NUMBER) VALUES (:ID, :ROOM, :MONTH, :CLIENT, :ITEM, '001', "
                           ":STATUS, :S, :E, 5, 5, 2, :MONEY, :PAY, :OWE, 1)"),
            {{"ID", r.id},
             {"ROOM", r.room},
             {"MONTH", r.month},
             {"CLIENT", Nullable(r.client)},
             {"ITEM", r.item},
             {"STATUS", r.status},
             {"S", Nullable(r.start)},
             {"E", Nullable(r.end)},
             {"MONEY", r.money},
             {"PAY", r.pay},
             {"OWE", NumberText(MoneyTextToNumber(r.money) - MoneyTextToNumber(r.pay))}});
}

// One id fills both PAY_RECORD_ID and CLIENT_PAY_ID; a BillLine joins the bill by carrying it in
// its bill field.
void AddBill(zq::Database& db, const QString& payRecordId, const QString& room, const QString& status)
{
    db.Exec(QStringLiteral("INSERT INTO ZQ_CLIENT_PAY_MASTER_TABLE (PAY_RECORD_ID, ROOM_RECORD_ID, CLIENT_PAY_ID, STATUS) "
                           "VALUES (:ID, :ROOM, :ID, :STATUS)"),
            {{"ID", payRecordId}, {"ROOM", room}, {"STATUS", status}});
}

// Leaves the charge due's own paid and owed amounts alone; a test that needs them to agree sets
// pay in AddChargeDue too. An empty oughtId stores a line tied to no charge due.
void AddBillLine(zq::Database& db, const BillLine& l)
{
    db.Exec(QStringLiteral("INSERT INTO ZQ_CLIENT_PAY_DETAIL_TABLE (PAY_RECORD_ID, DETAIL_RECORD_ID, CHARGE_ITEM_NAME, "
                           "CHARGE_OUGHT_ID, CHARGE_START_DATE, CHARGE_END_DATE, CURRENTLY_PAY_MONEY, CHARGE_REAL_MONEY) "
                           "VALUES (:BILL, :LINE, :ITEM, :OUGHT, :S, :E, :PAY, :PAY)"),
            {{"BILL", l.bill},
             {"LINE", l.line},
             {"ITEM", l.item},
             {"OUGHT", Nullable(l.oughtId)},
             {"S", Nullable(l.start)},
             {"E", Nullable(l.end)},
             {"PAY", l.pay}});
}

QString FixedItemPeriod(zq::Database&, const QString& room, const QString& item)
{
    zq::Dataset q;
    q.SetSQL(QStringLiteral("SELECT PRIOR_START_DATE, PRIOR_END_DATE, CHARGE_AWAKE_DATE FROM ZQ_ROOM_CHARGE_ITEM_TABLE "
                            "WHERE ROOM_RECORD_ID = :R AND CHARGE_ITEM_NAME = :I"));
    q.GetParams() = {{"R", room}, {"I", item}};
    q.Open();
    // Tells a missing row from one whose three dates are null, which reads "||".
    if (q.IsEmpty()) return QStringLiteral("none");
    return q.FieldAt(0).AsString() + "|" + q.FieldAt(1).AsString() + "|" + q.FieldAt(2).AsString();
}

// An update only: with no matching row nothing changes. The reminder date keeps its value, and an
// empty start or end clears that column.
void SetFixedItemPeriod(zq::Database& db, const QString& room, const QString& item, const QString& start,
                        const QString& end)
{
    db.Exec(QStringLiteral("UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET PRIOR_START_DATE = :S, PRIOR_END_DATE = :E "
                           "WHERE ROOM_RECORD_ID = :R AND CHARGE_ITEM_NAME = :I"),
            {{"S", Nullable(start)}, {"E", Nullable(end)}, {"R", room}, {"I", item}});
}

void GrantChargeRights(zq::Database& db, const char* rights, const char* programName)
{
    // Position picks the right: 0 add, 1 browse, 2 print, 3 verify, so the text needs four
    // characters. "YNYN" grants add and print; anything but 'Y' denies.
    auto yes = [rights](int i) { return QString(rights[i] == 'Y' ? QStringLiteral("是") : QStringLiteral("否")); };
    const zq::ResultRows ids = db.Select(
        QStringLiteral("SELECT P.COMPOSE_ID, P.PROGRAM_ID FROM SYS_PROGRAM_TABLE P, SYS_COMPOSE_TABLE C "
                       "WHERE P.COMPOSE_ID = C.COMPOSE_ID AND C.COMPOSE_NAME = :G AND P.PROGRAM_NAME = :P"),
        {{"G", QStringLiteral("物业应收费用管理")}, {"P", QString::fromUtf8(programName)}});
    if (ids.isEmpty()) return;
    const zq::Value group = ids.rows.front()[0];
    const zq::Value program = ids.rows.front()[1];
    // Clearing the old row first lets a test call this again with narrower rights after the
    // fixture has granted "YYYY".
    db.Exec(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = :U AND COMPOSE_ID = :G AND PROGRAM_ID = :P"),
            {{"U", CurrentUserId}, {"G", group}, {"P", program}});
    db.Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
                           "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES (:U, :G, :P, :A, '否', '否', :B, "
                           ":PR, :V, '否')"),
            {{"U", CurrentUserId}, {"G", group}, {"P", program}, {"A", yes(0)}, {"B", yes(1)}, {"PR", yes(2)}, {"V", yes(3)}});
}

} // namespace chargetest
