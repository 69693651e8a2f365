/*
 * Stores the bills, lines, charge types and rights the statistics tests count on, and reads back
 * single values. Unlike a plain insert, a bill's due amount is worked out here, and one given
 * figure is spread over several columns so that the row agrees with itself. Rights are written for
 * CurrentUserId, which has to be set first.
 */
#include "payments/tests/StatisticsRows.h"

#include "core/Globals.h"
#include "core/MoneyText.h"

namespace stattest {

namespace {

zq::Value Nullable(const QString& text) { return text.isEmpty() ? zq::Value() : zq::Value(text); }

} // namespace

// Due is the money less the prior surplus: 100 with a prior of 30 stores 70 as both the sum and
// the real payment, with nothing left as current surplus.
void AddBill(zq::Database& db, const Bill& b)
{
    // Decimal arithmetic keeps the difference free of binary tails before it is stored as text.
    const Decimal money = MoneyTextToNumber(b.money);
    const Decimal due = money - MoneyTextToNumber(b.prior);
    // Some names are used twice: :ID is both record and bill number, :D both bill and verify date.
    // An unverified bill therefore has a verify date but no verifier.
    db.Exec(QStringLiteral("INSERT INTO ZQ_CLIENT_PAY_MASTER_TABLE (PAY_RECORD_ID, ROOM_RECORD_ID, CLIENT_PAY_ID, "
                           "CLIENT_PAY_DATE, CLIENT_NAME, CLIENT_PAY_MODEL, CLIENT_PAY_MONEY, CLIENT_PRIOR_SURPLUS, "
                           "CLIENT_SUM_PAY_MONEY, CLIENT_REAL_PAY_MONEY, CLIENT_CURRENTLY_SURPLUS, STATUS, VERIFY_NAME, "
                           "VERIFY_DATE) VALUES (:ID, :ROOM, :ID, :D, :C, :M, :MONEY, :PRIOR, :DUE, :DUE, 0, :S, :V, :D)"),
            {{"ID", b.id},
             {"ROOM", b.room},
             {"D", b.date},
             {"C", Nullable(b.client)},
             {"M", b.model},
             {"MONEY", b.money},
             {"PRIOR", b.prior},
             {"DUE", due.toString()},
             {"S", b.status},
             {"V", b.status == QLatin1String("未审核") ? zq::Value() : zq::Value(QStringLiteral("审核员"))}});
}

// A line covers one month with no penalty or reduction, so its charge, paid, sum and real amounts
// are all the same: a real of 12.5 is stored in all four. Usage likewise fills both the moved and
// the summed quantity.
void AddLine(zq::Database& db, const Line& l)
{
    db.Exec(QStringLiteral("INSERT INTO ZQ_CLIENT_PAY_DETAIL_TABLE (PAY_RECORD_ID, DETAIL_RECORD_ID, CHARGE_ITEM_NAME, "
                           "CHARGE_TYPE_ID, CHARGE_OUGHT_ID, CHARGE_MOVE_DATA, CHARGE_SUM_DATA, CHARGE_MONTH_NUMBER, "
                           "CHARGE_MONEY, CURRENTLY_PAY_MONEY, CHARGE_AMERCEF_MONEY, CHARGE_SUM_MONEY, "
                           "CHARGE_REDUCTION_MONEY, CHARGE_REAL_MONEY) "
                           "VALUES (:BILL, :LINE, :ITEM, :TYPE, :OUGHT, :U, :U, 1, :R, :R, 0, :R, 0, :R)"),
            {{"BILL", l.bill},
             {"LINE", l.line},
             {"ITEM", Nullable(l.item)},
             {"TYPE", Nullable(l.type)},
             {"OUGHT", Nullable(l.ought)},
             {"U", l.usage},
             {"R", l.real}});
}

// Types all go under the same parent, 'G001', so order is what tells them apart in sorting.
void AddChargeType(zq::Database& db, const QString& id, const QString& name, int order)
{
    db.Exec(QStringLiteral("INSERT INTO ZQ_CHARGE_TYPE_TABLE (CHARGE_TYPE_ID, PRIOR_ID, CHARGE_TYPE_NAME, ORDER_ID) "
                           "VALUES (:ID, 'G001', :N, :O)"),
            {{"ID", id}, {"N", name}, {"O", order}});
}

// Seven characters are read in the order add, edit, delete, browse, print, verify, currency; a
// shorter text would be read past its end. "YNNYYNN" grants add, browse and print only.
void Grant(zq::Database& db, const QString& groupName, const QString& programName, const char* rights)
{
    auto yes = [rights](int i) { return QString(rights[i] == 'Y' ? QStringLiteral("是") : QStringLiteral("否")); };
    const zq::ResultRows ids = db.Select(
        QStringLiteral("SELECT P.COMPOSE_ID, P.PROGRAM_ID FROM SYS_PROGRAM_TABLE P, SYS_COMPOSE_TABLE C "
                       "WHERE P.COMPOSE_ID = C.COMPOSE_ID AND C.COMPOSE_NAME = :G AND P.PROGRAM_NAME = :P"),
        {{"G", groupName}, {"P", programName}});
    // An unknown group or program name leaves the rights as they were, without an error, so a
    // misspelt name shows up only later in the test.
    if (ids.isEmpty()) return;
    const zq::Value group = ids.rows.front()[0];
    const zq::Value program = ids.rows.front()[1];
    // Removing the old row first lets a test grant the same program again with other rights.
    db.Exec(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = :U AND COMPOSE_ID = :G AND PROGRAM_ID = :P"),
            {{"U", CurrentUserId}, {"G", group}, {"P", program}});
    db.Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
                           "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES (:U, :G, :P, :A, :E, :D, :B, "
                           ":PR, :V, :C)"),
            {{"U", CurrentUserId}, {"G", group}, {"P", program}, {"A", yes(0)}, {"E", yes(1)}, {"D", yes(2)},
             {"B", yes(3)}, {"PR", yes(4)}, {"V", yes(5)}, {"C", yes(6)}});
}

// Gives the first column of the first row; further rows and columns are ignored, so a query that
// may match several rows needs its own ordering.
QString Text(zq::Database& db, const QString& sql, const zq::Params& params)
{
    const zq::ResultRows r = db.Select(sql, params);
    // Both the row and its first cell must exist before they are read. No row gives an empty text,
    // which cannot be told from a stored empty one.
    if (r.isEmpty() || r.rows.front().empty()) return {};
    return r.rows.front()[0].toString();
}

} // namespace stattest
